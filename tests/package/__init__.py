"""The staged install and the Debian package."""

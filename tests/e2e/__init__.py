"""End-to-end tests of the real program in a private X session, and their helpers."""

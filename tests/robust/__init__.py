"""The real program in bad conditions."""

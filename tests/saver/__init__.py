"""The Linux screen-saver hack under test: in windows of the tests' own, and under the real daemons."""

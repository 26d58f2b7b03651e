"""The Windows programs: their PE images, and under Wine."""

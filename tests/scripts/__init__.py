"""The tooling behind scripts/."""

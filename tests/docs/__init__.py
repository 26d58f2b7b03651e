"""What the documentation states, held to its sources."""

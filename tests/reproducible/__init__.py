"""Every artefact built twice, in two clones, and compared byte for byte."""

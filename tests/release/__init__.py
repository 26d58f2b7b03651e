"""The release: one version in every artefact, and every artefact the same bytes when built again."""

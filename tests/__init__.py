"""The tests. Their Python runs from the repository's root as packages, the
way CTest runs it (python3 -m unittest tests.e2e.test_scene...): a test
imports the toolkit as `from tools import xsession` and the helpers of the
tests as `from tests.e2e import gltrace`, never through sys.path."""

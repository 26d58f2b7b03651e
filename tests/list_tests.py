"""Lists the test methods unittest finds in a module of the tests, one
`Class.test` a line, for CMake to register each as a CTest test (see
teatable_add_python_tests in tests/CMakeLists.txt). A module that does not
import, or holds no test, is an error: nothing may drop out unnoticed.

usage: python3 -m tests.list_tests tests.e2e.test_scene   (from the repository's root)
"""

import sys
import unittest


def test_ids(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from test_ids(test)
        else:
            yield test.id()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    module = sys.argv[1]
    loader = unittest.TestLoader()
    ids = list(test_ids(loader.loadTestsFromName(module)))
    if loader.errors:
        sys.exit(f"{module}: " + "\n".join(loader.errors))
    prefix = module + "."
    names = [i[len(prefix):] for i in ids if i.startswith(prefix)]
    if len(names) != len(ids) or not names:
        sys.exit(f"{module}: no test methods of its own, or others besides them: {ids}")
    print("\n".join(names))


if __name__ == "__main__":
    main()

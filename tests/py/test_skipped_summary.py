"""The summary that scripts/test.sh prints after each CTest run names every
skipped test with its reason: a project of four tests (one passing, one
failing, a Python check that skips because the shared data folder is absent,
a Google Test case that skips with a reason of its own) is run by CTest into
a JUnit file, as the script runs it, and the script's summary is read.

Usage: test_skipped_summary.py QUILLON_BINARY LIB_DIR DATA_DIR (not used)."""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PROJECT = r"""
cmake_minimum_required(VERSION 3.16)
project(skips NONE)
enable_testing()
add_test(NAME passes COMMAND sh -c "echo fine")
add_test(NAME fails COMMAND sh -c "echo broken; exit 1")
add_test(NAME py_needs_data COMMAND sh -c "echo 'skipped: ../shared/data absent'; exit 77")
set_tests_properties(py_needs_data PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME Suite.NeedsGs COMMAND sh -c "echo 'test_x.cpp:12: Skipped'; echo 'gs absent'; echo '[  SKIPPED ] Suite.NeedsGs (0 ms)'")
set_tests_properties(Suite.NeedsGs PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
"""


def main():
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "CMakeLists.txt"), "w") as f:
            f.write(PROJECT)
        build = os.path.join(work, "build")
        subprocess.run(["cmake", "-S", work, "-B", build], check=True, capture_output=True)
        junit = os.path.join(build, "Testing", "results.xml")
        ctest = subprocess.run(["ctest", "--output-junit", junit], cwd=build, capture_output=True, text=True)
        assert ctest.returncode != 0, ctest.stdout
        summary = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "skipped_tests.py"), junit],
                                 check=True, capture_output=True, text=True).stdout
    want = ("Skipped tests (2), each with its reason:\n"
            "  py_needs_data: ../shared/data absent\n"
            "  Suite.NeedsGs: gs absent\n")
    assert summary == want, summary
    with open(os.path.join(ROOT, "scripts", "test.sh")) as f:
        script = f.read()
    assert script.count('run_tests "$here/build') == 2, "both test phases print the summary"
    print("skipped tests named with their reasons")


if __name__ == "__main__":
    main()

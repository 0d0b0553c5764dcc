#!/usr/bin/env python3
"""Names each test that a CTest run skipped, with the reason the test gave.

CTest's own summary lists skipped tests by name only. Our checks say why they
skip: a Python check prints a line "skipped: REASON" before it ends with
status 77, a Google Test case gives its reason after "Skipped". This reads
the JUnit file that `ctest --output-junit FILE` wrote and prints

    Skipped tests (N), each with its reason:
      NAME: REASON

or nothing when no test was skipped.

    skipped_tests.py JUNIT_FILE
"""
import sys
import xml.etree.ElementTree as ElementTree


def reason(output, fallback):
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    for line in lines:
        if line.lower().startswith("skipped:"):
            return line[len("skipped:"):].strip()
    for before, line in zip(lines, lines[1:]):
        if before.endswith("Skipped") and not line.startswith("[  SKIPPED ]"):
            return line
    said = [line for line in lines if not line.startswith("[  SKIPPED ]")]
    return said[-1] if said else fallback


def main():
    tests = ElementTree.parse(sys.argv[1]).getroot().iter("testcase")
    skipped = []
    for test in tests:
        mark = test.find("skipped")
        if mark is None:
            continue
        output = test.findtext("system-out") or ""
        skipped.append((test.get("name"), reason(output, mark.get("message") or "no reason given")))
    if skipped:
        print(f"Skipped tests ({len(skipped)}), each with its reason:")
        for name, why in skipped:
            print(f"  {name}: {why}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

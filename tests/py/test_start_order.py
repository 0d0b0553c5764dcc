"""The code a start runs lies together: where the build lays the program's
functions out from cmake/start_order.txt (QUILLON_START_CODE_ORDERED), the
functions the list names lie within little more than their own size of
code, where as the compiler emits them they span the whole program. And the
list still names the program's functions: when most of its names are gone
(renamed or removed code), a start is scattered again, and the list is to be
written anew with scripts/start_order.py.

Addresses and sizes are read with nm (GNU binutils); elsewhere the check
ends skipped.

Usage: test_start_order.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import SKIPPED  # noqa: E402

binary = sys.argv[1]
ORDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "start_order.txt")
# A page of code read in at a fault brings fifteen more with it.
FAULT_AROUND = 64 * 1024

if os.environ.get("QUILLON_START_CODE_ORDERED") != "ON":
    print("the build does not lay out the start's code (no lld): skipped")
    sys.exit(SKIPPED)
if not shutil.which("nm"):
    print("nm not found: skipped")
    sys.exit(SKIPPED)

with open(ORDER) as f:
    listed = set(f.read().split())
held, pieces = set(), []  # a local name (a static initialiser) may be held by several files
for line in subprocess.run(["nm", "-S", "--defined-only", binary], capture_output=True, text=True,
                           check=True).stdout.splitlines():
    fields = line.split()
    if len(fields) == 4 and fields[2] in "tTwW" and fields[3] in listed:
        held.add(fields[3])
        pieces.append((int(fields[0], 16), int(fields[1], 16)))

assert len(held) >= 0.8 * len(listed), (
    "%d of the %d functions of %s are left: write it anew (scripts/start_order.py)" % (len(held), len(listed), ORDER))
size = sum(length for _, length in pieces)
span = max(start + length for start, length in pieces) - min(start for start, _ in pieces)
assert span <= size + FAULT_AROUND, "the start's %d bytes of code span %d bytes" % (size, span)
print("%d of %d listed functions held, %d bytes of code within %d" % (len(held), len(listed), size, span))

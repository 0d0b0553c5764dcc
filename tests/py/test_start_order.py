"""The code a start runs lies together: where the build lays the program's
functions out from the list it makes of those a start, a read and the
first commands run (QUILLON_START_CODE_ORDERED, the list QUILLON_START_ORDER),
the functions the list names lie within little more than their own size of
code, where as the compiler emits them they span the whole program. The list
is made from the program as built: it names a few hundred functions, every
one of them the program's.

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
ORDER = os.environ.get("QUILLON_START_ORDER", "")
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

# A start alone runs a few hundred of the program's functions: a list of
# fewer is a profile that failed.
assert len(listed) >= 200, "%s names %d functions" % (ORDER, len(listed))
assert held == listed, "%s names functions the program does not hold: %s" % (ORDER, sorted(listed - held)[:5])
size = sum(length for _, length in pieces)
span = max(start + length for start, length in pieces) - min(start for start, _ in pieces)
assert span <= size + FAULT_AROUND, "the start's %d bytes of code span %d bytes" % (size, span)
print("%d of %d listed functions held, %d bytes of code within %d" % (len(held), len(listed), size, span))

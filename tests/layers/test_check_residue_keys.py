#!/usr/bin/env python3
"""The residue key check finds the walks that take 10A for 10 (the ones a
reading of two records' fields alone missed) and leaves the sound ones.

    test_check_residue_keys.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_residue_keys import findings, number_calls, split_records  # noqa: E402
from check_type_names import strip_text  # noqa: E402

# A call that returns the bare number, as a source may define one.
NUMBER_CALL = """
int numberAt(const ModelRecord& m, int r) {
    if (r < 1) return 0;
    return m.DIH[r].resNum;
}
"""

# (what, source, how many findings)
CASES = [
    ("two records' numbers", "bool f(const A& a, const A& b) { return a.resNum == b.resNum; }", 1),
    ("a step back", "void f(const A& d) { int before = d.resNum - 1; use(before); }", 1),
    ("a step on", "bool f(const A& a, const A& b) { return b.resNum == a.resNum + 1 && a.chain == b.chain; }", 1),
    ("a step written first", "void f(A& a) { g(1 + a.resNums[k]); }", 1),
    ("an increment", "void f(A& a) { ++a.resNum; a.resNumRead += 1; }", 2),
    ("a local copy compared", "void f(const A& a, const A& b) { const int n = a.resNum; if (n != b.resNum) g(); }", 1),
    ("a local copy stepped", "void f(const A& a) { int k = 0, n = a.resNum; g(n - 1); }", 1),
    ("a copy kept across a loop", """
void f(std::vector<A>& atoms) {
    int previous = 0;
    for (A& a : atoms) {
        if (a.resNum != previous) g();
        previous = a.resNum;
    }
}""", 1),
    ("a call returning the number", NUMBER_CALL + "bool f(const ModelRecord& m, const A& a) { return numberAt(m, 2) == a.resNum; }", 1),
    ("a call stepped", NUMBER_CALL + "int f(const ModelRecord& m) { return numberAt(m, 2) - 1; }", 1),
    ("the last residue's number", "bool f(const A& a) { return a.resNum == LastResidue; }", 1),
    ("numbers with their codes, by hand", "bool f(const A& a, const A* b) { return a.resNum != b->resNum || a.insertion != b->insertion; }", 1),
    # sound
    ("the keys", "bool f(const A& a, const A& b) { return ResidueKeyOf(a) == ResidueKeyOf(b); }", 0),
    ("the keys, the chain aside", "bool f(const A& a, const A& b) { return a.sameNumberAs(b) && a.resName == b.resName; }", 0),
    ("a number with a typed one", "bool f(const A& a, int n) { return a.resNum > 0 && n - 2 > 0; }", 0),
    ("a count stepped", "void f(A& a) { a.natoms - 1; ++a.resOrder; }", 0),
    ("a copy out of its block", "void f(const A& a) { { const int n = a.resNum; g(n); } int n = 3; g(n - 1); }", 0),
    ("a number of a counted map", "void f() { ++residues[{CS[i].resNum, CS[i].insertion}]; }", 0),
    # records
    ("a record of number and code apart", "struct Pair {\n    int serial = 0, resNum1 = 9999;\n    char chain = ' ', insertion1 = ' ';\n};", 1),
    ("a record holding the key", "struct Group : ResidueKey {\n    int resOrder = 0;\n    char kind = ' ';\n};", 0),
    ("a record asked by number and code", "class Index {\n    const int* find(int resNum, char insertion) const { char insertion2 = ' '; return 0; }\n    std::vector<int> items;\n};", 0),
]


def main():
    failed = 0
    for what, source, expected in CASES:
        text = strip_text(source)
        found = findings(text, number_calls([text])) + split_records(text)
        if len(found) != expected:
            failed += 1
            print("%s: %d found, %d expected: %s" % (what, len(found), expected, [f[1] for f in found]))
    print("%d of %d cases as expected" % (len(CASES) - failed, len(CASES)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

"""NOE completeness of real restraint lists, checked against an independent
matching: `noes compl` and `noes matched intra show` on pdb1brv.ent with
1brv_noe.tbl and on 6qeu_upload.pdb with 6qeu.mr.

1. The expected NOEs `noes compl` builds number as many as numpy finds
   (test_expected_noes.expected_noes, cut-off 4.0; a pair at a bound counts
   either way), and `write expect` writes
   the E of both reports (the intra-residue and meaningless ones taken out).
2. Each restraint (its first atom pair, CYANA names turned into IUPAC ones) is
   matched here to the first expected NOE that one of the three rules joins it
   to: the same two atoms; one atom the same and the other covered by the
   restraint's pseudo-atom; both covered the one-way pseudo-atom table - each
   rule comparing the atoms of corresponding residues only. The restraints
   matched, the kind of each (the "#" comment of `write upl`), the listing of
   `noes matched show` and the four report lines of both commands equal this
   matching: `noes matched intra` over every inter-residue restraint, `noes
   compl` over those `noes clear mea` leaves in use. The completeness is the
   share of the expected NOEs matched.
3. `write upl cyana` before and after `noes compl` writes the same restraint
   lines: the command's cleaning leaves the restraints as they were.

Usage: test_noe_completeness.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import run_batch as run, scratch  # noqa: E402
from test_expected_noes import EDGE, expected_noes  # noqa: E402

# P(x, y): x is covered by y.
COVERED_BY = [
    (("HA2", "HA3"), ("HA*",)), (("HB2", "HB3"), ("HB*",)), (("HG*",), ("HG2", "HG3")),
    (("HD*",), ("HD1", "HD2", "HD3")), (("HD21", "HD22"), ("HD2*",)), (("HE*",), ("HE1", "HE2", "HE3")),
    (("HE21", "HE22"), ("HE2*",)), (("HD1*", "HD2*"), ("HD*",)), (("HG1*", "HG2*"), ("HG*",)),
]


def covered(x, y):
    return any(x in xs and y in ys for xs, ys in COVERED_BY)


def iupac(residue, name):
    """The IUPAC name of a CYANA atom name: HN is H, QX and QQX are HX*, and
    a glycine's HA1, HA2 are HA2, HA3."""
    if name == "HN":
        return "H"
    if name.startswith("QQ"):
        return "H" + name[2:] + "*"
    if name.startswith("Q"):
        return "H" + name[1:] + "*"
    if residue == "GLY" and name in ("HA1", "HA2"):
        return "HA" + str(int(name[2]) + 1)
    return name


def upl_records(path):
    """The restraints of a CYANA upl file in order: (side 1, side 2, the
    line's text before '#', its comment), a side (number, residue, IUPAC
    name); an ambiguous restraint's further lines (bound 0.00) are its other
    atom pairs, kept apart to tell intra-residue restraints."""
    records = []
    for line in open(path):
        if line.startswith("#"):
            continue
        text, _, comment = line.partition("#")
        w = text.split()
        sides = ((int(w[0]), w[1], iupac(w[1], w[2])), (int(w[3]), w[4], iupac(w[4], w[5])))
        if float(w[6]) == 0.0 and records:
            records[-1]["pairs"].append(sides)
            continue
        records.append({"sides": sides, "pairs": [sides], "text": text.rstrip(), "comment": comment.strip()})
    return records


def intra(record):
    return all(a[0] == b[0] for a, b in record["pairs"])


def match_kind(r, e):
    (r1, r2), (e1, e2) = r, e
    direct = r1[0] == e1[0] and r2[0] == e2[0]
    crosswise = r1[0] == e2[0] and r2[0] == e1[0]
    n = lambda side: side[2]  # noqa: E731
    if (direct and n(r1) == n(e1) and n(r2) == n(e2)) or (crosswise and n(r1) == n(e2) and n(r2) == n(e1)):
        return "atom-atom"
    if (direct and ((n(r1) == n(e1) and covered(n(e2), n(r2))) or (n(r2) == n(e2) and covered(n(e1), n(r1))))) or \
       (crosswise and ((n(r1) == n(e2) and covered(n(e1), n(r2))) or (n(r2) == n(e1) and covered(n(e2), n(r1))))):
        return "atom-pseudo"
    if (direct and covered(n(r1), n(e1)) and covered(n(r2), n(e2))) or \
       (crosswise and covered(n(r1), n(e2)) and covered(n(r2), n(e1))):
        return "pseudo-pseudo"
    return None


def residue_pair(sides):
    return tuple(sorted((sides[0][0], sides[1][0])))


def matching(restraints, expected):
    """Each restraint's match: (index of the first expected NOE a rule joins
    it to, kind), or None."""
    by_residues = {}
    for k, e in enumerate(expected):
        by_residues.setdefault(residue_pair(e["sides"]), []).append(k)
    found = []
    for r in restraints:
        found.append(None)
        for k in by_residues.get(residue_pair(r["sides"]), []):
            kind = match_kind(r["sides"], expected[k]["sides"])
            if kind:
                found[-1] = (k, kind)
                break
    return found


def report(matches, n_expected):
    matched = [m for m in matches if m]
    distinct = len({k for k, _ in matched})
    percent = "%.1f%% (%d of %d expected NOEs matched)" % (100.0 * distinct / n_expected, distinct, n_expected) \
        if n_expected else "n/a"
    return (n_expected, len(matched), len(matches) - len(matched), percent)


def reports(out):
    return [(int(e), int(m), int(u), p) for e, m, u, p in re.findall(
        r"    Expected NOEs: +(\d+)\n    Matched NOEs: +(\d+)\n    NOE not matched: +(\d+) \n\n"
        r"    NOE completeness: (n/a|\S+ \(\d+ of \d+ expected NOEs matched\)) \n", out)]


def restraint_lines(records):
    return [r["text"] for r in records]


def check(binary, lib, data, pdb, restraints):
    with scratch(data, pdb, restraints) as work:
        out = run(binary, lib, work,
                  "read pdb %s\nread constraints xplor %s\nwrite upl cyana before.upl\nnoes compl\n"
                  "write upl cyana after.upl\nwrite expect cyana exp.upl\nnoes matched intra show\n"
                  "write upl cyana matched.upl\nnoes clear mea\nwrite upl cyana inuse.upl\nquit\n" % (pdb, restraints))
        created = re.search(r" ExpectedNoes\(\): created a set of +(\d+) expected NOEs with CutOff 4.0\n", out)
        reference = expected_noes(gemmi.read_structure(os.path.join(work, pdb)), lib, 4.0, "sum")
        sure = [d for d in reference.values() if 1.7 + EDGE <= d < 4.0 - EDGE]  # the rest may fall either side
        assert created and len(sure) <= int(created.group(1)) <= len(reference), (pdb, created and created.group(0),
                                                                                len(sure), len(reference))
        assert "\n    intra NOEs removed \n" in out, pdb
        before, after = upl_records(os.path.join(work, "before.upl")), upl_records(os.path.join(work, "after.upl"))
        assert restraint_lines(before) == restraint_lines(after), pdb
        assert any(r["comment"].startswith("matched") for r in after), pdb

        expected = upl_records(os.path.join(work, "exp.upl"))
        compl, matched = reports(out)
        assert compl[0] == matched[0] == len(expected), (pdb, compl, matched, len(expected))

        # noes matched intra: every inter-residue restraint.
        held = [r for r in upl_records(os.path.join(work, "matched.upl")) if not intra(r)]
        ours = matching(held, expected)
        for r, m in zip(held, ours):
            kind = re.match(r"matched \( *\d+\) (\S+)", r["comment"])
            assert (kind and kind.group(1)) == (m and m[1]), (pdb, r["text"], r["comment"], m)
        assert matched == report(ours, len(expected)), (pdb, matched, report(ours, len(expected)))
        assert len(re.findall(r"\n +\d+ --  NOE:  .*      Expected:  ", out)) == matched[1], pdb

        # noes compl: the inter-residue restraints noes clear leaves in use.
        in_use = [r for r in upl_records(os.path.join(work, "inuse.upl")) if not intra(r)]
        assert compl == report(matching(in_use, expected), len(expected)), (pdb, compl)
        return compl


def main():
    binary, lib, data = sys.argv[1:4]
    print("1brv:", check(binary, lib, data, "pdb1brv.ent", "1brv_noe.tbl"))
    print("6qeu:", check(binary, lib, data, "6qeu_upload.pdb", "6qeu.mr"))


if __name__ == "__main__":
    main()

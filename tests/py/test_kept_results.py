"""The results kept from one command to the next follow an ensemble of
unlike models. The fixture (1brv_unlike_lines.pdb, laid out as a deposited
file) holds five models of the example (pdb1brv.ent): models 1 and 2 as
deposited, model 2 emptied by `initial 2`, model 3 with the atoms of each
residue in reversed order, model 4 in that order with other B-factors and
model 5 in that order too with model 4's B-factors and other occupancies,
so that models 3, 4 and 5 differ beyond their coordinates.
- The pairs each layout keeps for its restraints: three reports in a row
  give every restraint distance of models 1, 3, 4 and 5 as numpy computes
  it (a model without atoms between two layouts once left its stale pairs
  to the next layout);
- the atom layouts of the angles: `order 0.9` twice, each S as numpy gives
  it over models 1, 3, 4 and 5;
- the atom lines of the reader: `write allmo` writes each model's own
  lines, as the file gives them, and `write coordinates pdb` each model's
  own atoms, coordinates and B-factors (a model's lines are shared with the
  model before it only when they differ in their coordinates alone); the
  emptied model is left out of both and said;
- restraints left out while the models lack their residues (models cut
  short, or renumbered away): `reset noes` and `restore noes` given then
  take back what the user took out and bring none of them into use,
  whenever the user took them out, and all come back with their residues.

Usage: test_kept_results.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import models_of, run_batch, scratch  # noqa: E402
from test_order_parameters import compare_order_rows, model_angles  # noqa: E402
from test_restraints_out_of_use import residue_pairs  # noqa: E402
from test_restraint_violations import (TABLE_1BRV, averaged, model_atoms, pair_distances, parse_xplor,  # noqa: E402
                                       restraint_columns)

import gemmi  # noqa: E402

FIXTURE = "1brv_unlike_lines.pdb"
KEPT = (1, 3, 4, 5)   # the models that hold atoms after `initial 2`
READ = "read pdb %s\ninitial 2\n" % FIXTURE
LEFT_OUT = "  > WRITER: model 2 holds no atoms: left out\n"


def fixture_models(work):
    """The fixture's models (lists of atom lines)."""
    with open(os.path.join(work, FIXTURE)) as f:
        return models_of(f.read())


def check_restraint_pairs(binary, lib, work):
    with open(os.path.join(work, "zero.tbl"), "w") as f:
        f.write(TABLE_1BRV)
    reports = "".join("see violation noe cen viol_%d.txt\n" % k for k in range(3))
    run_batch(binary, lib, work, READ + "read constraints xplor zero.tbl\n" + reports + "quit\n")
    atoms = model_atoms(os.path.join(work, FIXTURE))
    restraints = parse_xplor(TABLE_1BRV)
    expected = {k: [averaged(pair_distances(r, atoms[m - 1]), "cen") for m in KEPT]
                for k, r in enumerate(restraints, start=1)}
    for report in range(3):
        with open(os.path.join(work, "viol_%d.txt" % report)) as f:
            rows = restraint_columns(f.read())
        assert sorted(rows) == sorted(expected), (report, sorted(rows))
        for k, values in expected.items():
            assert len(rows[k]) == len(KEPT), (report, k, rows[k])
            for m, e, g in zip(KEPT, values, rows[k]):
                assert g is not None and abs(e - g) <= 0.01, (report, k, m, e, g)
    print("restraint distances: 3 reports x %d restraints x models %s against numpy" % (len(restraints), KEPT))


def check_angle_layouts(binary, lib, work):
    # The second order's table, made with the layouts the first kept.
    run_batch(binary, lib, work, READ + "order 0.9\nsee ranges\norder 0.9\nquit\n")
    structure = gemmi.read_structure(os.path.join(work, FIXTURE))
    models = [model_angles(structure[m - 1]) for m in KEPT]
    with open(os.path.join(work, "Order_phi_psi")) as f:
        rows = [line for line in f.read().splitlines() if line.strip() and not line.startswith("#")]
    failures = []
    compared = compare_order_rows(rows, models, "order 0.9 twice", failures)
    assert not failures, failures[:5]
    print("order 0.9 twice: %d order parameters over models %s against numpy" % (compared, KEPT))


def atom_name(line):
    name = line[12:16].strip()
    return name[1:] + name[0] if name[0].isdigit() else name


def stored_lines(lines):
    """The atom lines of a model as `write allmo` gives them from a PDB
    file: the line as read, its residue number again in 81-85."""
    return [line[:80].ljust(80) + "%5d" % int(line[22:26]) for line in lines]


def check_atom_lines(binary, lib, work, models):
    out = run_batch(binary, lib, work, READ + "write allmo lines.pdb\nwrite coordinates pdb back.pdb allmo\nquit\n")
    assert out.count(LEFT_OUT) == 2, out[-2000:]
    assert "  > WRITER: 4 models written to lines.pdb\n" in out, out[-2000:]
    assert "  > WRITER: 4 models written to back.pdb\n" in out, out[-2000:]
    with open(os.path.join(work, "lines.pdb")) as f:
        written = models_of(f.read())
    assert len(written) == len(KEPT), len(written)
    for m, lines in zip(KEPT, written):
        expected = stored_lines(models[m - 1])
        assert len(lines) == len(expected), (m, len(lines), len(expected))
        for k, (line, wanted) in enumerate(zip(lines, expected), start=1):
            assert line == wanted, (m, k, line, wanted)

    with open(os.path.join(work, "back.pdb")) as f:
        written = models_of(f.read())
    assert len(written) == len(KEPT), len(written)
    # Each atom by its name (1HG1 as written is HG11 as read) and residue,
    # with its B-factor and coordinates; the serial numbers aside (the
    # writer puts the atoms of a residue in its own order).
    def atoms(lines):
        return {(atom_name(line), line[16:27]): (line[60:66], [float(line[30 + 8 * c:38 + 8 * c]) for c in range(3)])
                for line in lines}

    for m, lines in zip(KEPT, written):
        held, read = atoms(lines), atoms(models[m - 1])
        assert len(held) == len(lines) == len(read), (m, len(held), len(lines), len(read))
        assert sorted(held) == sorted(read), m
        for key, (b_factor, xyz) in read.items():
            assert held[key][0] == b_factor and np.allclose(held[key][1], xyz, atol=0.0011), (m, key, held[key])
    print("write allmo and write coordinates pdb: models %s with their own atom lines, model 2 left out" % (KEPT,))


LAST_HELD = 185   # the last residue of the fixture's models cut short


SIDE = r"(?:[A-Z]{3} \S )?(\d+)\s+\S+"   # [residue name and chain] residue number, atom name


def restraint_states(out):
    """The restraints in use that each `noes summary` counts, and the
    restraints that `see noes remo` lists, by number, with the residue
    numbers of their sides."""
    in_use = [int(n) for n in re.findall(r"(\d+) NOE-distance constraints \(\d+ ambig\. NOE", out)]
    listed = {int(k): (int(a), int(b))
              for k, a, b in re.findall(r"^(?:Quillon> )?\s*(\d+)->\s+%s\s+-\s+%s" % (SIDE, SIDE), out, flags=re.M)}
    return in_use, listed


def check_restraints_while_residues_lack(binary, lib, work):
    """`reset noes` and `restore noes` take back what the user took out and
    nothing the models cannot hold: while the models lack residues (cut
    short after residue 185, or renumbered from 300) every restraint naming
    one stays out, whether the user took it out before, while they lacked,
    or not at all; the listing of those out names each of them and no
    other, and all are in use once the residues are back."""
    pairs = residue_pairs(os.path.join(work, "1brv_noe.tbl"))
    with open(os.path.join(work, FIXTURE)) as f:
        cut = [line for line in f if not (line.startswith(("ATOM", "TER")) and int(line[22:26]) > LAST_HELD)]
    with open(os.path.join(work, "cut.pdb"), "w") as f:
        f.writelines(cut)
    held = {k for k, (a, b) in enumerate(pairs, start=1) if max(a, b) <= LAST_HELD}
    every = set(range(1, len(pairs) + 1))
    restraints = "read constraints xplor 1brv_noe.tbl\n"
    delete, far, back = "noes delete intra\n", "renumber coordinates 300\n", "renumber coordinates 171\n"
    cases = [  # models read, steps before the taking back, those in use then, the step that gives the residues back
        ("cut.pdb", "", held, None),
        ("cut.pdb", delete, held, None),
        (FIXTURE, far, set(), back),
        (FIXTURE, far + delete, set(), back),
        (FIXTURE, delete + far, set(), back),
    ]
    checked = 0
    for models, steps, in_use, returned in cases:
        for given in ("reset noes\n", "restore noes\n"):
            script = ("read pdb %s\ninitial 2\n" % models + restraints + steps + given + "noes summary\nsee noes remo\n" +
                      (returned + "noes summary\n" if returned else "") + "quit\n")
            counts, listed = restraint_states(run_batch(binary, lib, work, script))
            case = (models, steps, given)
            assert counts[0] == len(in_use), (case, counts)
            assert sorted(listed) == sorted(every - in_use), (case, sorted(set(listed) ^ (every - in_use))[:10])
            for k, sides in listed.items():
                assert sides == pairs[k - 1], (case, k, sides, pairs[k - 1])
            if returned:
                assert counts[1] == len(pairs), (case, counts)
            checked += 1
    print("reset and restore noes while the residues lack: %d runs, %d of %d in use on the cut models, "
          "0 renumbered away, %d back" % (checked, len(held), len(pairs), len(pairs)))


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, FIXTURE, "1brv_noe.tbl") as work:
        models = fixture_models(work)
        check_restraint_pairs(binary, lib, work)
        check_angle_layouts(binary, lib, work)
        check_atom_lines(binary, lib, work, models)
        check_restraints_while_residues_lack(binary, lib, work)


if __name__ == "__main__":
    main()

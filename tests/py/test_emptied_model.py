"""A model without atoms takes part in no figure and no file, and a read that
fails part-way leaves the models as they were, on the example ensemble
(pdb1brv.ent, 48 models of residues 171-189) with model 3 emptied by
`initial 3`. Every figure is checked against numpy over the 47 models that
hold atoms:
- fitt: the backbone RMSD of each model to model 1, and no line for model 3;
- see rmsd table: every fitted backbone and heavy-atom RMSD of the table,
  which holds no row or column for model 3;
- see violation noe: the violation counts of 1brv_noe.tbl per model, no
  column for model 3, and the totals of 47 models;
- order 0.9: every order parameter, over the 47 models;
- write ... allmo and split: the models written and counted, no MODEL block
  or file for model 3; a write of model 3 alone opens no file and fails.
- see noes cen and see aco: a column per model held, each as numpy gives
  it; check and see good models name no model 3;
- every command that goes over the models (hbond, kabsch, dihedral, relax,
  close, see std dih, evaluate rama, see all, class rmsd, average) leaves
  model 3 out, says so and measures nothing in it.
A read of a PDB file that another process cuts while it is read (inside a
model and just after one) adds no model: fitt and write allmo afterwards see
the models held before it. A read of a file that grows while it is read
leaves no sequence behind (a restraint read after it is refused, as in a
session without coordinates), and a read that runs out of memory keeps no
model of it.

Usage: test_emptied_model.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import resource
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import (atoms_of, built_with_sanitizers, models_of, paired_fit_rmsd, rmsd_table_of,  # noqa: E402
                           run_batch, scratch)
from test_order_parameters import compare_order_rows, model_angles, wrap  # noqa: E402
from test_restraint_violations import (averaged, expected_violations, listing_columns, model_atoms,  # noqa: E402
                                       pair_distances, parse_xplor, table_row)

import gemmi  # noqa: E402

EMPTIED = 3
READ = "read pdb pdb1brv.ent\ninitial %d\n" % EMPTIED


def held_models(work):
    """The ATOM lines of the models that hold atoms after `initial 3`, by
    model number."""
    with open(os.path.join(work, "pdb1brv.ent")) as f:
        models = models_of(f.read())
    return {n: lines for n, lines in enumerate(models, start=1) if n != EMPTIED}


BACKBONE = lambda name, element: name in ("N", "CA", "C")  # noqa: E731
HEAVY = lambda name, element: element != "H"  # noqa: E731


def check_fitt(binary, lib, work, held):
    out = run_batch(binary, lib, work, READ + "fitt\nquit\n")
    assert "  > FIT: model 3 holds no atoms: left out\n" in out, out[-3000:]
    assert "-9999" not in out
    printed = dict((int(m), float(r)) for m, r in
                   re.findall(r"calling optimal rotate for +(\d+) over +1 +-- RMSD backbone +(-?[\d.]+)", out))
    atoms = {n: atoms_of(lines) for n, lines in held.items()}
    assert sorted(printed) == sorted(held), sorted(printed)
    for n, value in printed.items():
        expected = paired_fit_rmsd(atoms[1], atoms[n], BACKBONE)
        assert abs(value - expected) < 0.01, (n, value, expected)
    print("fitt: %d models against numpy, model 3 left out" % len(printed))


def check_rmsd_table(binary, lib, work, held):
    out = run_batch(binary, lib, work, READ + "see rmsd table 171-189\nquit\n")
    assert "  > RMSD_table: model 3 holds no atoms: left out\n" in out, out[-3000:]
    assert "-9999" not in out
    order = sorted(held)
    rows = rmsd_table_of(out, len(order))
    assert sorted(rows) == order, sorted(rows)
    atoms = {n: atoms_of(lines) for n, lines in held.items()}
    compared = 0
    for i, a in enumerate(order):
        for j, b in enumerate(order):
            if a == b:
                continue
            expected = paired_fit_rmsd(atoms[min(a, b)], atoms[max(a, b)], BACKBONE if a < b else HEAVY)
            assert abs(float(rows[a][j]) - expected) <= 0.01, (a, b, rows[a][j], expected)
            compared += 1
    print("see rmsd table: %d cells against numpy, no row or column for model 3" % compared)


def check_violations(binary, lib, work, data):
    out = run_batch(binary, lib, work, READ + "read constraints xplor 1brv_noe.tbl\n"
                    "see violation noe ave viol.txt\nquit\n")
    with open(os.path.join(work, "viol.txt")) as f:
        report = f.read()
    assert "  > SeeResidualViol: model 3 holds no atoms: left out\n" in report, report[:3000]
    with open(os.path.join(data, "1brv_noe.tbl")) as f:
        restraints = parse_xplor(f.read())
    models = model_atoms(os.path.join(work, "pdb1brv.ent"))
    del models[EMPTIED - 1]
    expected, borderline = expected_violations(restraints, models)
    got = table_row(report, "        Total       :")
    # 47 model columns and the mean of the 47 in the last.
    assert got is not None and len(got) == len(models) + 1, got
    for m, c in enumerate(expected):
        assert abs(got[m] - c["total"]) <= borderline[m], (m, got[m], c["total"])
    assert abs(got[-1] - np.mean([c["total"] for c in expected])) < 0.0051 + np.mean(borderline), got[-1]
    heading = re.search(r"Summary Of Residual Distance Constraint Violations ---- \n(.*)\n", report).group(1)
    assert " Mod  3" not in heading and " Mod  4" in heading, heading
    assert "Final --global-- Summary for 47 models, " in report, report[-1500:]
    total = int(re.search(r"Total Violations  : +(\d+)", report).group(1))
    assert abs(total - sum(c["total"] for c in expected)) <= sum(borderline), total
    print("see violation noe: %d restraints x %d models against numpy" % (len(restraints), len(models)))


def check_order(binary, lib, work):
    out = run_batch(binary, lib, work, READ + "order 0.9\nquit\n")
    assert "  > ORDER_param: model 3 holds no atoms: left out\n" in out, out[-3000:]
    structure = gemmi.read_structure(os.path.join(work, "pdb1brv.ent"))
    models = [model_angles(m) for n, m in enumerate(structure, start=1) if n != EMPTIED]
    with open(os.path.join(work, "Order_phi_psi")) as f:
        rows = [line for line in f.read().splitlines() if line.strip() and not line.startswith("#")]
    failures = []
    compared = compare_order_rows(rows, models, "order 0.9 after initial 3", failures)
    assert not failures, failures[:5]
    print("order 0.9: %d order parameters over 47 models against numpy" % compared)


def check_listings(binary, lib, work, data):
    """The listings of the restraints' values per model and the geometry
    screen go over the 47 models that hold atoms: see noes cen has 47 columns
    per restraint, each the centre-averaged distance numpy gives; see aco 47
    per angle, each as numpy gives it; check and see good models name no
    model 3. Before, every listing measured model 3 too (0.00 in every row,
    261 "No molecule read" lines) and check screened it and called it good."""
    out = run_batch(binary, lib, work, READ + "read constraints xplor 1brv_noe.tbl\nread aco xplor 1brv_dih.tbl\n"
                    "see noes cen cen.txt\nsee aco\ncheck\nsee good models\nquit\n")
    with open(os.path.join(work, "cen.txt")) as f:
        listing = f.read()
    assert "No molecule read" not in out + listing, out[-3000:]
    for tag in ("SeeAco", "CheckGeometry"):
        assert "  > %s: model 3 holds no atoms: left out\n" % tag in out, (tag, out[-3000:])
    assert "  > SeeNoes: model 3 holds no atoms: left out\n" in listing, listing[:2000]
    assert "SHOW: Model   3 is a" not in out and "SHOW: Model   4 is a *GOOD* model" in out, out[-3000:]

    with open(os.path.join(data, "1brv_noe.tbl")) as f:
        restraints = parse_xplor(f.read())
    models = model_atoms(os.path.join(work, "pdb1brv.ent"))
    del models[EMPTIED - 1]
    rows = listing_columns(listing)
    assert len(rows) == len(restraints), len(rows)
    for k, r in enumerate(restraints, start=1):
        expected = [averaged(pair_distances(r, residues), "cen") for residues in models]
        got = rows[k][1]
        assert len(got) == len(models), (k, len(got))
        assert all(abs(e - g) <= 0.0051 for e, g in zip(expected, got)), (k, expected[:3], got[:3])

    structure = gemmi.read_structure(os.path.join(work, "pdb1brv.ent"))
    angles = [model_angles(m) for n, m in enumerate(structure, start=1) if n != EMPTIED]
    listed = re.findall(r"^ *\d+ \[\w+ +(\w)(-?\d+)\] (\w+) +\[.*?\] -- IATs\[[^]]*\](.*)$", out, re.M)
    assert len(listed) == 29, len(listed)
    for chain, number, angle, values in listed:
        got = [float(v) for v in values.split()]
        expected = [a[(chain, int(number))][angle] for a in angles]
        assert len(got) == len(angles), (number, angle, len(got))
        assert np.all(np.abs(wrap(np.array(got) - np.array(expected))) <= 0.051), (number, angle, got[:3], expected[:3])
    print("see noes cen and see aco: %d restraints and 29 angles x 47 models against numpy; check and see good "
          "leave model 3 out" % len(restraints))


# The commands that measure every model (or a range of them), each with the
# tag of its line that names the models left out, and the answers it asks.
EVERY_MODEL = [("hbond all", "HYDROGEN_prep"), ("kabsch all", "KABSCH_sander"),
               ("dihedral all\ndih.txt", "PHI_PSI_CHI_prep"), ("relax all\nrelax.txt", "RELAX_calc"),
               ("close all\n4.0\nheavy", "MAIN_cntcts"), ("see std dih", "RMSD_dih"), ("evaluate rama", "EVAL_RAMA"),
               ("see all", "SHOW"), ("average backbone", "do_average_coords"),
               # class puts the emptied model last and names it there (48),
               # with the number it was read under beside it: it comes after
               # the others, which go over the models in order.
               ("represent all heavy\nclass rmsd", "CLASS_rmsd")]


def check_every_command(binary, lib, work):
    """Each command that goes over the models goes over the 47 that hold
    atoms, names model 3 as left out and measures nothing in it: no "No
    molecule read" anywhere. Before, hbond all, kabsch all, dihedral all and
    close all refused the whole ensemble for its one emptied model, and the
    others measured or listed model 3."""
    script = READ + "".join(command + "\n" for command, _ in EVERY_MODEL) + "quit\n"
    out = run_batch(binary, lib, work, script)
    assert "No molecule read" not in out, out[-3000:]
    for command, tag in EVERY_MODEL:
        emptied = "48 (read as model 3)" if tag == "CLASS_rmsd" else "3"
        assert "  > %s: model %s holds no atoms: left out\n" % (tag, emptied) in out, (command, out[-3000:])
    assert "hydrogen bonds have been found over all 47 models" in out, out[-3000:]
    print("%d commands over every model: model 3 left out, said, never measured" % len(EVERY_MODEL))


def written_models(path):
    with open(path) as f:
        text = f.read()
    return re.findall(r"^MODEL +(\d+)$", text, re.M), models_of(text)


def check_writers(binary, lib, work, held):
    out = run_batch(binary, lib, work, READ + "write coordinates pdb every.pdb allmo\nsplit part\nquit\n")
    assert "  > WRITER: 47 models written to every.pdb\n" in out, out[-3000:]
    assert "  > WRITER: model 3 holds no atoms: left out\n" in out
    assert "  > SPLIT: model 3 holds no atoms: left out\n" in out
    numbers, models = written_models(os.path.join(work, "every.pdb"))
    assert len(numbers) == 47 and "9999" not in numbers, numbers
    assert all(len(m) == len(held[1]) for m in models), [len(m) for m in models]
    assert not os.path.exists(os.path.join(work, "part_3.pdb"))
    for n, lines in held.items():
        with open(os.path.join(work, "part_%d.pdb" % n)) as f:
            atoms = [line for line in f.read().splitlines() if line.startswith("ATOM")]
        assert [a[30:54] for a in atoms] == [a[30:54] for a in lines], n
    out = run_batch(binary, lib, work, READ + "write coordinates pdb alone.pdb 3\nquit\n", status=1)
    assert "  > WRITER: ** model 3 holds no atoms: nothing written\n" in out, out[-3000:]
    assert not os.path.exists(os.path.join(work, "alone.pdb"))
    print("write allmo and split: 47 models written and counted, none for model 3")


# ------------------------------------------------------- a read cut short ---


def changed_read(binary, lib, work, change, after, first="read pdb first.pdb\n"):
    """The output and status of a session that runs `first`, then reads
    cut.pdb (the whole example when scanned), changed by `change` while the
    program waits for the models to read, then runs `after`."""
    env = dict(os.environ, OrvelPATH=lib)
    session = subprocess.Popen([binary, "-s"], cwd=work, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    session.stdin.write((first + "read coordinates pdb cut.pdb\n").encode())
    session.stdin.flush()
    seen = b""
    while b"what model do you want [(1 to 48) or all] ?_ " not in seen:
        piece = os.read(session.stdout.fileno(), 4096)
        assert piece, seen[-2000:]
        seen += piece
    change(os.path.join(work, "cut.pdb"))
    rest, _ = session.communicate(("all\n" + after + "quit\n").encode(), timeout=600)
    return (seen + rest).decode(errors="replace"), session.returncode


def cut_read(binary, lib, work, length, after):
    """changed_read with cut.pdb cut to `length` bytes."""
    return changed_read(binary, lib, work, lambda path: os.truncate(path, length), after)


def check_cut_read(binary, lib, work, held):
    with open(os.path.join(work, "pdb1brv.ent")) as f:
        text = f.read()
    first_model = "MODEL        1\n" + "\n".join(held[1]) + "\nENDMDL\nEND\n"
    with open(os.path.join(work, "first.pdb"), "w") as f:
        f.write(first_model)
    start = text.index("\nMODEL        2")
    inside = text.index("\n", [m.start() for m in re.finditer(r"\nATOM ", text[start:])][203] + start + 1) + 1
    after = text.index("\n", text.index("\nENDMDL", start) + 1) + 1
    cases = [(inside, "it ends inside model 2, after 204 of its atoms"), (after, "it ends after model 2")]
    for length, where in cases:
        with open(os.path.join(work, "cut.pdb"), "w") as f:
            f.write(text)
        out, status = cut_read(binary, lib, work, length, "fitt\nwrite coordinates pdb after.pdb allmo\n")
        assert status == 1, (status, out[-3000:])
        said = ("  > ReadCoordsPdb(): ** File `cut.pdb' changed while it was read: %s; nothing read, the models in "
                "memory stay as they were\n" % where)
        assert said in out, out[-3000:]
        assert re.search(r"calling optimal rotate for +1 over +1 +-- RMSD backbone +0.000", out), out[-2000:]
        assert "calling optimal rotate for  2" not in out, out[-2000:]
        assert "  > WRITER: 1 models written to after.pdb\n" in out, out[-2000:]
        numbers, models = written_models(os.path.join(work, "after.pdb"))
        assert len(models) == 1 and len(models[0]) == len(held[1]), (numbers, [len(m) for m in models])
    print("a read cut inside and after a model: nothing read, the model held before kept")


def check_grown_read(binary, lib, work):
    """A file that grows while it is read (a line added past the END the
    scan found) is refused whole, the flags its models would give too: a
    restraint read after it is refused for want of a sequence, as in a
    session that read no coordinates, where before it took the 261
    restraints against the sequence of the models refused."""
    with open(os.path.join(work, "pdb1brv.ent")) as f:
        text = f.read()
    with open(os.path.join(work, "cut.pdb"), "w") as f:
        f.write(text)

    def grow(path):
        with open(path, "a") as f:
            f.write("REMARK   a line added while the file is read\n")

    restraints = "read constraints xplor 1brv_noe.tbl\n"
    out, status = changed_read(binary, lib, work, grow, restraints, first="")
    assert status == 1, (status, out[-3000:])
    assert ("  > ReadCoordsPdb(): ** File `cut.pdb' changed while it was read; nothing read, the models in memory "
            "stay as they were\n") in out, out[-3000:]
    refused = "  > reading_all(): * First you *HAVE TO* read a sequence file"
    alone = run_batch(binary, lib, work, restraints + "quit\n", status=1)
    assert refused in alone, alone[-2000:]
    assert refused in out and "TOTAL constraints read" not in out, out[-3000:]
    print("a read refused as the file grew: a restraint read after it refused, as without it")


def check_read_out_of_memory(binary, lib, work):
    """A read of 2,000 models that runs out of memory (a 64 MiB address
    space, where 48 models fit) is undone whole: the read of the 48 models
    after it holds them alone, and fitt fits those 48. Before, the read kept
    the models read until then (1,982 of 2,000 in a larger space) and the
    commands after it ran out of memory in turn."""
    if built_with_sanitizers():
        print("built with the sanitizers, which reserve more address space than the limit: out of memory not tried")
        return
    with open(os.path.join(work, "pdb1brv.ent")) as f:
        text = f.read()
    models = re.findall(r"^MODEL.*?^ENDMDL *\n", text, re.M | re.S)
    with open(os.path.join(work, "many.pdb"), "w") as f:
        f.write(text[:text.index("\nMODEL ") + 1])
        for k in range(2000):
            body = models[k % len(models)]
            f.write("MODEL     %4d\n" % (k + 1) + body[body.index("\n") + 1:])
        f.write("END\n")
    limit = 64 * 2 ** 20
    done = subprocess.run([binary, "-s"], input="read pdb many.pdb\nread pdb pdb1brv.ent\nfitt\nquit\n", cwd=work,
                          env=dict(os.environ, OrvelPATH=lib), capture_output=True, text=True, errors="replace",
                          timeout=600, preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
    out = done.stdout
    assert done.returncode == 1, (done.returncode, out[-3000:])
    assert "  > ** The read did not end: nothing read, what was held stays as it was (0 models)\n" in out, out[-3000:]
    assert "`read pdb many.pdb' ran out of memory: the command ends there" in out, out[-3000:]
    assert "held before" not in out and out.count("ran out of memory") == 1, out[-3000:]
    fitted = [int(m) for m in re.findall(r"calling optimal rotate for +(\d+) over +1 ", out)]
    assert fitted == list(range(1, 49)), fitted[-5:]
    os.remove(os.path.join(work, "many.pdb"))
    print("a read of 2,000 models out of memory: nothing kept, the 48 models read after it fitted")


def main():
    binary, lib, data = sys.argv[1:4]
    with scratch(data, "pdb1brv.ent", "1brv_noe.tbl", "1brv_dih.tbl") as work:
        held = held_models(work)
        check_fitt(binary, lib, work, held)
        check_rmsd_table(binary, lib, work, held)
        check_violations(binary, lib, work, data)
        check_order(binary, lib, work)
        check_listings(binary, lib, work, data)
        check_every_command(binary, lib, work)
        check_writers(binary, lib, work, held)
        check_cut_read(binary, lib, work, held)
        check_grown_read(binary, lib, work)
        check_read_out_of_memory(binary, lib, work)


if __name__ == "__main__":
    main()

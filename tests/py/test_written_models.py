"""Every coordinate writer writes what the models hold now, whatever form
they were read from.

Models read from a PDB file (two chains numbered alike; an ensemble), from
two mmCIF files and from an NMR-STAR entry's atom sites go through each
command of COMMANDS that renames, renumbers, copies or moves atoms; then
each writer of WRITERS writes the models, one after the other (so that a
writer that changed the models would show in those after it). gemmi reads
every file back, and every atom written is compared with the atom of the
source file (as gemmi reads it) that the command made it: its chain,
residue number and name, atom name and coordinates, model by model. Each
model is written once under a number of its own (gemmi refuses a file that
numbers two models alike). The average model holds model 1's chains,
residues and atom names. `chain B` on the two chains numbered alike is
refused (one identifier would make them one chain): the models stay.

Names: the program holds hydrogen names digit first ("2HB") and the
N-terminal H1 as H, the same names however written; `fix stereo` may swap
the names within a residue; `to xplor` gives XPLOR names (HN for the amide
proton, OT1 and OT2 for the C-terminal oxygens). CONGEN and RasMol files
follow their own layout: CONGEN names, RasMol's one chain letter per model.

Usage: test_written_models.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import collections
import glob
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import category_rows, gemmi_or_skip, run_batch, scratch  # noqa: E402

gemmi = gemmi_or_skip()
TOLERANCE = 0.0015  # three decimals written

# source: (file of the data folder, read command)
SOURCES = {
    "pdb two chains": ("1brv_two_chains.pdb", "read pdb {}"),
    "pdb ensemble": ("1l2y_3models.pdb", "read pdb {}"),
    "mmcif": ("2l9r_model1.cif", "read mmcif {}"),
    "mmcif ensemble": ("1l2y_two_residues.cif", "read mmcif {}"),
    "nmr-star": ("star/1l2y_3models_coords.str", "read star {} coo"),
}

COMMANDS = ["", "chain B", "fix stereo all", "to xplor", "copy 1 2", "renumber coordinates 101", "reset 1 50",
            "rotate x 30", "fitt 1", "rotate x 30\nreset coords"]

# writer: (command, file names it writes)
WRITERS = {
    "allmo": ("write allmo allmo.pdb", "allmo.pdb"),
    "pdb": ("write coordinates pdb all coordinates.pdb all", "coordinates.pdb"),
    "congen": ("write coordinates congen all congen.pdb all", "congen.pdb"),
    "rasmol": ("write coordinates rasmol all rasmol.pdb all", "rasmol.pdb"),
    "split": ("split part", "part_*.pdb"),
    "average": ("write coordinates pdb average average.pdb", "average.pdb"),
}

XPLOR_OXYGENS = {"OT1": "O", "OT2": "OXT"}

Atom = collections.namedtuple("Atom", "chain number residue name xyz")


def canonical(name):
    """A hydrogen name as the program holds it, digit first, the N-terminal
    H1 as H."""
    name = name.strip()
    if name == "H1":
        return "H"
    if len(name) > 1 and name[0].isdigit() and name[1] == "H":
        name = name[1:] + name[0]
    return name


def is_hydrogen(name):
    return canonical(name).lstrip("0123456789").startswith("H")


def source_models(path):
    """[[Atom]] of each model of the source file."""
    if path.endswith(".str"):
        columns = ["Model_ID", "Auth_asym_ID", "Auth_seq_ID", "Auth_comp_ID", "Auth_atom_ID", "Cartn_x", "Cartn_y",
                   "Cartn_z"]
        models = collections.OrderedDict()
        for v in category_rows(path, "_Atom_site", columns):
            models.setdefault(v[0], []).append(Atom(v[1], int(v[2]), v[3], v[4], np.array([float(x) for x in v[5:]])))
        return list(models.values())
    structure = gemmi.read_structure(path)
    return [[Atom(ch.name, r.seqid.num, r.name, a.name, np.array(a.pos.tolist())) for ch in m for r in ch for a in r]
            for m in structure]


def written_models(work, pattern, writer):
    """[[Atom]] of each model written (RasMol: each chain letter a model);
    gemmi reads every file."""
    models = []
    for path in sorted(glob.glob(os.path.join(work, pattern)), key=lambda p: (len(p), p)):
        structure = gemmi.read_structure(path)
        for m in structure:
            atoms = [Atom(ch.name, r.seqid.num, r.name, a.name, np.array(a.pos.tolist()))
                     for ch in m for r in ch for a in r]
            if writer == "rasmol":
                by_chain = collections.OrderedDict()
                for a in atoms:
                    by_chain.setdefault(a.chain, []).append(a)
                models.extend(by_chain.values())
            else:
                models.append(atoms)
    return models


def model_numbers(work, pattern):
    numbers = []
    for path in glob.glob(os.path.join(work, pattern)):
        numbers += [int(line[6:].split()[0]) for line in open(path) if line.startswith("MODEL")]
    return numbers


def renumbered(model, first):
    """The model with its residues numbered from `first` on in their order
    (the chains of one molecule, as in every source here, one after the
    other)."""
    out, previous, number = [], None, first - 1
    for a in model:
        if previous is None or (a.chain, a.number) != previous:
            number += 1
            previous = (a.chain, a.number)
        out.append(a._replace(number=number))
    return out


def rotated_about_x(model, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    turn = np.array([[1, 0, 0], [0, c, s], [0, -s, c]])
    return [a._replace(xyz=turn @ a.xyz) for a in model]


def refused(models, command):
    """`chain B` on chains that number their residues alike, which one
    identifier would make one: the command is refused."""
    chains = collections.defaultdict(set)
    for a in models[0]:
        chains[a.number].add(a.chain)
    return command == "chain B" and any(len(c) > 1 for c in chains.values())


def expected_models(models, command):
    """What the models hold after the command, as the source gives it; the
    coordinates of `fitt` are checked apart (None)."""
    if refused(models, command):
        return models
    if command == "chain B":
        return [[a._replace(chain="B") for a in m] for m in models]
    if command == "copy 1 2":
        return [models[0], models[0]] + models[2:]
    if command.startswith("renumber"):
        offset = 101 - models[0][0].number
        return [[a._replace(number=a.number + offset) for a in m] for m in models]
    if command == "reset 1 50":
        return [renumbered(models[0], 50)] + models[1:]
    if command == "rotate x 30":
        return [rotated_about_x(m, 30) for m in models]
    return models


def rigid_fit(source, written):
    """The source coordinates moved rigidly onto the written ones (Kabsch
    over the heavy atoms both hold, by residue number and name: the
    ensembles here have one chain), and the residual RMSD."""
    keys = {(a.number, a.name.strip()): a.xyz for a in written if not is_hydrogen(a.name)}
    pairs = [(a.xyz, keys[(a.number, a.name.strip())]) for a in source if (a.number, a.name.strip()) in keys]
    assert len(pairs) >= 3, (len(pairs), written[:3])
    p = np.array([x for x, _ in pairs])
    q = np.array([y for _, y in pairs])
    pc, qc = p.mean(axis=0), q.mean(axis=0)
    u, _, vt = np.linalg.svd((p - pc).T @ (q - qc))
    d = np.sign(np.linalg.det(u @ vt))
    turn = u @ np.diag([1.0, 1.0, d]) @ vt
    moved = [a._replace(xyz=(a.xyz - pc) @ turn + qc) for a in source]
    residual = float(np.sqrt((((p - pc) @ turn + qc - q) ** 2).sum(axis=1).mean()))
    return moved, residual


def paired(expected, written, case):
    """Each written atom with the expected atom at its place."""
    e = np.array([a.xyz for a in expected])
    pairs = []
    for a in written:
        gaps = np.abs(e - a.xyz).max(axis=1)
        k = int(gaps.argmin())
        assert gaps[k] <= TOLERANCE, (case, a, float(gaps[k]))
        pairs.append((expected[k], a))
    return pairs


def check_names(pairs, command, writer, case):
    """The atom names written mean the atoms of the source at their place."""
    if writer == "congen":  # CONGEN's names: each atom named, hydrogens as hydrogens
        for e, w in pairs:
            assert w.name.strip() and is_hydrogen(e.name) == is_hydrogen(w.name), (case, e, w)
        return
    if command in ("fix stereo all", "to xplor"):
        by_residue = collections.defaultdict(lambda: ([], []))
        for e, w in pairs:
            assert is_hydrogen(e.name) == is_hydrogen(w.name), (case, e, w)
            if not is_hydrogen(e.name):  # XPLOR's C-terminal oxygens aside
                assert e.name.strip() == XPLOR_OXYGENS.get(w.name.strip(), w.name.strip()), (case, e, w)
            by_residue[(e.chain, e.number)][0].append(canonical(e.name))
            by_residue[(e.chain, e.number)][1].append(canonical(w.name))
            if command == "to xplor" and e.name.strip() == "H":
                assert w.name.strip() == "HN", (case, e, w)
        if command == "fix stereo all":  # a swap within the residue
            for residue, (before, after) in by_residue.items():
                assert sorted(before) == sorted(after), (case, residue, before, after)
        return
    for e, w in pairs:
        assert canonical(e.name) == canonical(w.name), (case, e, w)


def check_case(work, source, command, writer):
    case = (source, command, writer)
    models = source_models(os.path.join(work, os.path.basename(SOURCES[source][0])))
    expected = expected_models(models, command)
    pattern = WRITERS[writer][1]
    written = written_models(work, pattern, writer)
    assert len(written) == len(expected), (case, len(written), len(expected))
    numbers = model_numbers(work, pattern)
    assert len(numbers) == len(set(numbers)), (case, numbers)
    for k, (e, w) in enumerate(zip(expected, written), 1):
        assert len(w) == len(e), (case, k, len(w), len(e))
        if command == "fitt 1":
            e, residual = rigid_fit(e, w)
            assert residual <= TOLERANCE, (case, k, residual)
        pairs = paired(e, w, (case, k))
        for ea, wa in pairs:
            assert (ea.number, ea.residue) == (wa.number, wa.residue), (case, k, ea, wa)
            if writer != "rasmol":
                assert ea.chain == wa.chain, (case, k, ea, wa)
        check_names(pairs, command, writer, (case, k))


def check_average(work, source, command):
    """The average model is written with the chains, residues and atom
    names model 1 holds (its coordinates are the fitted models' mean)."""
    case = (source, command, "average")
    models = source_models(os.path.join(work, os.path.basename(SOURCES[source][0])))
    expected = expected_models(models, command)[0]
    written = written_models(work, WRITERS["average"][1], "average")
    assert len(written) == 1, (case, len(written))

    def residues(atoms):
        names = collections.defaultdict(list)
        for a in atoms:
            name = canonical(a.name)
            if command == "to xplor":  # XPLOR's names: the hydrogens counted
                name = "H" if is_hydrogen(name) else XPLOR_OXYGENS.get(name, name)
            names[(a.chain, a.number, a.residue)].append(name)
        return {k: sorted(v) for k, v in names.items()}

    e, w = residues(expected), residues(written[0])
    assert e == w, (case, sorted(set(e) ^ set(w))[:4], [(k, e[k], w.get(k)) for k in e if e[k] != w.get(k)][:2])


def check_fit_moved(work, source):
    """`fitt 1` moved the models onto model 1: the backbone RMSD of each
    model written to model 1, without a further fit, is no more than before
    the fit and within the best-fit RMSD of the source models."""
    models = source_models(os.path.join(work, os.path.basename(SOURCES[source][0])))
    written = written_models(work, WRITERS["allmo"][1], "allmo")

    def backbone(m):
        return {(a.number, a.name.strip()): a.xyz for a in m if a.name.strip() in ("N", "CA", "C")}

    reference = backbone(written[0])
    for k in range(1, len(written)):
        moved = backbone(written[k])
        keys = sorted(set(reference) & set(moved))
        assert len(keys) >= 3, (source, k, len(keys))
        after = float(np.sqrt(np.mean([((moved[x] - reference[x]) ** 2).sum() for x in keys])))
        s0, sk = backbone(models[0]), backbone(models[k])
        p = np.array([sk[x] for x in keys]) - np.mean([sk[x] for x in keys], axis=0)
        q = np.array([s0[x] for x in keys]) - np.mean([s0[x] for x in keys], axis=0)
        u, _, vt = np.linalg.svd(p.T @ q)
        d = np.sign(np.linalg.det(u @ vt))
        best = float(np.sqrt(((p @ (u @ np.diag([1.0, 1.0, d]) @ vt) - q) ** 2).sum(axis=1).mean()))
        assert after <= best + 0.05, (source, k, after, best)


def main():
    binary, lib, data = sys.argv[1:4]
    cases, failed = 0, []
    for source, (path, read) in SOURCES.items():
        ensemble = len(source_models(os.path.join(data, path))) > 1
        for command in COMMANDS:
            if command == "fitt 1" and not ensemble:
                continue
            with scratch(data, path) as work:
                script = read.format(os.path.basename(path)) + "\n" + command + "\n"
                script += "".join(w + "\n" for w, _ in WRITERS.values())
                status = 1 if refused(source_models(os.path.join(data, path)), command) else 0
                run_batch(binary, lib, work, script + "quit\n", status=status)
                checks = [(w, lambda w=w: check_case(work, source, command, w)) for w in WRITERS if w != "average"]
                checks.append(("average", lambda: check_average(work, source, command)))
                if command == "fitt 1":
                    checks.append(("fit", lambda: check_fit_moved(work, source)))
                for writer, check in checks:
                    cases += 1
                    try:
                        check()
                    except (AssertionError, RuntimeError, KeyError) as e:  # gemmi refuses a file: RuntimeError
                        failed.append((source, command, writer, str(e)[:300]))
    for f in failed:
        print("FAILED %s / %r / %s: %s" % f)
    print("%d of %d cases written and read back as held" % (cases - len(failed), cases))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

"""The expand command and set exp, run in batch mode, checked with gemmi.

1. The synthetic ensemble of two domains: after `core -hea`, `expand`
   grows both domains in passes, sums up the well-defined ranges of both
   and writes one file per domain holding every model; `select expanded`
   selects in both domains and `see well` shows the ranges of the summary;
   a domain file that cannot be written fails the command.
2. pdb1brv.ent (one domain): no domain file, `select expanded` selects;
   `set exp core 0.5` after `core -bb` takes 0.5 as its criterion; one
   model is refused.
3. The first fit of an expansion, on pdb1brv.ent and 6qf8: the RMSD range
   that `expand` (and `set exp core`) print for the starting core is that
   of a numpy fit over the core's atoms (the heavy atoms whose occupancy
   `core -bb` made the domain number): every model fitted onto the first,
   their mean, and every model fitted onto the mean, centred on the
   mass-weighted centre of the atoms.

Usage: test_expand_command.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import MASS, models_of, scratch  # noqa: E402
from kernwell_support import model_lines, outputs_of, two_domains_in, write_models  # noqa: E402


def residues(text):
    """{(chain, number)} of a range text such as "A:1..A:38,A:40"."""
    found = set()
    for item in filter(None, text.split(",")):
        first, _, last = item.partition("..")
        chain, begin = first.split(":")
        end = int(last.split(":")[1]) if last else int(begin)
        found.update((chain, n) for n in range(int(begin), end + 1))
    return found


def check_two_domains(binary, lib, data):
    with scratch(data) as work:
        two_domains_in(data, work)
        out, _ = outputs_of(binary, lib, work, "read pdb two_domains.pdb\ncore -hea\nexpand\nselect expanded\n"
                             "see well\nquit\n")
        assert "  >>> Calling Kernwell:  two_domains.pdb flags: -bb corel  \n" in out, out[-3000:]
        models = len(model_lines(os.path.join(work, "two_domains.pdb")))
        for d in (1, 2):
            assert "\n  >>>>>>>> Expanding core for domain %d <<<<<<<<< \n" % d in out
            path = os.path.join(work, "two_domains_expdom%d.pdb" % d)
            assert len(gemmi.read_structure(path)) == models, path
        assert "\n    Iter  1" in out
        summary = out[out.index("\n --- Summary ---"):]
        ranges = re.findall(r"\n       Well defined ranges \(dom. (\d)\): (\S+) ", summary)
        assert [d for d, _ in ranges] == ["1", "2"], summary[:2000]
        spans = sorted((min(n for _, n in residues(t)), max(n for _, n in residues(t))) for _, t in ranges)
        assert spans[0][1] <= 38 and spans[1][0] >= 39, spans
        selected = [int(n) for n in re.findall(r" SelectCore\([12]\): +(\d+) ats", summary)]
        assert len(selected) == 2 and all(n > 0 for n in selected), summary[-2000:]
        shown = re.search(r"    Well defined  residues: (\S*) \n", summary).group(1)
        assert residues(shown) == residues(ranges[0][1]) | residues(ranges[1][1]), (shown, ranges)

        # A domain file that cannot be written fails the command; the other is written.
        for d in (1, 2):
            os.remove(os.path.join(work, "two_domains_expdom%d.pdb" % d))
        os.mkdir(os.path.join(work, "two_domains_expdom1.pdb"))
        outputs_of(binary, lib, work, "read pdb two_domains.pdb\nexpand -hea\nquit\n", status=1)
        assert len(gemmi.read_structure(os.path.join(work, "two_domains_expdom2.pdb"))) == models


def check_one_domain(binary, lib, data):
    with scratch(data, "pdb1brv.ent") as work:
        out, _ = outputs_of(binary, lib, work, "read pdb pdb1brv.ent\nset verbose\nexpand\nselect expanded\nquit\n")
        assert "\n  >>>>>>>> Expanding core \n" in out and "\n       Well defined ranges: " in out, out[-3000:]
        selected = re.search(r" SelectCore\(0\): +(\d+) ats", out[out.index("--- Summary ---"):])
        assert selected and int(selected.group(1)) > 0, out[-2000:]
        assert not [f for f in os.listdir(work) if "_expdom" in f]

        out, _ = outputs_of(binary, lib, work, "read pdb pdb1brv.ent\ncore -bb\nset verbose\nset exp core 0.5\n"
                             "quit\n")
        assert "\n  Iter  1" in out
        assert re.search(r"corel\(<u2>\) max: .* crit\. <u2>:  0\.500 with", out), out[-3000:]

        write_models(os.path.join(work, "one.pdb"), model_lines(os.path.join(work, "pdb1brv.ent"))[:1])
        for command in ("expand", "set exp core 0.5"):
            out, _ = outputs_of(binary, lib, work, "read pdb one.pdb\n%s\nquit\n" % command, status=1)
            assert "Quillon> **ERROR** at least two models are needed\n" in out, command


def core_of_domain(path, domain=1):
    """Per model {(chain, residue, name): (element, position)} of the heavy
    atoms whose occupancy is the domain number."""
    with open(path) as f:
        text = f.read()
    models = []
    for lines in models_of(text):
        atoms = {}
        for line in lines:
            name = line[12:16].strip()
            element = line[76:78].strip() or name[0]
            if element != "H" and float(line[54:60]) == domain:
                xyz = np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])])
                atoms.setdefault((line[21], int(line[22:26]), name), (element, xyz))
        models.append(atoms)
    return models


def fitted_onto(reference, moved, keys):
    """The moved atoms turned and shifted onto the reference by the
    mass-weighted least-squares fit over `keys`."""
    mass = np.array([MASS[moved[k][0]] for k in keys])
    p = np.array([moved[k][1] for k in keys])
    q = np.array([reference[k][1] for k in keys])
    pc, qc = (mass[:, None] * p).sum(0) / mass.sum(), (mass[:, None] * q).sum(0) / mass.sum()
    u, _, vt = np.linalg.svd((p - pc).T @ (q - qc))
    r = u @ np.diag([1.0, 1.0, np.sign(np.linalg.det(u @ vt))]) @ vt
    return {k: (element, (xyz - pc) @ r + qc) for k, (element, xyz) in moved.items()}


def core_fit_range(models):
    """The smallest and largest RMSD of the models fitted onto the mean of
    the models fitted onto the first, over the atoms all of them hold."""
    keys = [k for k in models[0] if all(k in m for m in models)]
    onto_first = [models[0]] + [fitted_onto(models[0], m, keys) for m in models[1:]]
    mean = {k: (models[0][k][0], np.mean([m[k][1] for m in onto_first], axis=0)) for k in keys}
    rmsd = []
    for m in models:
        moved = fitted_onto(mean, m, keys)
        rmsd.append(float(np.sqrt(np.mean([((moved[k][1] - mean[k][1]) ** 2).sum() for k in keys]))))
    return len(keys), min(rmsd), max(rmsd)


def check_first_core_fit(binary, lib, data):
    for pdb, commands in (("pdb1brv.ent", ("expand", "set exp core")), ("6qf8_upload.pdb", ("expand",))):
        for command in commands:
            with scratch(data, pdb) as work:
                out, _ = outputs_of(binary, lib, work, "read pdb %s\ncore -bb\n%s\nquit\n" % (pdb, command))
                # The expansion starts from the core of its own run of the core
                # analysis, on the coordinates the first run left: that of a
                # second `core -bb`, whose file holds it.
                outputs_of(binary, lib, work, "read pdb %s\ncore -bb\ncore -bb\nwrite coordinates pdb all core.pdb\n"
                            "quit\n" % pdb)
                models = core_of_domain(os.path.join(work, "core.pdb"))
            atoms, low, high = core_fit_range(models)
            found = re.search(r" SeleDomainCore\(dom. +\d+\): +(\d+) ats +\S+ +\[RMSD: ([\d.]+) to ([\d.]+)\]", out)
            assert found, (pdb, command, out[-3000:])
            assert int(found.group(1)) == atoms * len(models), (pdb, command, found.group(0), atoms)
            printed = float(found.group(2)), float(found.group(3))
            assert abs(printed[0] - low) <= 0.01 and abs(printed[1] - high) <= 0.01, (pdb, command, printed, low, high)
            print("%s %s: core fit %.2f to %.2f over %d atoms, numpy %.3f to %.3f" % (pdb, command, *printed, atoms,
                                                                                    low, high))


def main():
    binary, lib, data = sys.argv[1:4]
    check_first_core_fit(binary, lib, data)
    check_one_domain(binary, lib, data)
    check_two_domains(binary, lib, data)


main()

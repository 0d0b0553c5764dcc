"""The core command and set core, run in batch mode, checked against numpy
replays and gemmi.

1. pdb1brv.ent, `core -bb`: epsilon, one domain, the joint RMSD of the numpy
   replay of the per-domain superposition (its atoms read back from the
   domain numbers written into the occupancies), CoreRes selected and shown
   by `see core`, the domain and B-factor files; `core` alone prints the
   usage on the standard error stream only; one model is refused.
2. 6qeu_upload.pdb (10 models): the option words (-s and -c alone are the
   default -bb, -t the CA atoms), the tasks onto model 3 and the bias of
   model 2, the jackknife of model 2 with its p values and B factors 90 -
   90 p, every model written back with its own distances; -r 12 refused.
3. The synthetic ensemble of two domains: `core -hea` finds them apart.
4. `set core` on pdb1brv.ent: the analysis over the heavy atoms, then B
   factors 10, 50, 25, 75 by the domain number written and the residues
   well ordered at 1.8; hydrogens 99.99 with occupancy 0; `set dao x`
   warns.

Usage: test_core_command.py QUILLON_BINARY LIB_DIR DATA_DIR"""
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import scratch  # noqa: E402
from kernwell_support import coordinates, heavy_by_key, model_lines, replay_to_mean, outputs_of  # noqa: E402
from kernwell_support import two_domains_in, write_models  # noqa: E402

DOMAIN_LINE = re.compile(r"^ {16}domain (\d+) \(Size: *(\d+)\) Core: (.*)$", re.M)


def number_after(text, out):
    found = re.search(re.escape(text) + r"(\S+)", out)
    assert found, (text, out[-3000:])
    return float(found.group(1))


def check_1brv(binary, lib, data):
    with scratch(data, "pdb1brv.ent") as work:
        out, err = outputs_of(binary, lib, work, "read pdb pdb1brv.ent\ncore -bb\nsee core\n"
                       "write coordinates pdb all w.pdb\nquit\n")
        assert "  --Kernwell(): epsilon = 0.06, p(single_domain) < " in out, out[-3000:]
        assert "  --Kernwell(): Found 1 domains: \n" in out
        assert len(DOMAIN_LINE.findall(out)) == 1, out[-3000:]
        assert "Quillon>  CoreRes: A:175..A:185 \n" in out
        assert "    Kernwell core residues: A:175..A:185 \n" in out
        for name in ("pdb1brv_domain_1.pdb", "pdb1brv_b.pdb"):
            assert os.path.exists(os.path.join(work, name)), name

        original = model_lines(os.path.join(work, "pdb1brv.ent"))
        written = model_lines(os.path.join(work, "w.pdb"))
        occupancy = {k: float(l[54:60]) for k, l in heavy_by_key(written[0]).items()}
        keys = [(l[21], l[12:16].strip(), int(l[22:26])) for l in original[0]]
        core = [i for i, k in enumerate(keys) if occupancy.get(k) == 1.0]
        assert len(core) > 0 and all(keys[i][1] in ("N", "CA", "C") for i in core)
        replay = replay_to_mean([coordinates(m) for m in original], core)
        joint = number_after("  --Kernwell(): Joint RMSD = ", out)
        assert abs(joint - replay) <= 0.001, (joint, replay)

        out, err = outputs_of(binary, lib, work, "read pdb pdb1brv.ent\ncore\nquit\n")
        assert "Kernwell" not in out and "CoreRes" not in out, out[-2000:]
        assert " Usage: core [options]\n" in err and "inputfile" not in err

        write_models(os.path.join(work, "one.pdb"), original[:1])
        out, _ = outputs_of(binary, lib, work, "read pdb one.pdb\ncore -bb\nquit\n", status=1)
        assert "Quillon> **ERROR** at least two models are needed\n" in out


def domain_lines(out):
    return [(int(d), int(size), text) for d, size, text in DOMAIN_LINE.findall(out)]


def distances(xyz):
    return np.sqrt(((xyz[:, None, :] - xyz[None, :, :]) ** 2).sum(axis=2))


def check_6qeu_options(binary, lib, data):
    with scratch(data, "6qeu_upload.pdb") as work:
        def core(options, status=0):
            return outputs_of(binary, lib, work, "read pdb 6qeu_upload.pdb\ncore %s\nquit\n" % options, status)[0]

        residues = len({l[22:26] for l in model_lines(os.path.join(work, "6qeu_upload.pdb"))[0]})
        runs = {options: core(options) for options in ("-bb", "-b", "-t", "-hea -p 0.5 -e 0.2")}
        summary = {k: (re.findall(r"epsilon = .*\n", o), domain_lines(o)) for k, o in runs.items()}
        assert summary["-b"] == summary["-bb"], summary
        # -s and -c begin -selected and -calpha but are no options: refused, nothing run.
        for option in ("-s", "-c"):
            out = core(option, status=1)
            assert "  > Kernwell(): `%s' is not understood" % option in out and "epsilon" not in out, out[-2000:]
        assert all(size <= residues for _, size, _ in domain_lines(runs["-t"])), summary["-t"]
        assert sum(size for _, size, _ in domain_lines(runs["-hea -p 0.5 -e 0.2"])) > \
            sum(size for _, size, _ in domain_lines(runs["-bb"]))

        assert "  --Kernwell(): Joint RMSD (to model 3) = " in core("-r 3")
        assert "  --Kernwell(): Bias of model 2 = " in core("-bi 2")
        out = core("-r 12", status=1)
        assert "  --Kernwell(): model 12 is not one of the 10 models held: nothing done\n" in out
        assert "epsilon" not in out

        out, _ = outputs_of(binary, lib, work, "read pdb 6qeu_upload.pdb\ncore -bb -x 2\n"
                     "write coordinates pdb all w.pdb\nquit\n")
        assert "  --Kernwell(): Joint RMSD of structures except for selected structure = " in out
        statistic = re.search(r"  --Kernwell\(\): Pseudo-reduced-chi-squared statistic for model 2 = (\S+) "
                              r"\(p = (\S+)\)\n", out)
        assert statistic and 0 <= float(statistic.group(2)) <= 1, out[-3000:]

        original = model_lines(os.path.join(work, "6qeu_upload.pdb"))
        p = {}
        for line in open(os.path.join(work, "6qeu_upload.local_pValues")):
            words = line.split()
            p[(words[0], words[2], int(words[3]))] = float(words[4])
        assert len(p) == len(original[1]), (len(p), len(original[1]))
        assert all(0 <= v <= 1 for v in p.values())
        b_lines = model_lines(os.path.join(work, "6qeu_upload_b.pdb"))[0]
        for l in b_lines:
            expected = 90 - 90 * p[(l[21], l[12:16].strip(), int(l[22:26]))]
            assert abs(float(l[60:66]) - expected) <= 0.011, (l, expected)

        written = [heavy_by_key(m) for m in model_lines(os.path.join(work, "w.pdb"))]
        assert len(written) == 10
        # The writer names the terminal oxygens O' and O'' of the file O and OXT.
        terminal = {"O'": "O", "O''": "OXT"}
        for before, after in zip(original, written):
            before = {(c, terminal.get(n, n), r): l for (c, n, r), l in heavy_by_key(before).items()}
            assert before.keys() == after.keys()
            keys = sorted(before)
            old, new = coordinates([before[k] for k in keys]), coordinates([after[k] for k in keys])
            assert np.abs(distances(new) - distances(old)).max() <= 0.01


def check_two_domains(binary, lib, data):
    with scratch(data) as work:
        two_domains_in(data, work)
        out, _ = outputs_of(binary, lib, work, "read pdb two_domains.pdb\ncore -hea\nwrite coordinates pdb all w.pdb\n"
                     "quit\n")
        assert "  --Kernwell(): Found 2 domains: \n" in out
        assert len(domain_lines(out)) == 2, out[-3000:]
        spans = []
        for d in (1, 2):
            residues = {int(l[22:26]) for l in model_lines(os.path.join(work, "w.pdb"))[0] if float(l[54:60]) == d}
            spans.append((min(residues), max(residues)))
        assert sorted(spans)[0][1] <= 38 and sorted(spans)[1][0] >= 39, spans


def check_set_core(binary, lib, data):
    with scratch(data, "pdb1brv.ent") as work:
        out, _ = outputs_of(binary, lib, work, "read pdb pdb1brv.ent\nset core\nsee ranges\n"
                     "write coordinates pdb all b.pdb\nset dao x\nquit\n", status=1)
        assert "  Calling Kernwell: with pdb1brv.ent and -hea \n" in out
        assert "  --Kernwell(): Found " in out
        assert "  > set dao: `x' is no order-parameter cut-off from 0 to 2: nothing done" in out
        ranges = re.search(r" BestSupres: (\S*) \n", out).group(1)
        ordered = []
        for r in ranges.split(","):
            first, _, last = r.partition("..")
            ordered.append((first[0], int(first[2:]), int((last or first)[2:])))
        for model in model_lines(os.path.join(work, "b.pdb")):
            for l in model:
                chain, number, occupancy, b = l[21], int(l[22:26]), float(l[54:60]), float(l[60:66])
                if l[76:78].strip() == "H":
                    assert (occupancy, b) == (0.0, 99.99), l
                    continue
                core = occupancy >= 1.0
                well = any(c == chain and f <= number <= t for c, f, t in ordered)
                assert b == (10.0 if core and well else 50.0 if core else 25.0 if well else 75.0), l


def main():
    binary, lib, data = sys.argv[1:4]
    check_1brv(binary, lib, data)
    check_set_core(binary, lib, data)
    check_two_domains(binary, lib, data)
    check_6qeu_options(binary, lib, data)


main()

"""Times commands as a user runs them, against their peers run the same way.

For a row, each round runs five processes in turn: the program in batch mode
(`quillon -s`) reading the files and running the command K times, the same
script running it once, the script without the command, the peer doing its
work K times (QUILLON_PEER_REPEAT=K) and the peer doing it 0 times. Times
are CPU times (user + system, of the process and its children). The first
command after the read is the script running it once less the script
without it, what a user running one analysis waits for; each repeat is the
K-command script less the one-command script, divided by K - 1; the peer's
is its K runs less none, divided by K. Rounds interleave ours and the
peer's, so a change of the machine's load touches both; ratios (first and
repeat against the peer, and the first against the repeat) are taken within
each round and the medians are
printed, each with the lowest and highest of the rounds, beside the load
average. The program's processes are started by bench/process_usage, so each
row gives too the minor page faults the first command adds to the script
without it and those of a repeat (memory touched afresh: faults do not
depend on the machine's load, where the CPU of one command after a read of
a second or so does), and the peak resident memory of the K-command script.
Run it with the Python that has numpy and MDTraj (Debian's /usr/bin/python3).
The peers run on one thread (OMP_NUM_THREADS=1, OPENBLAS_NUM_THREADS=1), as
the program does; the plot program is kept off the program's path.

Rows: fit (`fitt 1 backbone`), order (`order 0.9`), ramachandran
(`evaluate ramachandran`) on the 20 models of 6QF8 and on 200 (its models
repeated), and the fit on 2,000; order on 30 models of 6QF8 (its models
repeated, an ensemble of the size of 2SDF's), 1L2Y's 38 and 6QEU's 10;
violations (`see violation noe ave`) on
2L9R's 20 models with the NEF restraints (1572), with their rows repeated 4
and 16 times (6288, 25152), and with the NEF and NMR-STAR ones (3144).

Read rows (`read pdb` of the 20 models of 6QF8 repeated to 20, 200 and 2,000
models, `read mmcif` of the same models from 6QF8's mmCIF file and from the
file gemmi writes of the PDB ensemble (its coordinates without their last
zeros, its atoms numbered on from model to model), `read nef` of
2L9R's NEF file and of it with its distance rows repeated 4 and 16 times) time the
read itself against gemmi's in its own process (bench/pdb_read_peer reading
the PDB or mmCIF file into a structure, bench/nef_read_peer the NEF file into
a document, both built with the benches): CPU of the script reading the
file less the script that only quits, against the peer reading it less the
peer that starts and reads nothing; beside the CPU, the peak resident memory
and the minor page faults of each whole process (from wait4), which do not
depend on the machine's load, and the read's own memory: the peak less that
of the process that reads nothing (the program's start holds its shared
libraries and text, 5.0 MB, where gemmi's holds 2.6). An mmCIF row gives too
the peak of `read pdb` of the same models: an ensemble read is the same
whatever its form. Medians with the lowest and highest of the rounds.

The start row times the program's start alone (`quillon -s` with `quit`)
against gemmi's process that starts and reads nothing: CPU of each, their
ratio within each round, peak resident memory and minor page faults, medians
with the lowest and highest of the rounds.

Usage: as_user.py BUILD_DIR [ROW...] [--rounds N] [--scale F]
(BUILD_DIR: a build configured with -DQUILLON_BENCH=ON; rows: all by default)"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
SHARED = os.environ.get("QUILLON_SHARED_DATA") or next(
    (p for p in (os.path.join(ROOT, "..", "shared", "data"), os.path.join(ROOT, "..", "..", "shared", "data"))
     if os.path.isdir(p)), "")
PEER_ENV = {"OMP_NUM_THREADS": "1", "OPENBLAS_NUM_THREADS": "1", "MKL_NUM_THREADS": "1"}


def child_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def usage_of(command, work, env, stdin=None):
    """CPU seconds, peak resident megabytes and minor page faults of one
    process run to its end, started by bench/process_usage (a process forked
    from this one would keep this one's peak memory)."""
    launcher = os.path.join(env["QUILLON_BUILD"], "bench", "process_usage")
    done = subprocess.run([launcher] + command, cwd=work, env=env, input=stdin or "", stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True, check=True)
    cpu, peak_kb, faults = done.stdout.split()
    return float(cpu), int(peak_kb) / 1024.0, int(faults)


def callgrind_events(program, work, env, script, cache=False):
    """The events callgrind counts of one `quillon -s` process, by name (Ir:
    instructions; with `cache`, the simulated cache's misses too: I1mr, D1mr
    and D1mw in the first level, ILmr, DLmr and DLmw in the last)."""
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] +
                          (["--cache-sim=yes"] if cache else []) + [program, "-s"],
                          cwd=work, env=env, input=script, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True, check=True)
    names = re.findall(r"Events +: ([\w ]+)", done.stderr)
    counts = re.findall(r"Collected : ([\d ]+)", done.stderr)
    if not names or not counts:
        raise RuntimeError("callgrind gave no count: " + done.stderr[-400:])
    return dict(zip(names[-1].split(), (int(n) for n in counts[-1].split())))


def instructions_of(program, work, env, script):
    """The instructions one `quillon -s` process runs, counted by callgrind."""
    return callgrind_events(program, work, env, script)["Ir"]


def cpu_of(command, work, env, stdin=None):
    """CPU seconds of one process (and its children) run to its end."""
    before = child_cpu()
    subprocess.run(command, cwd=work, env=env, input=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   text=True, check=True)
    return child_cpu() - before


def repeated_pdb(source, target, count):
    """Writes the models of a PDB file repeated up to `count` models."""
    models, current = [], []
    with open(source) as f:
        for line in f:
            if line.startswith(("ATOM", "HETATM", "TER")):
                current.append(line)
            elif line.startswith("ENDMDL") and current:
                models.append(current)
                current = []
    with open(target, "w") as out:
        for k in range(count):
            out.write("MODEL     %4d\n" % (k + 1))
            out.writelines(models[k % len(models)])
            out.write("ENDMDL\n")
        out.write("END\n")


class Row:
    """A command and its peer, each repeated k times a round: as often as
    makes the work outweigh the start-up of its process (Python with MDTraj
    takes a second to start, so the peers repeat more)."""

    def __init__(self, name, reads, command, peer, k, peer_k, prepare=None):
        self.name, self.reads, self.command, self.peer = name, reads, command, peer
        self.k, self.peer_k = max(2, k), peer_k
        self.prepare = prepare  # writes the row's files, when it is timed

    def script(self, k):
        return "".join(line + "\n" for line in self.reads + [self.command] * k + ["quit"])


def ensemble_rows(work, models):
    pdb = os.path.join(work, "ensemble%d.pdb" % models)
    source = os.path.join(SHARED, "6qf8_ubiquitin", "6qf8_upload.pdb")
    prepare = lambda: os.path.exists(pdb) or repeated_pdb(source, pdb, models)  # noqa: E731
    reads = ["read pdb " + pdb]
    peer = lambda script: [sys.executable, os.path.join(BENCH, script), pdb, str(models), "1"]  # noqa: E731
    if models > 200:
        return [Row("fitt 1 backbone, %d models" % models, reads, "fitt 1 backbone", peer("fit_peer.py"), 4, 8,
                    prepare)]
    few = models <= 20
    return [Row("fitt 1 backbone, %d models" % models, reads, "fitt 1 backbone", peer("fit_peer.py"),
                100 if few else 20, 400 if few else 40, prepare),
            Row("order 0.9, %d models" % models, reads, "order 0.9", peer("order_peer.py"),
                100 if few else 20, 400 if few else 100, prepare),
            Row("evaluate ramachandran, %d models" % models, reads, "evaluate ramachandran",
                peer("ramachandran_peer.py"), 100 if few else 20, 1000 if few else 300, prepare)]


def order_rows(work):
    """`order 0.9` on ensembles of a few tens of models, as deposited."""
    rows = []
    for name, source, models in (("6QF8", os.path.join("6qf8_ubiquitin", "6qf8_upload.pdb"), 30),
                                 ("1L2Y", os.path.join("pdb_archive", "1l2y.pdb"), 38),
                                 ("6QEU", os.path.join("6qeu_avbd11", "6qeu_upload.pdb"), 10)):
        pdb = os.path.join(work, "%s_%d.pdb" % (name, models))
        prepare = lambda pdb=pdb, source=source, models=models: (  # noqa: E731
            os.path.exists(pdb) or repeated_pdb(os.path.join(SHARED, source), pdb, models))
        peer = [sys.executable, os.path.join(BENCH, "order_peer.py"), pdb, str(models), "1"]
        rows.append(Row("order 0.9, %s %d models" % (name, models), ["read pdb " + pdb], "order 0.9", peer, 100, 400,
                        prepare))
    return rows


def repeated_distance_rows(source, target, copies):
    """Writes a NEF file with the rows of its distance restraint loops
    repeated `copies` times."""
    out, rows, state, distance = [], [], None, False
    with open(source) as f:
        for line in f:
            word = line.strip()
            if state is None and word == "loop_":
                state = "tags"
            elif state == "tags" and word and not word.startswith("_"):
                state = "rows" if distance else None
            if state == "tags" and word.startswith("_"):
                distance = word.startswith("_nef_distance_restraint.")
            if state == "rows" and word == "stop_":
                out += rows * copies
                rows, state = [], None
            (rows if state == "rows" else out).append(line)
    with open(target, "w") as f:
        f.writelines(out)


def violation_rows(work, build):
    """The violation rows; the peer's input (coordinates, atom pairs resolved
    by the program, bounds) is written by nef_violations_bench."""
    data = os.path.join(SHARED, "2l9r_casd")
    cif, nef, star = (os.path.join(data, n) for n in ("2l9r.cif", "2l9r_docr.nef", "2l9r.str"))
    nef4, nef16 = (os.path.join(work, "2l9r_distances_x%d.nef" % n) for n in (4, 16))
    rows = []
    for label, files, reads, k in (("NEF", [nef], ["read nef " + nef], 50),
                                   ("NEF distances x4", [nef4], ["read nef " + nef4], 20),
                                   ("NEF distances x16", [nef16], ["read nef " + nef16], 6),
                                   ("NEF + NMR-STAR", [nef, star], ["read nef " + nef, "read star %s noe" % star], 30)):
        folder = os.path.join(work, "pairs%d" % len(rows))
        peer = [sys.executable, os.path.join(BENCH, "violations_peer.py"), folder]

        def prepare(files=files, folder=folder, peer=peer):
            for copies, path in ((4, nef4), (16, nef16)):
                if path in files and not os.path.exists(path):
                    repeated_distance_rows(nef, path, copies)
            os.mkdir(folder)
            subprocess.run([os.path.join(build, "bench", "nef_violations_bench"), "1", cif, *files, "--peer-input",
                            folder], check=True, stdout=subprocess.DEVNULL)
            with open(os.path.join(folder, "shape")) as f:
                models, atoms = f.read().split()
            peer[2:] = [models, atoms, "0.3", "1", folder]

        rows.append(Row("see violation noe ave, 2L9R %s" % label, ["read cif " + cif] + reads,
                        "see violation noe ave", peer, k, 6 * k, prepare))
    return rows


def time_row(row, program, build, work, rounds, scale):
    env = dict(os.environ, OrvelPATH=os.path.join(ROOT, "lib"), PATH="/nonexistent", QUILLON_BUILD=build)
    peer_env = dict(os.environ, **PEER_ENV)
    firsts, repeats, theirs, first_ratios, repeat_ratios, first_over_repeat = [], [], [], [], [], []
    first_faults, repeat_faults, peaks = [], [], []
    k, peer_k = max(2, round(row.k * scale)), max(1, round(row.peer_k * scale))
    if row.prepare:
        row.prepare()
    for _ in range(rounds):
        with_k = usage_of([program, "-s"], work, env, row.script(k))
        with_one = usage_of([program, "-s"], work, env, row.script(1))
        without = usage_of([program, "-s"], work, env, row.script(0))
        peer_with = cpu_of(row.peer, work, dict(peer_env, QUILLON_PEER_REPEAT=str(peer_k)))
        peer_without = cpu_of(row.peer, work, dict(peer_env, QUILLON_PEER_REPEAT="0"))
        firsts.append(with_one[0] - without[0])
        repeats.append((with_k[0] - with_one[0]) / (k - 1))
        theirs.append((peer_with - peer_without) / peer_k)
        first_faults.append(with_one[2] - without[2])
        repeat_faults.append((with_k[2] - with_one[2]) / (k - 1))
        peaks.append(with_k[1])
        if repeats[-1] > 0:
            first_over_repeat.append(firsts[-1] / repeats[-1])
        if theirs[-1] > 0:
            first_ratios.append(firsts[-1] / theirs[-1])
            repeat_ratios.append(repeats[-1] / theirs[-1])
    median = lambda values: "%.2f" % statistics.median(values) if values else "n/a"  # noqa: E731
    print("%s: first %s ms, repeat %s ms, first/repeat %s; peer %s ms, ratios %s / %s; minor faults of the first "
          "%s, of a repeat %s; peak %.1f MB  (%d rounds, K=%d/%d, load %.1f)"
          % (row.name, spread(firsts, 1000, "%.2f"), spread(repeats, 1000, "%.2f"),
             spread(first_over_repeat, 1, "%.2f"), spread(theirs, 1000, "%.2f"),
             median(first_ratios), median(repeat_ratios), spread(first_faults, 1, "%d"),
             spread(repeat_faults, 1, "%d"), statistics.median(peaks), rounds, k, peer_k, os.getloadavg()[0]),
          flush=True)


def spread(values, scale=1.0, form="%.1f"):
    """The median, then the lowest and highest, of a row's rounds."""
    if not values:
        return "n/a"
    return (form + " [" + form + "-" + form + "]") % tuple(scale * v for v in (statistics.median(values), min(values),
                                                                               max(values)))


def time_start_row(program, build, work, rounds):
    """The program's start alone (`quillon -s` with `quit`), which a script
    run over thousands of files pays per file, against gemmi's process that
    starts and reads nothing."""
    peer = [os.path.join(build, "bench", "pdb_read_peer"), "none.pdb"]
    env = dict(os.environ, OrvelPATH=os.path.join(ROOT, "lib"), PATH="/nonexistent", QUILLON_BUILD=build)
    ours, theirs = [], []
    for _ in range(rounds):
        ours.append(usage_of([program, "-s"], work, env, "quit\n"))
        theirs.append(usage_of(peer, work, dict(env, QUILLON_PEER_REPEAT="0")))
    ratios = [o[0] / t[0] for o, t in zip(ours, theirs) if t[0] > 0]
    column = lambda runs, i: [run[i] for run in runs]  # noqa: E731
    print("start: cpu %s ms, gemmi %s ms, ratio %s; peak %s MB, gemmi %s MB; minor faults %s, gemmi %s  "
          "(%d rounds, load %.1f)"
          % (spread(column(ours, 0), 1000, "%.2f"), spread(column(theirs, 0), 1000, "%.2f"), spread(ratios, 1, "%.2f"),
             spread(column(ours, 1), 1, "%.2f"), spread(column(theirs, 1), 1, "%.2f"), spread(column(ours, 2), 1, "%d"),
             spread(column(theirs, 2), 1, "%d"), rounds, os.getloadavg()[0]), flush=True)


def repeated_mmcif(source, target, count):
    """Writes the atom rows of an mmCIF file's models repeated up to `count`
    models, numbered 1 to `count` in their last column (pdbx_PDB_model_num),
    between the file's text before and after them."""
    head, tail, models, last = [], [], [], None
    with open(source) as f:
        for line in f:
            if line.startswith(("ATOM ", "HETATM ")):
                model = line.split()[-1]
                if model != last:
                    models.append([])
                last = model
                models[-1].append(line.rstrip().rsplit(" ", 1)[0] + " ")
            else:
                (tail if models else head).append(line)
    with open(target, "w") as out:
        out.writelines(head)
        for k in range(count):
            out.writelines(row + "%d\n" % (k + 1) for row in models[k % len(models)])
        out.writelines(tail)


def gemmi_mmcif(pdb, target):
    """Writes the mmCIF file gemmi makes of a PDB file."""
    import gemmi  # Debian's python3-gemmi, as the program's users would write the file
    structure = gemmi.read_structure(pdb)
    structure.setup_entities()
    structure.make_mmcif_document().write_file(target)


def read_rows(work, build):
    """The read rows: (name, script, peer command, files to write, the
    script of our own read of the same data as PDB when there is one)."""
    rows = []
    for models in (20, 200, 2000):
        pdb, cif = (os.path.join(work, "ensemble%d.%s" % (models, kind)) for kind in ("pdb", "cif"))
        write_pdb = lambda pdb=pdb, models=models: os.path.exists(pdb) or repeated_pdb(  # noqa: E731
            os.path.join(SHARED, "6qf8_ubiquitin", "6qf8_upload.pdb"), pdb, models)
        write_cif = lambda cif=cif, models=models: os.path.exists(cif) or repeated_mmcif(  # noqa: E731
            os.path.join(SHARED, "6qf8_ubiquitin", "6qf8.cif"), cif, models)
        peer = os.path.join(build, "bench", "pdb_read_peer")
        rows.append(("read pdb, %d models" % models, "read pdb %s\n" % pdb, [peer, pdb], [write_pdb], None))
        rows.append(("read mmcif, %d models" % models, "read mmcif %s\n" % cif, [peer, cif], [write_pdb, write_cif],
                     "read pdb %s\n" % pdb))
        by_gemmi = os.path.join(work, "ensemble%d_gemmi.cif" % models)
        write_by_gemmi = lambda by_gemmi=by_gemmi, pdb=pdb: os.path.exists(by_gemmi) or gemmi_mmcif(  # noqa: E731
            pdb, by_gemmi)
        rows.append(("read mmcif written by gemmi, %d models" % models, "read mmcif %s\n" % by_gemmi,
                     [peer, by_gemmi], [write_pdb, write_by_gemmi], "read pdb %s\n" % pdb))
    nef = os.path.join(SHARED, "2l9r_casd", "2l9r_docr.nef")
    for copies in (1, 4, 16):
        path = nef if copies == 1 else os.path.join(work, "2l9r_distances_x%d.nef" % copies)
        write = lambda path=path, copies=copies: os.path.exists(path) or repeated_distance_rows(  # noqa: E731
            nef, path, copies)
        rows.append(("read nef, 2L9R distances x%d" % copies, "read nef %s\n" % path,
                     [os.path.join(build, "bench", "nef_read_peer"), path], [write], None))
    return rows


def time_read_row(row, program, build, work, rounds):
    """A read against gemmi's process reading the same file (and, for an
    mmCIF ensemble, against our read of the same models as PDB)."""
    name, script, peer, writers, reference = row
    for write in writers:
        write()
    env = dict(os.environ, OrvelPATH=os.path.join(ROOT, "lib"), PATH="/nonexistent", QUILLON_BUILD=build)
    ours, theirs, ratios, peaks, peer_peaks, faults, peer_faults = [], [], [], [], [], [], []
    added, peer_added, reference_peaks = [], [], []  # the peak less that of the process that reads nothing
    for _ in range(rounds):
        reading = usage_of([program, "-s"], work, env, script + "quit\n")
        quitting = usage_of([program, "-s"], work, env, "quit\n")
        peer_reading = usage_of(peer, work, dict(env, QUILLON_PEER_REPEAT="1"))
        peer_starting = usage_of(peer, work, dict(env, QUILLON_PEER_REPEAT="0"))
        if reference:
            reference_peaks.append(usage_of([program, "-s"], work, env, reference + "quit\n")[1])
        ours.append(reading[0] - quitting[0])
        theirs.append(peer_reading[0] - peer_starting[0])
        if theirs[-1] > 0:
            ratios.append(ours[-1] / theirs[-1])
        peaks.append(reading[1])
        peer_peaks.append(peer_reading[1])
        added.append(reading[1] - quitting[1])
        peer_added.append(peer_reading[1] - peer_starting[1])
        faults.append(reading[2])
        peer_faults.append(peer_reading[2])
    same_as_pdb = ""
    if reference_peaks:
        same_as_pdb = "; read pdb of the same models %s MB, ratio %.2f" % (
            spread(reference_peaks), statistics.median(peaks) / statistics.median(reference_peaks))
    print("%s: cpu %s ms, gemmi %s ms, ratio %s; peak %s MB, gemmi %s MB, ratio %.2f%s; "
          "the read's own %s MB, gemmi's %s MB, ratio %.2f; minor faults %s, gemmi %s  (%d rounds, load %.1f)"
          % (name, spread(ours, 1000), spread(theirs, 1000), spread(ratios, 1, "%.2f"), spread(peaks),
             spread(peer_peaks), statistics.median(peaks) / statistics.median(peer_peaks), same_as_pdb, spread(added),
             spread(peer_added), statistics.median(added) / max(statistics.median(peer_added), 0.1),
             spread(faults, 1, "%d"),
             spread(peer_faults, 1, "%d"), rounds, os.getloadavg()[0]), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("rows", nargs="*",
                        help="words a row's name must hold (fit, order, ramachandran, violation, read, start)")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--scale", type=float, default=1.0, help="a factor on every row's repetitions")
    args = parser.parse_args()
    if not os.path.isdir(SHARED):
        sys.exit("the shared data folder is absent")
    program = os.path.abspath(os.path.join(args.build, "quillon"))
    work = tempfile.mkdtemp(prefix="quillon-as-user-")
    try:
        wanted = lambda word: not args.rows or any(w in word for w in args.rows)  # noqa: E731
        rows = ensemble_rows(work, 20) + ensemble_rows(work, 200) + ensemble_rows(work, 2000) + order_rows(work)
        if wanted("see violation"):
            rows += violation_rows(work, os.path.abspath(args.build))
        for row in rows:
            if wanted(row.name):
                time_row(row, program, os.path.abspath(args.build), work, args.rounds, args.scale)
        if wanted("start"):
            time_start_row(program, os.path.abspath(args.build), work, args.rounds)
        for row in read_rows(work, os.path.abspath(args.build)):
            if wanted(row[0]):
                time_read_row(row, program, os.path.abspath(args.build), work, args.rounds)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()

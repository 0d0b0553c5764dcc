"""What each read costs against a build of another commit, as a user runs
it: `read pdb` of 6QF8's models repeated to 20, 200 and 2,000 models,
`read upl cyana` of a large CYANA upper-limit file (2HM9's repeated),
`read constraints xplor` of a large XPLOR table (1BRV's distances
repeated), `read mmcif` of 2L9R's mmCIF file with its 20 models repeated to
200, `read nef` of 2L9R's NEF file with its peak rows repeated 12 times
(50,592 peaks) and of it as deposited and with its distance rows repeated 4
and 16 times, and `read constraints amber` of the AMBER deposition's 6,598
&rst namelists (listed, no restraint made of them; a second read lists them
again, so the script reads the file --amber-repeat times), by this build
and by a build of another commit (--before).

Each read is a whole `quillon -s` process started by bench/process_usage
(CPU and peak resident memory from wait4). A round runs, for every row, the
script that reads and the same script without the read (the sequence or
models a restraint read needs are read by both), of both programs, the two
programs in turn and the first of them changing from round to round, so a
change of the machine's load touches both sides alike. A read's CPU is its
script's less the median of the program's scripts without it (the start
varies little beside a read of a few tenths of a second, and a median adds
less noise than a round's own), divided by the times the script reads.

How to read a row: "median" is the median over the rounds of this build's
read against the other's in the same round, and the bracket beside it the
range that holds the true median with at least 95 % confidence from the
rounds alone (their ranks under a binomial law; 21 rounds give the 6th to
the 16th of them). "min/min" is this build's fastest read against the other's
fastest: a busy machine only ever adds time, so the fastest round of each is
the read least disturbed. A change of 2 % shows when the bracket is that
narrow: a target of at most 1.02x is met by the clock when the bracket's top
and min/min are both at most 1.02x; where the median and min/min differ by
more than the bracket is wide, the load moved during the run: rerun with more
rounds (--rounds, odd) or on a quieter machine. The times of each build
(median and fastest, milliseconds a read) and the peak memory ratio follow.

With --instructions each read is counted instead, once, under callgrind
(valgrind): the instructions of the script that reads less those of the
script without the read, for both programs, and their ratio; with --misses
too the misses of callgrind's simulated caches (first-level data, read and
written, and last-level, all), which the clock may feel where instructions
do not (about 2.5 times as long as counting instructions alone). Counts do
not depend on the machine's load, where times on a shared machine do.

Usage: read_kinds.py BUILD_DIR --before PROGRAM [--rounds N] [--upl-repeat N] [--xplor-repeat N]
                     [--models N] [--pdb-models N,N,...] [--peaks-repeat N] [--amber-repeat N]
                     [--instructions [--misses]] [--only TEXT]
(BUILD_DIR: a build configured with -DQUILLON_BENCH=ON)"""
import argparse
import math
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from as_user import (SHARED, callgrind_events, repeated_distance_rows, repeated_mmcif,  # noqa: E402
                     repeated_pdb, usage_of)
from read_undo import nef_with_peaks_repeated  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data")
# Callgrind's events summed into each count printed: the instructions, the
# data misses of the first-level cache (read and written), and every miss of
# the last level.
COUNTS = (("instructions", ("Ir",)), ("D1 misses", ("D1mr", "D1mw")), ("LL misses", ("ILmr", "DLmr", "DLmw")))


def repeated(source, target, times):
    """A file's lines written `times` times over: each restraint repeated."""
    with open(source) as f:
        text = f.read()
    with open(target, "w") as f:
        f.write(text * times)


def median_bracket(values):
    """The lowest and highest of the values between which the true median
    lies with at least 95 % confidence: the k-th from each end, k the
    largest rank a binomial law allows (the extremes when the values are
    too few)."""
    ordered = sorted(values)
    n, k, below = len(ordered), 0, 0.0
    for j in range(n // 2):
        below += math.comb(n, j) / 2.0**n  # the chance of j or fewer values under the median
        if 1 - 2 * below < 0.95:
            break
        k = j + 1
    k = min(k, (n - 1) // 2)
    return ordered[k], ordered[n - 1 - k]


def count_events(rows, programs, work, env, misses):
    """Each row's read counted once by each program: millions of
    instructions (and thousands of misses) and the ratios (this build
    against the other)."""
    counts = COUNTS if misses else COUNTS[:1]
    print("%s of each read (callgrind), this build against the other" % ", ".join(name for name, _ in counts))
    for name, start, read, times in rows:
        reads = {}
        for program_name, program in programs.items():
            without = callgrind_events(program, work, env, start + "quit\n", misses)
            with_read = callgrind_events(program, work, env, start + read * times + "quit\n", misses)
            reads[program_name] = {
                count: sum(with_read[e] - without[e] for e in events) / times
                for count, events in counts
            }
        this, before = reads["this build"], reads["before"]
        print("%-44s %s" % (name, "  ".join(
            "%s %.3fx (%.1f%s against %.1f%s)" % (count, this[count] / before[count],
                                                 this[count] / scale, unit, before[count] / scale, unit)
            for count, _ in counts
            for scale, unit in [(1e6, " M") if count == "instructions" else (1e3, " K")])))
        sys.stdout.flush()


def time_rows(rows, programs, work, env, rounds):
    """Each row's read timed over interleaved rounds (see the docstring) and
    printed as this build against the other."""
    names = list(programs)
    runs = {row[0]: {p: {"read": [], "without": []} for p in names} for row in rows}
    load = os.getloadavg()[0]
    for round_number in range(rounds):
        order = names if round_number % 2 == 0 else names[::-1]
        for name, start, read, times in rows:
            for kind, script in (("without", start + "quit\n"), ("read", start + read * times + "quit\n")):
                for program_name in order:
                    runs[name][program_name][kind].append(usage_of([programs[program_name], "-s"], work, env, script))
    print("this build against %s; %d rounds, load %.2f at the start, %.2f at the end"
          % (programs["before"], rounds, load, os.getloadavg()[0]))
    for name, _, _, times in rows:
        cpu, peak = {}, {}
        for program_name in names:
            start_cpu = statistics.median(use[0] for use in runs[name][program_name]["without"])
            cpu[program_name] = [max(use[0] - start_cpu, 1e-6) / times for use in runs[name][program_name]["read"]]
            peak[program_name] = [use[1] for use in runs[name][program_name]["read"]]
        this, before = cpu["this build"], cpu["before"]
        ratios = [a / b for a, b in zip(this, before)]
        low, high = median_bracket(ratios)
        print("%-44s median %.3fx [%.3f-%.3f]  min/min %.3fx  (rounds %.2f-%.2f)"
              % (name, statistics.median(ratios), low, high, min(this) / min(before), min(ratios), max(ratios)))
        print("  ms a read, this build / before: median %.1f / %.1f, fastest %.1f / %.1f; peak MB %.3fx"
              % (statistics.median(this) * 1e3, statistics.median(before) * 1e3, min(this) * 1e3,
                 min(before) * 1e3, statistics.median(a / b for a, b in zip(peak["this build"], peak["before"]))))
        sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--before", required=True, help="the program of the other commit")
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--upl-repeat", type=int, default=20)
    parser.add_argument("--xplor-repeat", type=int, default=100)
    parser.add_argument("--models", type=int, default=200)
    parser.add_argument("--pdb-models", default="20,200,2000", help="the model counts of the read pdb rows")
    parser.add_argument("--peaks-repeat", type=int, default=12)
    parser.add_argument("--amber-repeat", type=int, default=25, help="the reads of the AMBER file a script makes")
    parser.add_argument("--instructions", action="store_true", help="count instructions (callgrind), once")
    parser.add_argument("--misses", action="store_true", help="with --instructions, count cache misses too")
    parser.add_argument("--only", help="the rows whose name holds this text")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    programs = {"this build": os.path.join(build, "quillon"), "before": os.path.abspath(args.before)}
    env = dict(os.environ, OrvelPATH=os.path.join(HERE, "..", "lib"), QUILLON_BUILD=build)
    work = tempfile.mkdtemp(prefix="quillon-read-kinds-")
    try:
        repeated(os.path.join(DATA, "cyana", "2hm9.upl"), os.path.join(work, "large.upl"), args.upl_repeat)
        repeated(os.path.join(DATA, "1brv_noe.tbl"), os.path.join(work, "large.tbl"), args.xplor_repeat)
        for name in ("cyana/2hm9.seq", "pdb1brv.ent"):
            shutil.copy(os.path.join(DATA, name), work)
        amber = os.path.join(SHARED, "amber_7421", "noe_restraints.amber")
        shutil.copy(amber, work)
        with open(amber) as f:
            namelists = f.read().count("&rst")
        repeated_mmcif(os.path.join(SHARED, "2l9r_casd", "2l9r.cif"), os.path.join(work, "large.cif"), args.models)
        nef_with_peaks_repeated(os.path.join(SHARED, "2l9r_casd", "2l9r_docr.nef"), os.path.join(work, "large.nef"),
                                args.peaks_repeat)
        pdb_models = [int(n) for n in args.pdb_models.split(",") if n]
        for count in pdb_models:
            repeated_pdb(os.path.join(DATA, "6qf8_upload.pdb"), os.path.join(work, "models%d.pdb" % count), count)
        nef = os.path.join(SHARED, "2l9r_casd", "2l9r_docr.nef")
        shutil.copy(nef, os.path.join(work, "distances_x1.nef"))
        for copies in (4, 16):
            repeated_distance_rows(nef, os.path.join(work, "distances_x%d.nef" % copies), copies)
        megabytes = {name: os.path.getsize(os.path.join(work, name)) / 1e6 for name in ("large.cif", "large.nef")}
        with open(os.path.join(work, "large.upl")) as f:
            upl = sum(1 for line in f if line.split() and not line.lstrip().startswith("#"))
        with open(os.path.join(work, "large.tbl")) as f:
            xplor = sum(1 for line in f if line.lstrip().lower().startswith("assi"))
        rows = [("read pdb (%d models)" % count, "", "read pdb models%d.pdb\n" % count) for count in pdb_models]
        rows += [  # name, the script before the read, the read, the times a script reads
            ("read upl cyana (%d limits)" % upl, "read sequence 2hm9.seq\n1\n", "read upl cyana large.upl\n"),
            ("read constraints xplor (%d)" % xplor, "read pdb pdb1brv.ent\n", "read constraints xplor large.tbl\n"),
            ("read mmcif (%d models, %.0f MB)" % (args.models, megabytes["large.cif"]), "", "read mmcif large.cif\n"),
            ("read nef (peaks x%d, %.0f MB)" % (args.peaks_repeat, megabytes["large.nef"]), "", "read nef large.nef\n"),
        ] + [
            ("read nef (2L9R, distance rows x%d)" % copies, "", "read nef distances_x%d.nef\n" % copies)
            for copies in (1, 4, 16)
        ] + [
            ("read constraints amber (%d namelists)" % namelists, "read sequence 2hm9.seq\n1\n",
             "read constraints amber noe_restraints.amber\n", args.amber_repeat),
        ]
        rows = [row + (1,) * (4 - len(row)) for row in rows]  # a script reads once where no count is given
        rows = [row for row in rows if not args.only or args.only in row[0]]
        if args.instructions:
            count_events(rows, programs, work, env, args.misses)
        else:
            time_rows(rows, programs, work, env, args.rounds)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

"""What each read costs against a build of another commit, as a user runs
it: `read pdb` of 6QF8's models repeated to 20, 200 and 2,000 models,
`read upl
cyana` of a large CYANA upper-limit file (2HM9's repeated), `read
constraints xplor` of a large XPLOR table (1BRV's distances repeated),
`read mmcif` of 2L9R's mmCIF file with its 20 models repeated to 200 and
`read nef` of 2L9R's NEF file with its peak rows repeated 12 times (50,592
peaks) and of it as deposited and with its distance rows repeated 4 and 16
times, and `read constraints amber` of the AMBER deposition's 6,598 &rst namelists
(listed, no restraint made of them), by this
build and by a build of another commit (--before: the program before the
readers told files of several joined and the kinds of lists of columns).
Each read is a whole `quillon -s` process started by bench/process_usage
(CPU and peak resident memory from wait4): its CPU is the script that reads
less the same script without the read (the sequence or models a restraint
read needs are read by both), its memory the peak of the script that reads.
Each round runs both programs' scripts in turn, so a change of the
machine's load touches both sides; the ratios (this build against the
other) are taken within each round, and their medians are printed with the
lowest and highest of the rounds, beside the load average.

With --instructions each read is counted instead, once, under callgrind
(valgrind): the instructions of the script that reads less those of the
script without the read, for both programs, and their ratio. Counts do not
depend on the machine's load, where times on a shared machine do.

Usage: read_kinds.py BUILD_DIR --before PROGRAM [--rounds N] [--upl-repeat N] [--xplor-repeat N]
                     [--models N] [--pdb-models N,N,...] [--peaks-repeat N] [--instructions] [--only TEXT]
(BUILD_DIR: a build configured with -DQUILLON_BENCH=ON)"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from as_user import SHARED, instructions_of, repeated_distance_rows, repeated_mmcif, repeated_pdb, usage_of  # noqa: E402
from read_undo import nef_with_peaks_repeated  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data")


def repeated(source, target, times):
    """A file's lines written `times` times over: each restraint repeated."""
    with open(source) as f:
        text = f.read()
    with open(target, "w") as f:
        f.write(text * times)


def median_line(name, values, unit=""):
    return "%-44s %8.3f%s  (%.3f-%.3f)" % (name, statistics.median(values), unit, min(values), max(values))


def count_instructions(rows, programs, work, env):
    """Each row's read counted once by each program: millions of
    instructions and the ratio (this build against the other)."""
    print("instructions of each read (callgrind), this build against the other")
    for name, start, read in rows:
        reads = {}
        for program_name, program in programs.items():
            without = instructions_of(program, work, env, start + "quit\n")
            reads[program_name] = instructions_of(program, work, env, start + read + "quit\n") - without
        print("%-44s %8.3fx  (%.1f M against %.1f M)" % (name, reads["this build"] / reads["before"],
                                                        reads["this build"] / 1e6, reads["before"] / 1e6))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--before", required=True, help="the program of the other commit")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--upl-repeat", type=int, default=20)
    parser.add_argument("--xplor-repeat", type=int, default=100)
    parser.add_argument("--models", type=int, default=200)
    parser.add_argument("--pdb-models", default="20,200,2000", help="the model counts of the read pdb rows")
    parser.add_argument("--peaks-repeat", type=int, default=12)
    parser.add_argument("--instructions", action="store_true", help="count instructions (callgrind), once")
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
        rows += [  # name, the script before the read, the read
            ("read upl cyana (%d limits)" % upl, "read sequence 2hm9.seq\n1\n", "read upl cyana large.upl\n"),
            ("read constraints xplor (%d)" % xplor, "read pdb pdb1brv.ent\n", "read constraints xplor large.tbl\n"),
            ("read mmcif (%d models, %.0f MB)" % (args.models, megabytes["large.cif"]), "", "read mmcif large.cif\n"),
            ("read nef (peaks x%d, %.0f MB)" % (args.peaks_repeat, megabytes["large.nef"]), "", "read nef large.nef\n"),
        ] + [
            ("read nef (2L9R, distance rows x%d)" % copies, "", "read nef distances_x%d.nef\n" % copies)
            for copies in (1, 4, 16)
        ] + [
            ("read constraints amber (%d namelists)" % namelists, "read sequence 2hm9.seq\n1\n",
             "read constraints amber noe_restraints.amber\n"),
        ]
        rows = [row for row in rows if not args.only or args.only in row[0]]
        if args.instructions:
            count_instructions(rows, programs, work, env)
            return
        cpu = {row[0]: {p: [] for p in programs} for row in rows}
        peak = {row[0]: {p: [] for p in programs} for row in rows}
        for _ in range(args.rounds):
            for name, start, read in rows:
                for program_name, program in programs.items():
                    without = usage_of([program, "-s"], work, env, start + "quit\n")
                    with_read = usage_of([program, "-s"], work, env, start + read + "quit\n")
                    cpu[name][program_name].append(max(with_read[0] - without[0], 1e-6))
                    peak[name][program_name].append(with_read[1])
        print("this build against %s; %d rounds, load %.2f" % (args.before, args.rounds, os.getloadavg()[0]))
        for name, _, _ in rows:
            this, before = cpu[name]["this build"], cpu[name]["before"]
            print(median_line(name + ": CPU ratio", [a / b for a, b in zip(this, before)], "x"))
            print(median_line("  CPU s, this build", this))
            print(median_line("  CPU s, before", before))
            print(median_line("  peak MB ratio", [a / b for a, b in zip(peak[name]["this build"],
                                                                         peak[name]["before"])], "x"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

"""What the undo of a read costs: `read pdb` of 200 models (6QF8's 2 models
repeated) with nothing loaded, against the same read after `read nef` of
2L9R's NEF file with its peak rows repeated 12 times (50,592 peaks, the
restraints, shifts and sequence rows of the file), as a user runs it: whole
`quillon -s` processes started by bench/process_usage (CPU and peak resident
memory from wait4). The read's CPU is the script that reads less the same
script without the read; its memory the peak of the script less the peak of
the script without the read (beside them, the peak of the whole process
that reads after the NEF file, and the NEF file's peak with the read's
added). Each round runs the four scripts in turn, so
a change of the machine's load touches both sides; the ratios (loaded
against nothing loaded) are taken within each round, and their medians are
printed with the lowest and highest of the rounds, beside the load average.
A second program (--before) is measured the same way in the same rounds.
With --instructions the four scripts are counted instead, once each, under
callgrind (valgrind), and the read's instructions after the NEF file are
set against those of the read alone (counts do not depend on the load).

Usage: read_undo.py BUILD_DIR [--before PROGRAM] [--rounds N] [--models N] [--peaks-repeat N] [--instructions]
(BUILD_DIR: a build configured with -DQUILLON_BENCH=ON)"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from as_user import instructions_of, repeated_pdb, usage_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data")


def nef_with_peaks_repeated(source, target, times):
    """The NEF file with the rows of each peak loop repeated `times` times:
    a repeated block begins again at the loop's first peak id, so each row
    of it is a peak of its own."""
    out, block, in_peaks, in_rows = [], [], False, False
    with open(source) as f:
        for line in f:
            words = line.split()
            if words[:1] == ["_nef_peak.index"]:
                in_peaks = True
            if in_peaks and not in_rows and words and not words[0].startswith("_"):
                in_rows = True
            if in_rows and words[:1] == ["stop_"]:
                out.extend(block * times)
                block, in_peaks, in_rows = [], False, False
            if in_rows:
                if words:
                    block.append(line)
                continue
            out.append(line)
    with open(target, "w") as f:
        f.writelines(out)


def median_line(name, values, unit=""):
    return "%-34s %8.3f%s  (%.3f-%.3f)" % (name, statistics.median(values), unit, min(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--before", help="a second program measured alike (a build before a change)")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--models", type=int, default=200)
    parser.add_argument("--peaks-repeat", type=int, default=12)
    parser.add_argument("--instructions", action="store_true", help="count instructions (callgrind), once")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    programs = {"this build": os.path.join(build, "quillon")}
    if args.before:
        programs["before"] = os.path.abspath(args.before)
    env = dict(os.environ, OrvelPATH=os.path.join(HERE, "..", "lib"), QUILLON_BUILD=build)
    work = tempfile.mkdtemp(prefix="quillon-read-undo-")
    try:
        repeated_pdb(os.path.join(DATA, "6qf8_2models.pdb"), os.path.join(work, "models.pdb"), args.models)
        nef_with_peaks_repeated(os.path.join(DATA, "nef", "2l9r_docr.nef"), os.path.join(work, "peaks.nef"),
                                args.peaks_repeat)
        scripts = {
            "nothing": "quit\n",
            "read": "read pdb models.pdb\nquit\n",
            "loaded": "read nef peaks.nef\nquit\n",
            "loaded read": "read nef peaks.nef\nread pdb models.pdb\nquit\n",
        }
        if args.instructions:
            print("read pdb of %d models after read nef of %d x 4216 peaks, against it alone: instructions (callgrind)"
                  % (args.models, args.peaks_repeat))
            for name, program in programs.items():
                count = {s: instructions_of(program, work, env, text) for s, text in scripts.items()}
                alone, loaded = count["read"] - count["nothing"], count["loaded read"] - count["loaded"]
                print("%-34s %8.4fx  (%.1f M against %.1f M)" % (name + ": instructions ratio", loaded / alone,
                                                                 loaded / 1e6, alone / 1e6))
            return
        ratios = {p: {"cpu": [], "peak": [], "MB loaded": [], "MB expected": []} for p in programs}
        for _ in range(args.rounds):
            for name, program in programs.items():
                use = {s: usage_of([program, "-s"], work, env, text) for s, text in scripts.items()}
                cpu_alone = use["read"][0] - use["nothing"][0]
                cpu_loaded = use["loaded read"][0] - use["loaded"][0]
                peak_alone = use["read"][1] - use["nothing"][1]
                peak_loaded = use["loaded read"][1] - use["loaded"][1]
                if cpu_alone <= 0 or peak_alone <= 0:
                    continue
                ratios[name]["cpu"].append(cpu_loaded / cpu_alone)
                ratios[name]["peak"].append(peak_loaded / peak_alone)
                ratios[name]["MB loaded"].append(use["loaded read"][1])
                ratios[name]["MB expected"].append(use["loaded"][1] + peak_alone)
        print("read pdb of %d models after read nef of %d x 4216 peaks, against it alone; %d rounds, load %.2f"
              % (args.models, args.peaks_repeat, args.rounds, os.getloadavg()[0]))
        for name in programs:
            print(median_line(name + ": CPU ratio", ratios[name]["cpu"], "x"))
            print(median_line(name + ": peak memory ratio", ratios[name]["peak"], "x"))
            print(median_line(name + ": peak MB, read after the NEF", ratios[name]["MB loaded"]))
            print(median_line(name + ": the NEF's peak + the read's alone", ratios[name]["MB expected"]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

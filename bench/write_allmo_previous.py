"""Times `write allmo` as a user runs it, against another build of the
program (a previous commit's) run the same way.

Each round runs, for each of the two builds in turn, `quillon -s` reading
the models (6QF8's 20 models repeated to 200 and 2,000) and writing them K
times with `write allmo`, and the same script that only reads them: the
write's CPU time (user + system) is the difference divided by K. The two
builds alternate within each round, so a change of the machine's load
touches both; the ratio (this build against the other) is taken within
each round, and its median is printed with the lowest and highest of the
rounds, beside each side's median time and the load average. The files the
two builds write are compared once: the write is timed only where both
write the same lines (the other build's may fill the chain and residue
columns otherwise).

Usage: write_allmo_previous.py BUILD_DIR OTHER_BUILD_DIR [--rounds N] [--models N ...]
(each BUILD_DIR holds the program, `quillon`; the library is lib/ of this
checkout)."""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from as_user import ROOT, SHARED, cpu_of, repeated_pdb, spread  # noqa: E402

# Writes a round, by model count: enough to outweigh the read's noise.
REPEATS = {20: 20, 200: 8, 2000: 4}


def script(models_file, writes):
    lines = ["read pdb %s all" % models_file]
    lines += ["write allmo w%d.pdb" % k for k in range(writes)]
    return "\n".join(lines + ["quit", ""])


def write_cpu(program, work, env, models_file, writes):
    """CPU seconds of one write: the script that writes less the one that
    only reads, over the writes."""
    for k in range(writes):
        path = os.path.join(work, "w%d.pdb" % k)
        if os.path.exists(path):
            os.remove(path)
    both = cpu_of([program, "-s"], work, env, script(models_file, writes))
    read = cpu_of([program, "-s"], work, env, script(models_file, 0))
    return (both - read) / writes


def same_lines(programs, work, env, models_file):
    """Whether both builds write as many lines, of the same lengths."""
    written = []
    for program in programs:
        cpu_of([program, "-s"], work, env, script(models_file, 1))
        with open(os.path.join(work, "w0.pdb")) as f:
            written.append([len(line) for line in f])
    return written[0] == written[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("other")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--models", type=int, nargs="*", default=[200, 2000])
    args = parser.parse_args()
    source = os.path.join(SHARED, "6qf8_ubiquitin", "6qf8_upload.pdb")
    if not os.path.exists(source):
        print("skipped: %s absent" % source)
        return 0
    programs = [os.path.join(os.path.abspath(b), "quillon") for b in (args.build, args.other)]
    env = dict(os.environ, OrvelPATH=os.path.join(ROOT, "lib"))
    work = tempfile.mkdtemp(prefix="quillon-write-allmo-")
    try:
        print("write allmo, this build against %s: CPU ms, median [lowest-highest] of %d rounds" %
              (args.other, args.rounds))
        for models in args.models:
            models_file = "models%d.pdb" % models
            repeated_pdb(source, os.path.join(work, models_file), models)
            if not same_lines(programs, work, env, models_file):
                print("%5d models: the two builds write different lines: not timed" % models)
                continue
            writes = REPEATS.get(models, 2)
            ours, theirs, ratios = [], [], []
            for _ in range(args.rounds):
                a = write_cpu(programs[0], work, env, models_file, writes)
                b = write_cpu(programs[1], work, env, models_file, writes)
                ours.append(a)
                theirs.append(b)
                ratios.append(a / b if b > 0 else float("nan"))
            print("%5d models: this %s ms, other %s ms, ratio %s, load %.1f" %
                  (models, spread(ours, 1000.0), spread(theirs, 1000.0), spread(ratios, 1.0, "%.3f"),
                   os.getloadavg()[0]))
    finally:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())

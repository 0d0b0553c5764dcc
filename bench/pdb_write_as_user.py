"""Times the PDB writers as a user runs them, against gemmi's writer and
against another build of the program (a previous commit's) run the same way.

Each round runs, in turn: for each build, `quillon -s` reading the models
(6QF8's 20 models repeated to 200 and 2,000) and writing them K times with
the command (`write coordinates pdb all` and `write allmo`), and the same
script that only reads them; then gemmi's process (pdb_write_peer.py, which
reads the file and writes it with gemmi's writer K times, and 0 times). A
write's CPU time (user + system) is the difference divided by K. The three
alternate within each round, so a change of the machine's load touches all;
the ratios (this build against gemmi, and against the other build) are
taken within each round, and their medians are printed with the lowest and
highest of the rounds, beside each side's median time, the peak resident
memory of this build's K-write script and the load average.

Usage: pdb_write_as_user.py BUILD_DIR OTHER_BUILD_DIR [--rounds N] [--models N ...]
(each BUILD_DIR holds the program, `quillon`, BUILD_DIR a build configured
with -DQUILLON_BENCH=ON, whose bench/process_usage measures both; the
library is lib/ of this checkout)."""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from as_user import BENCH, PEER_ENV, ROOT, SHARED, cpu_of, repeated_pdb, spread, usage_of  # noqa: E402

# Writes a round, by model count: enough to outweigh the read's noise.
REPEATS = {200: 8, 2000: 3}
COMMANDS = ("write coordinates pdb all", "write allmo")


def script(models_file, command, writes):
    lines = ["read pdb %s all" % models_file]
    lines += ["%s w%d.pdb" % (command, k) for k in range(writes)]
    return "\n".join(lines + ["quit", ""])


def clear(work, writes):
    for k in range(writes):
        path = os.path.join(work, "w%d.pdb" % k)
        if os.path.exists(path):
            os.remove(path)


def write_usage(program, work, env, models_file, command, writes):
    """(CPU seconds of one write, peak resident MB of the script): the script
    that writes less the one that only reads, over the writes."""
    clear(work, writes)
    both = usage_of([program, "-s"], work, env, script(models_file, command, writes))
    read = usage_of([program, "-s"], work, env, script(models_file, command, 0))
    return (both[0] - read[0]) / writes, both[1]


def peer_cpu(work, models_file, writes):
    peer = [sys.executable, os.path.join(BENCH, "pdb_write_peer.py"), models_file, "g.pdb"]
    env = dict(os.environ, **PEER_ENV)
    both = cpu_of(peer, work, dict(env, QUILLON_PEER_REPEAT=str(writes)))
    read = cpu_of(peer, work, dict(env, QUILLON_PEER_REPEAT="0"))
    return (both - read) / writes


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
    env = dict(os.environ, OrvelPATH=os.path.join(ROOT, "lib"), PATH="/nonexistent",
               QUILLON_BUILD=os.path.abspath(args.build))
    work = tempfile.mkdtemp(prefix="quillon-pdb-write-")
    try:
        print("PDB writes, this build against gemmi's writer and against %s: CPU ms, median [lowest-highest] of %d "
              "rounds" % (args.other, args.rounds))
        for models in args.models:
            models_file = "models%d.pdb" % models
            repeated_pdb(source, os.path.join(work, models_file), models)
            writes = REPEATS.get(models, 2)
            for command in COMMANDS:
                ours, previous, gemmis, peaks, to_gemmi, to_previous = [], [], [], [], [], []
                for _ in range(args.rounds):
                    cpu, peak = write_usage(programs[0], work, env, models_file, command, writes)
                    other = write_usage(programs[1], work, env, models_file, command, writes)[0]
                    theirs = peer_cpu(work, models_file, writes)
                    ours.append(cpu)
                    previous.append(other)
                    gemmis.append(theirs)
                    peaks.append(peak)
                    if theirs > 0:
                        to_gemmi.append(cpu / theirs)
                    if other > 0:
                        to_previous.append(cpu / other)
                print("%s, %d models: this %s ms, other build %s ms, gemmi %s ms; ratio to gemmi %s, to the other "
                      "build %s; peak %.1f MB  (load %.1f)"
                      % (command, models, spread(ours, 1000.0), spread(previous, 1000.0), spread(gemmis, 1000.0),
                         spread(to_gemmi, 1.0, "%.2f"), spread(to_previous, 1.0, "%.2f"), statistics.median(peaks),
                         os.getloadavg()[0]), flush=True)
    finally:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The peer of hbond_bench: MDTraj on one thread over every model of a PDB
file, its hydrogen bonds (baker_hubbard, the models hold no unit cell) or
its backbone hydrogen-bond energies (kabsch_sander), the work of `hbond all`
and `kabsch all`. Prints the CPU seconds of one call, the mean of K calls
after the file is read.

    hbond_peer.py FILE.pdb baker_hubbard|kabsch_sander [K=5]
"""
import os
import sys
import time

os.environ["OMP_NUM_THREADS"] = "1"

import mdtraj as md  # noqa: E402  (after the thread count is set)


def main():
    path, job = sys.argv[1], sys.argv[2]
    calls = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    trajectory = md.load(path)
    work = {
        "baker_hubbard": lambda: md.baker_hubbard(trajectory, periodic=False),
        "kabsch_sander": lambda: md.kabsch_sander(trajectory),
    }[job]
    work()  # the first call builds what MDTraj keeps between calls
    t0 = time.process_time()
    for _ in range(calls):
        work()
    print(f"{(time.process_time() - t0) / calls:.6f}")


if __name__ == "__main__":
    main()

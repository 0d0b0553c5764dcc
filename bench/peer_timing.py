"""What the ensemble peers of the benches share: their arguments
(FILE.pdb [MODELS=30 [RUNS=7]]) and the CPU median they print."""
import sys
import time


def ensemble_arguments():
    """The PDB file, the model count and the run count of the command line."""
    path = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    return path, count, runs


def print_cpu_median(work, runs):
    """Runs work() the given number of times; prints the median CPU seconds."""
    seconds = []
    for _ in range(runs):
        t0 = time.process_time()
        work()
        seconds.append(time.process_time() - t0)
    seconds.sort()
    print(f"{seconds[len(seconds) // 2]:.6f}")

"""The peer of nef_bench: gemmi reads a NEF file and writes it again with
write_file; prints the CPU median of the writes (NEF.nef OUT [RUNS=5])."""
import sys

import gemmi

from peer_timing import print_cpu_median


def main():
    source, out = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    document = gemmi.cif.read(source)
    print_cpu_median(lambda: document.write_file(out), runs)


if __name__ == "__main__":
    main()

"""The gemmi process pdb_write_as_user.py times against `quillon -s`: reads
the PDB file named and writes it with gemmi's PDB writer to OUT, as many
times as QUILLON_PEER_REPEAT says (0: reads it and writes nothing, so that
the read and the start can be taken off the writes' time).

Usage: pdb_write_peer.py FILE.pdb OUT.pdb"""
import os
import sys

import gemmi  # Debian's python3-gemmi: its writer is gemmi's C++ one


def main():
    structure = gemmi.read_structure(sys.argv[1])
    for _ in range(int(os.environ.get("QUILLON_PEER_REPEAT", "1"))):
        structure.write_pdb(sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())

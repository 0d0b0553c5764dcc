// The gemmi process pdb_read_bench and as_user.py time against `quillon -s`:
// reads the PDB file named (an mmCIF file where its name ends in .cif) and
// says how many models and atoms it holds. With QUILLON_PEER_REPEAT=0 in the
// environment it reads nothing, so that its start-up can be taken off its
// time.
#include <gemmi/mmread.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.pdb|FILE.cif\n", argv[0]);
        return 1;
    }
    const char* repeat = std::getenv("QUILLON_PEER_REPEAT");
    if (repeat && std::strcmp(repeat, "0") == 0) return 0;
    const std::string path = argv[1];
    const bool cif = path.size() > 4 && path.compare(path.size() - 4, 4, ".cif") == 0;
    const gemmi::Structure st = cif ? gemmi::read_structure_file(path) : gemmi::read_pdb_file(path);
    size_t atoms = 0;
    for (const gemmi::Model& m : st.models)
        for (const gemmi::Chain& c : m.chains)
            for (const gemmi::Residue& r : c.residues) atoms += r.atoms.size();
    std::printf("%zu models, %zu atoms\n", st.models.size(), atoms);
    return 0;
}

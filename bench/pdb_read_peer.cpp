// The gemmi process pdb_read_bench times against `quillon -s`: reads the
// PDB file named and says how many models and atoms it holds.
#include <gemmi/pdb.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.pdb\n", argv[0]);
        return 1;
    }
    const gemmi::Structure st = gemmi::read_pdb_file(argv[1]);
    size_t atoms = 0;
    for (const gemmi::Model& m : st.models)
        for (const gemmi::Chain& c : m.chains)
            for (const gemmi::Residue& r : c.residues) atoms += r.atoms.size();
    std::printf("%zu models, %zu atoms\n", st.models.size(), atoms);
    return 0;
}

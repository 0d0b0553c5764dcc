// Prints every atom of the models an mmCIF file (or, with the word "star",
// the conformer frames of an NMR-STAR file) gives, one line each after "@ ":
// model slot, chain, residue number as read, residue name, atom name, the
// atom name of its row as read (label normalisation renames the atom
// itself; "-" in the working slot, which keeps no rows), x, y, z;
// the working slot 0 first. For the cross-checks of tests/py.
//
//   OrvelPATH=lib coords_dump FILE [star]
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "model/library.h"
#include "model/state.h"
#include "core/text.h"
#include "star/mmcif_reader.h"
#include "star/nmrstar_reader.h"

namespace {

// The atom name the row of atom i gave.
std::string NameOfRow(const quillon::ModelRecord& m, int i) {
    if (static_cast<size_t>(i) >= m.cif.size()) return "-";
    const quillon::CifDesc row = m.cif.row(i, m.PDB[i]);
    for (const char* item : {"auth_atom_id", "label_atom_id", "PDB_atom_name"})
        for (int c = 0; c < row.ntags; ++c) {
            const std::string& tag = row.tag(c);
            const size_t dot = tag.find('.');
            if (dot != std::string::npos && strcasecmp(tag.c_str() + dot + 1, item) == 0 && row.value(c) != ".")
                return row.value(c);
        }
    return "-";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillon;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [star]\n", argv[0]);
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    ResetAllStateForTests();
    LoadLibraries();
    if (argc > 2 && std::strcmp(argv[2], "star") == 0) scanNMRSTAR(in, "coo", "NMRSTAR", argv[1]);
    else
        scanCIF(in, "all", "mmCIF");
    std::fclose(in);
    std::printf("\n");
    for (int m = 0; m <= total_models; ++m)
        for (int i = 1; i <= MODELS[m].natoms; ++i) {
            const PDBRecord& a = MODELS[m].PDB[i];
            std::printf("@ %d %s %d %s %s %s %.3f %.3f %.3f\n", m, a.chain.c_str(), a.resNumRead,
                        Trimmed(a.resName).c_str(), Trimmed(a.atomName).c_str(), NameOfRow(MODELS[m], i).c_str(),
                        a.xyz[0], a.xyz[1], a.xyz[2]);
        }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

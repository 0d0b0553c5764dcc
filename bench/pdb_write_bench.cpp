// Times `write coordinates pdb` on a model whose one residue holds many
// atoms (the order of the atoms of a residue is chosen slot by slot).
//
//   pdb_write_bench [ATOMS=64000]
// OrvelPATH must name the library directory (lib/).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "coords/pdb_reader.h"
#include "coords/pdb_writer.h"
#include "model/library.h"
#include "model/state.h"
#include "quiet.h"

int main(int argc, char** argv) {
    using namespace quillon;
    const int atoms = argc > 1 ? std::max(1, std::atoi(argv[1])) : 64000;
    char path[] = "/tmp/quillon-pdb-write-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 1;
    std::FILE* f = fdopen(fd, "w");
    // One alanine residue: its heavy atoms and hydrogens over and over.
    const char* const names[] = {" N  ", " CA ", " C  ", " O  ", " CB ", " H  ", " HA ", " HB1", " HB2", " HB3"};
    for (int k = 0; k < atoms; ++k)
        std::fprintf(f, "ATOM  %5d %4s ALA A   1    %8.3f%8.3f%8.3f  1.00  0.00\n", k % 100000, names[k % 10],
                     (k % 97) * 0.5, (k % 89) * 0.5, (k % 83) * 0.5);
    std::fprintf(f, "END\n");
    std::fclose(f);
    Interactive = 0;
    {
        Quiet q;
        LoadLibraries();
        NoF_crd = path;
        std::FILE* in = std::fopen(path, "r");
        read_coords_pdb(in, "all");
        std::fclose(in);
    }
    std::remove(path);
    std::FILE* out = std::fopen("/dev/null", "w");
    const auto t0 = std::chrono::steady_clock::now();
    {
        Quiet q;
        key_model = 1;
        write_coords_pdb(out, 0);
    }
    const auto t1 = std::chrono::steady_clock::now();
    std::fclose(out);
    std::printf("%d atoms in one residue written in %.2f s\n", MODELS[1].natoms,
                std::chrono::duration<double>(t1 - t0).count());
    return 0;
}

// The gemmi process nef_read_bench times against `quillon -s`: reads the
// NEF (or any STAR/CIF) file named into gemmi's document and walks every
// value of it, saying how many values and characters it met. With
// QUILLON_PEER_REPEAT=0 in the environment it reads nothing, so that its
// start-up can be taken off its time and memory.
#include <gemmi/cif.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gemmi_values.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.nef\n", argv[0]);
        return 1;
    }
    const char* repeat = std::getenv("QUILLON_PEER_REPEAT");
    if (repeat && std::strcmp(repeat, "0") == 0) return 0;
    const quillon_bench::ValueCount n = quillon_bench::WalkValues(gemmi::cif::read_file(argv[1]));
    std::printf("%zu values, %zu characters\n", n.values, n.characters);
    return 0;
}

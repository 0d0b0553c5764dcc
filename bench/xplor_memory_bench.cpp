// Peak memory of reading a large XPLOR/CNS restraint file: the restraint
// file given repeated until it holds about 100,000 statements, read with
// `read constraints xplor` against the models of the PDB file. Reports the
// peak resident size of the process before and after the read.
//
//   xplor_memory_bench MODELS.pdb RESTRAINTS.tbl [COPIES=57]
// OrvelPATH must name the library directory (lib/).
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "model/library.h"
#include "model/state.h"
#include "interpreter/cmd_read_write.h"
#include "interpreter/read_driver.h"
#include "quiet.h"

namespace {

double peakMegabytes() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillon;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MODELS.pdb RESTRAINTS.tbl [COPIES]\n", argv[0]);
        return 2;
    }
    const std::string pdb = argv[1];
    const int copies = argc > 3 ? std::max(1, std::atoi(argv[3])) : 57;
    std::stringstream one;
    one << std::ifstream(argv[2]).rdbuf();
    char big[] = "/tmp/quillon-xplor-memory-XXXXXX";
    const int fd = mkstemp(big);
    if (fd < 0) return 1;
    close(fd);
    {
        std::ofstream out(big);
        for (int k = 0; k < copies; ++k) out << one.str() << "\n";
    }
    Interactive = 0;
    {
        // Every model: the answer to the model question.
        const std::string answers = std::string(big) + ".answers";
        std::ofstream(answers) << "all\n";
        if (!std::freopen(answers.c_str(), "r", stdin)) return 1;
        std::remove(answers.c_str());
        Quiet q;
        LoadLibraries();
        Cmnd = "read pdb " + pdb;
        ReadCommand(100);
    }
    const double before = peakMegabytes();
    {
        Quiet q;
        std::string format = "xplor";
        reading("constraints", format, big);
    }
    std::remove(big);
    std::printf("%d models read; %d copies of the restraints: %d distance, %d dihedral restraints\n", total_models,
                copies, noecount, acocount);
    std::printf("peak resident size: %.0f MB after the models, %.0f MB after the restraints (%.1f KB per restraint)\n",
                before, peakMegabytes(), (peakMegabytes() - before) * 1024.0 / std::max(1, noecount + acocount));
    return 0;
}

#include "model/startup.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "model/library.h"
#include "model/state.h"

namespace quillon {

namespace {

// The lib/ folder beside the folder of the program (its build folder in a
// source tree, bin/ of an installation) when it holds the library files;
// empty when there is none or the program's path is not known.
std::string libraryBesideProgram(const char* argv0) {
    char resolved[PATH_MAX];
    if (!argv0 || !std::strchr(argv0, '/') || !realpath(argv0, resolved)) return "";
    std::string folder = resolved;
    folder.erase(folder.rfind('/'));
    const size_t parent = folder.rfind('/');
    if (parent == std::string::npos) return "";
    const std::string lib = folder.substr(0, parent) + "/lib";
    return access((lib + "/GenCons.Lib").c_str(), R_OK) == 0 ? lib : "";
}

void refuseWithoutOrvelPath(const char* argv0) {
    std::fflush(stdout);
    const std::string lib = libraryBesideProgram(argv0);
    std::fprintf(stderr, "quillon: OrvelPATH is not set: it must name the lib/ folder of the Quillon installation%s\n",
                 lib.empty() ? "" : (", as in  export OrvelPATH=" + lib).c_str());
    const char* stars = "************************************************************************\n";
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, "%s", stars);
    std::fprintf(stderr, "***************************** DIAGNOSTICS ****************************** \n");
    std::fprintf(stderr, "*** \n");
    std::fprintf(stderr, "***  OrvelPATH variable is _UNSET_, while the program may work, it is \n");
    std::fprintf(stderr, "***  _MANDATORY_ to have OrvelPATH set for Quillon to work properly. \n");
    std::fprintf(stderr, "*** \n");
    std::fprintf(stderr, "%s", stars);
    std::fprintf(stderr, "%s", stars);
    std::fprintf(stderr, "\n  ... Exiting now!\n\n");
    std::exit(-1);
}

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: quillon [-s | -S]\n"
                      "  (no option)  an interactive session at the prompt \"Quillon> \"\n"
                      "  -s, -S       batch mode: the commands are read from standard input,\n"
                      "               as in  quillon -s < script.txt ; the exit status is 1 when a\n"
                      "               command of the script failed, 0 otherwise\n"
                      "  -h, --help   this text\n"
                      "The environment variable OrvelPATH names the folder of the library files\n"
                      "(lib/ of the distribution), where the help file Orvel_QUILLON.hlp is too.\n");
}

bool isModeOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-' && arg.find_first_not_of("sS", 1) == std::string::npos;
}

// -s/-S choose batch mode; -h/--help print the usage; anything else (a
// script named as an argument, say) would otherwise start an interactive
// session that reads nothing from a pipe: it is refused with the usage.
void readOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (isModeOption(arg)) {
            Interactive = 0;
        } else if (arg == "-h" || arg == "--help") {
            printUsage(stdout);
            std::exit(0);
        } else {
            std::fprintf(stderr, "quillon: `%s' is no option\n", arg.c_str());
            printUsage(stderr);
            std::exit(2);
        }
    }
}

}  // namespace

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // A read frees large working arrays the first command after it needs
    // again; by default they go back to the system (blocks above the mmap
    // threshold at once, the top of the heap once free space passes the trim
    // threshold) and each page is faulted in anew, which on a loaded machine
    // costs the first command after a read several times its repeat. Blocks
    // up to the largest threshold the library takes stay on the heap, and the
    // heap keeps its free top; peak memory does not grow, as freed memory is
    // used again before more is taken.
    constexpr int kLargestMmapThreshold = 32 * 1024 * 1024;
    constexpr int kTrimThreshold = 1024 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargestMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

void StartUp(int argc, char** argv) {
    KeepFreedMemoryForReuse();
    readOptions(argc, argv);
    Copyright_Notice("");
    print_version();
    if (!std::getenv("OrvelPATH")) refuseWithoutOrvelPath(argc > 0 ? argv[0] : nullptr);
    DEBUG = 0;
    HeaderPdb.assign(1, "STOP");
    WriteHeader = 1;
    WriteModelHeader = 1;
    InitialiseLists();
    LoadLibraries();
}

}  // namespace quillon

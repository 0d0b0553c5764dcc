/*
 * Prints the notice and version, and stops the program when OrvelPATH is unset. Otherwise it sets
 * the header defaults, fills the lists, loads the libraries and reads the command-line options.
 * The environment check comes before any list or library is set up, so a refused start loads
 * nothing.
 */
#include "core/startup.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "core/library.h"
#include "core/state.h"

namespace quillon {

namespace {

void refuseWithoutOrvelPath() {
    std::fflush(stdout);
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
    // Ends the process here; StartUp does not return in that case.
    std::exit(-1);
}

void readOptions(int argc, char** argv) {
    // Lets getopt print its own message for an unknown option. getopt returns '?' for that option,
    // which sets Interactive to 1, and the last option wins: "-s -x" runs interactively.
    opterr = 1;
    int c;
    while ((c = getopt(argc, argv, "sS")) != -1) Interactive = (c == 's' || c == 'S') ? 0 : 1;
}

}  // namespace

// Options are read last, so everything before them sees Interactive at its start value.
void StartUp(int argc, char** argv) {
    Copyright_Notice("");
    print_version();
    if (!std::getenv("OrvelPATH")) refuseWithoutOrvelPath();
    DEBUG = 0;
    HeaderPdb.assign(1, "STOP");
    WriteHeader = 1;
    WriteModelHeader = 1;
    InitialiseLists();
    LoadLibraries();
    readOptions(argc, argv);
}

}  // namespace quillon

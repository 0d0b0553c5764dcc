#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/e2e.h"

using namespace quillon_test;

TEST(StartUp, RefusesToRunWithoutOrvelPath) {
    RunOptions o;
    o.unsetEnv = {"OrvelPATH"};
    RunResult r = RunQuillon("", o);
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("==== Using version: 5.23.08 6000 models"), std::string::npos);
    // The first line of the complaint names the folder wanted, the lib/
    // beside the build folder when the program is built in the source tree.
    EXPECT_EQ(r.err.rfind("quillon: OrvelPATH is not set: it must name the lib/ folder of the Quillon installation", 0),
              0u)
        << r.err;
    char resolved[PATH_MAX];
    std::string beside = realpath(QUILLON_BINARY, resolved);
    beside = beside.substr(0, beside.rfind('/')) + "/../lib";
    const std::string lib = realpath(beside.c_str(), resolved) ? resolved : "";
    if (!lib.empty() && lib == realpath(QUILLON_LIB_DIR, resolved)) {
        EXPECT_NE(r.err.find(", as in  export OrvelPATH=" + lib + "\n"), std::string::npos) << r.err;
    }
    EXPECT_NE(r.err.find("OrvelPATH variable is _UNSET_"), std::string::npos);
    EXPECT_NE(r.err.find("... Exiting now!"), std::string::npos);
}

TEST(StartUp, EndsWhenALibraryFileIsMissing) {
    TempDir libDir("lib");
    const std::string& lib = libDir.path();
    for (const char* f : {"GenCons.Lib", "PDBKeywords", "BMRBKeywords", "Distances.Lib"})
        std::ofstream(lib + "/" + f) << ReadFile(DataFile(std::string("minilib/") + f));
    RunOptions o;
    o.libDir = lib + "/";  // a trailing separator is accepted
    RunResult r = RunQuillon("", o);
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("    5 library records loaded"), std::string::npos);
    EXPECT_NE(r.err.find("Aminos.Lib"), std::string::npos);
    EXPECT_NE(r.err.find(" ** ERROR **: EXITING, right now"), std::string::npos);
}

TEST(StartUp, LoadsTheShippedLibrary) {
    RunResult r = RunQuillon("quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("  -->     GenCons  Library: "), std::string::npos);
    EXPECT_NE(r.out.find(" library records loaded\n"), std::string::npos);
    EXPECT_NE(r.out.find("  -->     PDB Keyords: "), std::string::npos);
    EXPECT_NE(r.out.find("  -->     BMRBKeyords: "), std::string::npos);
    EXPECT_EQ(r.out.find("meaningless record"), std::string::npos);
    EXPECT_EQ(r.out.find("Distances.Lib file has more lines"), std::string::npos);
    EXPECT_EQ(r.err.find("Error in Distances.Lib"), std::string::npos);
}

// A shared library that registers a printf type (libquadmath, which the
// Fortran runtime of LAPACK loads) reaches the program's own decline, not
// glibc's registration: the dynamic linker's trace of the bindings names the
// program as where the symbol was found.
TEST(StartUp, PrintfTypeRegistrationsReachTheProgramsDecline) {
#ifndef __GLIBC__
    GTEST_SKIP() << "glibc alone registers printf types";
#else
    RunOptions o;
    o.env["LD_DEBUG"] = "bindings";
    const RunResult r = RunQuillon("quit\n", o);
    std::istringstream trace(r.err);
    std::string line, binding;
    while (std::getline(trace, line))
        if (line.find("normal symbol `register_printf_type'") != std::string::npos) binding = line;
    if (binding.empty()) GTEST_SKIP() << "no library of this build registers a printf type";
    const std::string program = std::string(QUILLON_BINARY).substr(std::string(QUILLON_BINARY).rfind('/') + 1);
    EXPECT_NE(binding.find("/" + program + " [0]: normal symbol"), std::string::npos) << binding;
#endif
}

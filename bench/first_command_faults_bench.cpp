// Page faults of the first command after a read, beside its repeat's. A page
// the session handed back to the system and takes again costs a fault (tens
// of microseconds of processor time on a loaded virtual machine), so the
// faults the first command adds over its repeat are memory the read freed
// and the command could have used again. Peak memory is shown beside them.
//
//   first_command_faults_bench [MODELS=2000 [COMMAND="fitt 1 backbone" [FILE.pdb]]]
//
// As a user runs it: `quillon -s` reading the ensemble (the models of FILE
// repeated up to MODELS, in a temporary file), then the command once, less
// the same script without it; and twice, less once. In process: the minor
// faults of the command's first and second run after the read, once with the
// C library's defaults and once as the program sets it up at start.
// Without a file the 20 models of 6QF8 of the test data are repeated.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/startup.h"
#include "core/state.h"
#include "interpreter/menu.h"
#include "process_timing.h"
#include "quiet.h"
#include "reader_timing.h"
#include "repeat_models.h"

namespace {

using namespace quillon;

long minorFaults() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

double peakMegabytes() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// The faults of the command run twice after the read, in this process.
void inProcess(const std::string& ensemble, const std::string& command, bool keepFreedMemory, const char* setting) {
    if (keepFreedMemory) KeepFreedMemoryForReuse();
    if (ReadModels(ensemble) < 1) std::exit(1);
    long faults[2] = {0, 0};
    for (long& f : faults) {
        const long before = minorFaults();
        {
            Quiet q;
            Cmnd = command;
            DispatchCommand();
        }
        f = minorFaults() - before;
    }
    std::printf("in process, %-26s: first %6ld faults, repeat %6ld; peak %.0f MB\n", setting, faults[0], faults[1],
                peakMegabytes());
}

// Runs `inProcess` in a child of its own, so that each setting starts from a
// fresh C library.
void inChild(const std::string& ensemble, const std::string& command, bool keepFreedMemory, const char* setting) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        inProcess(ensemble, command, keepFreedMemory, setting);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::printf("in process, %s: did not run\n", setting);
}

// The minor faults of `quillon -s` reading `script`; -1 when it failed.
long processFaults(const std::string& script) {
    const std::string input = quillon_bench::WriteTemporaryFile(script + "quit\n");
    rusage use{};
    const bool ran = !input.empty() && quillon_bench::ProcessUsage({QUILLON_PROGRAM, "-s"}, input, use);
    if (!input.empty()) std::remove(input.c_str());
    return ran ? use.ru_minflt : -1;
}

void asUserRunsIt(const std::string& ensemble, const std::string& command) {
    const std::string read = "read pdb " + ensemble + "\n";
    const long base = processFaults(read);
    const long once = processFaults(read + command + "\n");
    const long twice = processFaults(read + command + "\n" + command + "\n");
    if (base < 0 || once < 0 || twice < 0) {
        std::printf("quillon -s: a script failed\n");
        return;
    }
    std::printf("quillon -s, the read alone %ld faults; the first command adds %ld, its repeat %ld\n", base,
                once - base, twice - once);
}

}  // namespace

int main(int argc, char** argv) {
    const int models = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const std::string command = argc > 2 ? argv[2] : "fitt 1 backbone";
    const std::string source = std::filesystem::absolute(argc > 3 ? argv[3] : QUILLON_TEST_DATA "/6qf8_upload.pdb");
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    const std::string ensemble = quillon_bench::WriteTemporaryFile(quillon_bench::RepeatedEnsembleText(source, models),
                                                                   ".pdb");
    if (ensemble.empty()) return 1;
    std::printf("`%s' after reading %d models of %s\n", command.c_str(), models,
                std::filesystem::path(source).filename().c_str());
    asUserRunsIt(ensemble, command);
    inChild(ensemble, command, false, "the C library's defaults");
    inChild(ensemble, command, true, "as the program starts");
    std::remove(ensemble.c_str());
    return 0;
}

// Page faults of the first command after a read, beside its repeat's. A page
// the session handed back to the system and takes again costs a fault (tens
// of microseconds of processor time on a loaded virtual machine), so the
// faults the first command adds over its repeat are memory the read freed
// and the command could have used again. Peak memory is shown beside them.
//
//   first_command_faults_bench [MODELS=2000 [COMMAND="fitt 1 backbone" [FILE.pdb]]]
//   first_command_faults_bench --read LINE [--read LINE...] [--rounds N] COMMAND
//
// As a user runs it: `quillon -s` reading the ensemble (the models of FILE
// repeated up to MODELS, in a temporary file), then the command once, less
// the same script without it; and twice, less once. In process: the minor
// faults and processor time of the command's first and second run after the
// read, once with the C library's defaults and once as the program sets it
// up at start, each in a fresh process N times (1 by default; medians with
// the lowest and highest; the ratio of the first run's time to the repeat's
// taken in each run). Without a file the 20 models of 6QF8 of the test
// data are repeated; with --read the lines given are the read instead
// (`--read "read cif 2l9r.cif" --read "read nef 2l9r.nef" "see violation"`).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/startup.h"
#include "model/state.h"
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

// What the read is: the ensemble file, or the lines given.
struct Reads {
    std::string ensemble;
    std::vector<std::string> lines;

    std::string script() const {
        if (lines.empty()) return "read pdb " + ensemble + "\n";
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
};

void dispatchQuietly(const std::string& line) {
    Quiet q;
    Cmnd = line;
    DispatchCommand();
}

struct Run {
    long faults;
    double milliseconds;
};

// The command run twice after the read, in this process; written to `out`
// as four numbers (faults and milliseconds of each run).
void inProcess(const Reads& reads, const std::string& command, bool keepFreedMemory, FILE* out) {
    if (keepFreedMemory) KeepFreedMemoryForReuse();
    if (reads.lines.empty() && ReadModels(reads.ensemble) < 1) std::exit(1);
    if (!reads.lines.empty()) StartQuietly();
    for (const std::string& line : reads.lines) dispatchQuietly(line);
    if (!reads.lines.empty() && total_models < 1) std::exit(1);
    Run runs[2];
    for (Run& run : runs) {
        const long before = minorFaults();
        const double cpu = quillon_bench::CpuSeconds();
        dispatchQuietly(command);
        run = {minorFaults() - before, 1000 * (quillon_bench::CpuSeconds() - cpu)};
    }
    std::fprintf(out, "%ld %f %ld %f %f\n", runs[0].faults, runs[0].milliseconds, runs[1].faults, runs[1].milliseconds,
                 peakMegabytes());
}

std::string spread(std::vector<double> values, const char* form) {
    std::sort(values.begin(), values.end());
    char text[128];
    const std::string f = std::string(form) + " [" + form + "-" + form + "]";
    std::snprintf(text, sizeof text, f.c_str(), values[values.size() / 2], values.front(), values.back());
    return text;
}

// Runs `inProcess` `rounds` times, each in a child of its own, so that each
// run starts from a fresh C library.
void inChildren(const Reads& reads, const std::string& command, bool keepFreedMemory, const char* setting, int rounds) {
    std::vector<double> faults[2], milliseconds[2], ratios, peaks;
    for (int round = 0; round < rounds; ++round) {
        std::fflush(stdout);
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) break;
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            FILE* out = fdopen(pipeEnds[1], "w");
            if (!out) _exit(1);
            inProcess(reads, command, keepFreedMemory, out);
            _exit(std::fclose(out) == 0 ? 0 : 1);
        }
        close(pipeEnds[1]);
        FILE* in = fdopen(pipeEnds[0], "r");
        long f[2] = {0, 0};
        double ms[2] = {0, 0}, peak = 0;
        const bool read = in && std::fscanf(in, "%ld %lf %ld %lf %lf", &f[0], &ms[0], &f[1], &ms[1], &peak) == 5;
        if (in) std::fclose(in);
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read)
            continue;
        for (int k = 0; k < 2; ++k) {
            faults[k].push_back(static_cast<double>(f[k]));
            milliseconds[k].push_back(ms[k]);
        }
        if (ms[1] > 0) ratios.push_back(ms[0] / ms[1]);
        peaks.push_back(peak);
    }
    if (peaks.empty()) {
        std::printf("in process, %s: did not run\n", setting);
        return;
    }
    std::printf("in process, %-26s: first %s faults, %s ms; repeat %s faults, %s ms; first/repeat %s; peak %s MB "
                "(%zu runs)\n",
                setting, spread(faults[0], "%.0f").c_str(), spread(milliseconds[0], "%.2f").c_str(),
                spread(faults[1], "%.0f").c_str(), spread(milliseconds[1], "%.2f").c_str(),
                ratios.empty() ? "n/a" : spread(ratios, "%.2f").c_str(), spread(peaks, "%.0f").c_str(), peaks.size());
}

// The minor faults of `quillon -s` reading `script`; -1 when it failed.
long processFaults(const std::string& script) {
    const std::string input = quillon_bench::WriteTemporaryFile(script + "quit\n");
    rusage use{};
    const bool ran = !input.empty() && quillon_bench::ProcessUsage({QUILLON_PROGRAM, "-s"}, input, use);
    if (!input.empty()) std::remove(input.c_str());
    return ran ? use.ru_minflt : -1;
}

void asUserRunsIt(const Reads& reads, const std::string& command) {
    const std::string read = reads.script();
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
    Reads reads;
    int rounds = 1;
    std::vector<std::string> positional;
    for (int k = 1; k < argc; ++k) {
        const std::string word = argv[k];
        if (word == "--read" && k + 1 < argc) reads.lines.push_back(argv[++k]);
        else if (word == "--rounds" && k + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++k]));
        else
            positional.push_back(word);
    }
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    std::string command;
    if (reads.lines.empty()) {
        const int models = !positional.empty() ? std::max(1, std::atoi(positional[0].c_str())) : 2000;
        command = positional.size() > 1 ? positional[1] : "fitt 1 backbone";
        const std::string source = std::filesystem::absolute(
            positional.size() > 2 ? positional[2] : QUILLON_TEST_DATA "/6qf8_upload.pdb");
        reads.ensemble = quillon_bench::WriteTemporaryFile(quillon_bench::RepeatedEnsembleText(source, models), ".pdb");
        if (reads.ensemble.empty()) return 1;
        std::printf("`%s' after reading %d models of %s\n", command.c_str(), models,
                    std::filesystem::path(source).filename().c_str());
    } else {
        command = !positional.empty() ? positional[0] : "fitt 1 backbone";
        std::printf("`%s' after %zu reads\n", command.c_str(), reads.lines.size());
    }
    asUserRunsIt(reads, command);
    inChildren(reads, command, false, "the C library's defaults", rounds);
    inChildren(reads, command, true, "as the program starts", rounds);
    if (!reads.ensemble.empty()) std::remove(reads.ensemble.c_str());
    return 0;
}

// Runs the real program in batch mode in a fresh temporary directory.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace quillon_test {

struct RunResult {
    std::string out, err;
    int status = -1;                 // exit status as a shell sees it
    std::string dir;                 // the working directory, kept for inspecting written files
    std::shared_ptr<TempDir> owner;  // removes the directory with the last copy of the result

    std::string file(const std::string& name) const;  // contents of a written file ("" if absent)
    bool exists(const std::string& name) const;
};

struct RunOptions {
    std::vector<std::string> inputs;           // files copied into the directory (basename kept)
    std::map<std::string, std::string> texts;  // files written into the directory: name -> contents
    std::map<std::string, std::string> env;    // extra environment; value "" with unset=true removes
    std::vector<std::string> unsetEnv;         // variables removed from the environment
    std::vector<std::string> args{"-s"};
    std::string libDir;                                   // OrvelPATH; the shipped lib/ by default
    std::function<void(const std::string& dir)> prepare;  // run on the directory before the program
    long fileSizeLimit = -1;                              // bytes a file may grow to (RLIMIT_FSIZE); -1: none
};

// Runs `quillon -s` with `script` on standard input.
RunResult RunQuillon(const std::string& script, const RunOptions& options = RunOptions());

// Runs `quillon -s` with `script`, the named files of tests/data copied
// into its directory beside those of `options`.
RunResult run(const std::string& script, const std::vector<std::string>& files = {}, RunOptions options = RunOptions());
// Options whose directory holds one file written from `text`.
RunOptions WithText(const std::string& name, const std::string& text);
// Options under which gnuplot is not found, so that nothing is plotted.
RunOptions WithoutPlots();
// `run` with the one data file under WithoutPlots.
RunResult runWithoutPlots(const std::string& script, const std::string& file);
// `read pdb FILE` (a file of tests/data), the commands, then quit.
RunResult runOn(const std::string& file, const std::string& commands);
// Whether the program printed `text` on its standard output.
bool has(const RunResult& r, const std::string& text);
// Whether `text` holds `part`.
bool has(const std::string& text, const std::string& part);

// Path of a file in tests/data.
std::string DataFile(const std::string& name);
std::string ReadFile(const std::string& path);
// Number of (non-overlapping) occurrences of needle in text.
int CountOf(const std::string& text, const std::string& needle);

}  // namespace quillon_test

/*
 * Runs the program under test as a child process and collects what it leaves behind. RunQuillon
 * makes a temporary directory, fills it with copied inputs, written texts and whatever `prepare`
 * adds, then stores the script as `.stdin`. A forked child moves into that directory, takes its
 * standard streams from and into files there, adjusts its environment and limits, and execs the
 * binary. The parent waits for it, then reads both outputs back. `run`, `runOn` and
 * `runWithoutPlots` only assemble options before calling RunQuillon.
 */
#include "support/e2e.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace quillon_test {

// A file that cannot be opened streams no characters, so the result is "".
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string RunResult::file(const std::string& name) const { return ReadFile(dir + "/" + name); }

bool RunResult::exists(const std::string& name) const {
    struct stat st;
    return ::stat((dir + "/" + name).c_str(), &st) == 0;
}

std::string DataFile(const std::string& name) { return std::string(QUILLON_TEST_DATA) + "/" + name; }

int CountOf(const std::string& text, const std::string& needle) {
    int n = 0;
    // Each search resumes past the end of the previous match, so overlaps count once: "aa" in
    // "aaa" gives 1.
    for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + needle.size())) ++n;
    return n;
}

namespace {

void copyInto(const std::string& src, const std::string& dir) {
    // With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole name is kept.
    std::string base = src.substr(src.rfind('/') + 1);
    std::ofstream(dir + "/" + base, std::ios::binary) << ReadFile(src);
}

}  // namespace

RunResult RunQuillon(const std::string& script, const RunOptions& options) {
    RunResult r;
    // The directory lives as long as any copy of the result holds this pointer.
    r.owner = std::make_shared<TempDir>("e2e");
    r.dir = r.owner->path();
    for (const std::string& f : options.inputs) copyInto(f, r.dir);
    // Texts are written after the copies, so a text of the same name replaces a copied input.
    for (const auto& [name, text] : options.texts) std::ofstream(r.dir + "/" + name, std::ios::binary) << text;
    if (options.prepare) options.prepare(r.dir);
    const std::string inPath = r.dir + "/.stdin", outPath = r.dir + "/.stdout", errPath = r.dir + "/.stderr";
    std::ofstream(inPath, std::ios::binary) << script;

    pid_t pid = ::fork();
    if (pid == 0) {
        // A failed chdir exits with 127, as a failed exec does, so status 127 also means the
        // program never started.
        if (::chdir(r.dir.c_str()) != 0) ::_exit(127);
        int in = ::open(inPath.c_str(), O_RDONLY);
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::setenv("OrvelPATH", options.libDir.empty() ? QUILLON_LIB_DIR : options.libDir.c_str(), 1);
        // These are applied after OrvelPATH, so `env` can override it, and `unsetEnv` comes last
        // and wins over both.
        for (const auto& kv : options.env) ::setenv(kv.first.c_str(), kv.second.c_str(), 1);
        for (const std::string& v : options.unsetEnv) ::unsetenv(v.c_str());
        // The limit applies only to the child; a write past it usually raises SIGXFSZ, which shows
        // up as 128 plus that signal.
        if (options.fileSizeLimit >= 0) {
            const struct rlimit limit = {static_cast<rlim_t>(options.fileSizeLimit),
                                         static_cast<rlim_t>(options.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // argv[0] is the binary path, followed by `args`, which default to "-s".
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(QUILLON_BINARY));
        for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(QUILLON_BINARY, argv.data());
        ::_exit(127);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    // A normal exit keeps its code; a child killed by signal 11 gives 128 + 11 = 139.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    return r;
}

RunResult run(const std::string& script, const std::vector<std::string>& files, RunOptions options) {
    // `options` is taken by value, so the data files are appended to a copy.
    for (const std::string& f : files) options.inputs.push_back(DataFile(f));
    return RunQuillon(script, options);
}

RunOptions WithText(const std::string& name, const std::string& text) {
    RunOptions options;
    options.texts[name] = text;
    return options;
}

RunOptions WithoutPlots() {
    RunOptions options;
    // With PATH pointing nowhere, no external program is found through it, gnuplot included.
    options.env["PATH"] = "/nonexistent";
    return options;
}

RunResult runWithoutPlots(const std::string& script, const std::string& file) {
    return run(script, {file}, WithoutPlots());
}

RunResult runOn(const std::string& file, const std::string& commands) {
    // `commands` must end with its own newline, or its last line merges with "quit".
    return run("read pdb " + file + "\n" + commands + "quit\n", {file});
}

// Only standard output is searched; `r.err` is not.
bool has(const RunResult& r, const std::string& text) { return has(r.out, text); }

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace quillon_test

// The processor time of a whole process, for the benchmarks that time a
// program as a user runs it (`quillon -s` with a script) against a peer
// program doing the same work.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace quillon_bench {

// Runs a program with standard input from `input` (when given) and its output
// sent to /dev/null; false when it did not run or failed, else its resource
// use in `use`. (Its peak memory cannot be told here: a process started from
// this one inherits the bench's own peak.)
inline bool ProcessUsage(const std::vector<std::string>& argv, const std::string& input, rusage& use) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    use = rusage{};
    return spawned && wait4(pid, &status, 0, &use) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The processor time (user and system) of a program run as ProcessUsage
// runs it; -1 when it did not run or failed.
inline double ProcessCpu(const std::vector<std::string>& argv, const std::string& input) {
    rusage use{};
    if (!ProcessUsage(argv, input, use)) return -1;
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

}  // namespace quillon_bench

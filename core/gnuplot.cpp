#include "core/gnuplot.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace quillon {

bool GnuplotQuoted(const std::string& name, std::string& quoted) {
    quoted.clear();
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return false;
    // gnuplot misreads a doubled quote that follows another inside a
    // single-quoted string, and substitutes commands in double-quoted ones:
    // the runs between quotes go in single quotes, each quote as "'".
    std::string run;
    auto closeRun = [&] {
        if (run.empty()) return;
        quoted += (quoted.empty() ? "'" : ".'") + run + "'";
        run.clear();
    };
    for (char c : name) {
        if (c != '\'') {
            run += c;
            continue;
        }
        closeRun();
        quoted += quoted.empty() ? "\"'\"" : ".\"'\"";
    }
    closeRun();
    if (quoted.empty()) quoted = "''";
    return true;
}

// Spawned rather than forked: a fork would mark every page of a large
// ensemble copy-on-write, and the analysis that runs next would pay a page
// fault for each page it writes.
GnuplotRun RunGnuplot(const std::string& script) {
    GnuplotRun run;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return run;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    char program[] = "gnuplot";
    char* argv[] = {program, const_cast<char*>(script.c_str()), nullptr};
    std::fflush(nullptr);  // gnuplot's messages come after ours
    pid_t child = 0;
    const int error = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return run;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A shell-less spawn that could not run the program ends with status 127.
    run.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    if (run.started && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace quillon

#include "core/gnuplot.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon {

bool GnuplotQuoted(const std::string& name, std::string& quoted) {
    quoted.clear();
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return false;
    quoted = "'";
    for (char c : name) {
        if (c == '\'') quoted += '\'';
        quoted += c;
    }
    quoted += '\'';
    return true;
}

namespace {

void closeOnExec(int fd) { ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC); }

// In the child: stdin from /dev/null, then gnuplot. An exec that fails
// reports its errno through the pipe, which a successful exec closes.
[[noreturn]] void execGnuplot(const std::string& script, int reportFd) {
    const int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) {
        ::dup2(devnull, STDIN_FILENO);
        if (devnull != STDIN_FILENO) ::close(devnull);
    }
    char program[] = "gnuplot";
    char* argv[] = {program, const_cast<char*>(script.c_str()), nullptr};
    ::execvp(program, argv);
    const int error = errno;
    ssize_t ignored = ::write(reportFd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

}  // namespace

GnuplotRun RunGnuplot(const std::string& script) {
    GnuplotRun run;
    int report[2];
    if (::pipe(report) != 0) return run;
    closeOnExec(report[0]);
    closeOnExec(report[1]);
    std::fflush(nullptr);   // nothing buffered is written twice by the child
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return run;
    }
    if (child == 0) execGnuplot(script, report[1]);
    ::close(report[1]);
    int execError = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.started = got == 0;
    if (run.started && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace quillon

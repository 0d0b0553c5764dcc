// Runs a program and says what it used: "CPU-SECONDS PEAK-KB MINOR-FAULTS"
// on standard output, from wait4. The program takes this one's standard
// input; its output goes to /dev/null. A process keeps the peak memory of the
// one it was forked from, so a harness in Python forks this small program,
// whose children start from its own megabyte or two.
//
//   process_usage PROGRAM [ARG...]
// Exits with the program's status (127 when it could not be run).
#include <fcntl.h>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0) return 127;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid) return 127;
    std::printf("%.6f %ld %ld\n",
                use.ru_utime.tv_sec + use.ru_utime.tv_usec * 1e-6 + use.ru_stime.tv_sec + use.ru_stime.tv_usec * 1e-6,
                use.ru_maxrss, use.ru_minflt);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

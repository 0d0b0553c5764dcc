"""Times each line of a script inside one process: the CPU a program reading
its commands from standard input spends on each line, the first command
after a read beside its repeats.

The program is started with a pipe for its standard input and given one
line at a time; a line is done when the program has read it and waits in a
read of standard input again (/proc/PID/syscall). Its CPU is the time its
threads spent running meanwhile (/proc/PID/task/*/schedstat, nanoseconds).
Output goes to /dev/null. Each round is a fresh process; the medians of the
rounds are printed per line, with the load average. Linux only.

Examples:
  OrvelPATH=lib PATH=/nonexistent line_cpu.py SCRIPT -- build/quillon -s
  line_cpu.py SCRIPT -- /usr/bin/python3 -i     (Python statements, one a line)

Usage: line_cpu.py SCRIPT [--rounds N] -- PROGRAM [ARG...]"""
import argparse
import glob
import os
import statistics
import subprocess
import time

READ_OF_STDIN = "0 0x0 "  # /proc/PID/syscall: syscall 0 (read), first argument fd 0


def cpu_ns(pid):
    total = 0
    for path in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total


def bytes_read(pid):
    with open("/proc/%d/io" % pid) as f:
        return next(int(line.split()[1]) for line in f if line.startswith("rchar:"))


def waits_for_input(pid):
    with open("/proc/%d/syscall" % pid) as f:
        return f.read().startswith(READ_OF_STDIN)


def wait_until_idle(process, read_before, length):
    """Until the program has read the line given and waits for the next."""
    while process.poll() is None:
        try:
            if bytes_read(process.pid) >= read_before + length and waits_for_input(process.pid):
                return
        except OSError:
            return  # the program ended
        time.sleep(0.0002)


def one_round(lines, command, work):
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               cwd=work)
    times = []
    try:
        wait_until_idle(process, 0, 0)
        for line in lines:
            data = (line + "\n").encode()
            read_before, cpu_before = bytes_read(process.pid), cpu_ns(process.pid)
            process.stdin.write(data)
            process.stdin.flush()
            wait_until_idle(process, read_before, len(data))
            times.append((cpu_ns(process.pid) - cpu_before) / 1e6 if process.poll() is None else float("nan"))
    finally:
        process.stdin.close()
        process.wait()
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("script", help="the lines to give, one command a line")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("command", nargs="+", help="the program and its arguments (after --)")
    args = parser.parse_args()
    with open(args.script) as f:
        lines = [line.rstrip("\n") for line in f if line.strip()]
    work = os.getcwd()
    rounds = [one_round(lines, args.command, work) for _ in range(args.rounds)]
    for k, line in enumerate(lines):
        values = [r[k] for r in rounds]
        print("%9.2f ms  (%s)  %s" % (statistics.median(values), " ".join("%.2f" % v for v in values), line))
    print("median of %d rounds, load %.1f" % (args.rounds, os.getloadavg()[0]))


if __name__ == "__main__":
    main()

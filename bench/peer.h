// Runs a peer of a bench: a Python script of bench/ doing the same work on
// the same file, timed by itself. Returns what it printed (empty when it did
// not run). Arguments reach the shell single-quoted; a file name holding a
// quote is not handed to it at all.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

inline std::string RunPeer(const std::string& script, const std::vector<std::string>& args) {
    std::string command = "/usr/bin/python3 '" + std::string(QUILLON_BENCH_DIR) + "/" + script + "'";
    for (const std::string& a : args) {
        if (a.find('\'') != std::string::npos) return "";
        command += " '" + a + "'";
    }
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

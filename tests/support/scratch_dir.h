// Temporary directories of the tests, removed when their owner goes, so
// that test runs leave nothing behind in /tmp. QUILLON_KEEP_TEST_DIRS=1 in
// the environment keeps them for inspection.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <list>
#include <string>

namespace quillon_test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix) {
        std::string tmpl = "/tmp/quillon-" + prefix + "-XXXXXX";
        if (::mkdtemp(&tmpl[0])) path_ = tmpl;
    }
    ~TempDir() {
        if (path_.empty() || std::getenv("QUILLON_KEEP_TEST_DIRS")) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A temporary directory that lives until the test program ends.
inline const std::string& DirUntilExit(const std::string& prefix) {
    static std::list<TempDir> dirs;
    return dirs.emplace_back(prefix).path();
}

// A fresh temporary directory made the working directory for one test; the
// old working directory comes back and the directory is removed afterwards.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix) : dir_(prefix), old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.path());
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::current_path(old_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::filesystem::path old_;
};

}  // namespace quillon_test

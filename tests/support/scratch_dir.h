// A fresh temporary directory made the working directory for one test; the
// old working directory comes back and the directory is removed afterwards.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

namespace quillon_test {

class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix) {
        std::string tmpl = "/tmp/quillon-" + prefix + "-XXXXXX";
        path_ = ::mkdtemp(&tmpl[0]);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::current_path(old_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path old_;
};

}  // namespace quillon_test

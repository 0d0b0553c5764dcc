// Gives in-process tests a keyboard: standard input reads the text given
// until the object goes away.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/fileio.h"

namespace quillon_test {

class Keyboard {
public:
    explicit Keyboard(const std::string& text) {
        std::FILE* f = std::tmpfile();
        std::fputs(text.c_str(), f);
        std::rewind(f);
        saved_ = ::dup(0);
        ::dup2(::fileno(f), 0);
        std::fclose(f);
        std::clearerr(stdin);
    }
    ~Keyboard() {
        while (std::fgetc(stdin) != EOF) {
        }
        ::dup2(saved_, 0);
        ::close(saved_);
        std::clearerr(stdin);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

private:
    int saved_ = -1;
};

}  // namespace quillon_test

// What a writer writes into a stream, as text, for the writer tests; what
// it prints on the terminal meanwhile is dropped.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace quillon_test {

inline std::string WrittenText(const std::function<void(std::FILE*)>& write) {
    std::FILE* f = std::tmpfile();
    testing::internal::CaptureStdout();
    write(f);
    testing::internal::GetCapturedStdout();
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

}  // namespace quillon_test

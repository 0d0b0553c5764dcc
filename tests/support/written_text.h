// What a writer writes into a stream, as text, for the writer tests; what
// it prints on the terminal meanwhile is dropped.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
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

// A NEF or NMR-STAR text without the lines of the moment it was written
// (its creation date and the uuid made of it), which two writes of the same
// data may differ in.
inline std::string WithoutMoment(const std::string& text) {
    std::istringstream lines(text);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find("creation_date") == std::string::npos && line.find(".uuid") == std::string::npos)
            kept += line + "\n";
    return kept;
}

}  // namespace quillon_test

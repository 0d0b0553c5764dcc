// Helpers of the restraint reader tests: a sequence set up in memory (no
// coordinates) and reading a file or a text through a reader.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/library.h"
#include "model/records.h"
#include "support/lib_fixture.h"
#include "model/state.h"
#include "restraints/xplor_reader.h"
#include "support/e2e.h"

namespace quillon_test {

// Gives slot 0 the residues names[i] numbered first+i in each chain, as a
// sequence read without coordinates.
inline void SetSequence(const std::vector<std::string>& names, int first, const std::string& chains = "A") {
    using namespace quillon;
    if (MODELS.empty()) MODELS.resize(2);
    ModelRecord& m = MODELS[0];
    int n = static_cast<int>(names.size() * chains.size());
    m.DIH.assign(n + 2, DihedralRecord());
    int k = 0;
    for (char c : chains)
        for (size_t i = 0; i < names.size(); ++i) {
            DihedralRecord& r = m.DIH[++k];
            r.present = true;
            r.resOrder = k;
            r.resNum = r.resNumRead = first + static_cast<int>(i);
            r.resName = names[i];
            char chain[2] = {c, '\0'};
            r.chain = chain;
            r.chainNumber = static_cast<uint16_t>(chains.find(c) + 1);
            *SequenceSlot(k) = names[i];
        }
    m.nres = n;
    numero_de_residuos = n;
    HaveSequence = 1;
}

// Tests of the restraint readers: a fresh state, the shipped atom-name
// library and the sequence given, residues 1 on of chain A.
class SequenceInMemoryTest : public ::testing::Test {
protected:
    explicit SequenceInMemoryTest(std::vector<std::string> residues) : residues_(std::move(residues)) {}
    void SetUp() override {
        quillon::ResetAllStateForTests();
        LoadShippedAtomLibrary();
        SetSequence(residues_, 1);
    }
    void TearDown() override { quillon::ClearLibrariesForTests(); }

private:
    std::vector<std::string> residues_;
};

// Reads a file of tests/data through the reader; returns its result.
inline int ReadXplorFile(const std::string& name) {
    std::FILE* f = std::fopen(DataFile(name).c_str(), "r");
    if (!f) return -1;
    int n = quillon::read_constraints_xplor(f);
    std::fclose(f);
    return n;
}

// Reads a text through a reader; what it printed goes to `printed` when
// one is given.
inline int ReadThrough(const std::function<int(std::FILE*)>& reader, const std::string& text,
                       std::string* printed = nullptr) {
    std::FILE* f = std::tmpfile();
    std::fputs(text.c_str(), f);
    std::rewind(f);
    if (printed) testing::internal::CaptureStdout();
    const int n = reader(f);
    if (printed) *printed = testing::internal::GetCapturedStdout();
    std::fclose(f);
    return n;
}

// Reads a restraint text through the reader.
inline int ReadXplorText(const std::string& text) { return ReadThrough(quillon::read_constraints_xplor, text); }

}  // namespace quillon_test

// NEF texts read through the reader in memory, for the reader and row
// interpreter tests: a fresh state with the shipped libraries, and small
// frames to compose a file from.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/library.h"
#include "model/state.h"
#include "star/nef_reader.h"
#include "support/lib_fixture.h"

namespace quillon_test {

class NefTest : public LoadedLibrariesTest {
protected:
    // A name of its own for each text read, as each is written to a file of
    // its own: only a file read again replaces the shifts it gave.
    std::string newTextName(const char* extension) { return "text" + std::to_string(++textsRead_) + extension; }

    // Reads the text as a NEF file; what the reader printed stays in out.
    void read(const std::string& text, const char* what = "all", const char* convention = "cns") {
        std::FILE* f = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
        testing::internal::CaptureStdout();
        quillon::scanNef(f, what, convention, newTextName(".nef"));
        out = testing::internal::GetCapturedStdout();
        std::fclose(f);
    }

    bool said(const std::string& text) const { return out.find(text) != std::string::npos; }

    std::string out;

private:
    int textsRead_ = 0;
};

// A molecular-system frame of one chain A: residues first.. named by names.
inline std::string SequenceFrame(const std::vector<std::string>& names, int first = 1) {
    std::string s = "save_nef_molecular_system\n"
                    "   _nef_molecular_system.sf_category   nef_molecular_system\n"
                    "   _nef_molecular_system.sf_framecode  nef_molecular_system\n"
                    "   loop_\n"
                    "      _nef_sequence.index\n      _nef_sequence.chain_code\n      _nef_sequence.sequence_code\n"
                    "      _nef_sequence.residue_name\n      _nef_sequence.linking\n";
    for (size_t i = 0; i < names.size(); ++i) {
        const char* linking = i == 0 ? "start" : i + 1 == names.size() ? "end" : "middle";
        s += "      " + std::to_string(i + 1) + " A " + std::to_string(first + static_cast<int>(i)) + " " + names[i] +
             " " + linking + "\n";
    }
    return s + "   stop_\nsave_\n";
}

// A restraint frame of a kind (distance, dihedral, rdc) named name, with
// its loop's item names and rows as given.
inline std::string RestraintFrame(const std::string& kind, const std::string& name,
                                  const std::vector<std::string>& items, const std::vector<std::string>& rows) {
    const std::string list = "nef_" + kind + "_restraint_list";
    std::string s = "save_" + list + "_" + name + "\n   _" + list + ".sf_category " + list + "\n   _" + list +
                    ".sf_framecode " + list + "_" + name + "\n   _" + list + ".potential_type undefined\n   loop_\n";
    for (const std::string& item : items) s += "      _nef_" + kind + "_restraint." + item + "\n";
    for (const std::string& row : rows) s += "      " + row + "\n";
    return s + "   stop_\nsave_\n";
}

}  // namespace quillon_test

// Small PDB texts for the reader tests, and a way to answer prompts.
#pragma once
#include <cstdio>
#include <string>

namespace quillon_test {

// One ATOM (or HETATM) line. `name` is columns 13-16 as they should appear,
// `tail` columns 73 on (segment id and more); occupancy 1, B factor 0.
std::string AtomLine(int serial, const char* name, const char* res, char chain, int resNum, double x, double y,
                     double z, const char* tail = "", const char* record = "ATOM", char altLoc = ' ');

// Loads the shipped PDBKeywords library into the keyword table.
void LoadPdbKeywordsForTests();

// Standard input reads `answers` while the object lives.
class StdinFrom {
public:
    explicit StdinFrom(const std::string& answers);
    ~StdinFrom();
    StdinFrom(const StdinFrom&) = delete;
    StdinFrom& operator=(const StdinFrom&) = delete;

private:
    int saved_ = -1;
};

}  // namespace quillon_test

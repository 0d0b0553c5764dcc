// Builds small models in memory the way the coordinate readers leave them,
// and reads the ATOM/HETATM lines of one PDB model for tests that need real
// coordinates before a reader is involved.
#pragma once
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "coords/model_builder.h"
#include "model/records.h"
#include "model/state.h"

namespace quillon_test {

struct AtomLine {
    std::string record;  // "ATOM" or "HETATM"
    std::string name;    // five columns, as the reader stores them (" HB2 ", "1HD2 ")
    std::string res;
    std::string chain;
    int resNum;
    float x = 0, y = 0, z = 0;
    char insertion = ' ';  // the residue's insertion code, a blank for none
};

// An atom of a residue given by its name (five columns) and place.
struct AtomAt {
    const char* name;
    float x, y, z;
};

// The ATOM lines of residue `resNum` of chain A, its atoms in the order
// given.
inline std::vector<AtomLine> ResidueAtoms(const char* res, int resNum, std::initializer_list<AtomAt> atoms) {
    std::vector<AtomLine> lines;
    for (const AtomAt& a : atoms) lines.push_back({"ATOM", a.name, res, "A", resNum, a.x, a.y, a.z});
    return lines;
}

// The atom lines of `first` followed by those of `next`.
inline std::vector<AtomLine> operator+(std::vector<AtomLine> first, const std::vector<AtomLine>& next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
}

// Fills model slot `slot` from the atom lines through the readers' model
// builder: atoms, residues (a new residue at each change of residue number or
// chain), order indices, chains and the three coordinate sets. Grows MODELS
// and total_models to hold the slot.
inline void BuildModel(int slot, const std::vector<AtomLine>& atoms) {
    using namespace quillon;
    if (slot > total_models) {
        total_models = slot;
        AverageModel = slot + 1;
    }
    ModelBuilder builder;
    builder.begin(slot, static_cast<int>(atoms.size()));
    builder.model().modelNumber = slot;
    for (const AtomLine& in : atoms) {
        builder.newAtom();
        PDBRecord& a = builder.atom();
        a.recordName = in.record;
        a.atomName = in.name;
        a.atomNameRead = in.name;
        a.resName = in.res;
        a.chain = in.chain;
        a.resNum = a.resNumRead = in.resNum;
        a.insertion = in.insertion;
        SetAtomCoordinates(a, in.x, in.y, in.z);
        builder.placeAtom();
        builder.keepAtom();
    }
    builder.end();
}

// The ATOM/HETATM lines of the first model of a PDB file. Atom names follow
// the reader's column rule: a name that starts with a letter in column 13
// (other than Z) moves one column to the right.
inline std::vector<AtomLine> ReadFirstPdbModel(const std::string& path) {
    std::vector<AtomLine> atoms;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "ENDMDL") == 0) break;
        const bool atom = line.compare(0, 4, "ATOM") == 0, het = line.compare(0, 6, "HETATM") == 0;
        if (!atom && !het) continue;
        line.resize(80, ' ');
        AtomLine a;
        a.record = atom ? "ATOM" : "HETATM";
        std::string name = line.substr(12, 5);
        if (name[0] != ' ' && !std::isdigit(static_cast<unsigned char>(name[0])) && name[0] != 'Z' && name[2] != '\'' &&
            name[3] != '\'')
            name = " " + name.substr(0, 4);
        a.name = name;
        a.res = line.substr(17, 3);
        a.chain = line.substr(21, 1);
        a.resNum = std::stoi(line.substr(22, 4));
        a.x = std::stof(line.substr(30, 8));
        a.y = std::stof(line.substr(38, 8));
        a.z = std::stof(line.substr(46, 8));
        atoms.push_back(a);
    }
    return atoms;
}

// The atoms with the 1/2 labels of the rings of residue `res` exchanged
// (CD, CE and their protons): the same ring seen from its other half.
inline std::vector<AtomLine> ExchangeRingLabels(std::vector<AtomLine> atoms, const std::string& res) {
    for (AtomLine& a : atoms) {
        if (a.res != res) continue;
        for (const char* pair : {"CD", "HD", "CE", "HE"}) {
            const std::string one = std::string(" ") + pair + "1 ", two = std::string(" ") + pair + "2 ";
            if (a.name == one) a.name = two;
            else if (a.name == two)
                a.name = one;
        }
    }
    return atoms;
}

// The atom names of a model, five columns each.
inline std::vector<std::string> AtomNames(int slot) {
    std::vector<std::string> names;
    const quillon::ModelRecord& m = quillon::MODELS[slot];
    for (int i = 1; i <= m.natoms; ++i) names.push_back(m.PDB[i].atomName.str());
    return names;
}

// Model 1 as n selected CA atoms (ALA 1..n), 1 A apart along x.
inline void BuildSelectedAtoms(int n) {
    std::vector<AtomLine> atoms;
    for (int i = 0; i < n; ++i) atoms.push_back({"ATOM", " CA  ", "ALA", "A", i + 1, 1.0f * i, 0, 0});
    BuildModel(1, atoms);
    for (int i = 1; i <= n; ++i) quillon::MODELS[1].PDB[i].selected = 1;
}

}  // namespace quillon_test

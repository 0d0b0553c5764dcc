// Builds small models in memory for unit tests: atoms are appended in the
// order given; residues are numbered in order of first appearance.
#pragma once
#include <string>

#include "core/atom_index.h"
#include "core/state.h"

namespace quillon_test {

struct TestAtom {
    std::string chain;
    int resNum;
    std::string resName;
    std::string name;          // five columns, e.g. " CA  ", "2HB  "
    float x = 0, y = 0, z = 0;
};

// Appends an atom to model slot `model` (created when needed) and keeps its
// residue table, residue order indices and chain numbers up to date.
inline int AddAtom(int model, const TestAtom& t) {
    using namespace quillon;
    if (MODELS.size() <= static_cast<size_t>(model) + 1) MODELS.resize(model + 2);
    ModelRecord& m = MODELS[model];
    m.present = true;
    if (m.PDB.size() < static_cast<size_t>(m.natoms) + 2) m.PDB.resize(m.natoms + 2);
    int order = 0;
    for (int r = 1; r <= m.nres; ++r)
        if (m.DIH[r].resNum == t.resNum && m.DIH[r].chain == t.chain.c_str()) order = r;
    if (order == 0) {
        order = ++m.nres;
        if (m.DIH.size() < static_cast<size_t>(m.nres) + 2) m.DIH.resize(m.nres + 2);
        DihedralRecord& res = m.DIH[order];
        InitDihedrals(res);
        res.present = true;
        res.resOrder = order;
        res.resNum = res.resNumRead = t.resNum;
        res.resName = t.resName;
        res.chain = t.chain;
        if (m.nres == 1) m.firstResNum = t.resNum;
        m.lastResNum = t.resNum;
    }
    int chainNumber = 0;
    for (int c = 1; c <= m.nchains; ++c)
        if (m.chains[c].chain == t.chain.c_str()) chainNumber = c;
    if (chainNumber == 0) {
        chainNumber = ++m.nchains;
        m.chains[chainNumber].chain = t.chain;
    }
    m.DIH[order].chainNumber = static_cast<uint16_t>(chainNumber);
    PDBRecord& a = m.PDB[++m.natoms];
    InitPDBRecord(a);
    a.present = true;
    a.recordName = "ATOM  ";
    a.serial = m.natoms;
    a.chain = t.chain;
    a.chainNumber = static_cast<uint16_t>(chainNumber);
    a.resNum = a.resNumRead = t.resNum;
    a.resIndex = order;
    a.resName = t.resName;
    a.atomName = t.name;
    a.atomNameRead = t.name;
    a.xyz[0] = a.xyzRead[0] = a.xyzWork[0] = t.x;
    a.xyz[1] = a.xyzRead[1] = a.xyzWork[1] = t.y;
    a.xyz[2] = a.xyzRead[2] = a.xyzWork[2] = t.z;
    if (model > total_models && model != 0) total_models = model;
    ModelAtomsChanged(model);
    return m.natoms;
}

}  // namespace quillon_test

#include "model/pdb_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/failure.h"
#include "core/pdb_columns.h"
#include "core/text.h"
#include "model/models_held.h"
#include "model/residues.h"

namespace quillon {

namespace {

char chainChar(const FixedStr<2>& chain) { return chain[0] ? chain[0] : ' '; }

// A text left-aligned in `width` columns, cut at them.
void putLeft(char* to, int width, std::string_view text) {
    const size_t n = std::min(text.size(), static_cast<size_t>(width));
    std::memcpy(to, text.data(), n);
    std::memset(to + n, ' ', static_cast<size_t>(width) - n);
}

// A text right-aligned in `width` columns; false when it is wider.
bool putRight(char* to, int width, std::string_view text) {
    if (text.size() > static_cast<size_t>(width)) return false;
    const size_t pad = static_cast<size_t>(width) - text.size();
    std::memset(to, ' ', pad);
    std::memcpy(to + pad, text.data(), text.size());
    return true;
}

PdbField putOccupancyAndB(char* line, float occupancy, float bFactor) {
    if (!PutFixedColumns(line + 54, 6, 2, occupancy)) return PdbField::Occupancy;
    if (!PutFixedColumns(line + 60, 6, 2, bFactor)) return PdbField::BFactor;
    return PdbField::None;
}

}  // namespace

// The reader keeps a four-character name written from column 13 one column
// right (" H171"), five columns in all.
AtomName inNameColumns(AtomName n) {
    auto letter = [&n](int c) { return n[c] != ' ' && n[c] != '\0'; };
    if (n[0] == ' ' && letter(1) && letter(2) && letter(3) && letter(4)) {
        const char t[6] = {n[1], n[2], n[3], n[4], ' ', '\0'};
        n = t;
    }
    return n;
}

PrintedLabels LabelsHeld(const PDBRecord& a, bool nameAsRead) {
    PrintedLabels p;
    p.record = a.recordName.c_str();
    p.name = inNameColumns(nameAsRead ? a.atomNameRead : a.atomName);
    p.resName = a.resName;
    p.residue = ResidueKeyOf(a).inChain(chainChar(a.chain));
    return p;
}

bool PutResidueName(char* to, std::string_view resName) { return putRight(to, 3, resName); }

bool PutResidueNumber(char* to, int resNum) { return PutHybrid36(to, kResidueNumberColumns, resNum); }

bool PutResidueNumberAndCode(char* to, const ResidueKey& residue) {
    if (!PutResidueNumber(to, residue.resNum)) return false;
    to[4] = InsertionLetter(residue.insertion);
    return true;
}

bool PutResidueColumns(char* line, const ResidueKey& residue) {
    line[21] = residue.chainLetter();
    return PutResidueNumberAndCode(line + 22, residue);
}

bool PutCoordinates(char* line, const float xyz[3]) {
    for (int c = 0; c < 3; ++c)
        if (!PutFixedColumns(line + 30 + 8 * c, 8, 3, xyz[c])) return false;
    return true;
}

PdbField PutAtomRecord(char* line, const PrintedLabels& labels, long long serial, const PDBRecord& a) {
    putLeft(line, 6, labels.record.c_str());
    if (!PutHybrid36(line + 6, kSerialColumns, serial)) return PdbField::Serial;
    line[11] = ' ';
    putLeft(line + 12, 5, labels.name.c_str());
    if (!PutResidueName(line + 17, labels.resName.c_str())) return PdbField::ResName;
    line[20] = ' ';
    if (!PutResidueColumns(line, labels.residue)) return PdbField::ResNum;
    std::memset(line + 27, ' ', 3);
    if (!PutCoordinates(line, a.xyz)) return PdbField::Coordinates;
    if (const PdbField f = putOccupancyAndB(line, a.occupancy, a.bFactor); f != PdbField::None) return f;
    std::memset(line + 66, ' ', 6);
    putLeft(line + 72, 4, a.segId.c_str());
    putLeft(line + 76, 2, a.element.c_str());
    line[78] = ' ';
    line[kAtomRecordColumns] = '\n';
    return PdbField::None;
}

PdbField AppendTerRecord(std::string& out, long long serial, const PrintedLabels& labels) {
    char line[28];
    std::memcpy(line, "TER   ", 6);
    if (!PutHybrid36(line + 6, kSerialColumns, serial)) return PdbField::Serial;
    std::memset(line + 11, ' ', 6);
    if (!PutResidueName(line + 17, labels.resName.c_str())) return PdbField::ResName;
    line[20] = ' ';
    if (!PutResidueColumns(line, labels.residue)) return PdbField::ResNum;
    out.append(line, line[26] == ' ' ? 26 : 27);
    out += '\n';
    return PdbField::None;
}

PdbField CurrentAtomLine(const ModelRecord& model, size_t k, std::string& line) {
    const std::string_view held = model.atomLine[k];
    if (k < 1 || k > static_cast<size_t>(AtomsHeld(model))) {
        line.assign(held);
        return PdbField::None;
    }
    const PDBRecord& atom = model.PDB[k];
    if (held.empty()) {
        line.resize(kAtomRecordColumns + 1);
        const PdbField f = PutAtomRecord(&line[0], LabelsHeld(atom), static_cast<long long>(k), atom);
        line.resize(kAtomRecordColumns);
        return f;
    }
    line.assign(held);
    if (line.size() < 54) line.resize(54, ' ');
    char* text = &line[0];
    if (!PutResidueColumns(text, ResidueKeyOf(atom))) return PdbField::ResNum;
    if (!PutCoordinates(text, atom.xyz)) return PdbField::Coordinates;
    // The reader's lines hold the residue number again in columns 81-85.
    if (line.size() >= AtomLines::kPdbColumns && !PutHybrid36(text + 80, 5, atom.resNum)) return PdbField::ResNum;
    return PdbField::None;
}

std::string UnfitFieldText(PdbField field, const PrintedLabels& labels, long long serial, const PDBRecord& a) {
    const char* resName = labels.resName.c_str();
    switch (field) {
        case PdbField::Serial:
            return Formatted("atom serial %lld has no form in columns 7-11 of a PDB record (1 to 43770015)", serial);
        case PdbField::ResName:
            return Formatted("residue name %s has no form in columns 18-20 of a PDB record (3 characters)", resName);
        case PdbField::ResNum:
            return Formatted("residue number %d has no form in columns 23-26 of a PDB record (-999 to 1223055)",
                             labels.residue.resNum);
        case PdbField::Coordinates:
            return Formatted("coordinates (%g, %g, %g) have no form in columns 31-54 of a PDB record (8 columns each)",
                             static_cast<double>(a.xyz[0]), static_cast<double>(a.xyz[1]),
                             static_cast<double>(a.xyz[2]));
        case PdbField::Occupancy:
            return Formatted("occupancy %g has no form in columns 55-60 of a PDB record",
                             static_cast<double>(a.occupancy));
        case PdbField::BFactor:
            return Formatted("B factor %g has no form in columns 61-66 of a PDB record",
                             static_cast<double>(a.bFactor));
        case PdbField::None: break;
    }
    return {};
}

void SayUnfitField(const char* tag, int model, int atom, PdbField field, const PrintedLabels& labels, long long serial,
                   const PDBRecord& a) {
    const std::string name = Trimmed(labels.name.c_str());
    std::printf("  > %s ** %s, atom %d (%s %s %c %s): %s: the write fails\n", tag, ModelName(model).c_str(), atom,
                name.c_str(), labels.resName.c_str(), labels.residue.chainLetter(), labels.residue.numberText().c_str(),
                UnfitFieldText(field, labels, serial, a).c_str());
    MarkCommandFailed();
}

}  // namespace quillon

#include "coords/pdb_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <tuple>
#include <utility>
#include <vector>

#include "coords/labels.h"
#include "core/failure.h"
#include "core/pdb_columns.h"
#include "model/pdb_records.h"
#include "model/residues.h"
#include "model/models_held.h"
#include "model/state.h"
#include "model/steady_labels.h"
#include "core/text.h"

namespace quillon {

namespace {

// RasMol layout: model 1 is chain A, model 27 chain a, model 52 chain z.
// Position 0 ("-") is the remainder 0 of the model number modulo 64; the
// remainders 53 to 63, which have no letter of their own, start again at A.
const char kChainAlphabet[] = "-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kChainLetters = 52;

char rasmolChainLetter(int model) {
    int position = model % 64;
    if (position > kChainLetters) position -= kChainLetters;
    return kChainAlphabet[position];
}

// The atoms of a model grouped by residue (its index in the model's table:
// residues of one number in two chains, or told apart by insertion codes,
// are residues of their own) and, within it, by a rank (the first rule
// that takes an atom), each group in model order. A group's
// cursor moves past the atoms written and those left behind the window,
// which only moves forward, so a whole model costs steps in proportion to
// its atoms, however many one residue holds.
class RankedAtoms {
public:
    // rankOf(j) < 0 leaves atom j out.
    template <typename RankOf>
    void build(const ModelRecord& m, RankOf rankOf) {
        groups_.clear();
        firstGroup_.assign(static_cast<size_t>(ResiduesHeld(m)) + 1, kNoGroup);
        atoms_.clear();
        for (int j = 1; j <= m.natoms; ++j)
            if (int r = rankOf(j); r >= 0) atoms_.push_back({m.PDB[j].resIndex, r, j});
        std::sort(atoms_.begin(), atoms_.end());
        for (size_t k = 0; k < atoms_.size(); ++k) {
            const Entry& e = atoms_[k];
            if (groups_.empty() || atoms_[groups_.back().begin].residue != e.residue ||
                atoms_[groups_.back().begin].rank != e.rank) {
                if ((groups_.empty() || atoms_[groups_.back().begin].residue != e.residue) && held(e.residue))
                    firstGroup_[e.residue] = groups_.size();
                groups_.push_back({k, k, k});
            }
            groups_.back().end = k + 1;
        }
    }

    // The first unwritten atom of the lowest rank in fromRank..toRank of
    // that residue with an index within lo..hi; 0 when there is none.
    int first(const ModelRecord& m, int residue, int lo, int hi, int fromRank, int toRank) {
        if (!held(residue) || firstGroup_[residue] == kNoGroup) return 0;
        for (size_t g = firstGroup_[residue]; g < groups_.size(); ++g) {
            Group& group = groups_[g];
            const Entry& head = atoms_[group.begin];
            if (head.residue != residue || head.rank > toRank) break;
            if (head.rank < fromRank) continue;
            if (int j = front(m, group, lo); j > 0 && j <= hi) return j;
        }
        return 0;
    }

    // Every unwritten atom of the residue within lo..hi, in model order.
    template <typename Visit>
    void forEachIn(const ModelRecord& m, int residue, int lo, int hi, Visit visit) {
        if (!held(residue) || firstGroup_[residue] == kNoGroup) return;
        for (size_t g = firstGroup_[residue]; g < groups_.size() && atoms_[groups_[g].begin].residue == residue; ++g) {
            front(m, groups_[g], lo);
            for (size_t k = groups_[g].cursor; k < groups_[g].end && atoms_[k].atom <= hi; ++k)
                if (!m.PDB[atoms_[k].atom].written) visit(atoms_[k].atom);
        }
    }

private:
    static constexpr size_t kNoGroup = static_cast<size_t>(-1);
    struct Entry {
        int residue, rank, atom;
        bool operator<(const Entry& o) const {
            return std::tie(residue, rank, atom) < std::tie(o.residue, o.rank, o.atom);
        }
    };

    bool held(int residue) const { return residue >= 0 && static_cast<size_t>(residue) < firstGroup_.size(); }
    struct Group {
        size_t begin, end, cursor;
    };

    int front(const ModelRecord& m, Group& group, int lo) {
        while (group.cursor < group.end && (atoms_[group.cursor].atom < lo || m.PDB[atoms_[group.cursor].atom].written))
            ++group.cursor;
        return group.cursor < group.end ? atoms_[group.cursor].atom : 0;
    }

    std::vector<Entry> atoms_;
    std::vector<Group> groups_;
    std::vector<size_t> firstGroup_;  // by residue: its first group, kNoGroup for none
};

// The remarks of a model up to the one that holds "STOP".
void appendModelRemarks(std::string& text, const ModelRecord& model) {
    int n = 0;
    for (const std::string& r : model.remarks) {
        if (r.find("STOP") != std::string::npos || ++n > MAXREMARKMODRECS) break;
        text += r;
    }
}

// Writes one model. Its text is gathered and written at once; a field that
// has no form in its columns ends the write there (write() gives false),
// the atom and the field said.
class ModelWriter {
public:
    ModelWriter(std::FILE* out, int mode) : out_(out), rasmol_(mode == 6), slot_(key_model), m_(MODELS[key_model]) {}
    bool write();

private:
    void titleBlock();
    bool seqres();
    bool ssbond();
    const char* residueNameOf(const ResidueKey& residue) const;
    void modelRecord();
    void markExcluded();
    void rankAtoms();
    int takeAtomForSlot(int s, bool& asRead);
    void collectMetal(int j);
    bool writeAtom(int j, bool asRead);
    bool ter(const PrintedLabels& p, int j);
    bool metalRecords();
    bool refused(PdbField f, int j, const PrintedLabels& p, long long serial);
    bool modelShown() const { return !(SELECTED && !m_.selected); }
    PrintedLabels printed(int j, bool asRead) const;
    void flushText();

    std::FILE* out_;
    bool rasmol_;
    int slot_;
    ModelRecord& m_;
    std::string text_;
    char currentChain_ = ' ';
    std::vector<int> rank_;  // by atom: the first rule that takes it, -1 for none
    RankedAtoms byRule_, metals_, inOrder_;
    std::vector<int> metalAtoms_;
    PrintedLabels last_;
    int lastAtom_ = 0;
    bool wroteAny_ = false;
};

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

char nameChar(const AtomName& n, int col) { return col <= static_cast<int>(n.size()) ? n[col - 1] : ' '; }

bool isDigit1to(char c, char top) { return c >= '1' && c <= top; }

bool nucleicResidue(const PDBRecord& a) { return IsNucleic(a.resName.c_str()) != 0; }
bool zincResidue(const PDBRecord& a) { return a.resName.startsWith("ZN"); }

void ModelWriter::titleBlock() {
    const std::string name = upper(NoF_crd);
    const char* bar = "REMARK   Quillon --  ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n";
    if (flagall == 1) {
        text_ += bar;
        AppendFormatted(text_, "REMARK   Quillon --  PDB COORDINATES FOR %s, %d MODEL/S  %s  \n", name.c_str(),
                        total_models, name.c_str());
        text_ += bar;
    } else {
        text_ += "REMARK   Quillon --  \n";
        AppendFormatted(text_, "REMARK   Quillon --   PDB COORDINATES FOR %s, MODEL/S %d  %s  \n", name.c_str(),
                        key_model, name.c_str());
        text_ += "REMARK   Quillon --  \n";
    }
    temporalcount = 0;
}

// A residue name of more than three characters fails the write, named.
bool ModelWriter::seqres() {
    for (int k = 1; k <= m_.nchains && k <= MAXCHAINS; ++k) {
        const ChainRecord& c = m_.chains[k];
        const std::vector<int> residues = ResiduesOfChain(m_, k);
        const int count = static_cast<int>(residues.size());
        int serial = 1;
        AppendFormatted(text_, "SEQRES%4d %1s %4d  ", serial, c.chain.c_str(), count);
        for (int i = 0; i < count; ++i) {
            const DihedralRecord& d = m_.DIH[residues[i]];
            char name[3];
            if (!PutResidueName(name, d.resName.c_str())) {
                std::printf("  > WRITE_coords_pdb: ** %s, residue %s %s %s: residue name %s has no form in columns "
                            "18-20 of a PDB record (3 characters): the write fails\n",
                            ModelName(key_model).c_str(), d.resName.c_str(), c.chain.c_str(), d.numberText().c_str(),
                            d.resName.c_str());
                MarkCommandFailed();
                return false;
            }
            text_.append(name, 3) += ' ';
            if ((i + 1) % 13 == 0 && i + 1 < count)
                AppendFormatted(text_, "\nSEQRES%4d %1s %4d  ", ++serial, c.chain.c_str(), count);
        }
        text_ += '\n';
    }
    return true;
}

// The name of the model's residue a disulfide names (in any chain where it
// gives none). The sequence table is held by residue order, so the residues
// of the disulfide table are looked up in the model.
const char* ModelWriter::residueNameOf(const ResidueKey& residue) const {
    const int r = ResidueTakenBy(slot_, residue);
    return r > 0 ? m_.DIH[r].resName.c_str() : "";
}

// Each residue's number ends in column 21 or 35 and its insertion code
// stands after it (columns 22 and 36), the second left out when blank.
bool ModelWriter::ssbond() {
    for (int p = 1; p <= disulfide_bonds && p < static_cast<int>(infodisu.size()); ++p) {
        const DisulfidePair& pair = infodisu[p];
        char line[36];
        std::memset(line, ' ', sizeof line);
        std::memcpy(line, "SSBOND", 6);
        PutRightAligned(line + 6, 4, p);
        const struct {
            const ResidueKey& residue;
            int at;  // the column of the residue name, from 0
        } sides[] = {{pair.residue1, 11}, {pair.residue2, 25}};
        for (const auto& side : sides) {
            const char* name = residueNameOf(side.residue);
            if (!PutResidueName(line + side.at, name) || !PutResidueNumberAndCode(line + side.at + 6, side.residue)) {
                std::printf("  > WRITE_coords_pdb: ** SSBOND %d: residue %s %s has no form in the columns of a PDB "
                            "record (a name of 3 characters, a number from -999 to 1223055): the write fails\n",
                            p, name, side.residue.numberText().c_str());
                MarkCommandFailed();
                return false;
            }
        }
        text_ += '\n';
        text_.append(line, line[35] != ' ' ? 36 : 35);
    }
    text_ += '\n';
    return true;
}

void ModelWriter::modelRecord() {
    if (!modelShown()) return;
    // The model under its place (ModelName()); the remark of its energy gives
    // the number the model was read under, as the conformer of that energy.
    AppendFormatted(text_, "MODEL     %4d\n", m_.serial);
    if (WriteModelHeader) appendModelRemarks(text_, m_);
    if (m_.energy != kNoEnergy)
        AppendFormatted(text_, "REMARK MDL/CONF %5d  E:%11.3f Erst:%8.3f Ehb:%8.3f\n", NumberReadAs(key_model),
                        m_.energy, m_.energyRst, m_.energyHb);
}

void ModelWriter::markExcluded() {
    const int n = m_.natoms;
    for (int j = 1; j <= n; ++j) {
        PDBRecord& a = m_.PDB[j];
        a.written = m_.skipOnWrite ? 1 : 0;
        const char* nm = a.atomName.c_str();
        if (nm[0] == 'Q' || std::strncmp(nm, " Q", 2) == 0 || std::strncmp(nm, "LP", 2) == 0 ||
            std::strncmp(nm, " LP", 3) == 0)
            a.written = 1;
    }
    // Without the selected subset the subset tests start again from clear marks.
    if (!SELECTED)
        for (int j = 1; j <= n; ++j) m_.PDB[j].written = 0;
    for (int j = 1; j <= n; ++j) {
        PDBRecord& a = m_.PDB[j];
        if (BACKBONE && strcasecmp(a.atomClass.c_str(), "backbone") != 0) a.written = 1;
        if (HEAVY && strncasecmp(a.atomType.c_str(), "heavy", 3) != 0) a.written = 1;
        if (SELECTED && !a.selected) a.written = 1;
    }
}

using NameTest = bool (*)(const AtomName&);

// Heavy-atom name tests, in the order residues are written.
const NameTest kHeavyTests[] = {
    [](const AtomName& n) { return nameChar(n, 3) == 'A'; },
    [](const AtomName& n) { return isDigit1to(nameChar(n, 3), '4'); },
    [](const AtomName& n) { return nameChar(n, 3) == 'B'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'G' && nameChar(n, 4) == '1'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'G' && nameChar(n, 4) == '2'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'G'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'D'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'E'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'Z'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'H'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'X'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'T'; },
};

bool first3(const AtomName& n, const char* three) { return std::strncmp(n.c_str(), three, 3) == 0; }
bool cols34(const AtomName& n, char a, char b) { return nameChar(n, 3) == a && nameChar(n, 4) == b; }

// Hydrogen name tests, in the order residues are written.
const NameTest kHydrogenTests[] = {
    [](const AtomName& n) { return first3(n, "1HT") || first3(n, "2HT") || first3(n, "3HT"); },
    [](const AtomName& n) {
        return std::strncmp(n.c_str(), " HT1", 4) == 0 || std::strncmp(n.c_str(), " HT2", 4) == 0 ||
               std::strncmp(n.c_str(), " HT3", 4) == 0;
    },
    [](const AtomName& n) { return isDigit1to(nameChar(n, 1), '3') && nameChar(n, 2) == 'H' && nameChar(n, 3) == ' '; },
    [](const AtomName& n) { return first3(n, " H "); },
    [](const AtomName& n) { return std::strncmp(n.c_str(), " HN ", 4) == 0; },
    [](const AtomName& n) { return nameChar(n, 3) == 'A'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'B'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'C'; },
    [](const AtomName& n) { return first3(n, "HG1"); },
    [](const AtomName& n) { return first3(n, "HG2"); },
    [](const AtomName& n) { return first3(n, "HG3"); },
    [](const AtomName& n) { return cols34(n, 'G', '1'); },
    [](const AtomName& n) { return cols34(n, 'G', '2'); },
    [](const AtomName& n) { return nameChar(n, 3) == 'G'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'D'; },
    [](const AtomName& n) { return first3(n, "HD1"); },
    [](const AtomName& n) { return first3(n, "HD2"); },
    [](const AtomName& n) { return first3(n, "HD3"); },
    [](const AtomName& n) { return cols34(n, 'E', '1'); },
    [](const AtomName& n) { return cols34(n, 'E', '2'); },
    [](const AtomName& n) { return first3(n, "HE1"); },
    [](const AtomName& n) { return first3(n, "HE2"); },
    [](const AtomName& n) { return first3(n, "HE3"); },
    [](const AtomName& n) { return nameChar(n, 3) == 'E'; },
    [](const AtomName& n) { return nameChar(n, 3) == 'Z'; },
    [](const AtomName& n) { return first3(n, "HH1"); },
    [](const AtomName& n) { return first3(n, "HH2"); },
    [](const AtomName& n) { return first3(n, "HH3"); },
    [](const AtomName& n) { return nameChar(n, 3) == 'H'; },
    [](const AtomName& n) { return first3(n, " H1"); },
    [](const AtomName& n) { return first3(n, " H2"); },
};

// A metal atom goes after the closing TER as a HETATM line (metalRecords()).
// The list grows with the metals of the model; none is dropped.
void ModelWriter::collectMetal(int j) {
    m_.PDB[j].written = 1;
    metalAtoms_.push_back(j);
}

// The rules that take an atom for a slot, in the order they are tried: the
// residue kinds written as read, the backbone, the heavy atoms by name, then
// (after the metals are set aside) the hydrogens by name and last any other
// atom, as read: an atom of a residue outside the library (HXT of IAS) is
// written with its residue like any other.
enum RuleRank {
    RANK_NUCLEIC = 0,
    RANK_ZINC = 1,
    RANK_BACKBONE = 2,
    RANK_HEAVY = 3,
    RANK_HYDROGEN = RANK_HEAVY + static_cast<int>(sizeof kHeavyTests / sizeof *kHeavyTests),
    RANK_OTHER = RANK_HYDROGEN + static_cast<int>(sizeof kHydrogenTests / sizeof *kHydrogenTests),
};

int ruleRank(const PDBRecord& a) {
    if (nucleicResidue(a)) return RANK_NUCLEIC;
    if (zincResidue(a)) return RANK_ZINC;
    if (a.atomClass.startsWith("bac") || std::strncmp(a.atomName.c_str(), " O  ", 4) == 0) return RANK_BACKBONE;
    int rank = RANK_HEAVY;
    if (a.atomType.startsWith("heavy"))
        for (NameTest test : kHeavyTests) {
            if (test(a.atomName)) return rank;
            ++rank;
        }
    rank = RANK_HYDROGEN;
    if (a.atomType.startsWith("hydro"))
        for (NameTest test : kHydrogenTests) {
            if (test(a.atomName)) return rank;
            ++rank;
        }
    return RANK_OTHER;
}

void ModelWriter::rankAtoms() {
    rank_.assign(m_.natoms + 1, -1);
    for (int j = 1; j <= m_.natoms; ++j) rank_[j] = ruleRank(m_.PDB[j]);
    byRule_.build(m_, [this](int j) { return rank_[j]; });
    metals_.build(m_, [this](int j) { return m_.PDB[j].atomType.startsWith("metal") ? 0 : -1; });
    inOrder_.build(m_, [](int) { return 0; });
}

// Picks the atom written at slot s; 0 when no rule yields one. The search
// stays inside a window of the slot: at most 29 atoms before it and the
// atom count of its residue after it, among the unwritten atoms with the
// slot's residue number. The lowest rule that one of them meets takes its
// first atom.
int ModelWriter::takeAtomForSlot(int s, bool& asRead) {
    const PDBRecord& self = m_.PDB[s];
    asRead = false;
    if (self.recordName == "HETATM" && !self.written) return s;

    const int resIndex = self.resIndex;
    int width = (resIndex > 0 && resIndex < static_cast<int>(m_.DIH.size())) ? m_.DIH[resIndex].natoms : 0;
    const int lo = std::max(1, s - 29), hi = std::min(m_.natoms, s + width);
    if (Supramol) {
        asRead = true;
        return inOrder_.first(m_, resIndex, lo, hi, 0, 0);
    }
    if (int j = byRule_.first(m_, resIndex, lo, hi, RANK_NUCLEIC, RANK_HYDROGEN - 1)) {
        asRead = rank_[j] <= RANK_ZINC;
        return j;
    }
    metals_.forEachIn(m_, resIndex, lo, hi, [this](int j) { collectMetal(j); });
    if (int j = byRule_.first(m_, resIndex, lo, hi, RANK_HYDROGEN, RANK_OTHER)) {
        asRead = rank_[j] == RANK_OTHER;
        return j;
    }
    return 0;
}

PrintedLabels ModelWriter::printed(int j, bool asRead) const {
    const PDBRecord& a = m_.PDB[j];
    PrintedLabels p = LabelsHeld(a, asRead);
    if (rasmol_ && !(a.chain == " ")) p.residue = p.residue.inChain(rasmolChainLetter(key_model));
    return p;
}

bool ModelWriter::refused(PdbField f, int j, const PrintedLabels& p, long long serial) {
    if (f == PdbField::None) return false;
    SayUnfitField("WRITE_coords_pdb:", key_model, j, f, p, serial, m_.PDB[j]);
    return true;
}

// The TER line after the residue of atom j, its insertion code in column
// 27 where it has one.
bool ModelWriter::ter(const PrintedLabels& p, int j) {
    return !refused(AppendTerRecord(text_, temporalcount, p), j, p, temporalcount);
}

// A chain change writes a TER naming the atom before in the model's list;
// before the first atom of the list the TER names that atom itself.
bool ModelWriter::writeAtom(int j, bool asRead) {
    PDBRecord& a = m_.PDB[j];
    a.written = 1;
    ++temporalcount;
    const PrintedLabels p = printed(j, asRead);
    if (p.residue.chainLetter() != currentChain_) {
        currentChain_ = p.residue.chainLetter();
        const int prev = std::max(1, j - 1);
        if (!ter(printed(prev, false), prev)) return false;
        ++temporalcount;
    }
    const size_t at = text_.size();
    text_.resize(at + kAtomRecordColumns + 1);
    if (refused(PutAtomRecord(&text_[at], p, temporalcount, a), j, p, temporalcount)) return false;
    last_ = p;
    lastAtom_ = j;
    wroteAny_ = true;
    return true;
}

// The metals set aside, each a HETATM line named after its element
// (characters 2-4 of its atom name), its residue number moved by 200.
bool ModelWriter::metalRecords() {
    for (int j : metalAtoms_) {
        const PDBRecord& a = m_.PDB[j];
        PrintedLabels p = LabelsHeld(a);
        p.record = "HETATM";
        p.name = a.atomName;
        const char resName[4] = {nameChar(a.atomName, 2), nameChar(a.atomName, 3), nameChar(a.atomName, 4), '\0'};
        p.resName = resName;
        p.residue.resNum += 200;
        const size_t at = text_.size();
        text_.resize(at + kAtomRecordColumns + 1);
        const long long serial = ++temporalcount;
        if (refused(PutAtomRecord(&text_[at], p, serial, a), j, p, serial)) return false;
        // The three characters as they stand in the name ("ZN "), left-aligned.
        std::memcpy(&text_[at + 17], resName, 3);
    }
    return true;
}

void ModelWriter::flushText() {
    std::fwrite(text_.data(), 1, text_.size(), out_);
    text_.clear();
}

bool ModelWriter::write() {
    if (m_.natoms <= 0) {
        std::printf("  > WRITE_coords_pdb: ** No molecule read ** ");
        return true;
    }
    text_.reserve(static_cast<size_t>(m_.natoms + m_.nchains + 8) * (kAtomRecordColumns + 1));
    if (flagall != 1 || key_model < 2) {
        titleBlock();
        if (WriteSequence && !seqres()) return false;
        if (WriteSSinfo && disulfide_bonds > 0 && flagall == 0 && !ssbond()) return false;
    }
    if (!rasmol_) modelRecord();
    markExcluded();
    rankAtoms();
    currentChain_ = LabelsHeld(m_.PDB[1]).residue.chainLetter();
    for (int s = 1; s <= m_.natoms; ++s) {
        bool asRead = false;
        int j = takeAtomForSlot(s, asRead);
        if (j > 0) {
            if (!writeAtom(j, asRead)) return false;
        } else if (!m_.PDB[s].written) {
            const PDBRecord& a = m_.PDB[s];
            flushText();  // the warning after the lines before it
            std::fprintf(stderr,
                         "  > WRITE_coords_pdb: *WARNING* something went wrong with Model %3d atom %4d %s %4s %4d\n",
                         key_model, a.serial, a.atomName.c_str(), a.resName.c_str(), a.resNum);
            MarkCommandFailed();  // an atom held and not written: the file is not the model
        }
    }
    if (modelShown() && wroteAny_) {
        ++temporalcount;
        if (!ter(last_, lastAtom_)) return false;
    }
    if (!metalRecords()) return false;
    if (!rasmol_ && modelShown()) text_ += "ENDMDL\n";
    flushText();
    std::fflush(out_);
    return true;
}

}  // namespace

bool write_coords_pdb(std::FILE* out, int mode) {
    if (key_model < 0 || key_model >= static_cast<int>(MODELS.size())) return true;
    return ModelWriter(out, mode).write();
}

// HeaderPdb holds the header lines from its first element on, ended by "STOP".
void DumpHeader(std::FILE* out) {
    if (!WriteHeader) return;
    const size_t lines = std::min(HeaderPdb.size(), static_cast<size_t>(MAXREMARKRECS - 1));
    for (size_t i = 0; i < lines; ++i) {
        if (HeaderPdb[i].compare(0, 4, "STOP") == 0) break;
        std::fputs(HeaderPdb[i].c_str(), out);
    }
}

void DumpModelHeader(std::FILE* out, const ModelRecord& model) {
    std::string text;
    appendModelRemarks(text, model);
    std::fputs(text.c_str(), out);
}

bool ModelHoldsAxes(int model) {
    return model >= 0 && model < static_cast<int>(MODELS.size()) && MODELS[model].naxes > 0;
}

// The axes print under the names of the convention asked for; the names
// stored in the model stay as they are.
void WriteRDCaxis(int model, const char* format, std::FILE* out) {
    if (model < 0 || model >= static_cast<int>(MODELS.size())) return;
    const bool xplor = StartsWithNoCase(format, "xp") || StartsWithNoCase(format, "cn");
    const bool cyana = StartsWithNoCase(format, "cy");
    if (!xplor && !cyana) {
        std::printf("  > WriteRDCaxis(): ** naming `%s' unknown, use xpl, cns or cya **\n", format);
        return;
    }
    const ModelRecord& m = MODELS[model];
    // Names by point: origin, X end, Y end, Z end.
    const char* const xplorNames[4] = {" OO ", " X  ", " Y  ", " Z  "};
    const char* const cyanaNames[4] = {" AO ", " AX ", " AY ", " AZ "};
    const char* const* names = xplor ? xplorNames : cyanaNames;
    const char* res = xplor ? "ANI" : "ORI";
    // Each point as an atom record through columns 66 (its B factor).
    PDBRecord point;
    point.occupancy = 1.0f;
    PrintedLabels labels;
    labels.record = "ATOM  ";
    labels.resName = res;
    int serial = 9899;
    std::string text;
    char line[kAtomRecordColumns + 1];
    for (int j = 1; j <= m.naxes && j < MAXAXES; ++j) {
        const RdcAxis& ax = m.axes[j];
        labels.residue.resNum = 899 + j;
        for (int k : {1, 2, 3, 0}) {
            labels.name = names[k];
            std::copy(ax.points[k], ax.points[k] + 3, point.xyz);
            if (const PdbField f = PutAtomRecord(line, labels, ++serial, point); f != PdbField::None) {
                std::printf("  > WriteRDCaxis(): ** axis %d of %s: %s: the write fails\n", j, ModelName(model).c_str(),
                            UnfitFieldText(f, labels, serial, point).c_str());
                MarkCommandFailed();
                return;
            }
            text.append(line, 66) += '\n';
        }
        text += "END\n";
    }
    std::fputs(text.c_str(), out);
}

// ------------------------------------------------- whole coordinate files ---

namespace {

// The models to write: every one that holds atoms and is not skipped when
// flagall is 1, else the current one. False at the first model whose write
// fails, with nothing more written.
template <typename WriteOne>
bool forEachModel(bool skipMarked, WriteOne writeOne) {
    if (flagall != 1) return writeOne();
    for (int i : ModelsWithAtoms()) {
        if (skipMarked && MODELS[i].skipOnWrite) continue;
        key_model = i;
        if (!writeOne()) return false;
    }
    return true;
}

}  // namespace

void WritePdbModels(std::FILE* out) {
    temporalcount = 0;
    DumpHeader(out);
    if (flagall == 1) {
        const bool whole = forEachModel(true, [out] {
            temporalcount = 0;
            std::fflush(stdout);
            return write_coords_pdb(out, 7);
        });
        std::printf("\n");
        if (!whole) return;
    } else if (!write_coords_pdb(out, 0)) {
        return;
    }
    std::fprintf(out, "MASTER\n");
    std::fprintf(out, "END\n");
}

namespace {

// The labels of a model that the label check for writing renames: the
// CONGEN names are the file's, not the model's, which keeps its own for
// every later command and write.
class LabelsKept {
public:
    explicit LabelsKept(ModelRecord& m) : m_(m), firstResNum_(m.firstResNum) {
        names_.reserve(m.PDB.size());
        for (const PDBRecord& a : m.PDB) names_.emplace_back(a.atomName, a.atomNameRead);
    }
    ~LabelsKept() {
        for (size_t i = 0; i < names_.size() && i < m_.PDB.size(); ++i)
            std::tie(m_.PDB[i].atomName, m_.PDB[i].atomNameRead) = names_[i];
        m_.firstResNum = firstResNum_;
        LabelsChanged(static_cast<int>(&m_ - MODELS.data()));
    }
    LabelsKept(const LabelsKept&) = delete;
    LabelsKept& operator=(const LabelsKept&) = delete;

private:
    ModelRecord& m_;
    int firstResNum_;
    std::vector<std::pair<AtomName, AtomName>> names_;
};

}  // namespace

void WriteCongenModels(std::FILE* out) {
    forEachModel(false, [out] {
        const LabelsKept kept(MODELS[key_model]);
        check_label_pdb(LABELS_WRITE);
        return write_coords_pdb(out, 0);
    });
}

void WriteRasMolModels(std::FILE* out) {
    temporalcount = 0;
    if (forEachModel(true, [out] { return write_coords_pdb(out, 6); })) std::fprintf(out, "ENDMDL\n");
}

}  // namespace quillon

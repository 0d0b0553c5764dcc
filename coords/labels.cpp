#include "coords/labels.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/failure.h"
#include "core/prompts.h"
#include "model/residues.h"
#include "model/models_held.h"
#include "model/state.h"
#include "model/steady_labels.h"
#include "model/name_words.h"
#include "core/words.h"

namespace quillon {

namespace {

const char* const kTag = "check_label_pdb():";

// A working copy of an atom name: five columns, blank padded.
struct Label {
    char c[6];

    explicit Label(const AtomName& name) {
        std::memset(c, ' ', 5);
        c[5] = '\0';
        for (int i = 0; i < 5 && name[i]; ++i) c[i] = name[i];
    }
    // Compares as many columns as the pattern has (at most five; the label
    // holds no terminator before its sixth byte).
    bool is(const char* pattern) const { return std::memcmp(c, pattern, std::strlen(pattern)) == 0; }
    void set(const char* five) { std::memcpy(c, five, 5); }
    // Applies each renaming in turn, each on the name the earlier ones left.
    void renameInTurn(std::initializer_list<std::pair<const char*, const char*>> renames) {
        for (const auto& r : renames)
            if (is(r.first)) set(r.second);
    }
};

// Three-letter names hold no terminator in their first three bytes, so the
// bytes compare as the texts do.
bool residueIs(const PDBRecord& a, const char* three) { return std::memcmp(a.resName.c_str(), three, 3) == 0; }
bool histidine(const PDBRecord& a) { return a.resName[0] == 'H' && a.resName[1] == 'I'; }

// ------------------------------------------- numbering repeated names ---

enum Group { G_HA, G_HB, G_HG, G_METHYL_HG, G_HD, G_LEU_HD2, G_HE, G_HZ, G_HH1, G_HH2, G_COUNT };
const char* const kGroupNames[G_COUNT] = {"HA", "HB", "HG", "methyl HG", "HD", "LEU HD2", "HE", "HZ", "HH1", "HH2"};

struct CountingRow {
    const char* residues;  // three-letter names separated by blanks; HIS stands for every HI..
    const char* name;      // compared over its own length
    const char* format;
    Group group;
    int less;   // the digit is the counter less this
    bool ends;  // no later rule for this atom
};

const CountingRow kCountingRows[] = {
    {"GLY", " HA ", "%1dHA  ", G_HA, 0, false},
    {"ALA", " HB ", "%1dHB  ", G_HB, 1, false},
    {"TYR TRP SER PHE ASP ARG HIS GLN CYS ASN LEU GLU MET PRO LYS", " HB ", "%1dHB  ", G_HB, 0, false},
    {"PRO MET GLU GLN ARG LYS", " HG ", "%1dHG  ", G_HG, 0, false},
    {"THR", "1HG2", "%1dHG2 ", G_METHYL_HG, 1, false},
    {"THR", "1HG1", "%1dHG1 ", G_METHYL_HG, 1, false},
    {"VAL", "1HG1", "%1dHG1 ", G_HG, 1, true},
    {"ILE", "1HG1", "%1dHG1 ", G_HG, 0, true},
    {"VAL ILE", "2HG1", "%1dHG2 ", G_METHYL_HG, 1, true},
    {"PRO LYS ARG", " HD ", "%1dHD  ", G_HD, 0, false},
    {"ASN", "2HD  ", "%1dHD2 ", G_HD, 1, false},
    {"ILE LEU", "1HD1", "%1dHD1 ", G_HD, 1, true},
    {"LEU", "2HD1", "%1dHD2 ", G_LEU_HD2, 1, true},
    {"LYS", " HE ", "%1dHE  ", G_HE, 0, false},
    {"GLN", "2HE ", "%1dHE2 ", G_HE, 1, false},
    {"MET", " HE ", "%1dHE  ", G_HE, 1, false},
    {"LYS", " HZ ", "%1dHZ  ", G_HZ, 1, false},
    {"ARG", "1HH ", "%1dHH1 ", G_HH1, 1, true},
    {"ARG", "2HH ", "%1dHH2 ", G_HH2, 1, true},
};

bool rowNames(const CountingRow& row, const PDBRecord& a) {
    for (const char* p = row.residues;; p += 4) {
        bool his = std::strncmp(p, "HIS", 3) == 0;
        if (his ? histidine(a) : std::strncmp(a.resName.c_str(), p, 3) == 0) return true;
        if (p[3] == '\0') return false;
    }
}

// The counters of one residue: each starts at 2 and goes up with each use.
struct Counters {
    int value[G_COUNT];
    bool warned[G_COUNT];
    void reset() {
        std::fill(value, value + G_COUNT, 2);
        std::fill(warned, warned + G_COUNT, false);
    }
};

// The atoms of one residue of a model, first to last.
struct ResidueAtoms {
    const ModelRecord* model = nullptr;
    int first = 0, last = 0;
};

ResidueAtoms residueFrom(const ModelRecord& m, int first, int n) {
    int last = first;
    while (last < n && SameResidue(m.PDB[last + 1], m.PDB[first])) ++last;
    return {&m, first, last};
}

// Whether a name is already another atom's own: held in the residue by that
// one atom alone. Such a name is an ordinary one, and numbering an atom into
// it would leave two atoms of one name; a name several atoms hold is itself
// a repeated name about to be numbered.
bool ownNameOfAnotherAtom(const ResidueAtoms& r, int atom, const char* name) {
    int holders = 0, other = 0;
    for (int j = r.first; j <= r.last; ++j) {
        if (!Label(r.model->PDB[j].atomName).is(name)) continue;
        ++holders;
        if (j != atom) other = j;
    }
    return other != 0 && holders == 1;
}

// Numbers identical names of one residue in turn; true when the atom is done.
bool numberRepeatedName(Label& label, const PDBRecord& a, int atom, const ResidueAtoms& residue, Counters& counters) {
    for (const CountingRow& row : kCountingRows) {
        if (!label.is(row.name) || !rowNames(row, a)) continue;
        int digit = counters.value[row.group] - row.less;
        if (digit > 9) {
            // One column holds the digit: the rest of the group keeps its names.
            if (!counters.warned[row.group])
                std::printf(
                    "  > CHK_pdb: *WARNING* more than nine %s atoms in residue %s %d, the others keep their names\n",
                    kGroupNames[row.group], a.resName.c_str(), a.resNum);
            counters.warned[row.group] = true;
            continue;
        }
        char renamed[16];
        std::snprintf(renamed, sizeof renamed, row.format, digit);
        if (ownNameOfAnotherAtom(residue, atom, renamed)) continue;
        ++counters.value[row.group];
        label.set(renamed);
        if (row.ends) return true;
    }
    return false;
}

// -------------------------------------------------------- renaming rules ---

void residueSpecificNames(Label& n, const PDBRecord& a, int mode) {
    if (residueIs(a, "ASN") || residueIs(a, "GLN"))
        n.renameInTurn({{" HEE ", " HE21"}, {" HEZ ", " HE22"}, {" HDE ", " HD21"}, {" HDZ ", " HD22"}});
    if (histidine(a)) {
        n.renameInTurn({{" HD4 ", " HD2 "}});
        // DISMAN numbers the ring from CG: its HE2 and HE3 are HE1 and HE2.
        // In any other convention HE2 is the NE2 proton and keeps its name.
        if (mode == LABELS_DISMAN) n.renameInTurn({{" HE2 ", " HE1 "}, {" HE3 ", " HE2 "}});
        n.renameInTurn({{" CG5 ", " CG  "}, {" CD4 ", " CD2 "}, {" NE3 ", " NE2 "}, {" CE2 ", " CE1 "}});
    }
    if (residueIs(a, "ILE")) {
        n.renameInTurn({{" HG1 ", " HG11"},
                        {" HG2 ", " HG12"},
                        {" HG3 ", " HG21"},
                        {" HG4 ", " HG22"},
                        {" HG5 ", " HG23"},
                        {" HD1 ", " HD11"}});
        // CHARMM's HD1-HD3 of CD, for writing only: a count keeps the names a
        // read gives, as it does for the names it numbers.
        if (mode == LABELS_WRITE)
            n.renameInTurn({{" HD11", " HD1 "},
                            {"1HD1 ", " HD1 "},
                            {" HD12", " HD2 "},
                            {"2HD1 ", " HD2 "},
                            {" HD13", " HD3 "},
                            {"3HD1 ", " HD3 "}});
    }
    if (residueIs(a, "LEU"))
        n.renameInTurn({{" HD1 ", " HD11"},
                        {" HD2 ", " HD12"},
                        {" HD3 ", " HD13"},
                        {" HD4 ", " HD21"},
                        {" HD5 ", " HD22"},
                        {" HD6 ", " HD23"}});
    if (mode == LABELS_DISMAN) {
        if (residueIs(a, "THR")) n.renameInTurn({{" HG2 ", " HG21"}, {" HG3 ", " HG22"}, {" HG4 ", " HG23"}});
        if (residueIs(a, "TYR") || residueIs(a, "PHE"))
            n.renameInTurn({{" HZ4 ", " HZ  "},
                            {" HD2 ", " HD1 "},
                            {" HE3 ", " HE1 "},
                            {" HE5 ", " HE2 "},
                            {" HD6 ", " HD2 "},
                            {" CG1 ", " CG  "},
                            {" CZ4 ", " CZ  "},
                            {" CD2 ", " CD1 "},
                            {" CD6 ", " CD2 "},
                            {" CE5 ", " CE2 "},
                            {" CE3 ", " CE1 "}});
        if (residueIs(a, "TRP"))
            n.renameInTurn({{" CD2 ", " CD1 "},
                            {" CG3 ", " CG  "},
                            {" CE4 ", " CE3 "},
                            {" CD9 ", " CD2 "},
                            {" CE8 ", " CE2 "},
                            {" CZ5 ", " CZ3 "},
                            {" CZ7 ", " CZ2 "},
                            {" CH6 ", " CH2 "},
                            {" HE4 ", " HE3 "},
                            {" HZ5 ", " HZ3 "},
                            {" HH6 ", " HH2 "},
                            {" HZ7 ", " HZ2 "},
                            {" HD2 ", " HD1 "}});
    }
    if (residueIs(a, "VAL"))
        n.renameInTurn({{" HG1 ", " HG11"},
                        {" HG2 ", " HG12"},
                        {" HG3 ", " HG13"},
                        {" HG4 ", " HG21"},
                        {" HG5 ", " HG22"},
                        {" HG6 ", " HG23"}});
}

// Hydrogens carry their number first: " HB2 " -> "2HB  ", " HD21" -> "1HD2 ".
void digitFirst(Label& n) {
    char* c = n.c;
    if (c[0] != ' ' || c[1] != 'H' || c[3] == '\'') return;
    if (c[3] == ' ') {
        if (std::isdigit(static_cast<unsigned char>(c[2]))) {
            c[0] = c[2];
            c[2] = ' ';
        } else {
            c[0] = c[4];
            c[4] = ' ';
        }
    } else if (c[4] == ' ' && std::isdigit(static_cast<unsigned char>(c[3]))) {
        c[0] = c[3];
        c[3] = ' ';
    } else {
        c[0] = c[4];
        c[4] = ' ';
    }
}

// Ring, carboxyl and hydroxyl protons keep their number last, as the old
// PDB names them: "1HD " of a ring becomes " HD1", THR "1HG " becomes " HG1".
void numberLastProtons(Label& n, const PDBRecord& a) {
    char* c = n.c;
    auto digitToColumn4 = [c]() {
        c[3] = c[0];
        c[0] = ' ';
    };
    if (residueIs(a, "PHE") || residueIs(a, "TYR") || residueIs(a, "ASP") || residueIs(a, "GLU") || histidine(a)) {
        if (n.is("1HE") || n.is("2HE") || n.is("1HD") || n.is("2HD")) digitToColumn4();
    }
    if (residueIs(a, "THR")) {
        if (n.is("1HG ")) std::memcpy(c, " HG1", 4);
        else if (n.is("2HG "))
            std::memcpy(c, " HG2", 4);
    }
    if (residueIs(a, "TRP") && c[1] == 'H' && std::strchr("DEHZ", c[2])) digitToColumn4();
}

// Rules of one atom; false when a numbering rule finished it early.
bool normaliseAtom(Label& n, const PDBRecord& a, int atom, const ResidueAtoms& residue, int mode, Counters& counters) {
    if (n.c[0] == ' ' && std::isdigit(static_cast<unsigned char>(n.c[1])) && n.c[2] == 'H') {
        std::memmove(n.c, n.c + 1, 4);
        n.c[4] = ' ';
    }
    if (n.is(" HN")) n.set(" H   ");
    if (a.resIndex == 1 && (n.is(" H1 ") || n.is("1H "))) n.set(" H   ");
    if (mode == LABELS_COUNT && numberRepeatedName(n, a, atom, residue, counters)) return false;
    residueSpecificNames(n, a, mode);
    digitFirst(n);
    // Relabelled for writing or counted, these protons keep the form a read
    // gives them, so that no pass renames them again.
    if (mode >= LABELS_WRITE) numberLastProtons(n, a);
    return true;
}

// Nucleotides and residues the atom library does not know keep their names.
bool keepsItsNames(const PDBRecord& a) { return IsNucleic(a.resName.c_str()) || !IsResidueName(a.resName.c_str()); }

// ------------------------------------------------------------- residues ---

void tooManyResidues(const ModelRecord& m, int atom, int count) {
    const PDBRecord& a = m.PDB[atom];
    std::printf("\n  > ** Error in %s **  Residue number in PDB file (%5d) greater than MAXRES (%5d) ", kTag,
                a.resIndex, MAXRES);
    std::printf("\n  > ** Error in %s **  atom no. (%5d) out of (%5d) resnum (%5d) contres (%5d) ", kTag, atom,
                m.natoms, a.resNum, count);
    std::printf("\n  > ** Error in %s **  please increase MAXRES in general.h and recompile\n", kTag);
    std::fflush(stdout);
    MarkCommandFailed();
}

// Whether every residue of the first n atoms fits the residue table; checked
// before anything is renamed, so a model that does not fit is left as it was.
bool residuesFit(const ModelRecord& m, int n) {
    int count = 0;
    for (int i = 1; i <= n; ++i) {
        const PDBRecord& a = m.PDB[i];
        if (i > 1 && SameResidue(a, m.PDB[i - 1])) continue;
        ++count;
        if (a.resIndex <= MAXRES) continue;
        tooManyResidues(m, i, count);
        return false;
    }
    return true;
}

// Walks the residues: SeqRes and the residue names; false when the user
// chose to leave the names alone.
bool refreshResidues(ModelRecord& m, int n) {
    int count = 0;
    for (int i = 1; i <= n; ++i) {
        const PDBRecord& a = m.PDB[i];
        if (i > 1 && SameResidue(a, m.PDB[i - 1])) continue;
        ++count;
        if (BareName<6>* slot = SequenceSlot(a.resIndex)) *slot = a.resName.c_str();
        if (count > m.nres || static_cast<size_t>(count) >= m.DIH.size()) {
            std::printf("  > CHK_pdb: ** res in count %d, greater than read %d\n", count, m.nres);
            break;
        }
        m.DIH[count].resName = a.resName;
    }
    m.firstResNum = m.PDB[1].resNumRead;
    if (count == m.nres) return true;
    std::printf("\n");
    std::printf("  > CHK_pdb: ** Number of residues don't agree !! \n");
    std::printf("  > CHK_pdb: ** in MODEL # is %3d in this routine CHECK_PDB # is %3d \n", m.nres, count);
    // A pause: in batch mode the next line of the script is a command.
    if (!Interactive) return true;
    std::string answer;
    if (!AskAccepted("  > CHK_pdb: Hit return to resume or EXIT to exit ", answer, TakesAsText)) return false;
    return answer.empty() || std::tolower(static_cast<unsigned char>(answer[0])) != 'e';
}

}  // namespace

namespace {

void checkLabels(int mode, bool namesAsReadFollow) {
    if (key_model < 0 || static_cast<size_t>(key_model) >= MODELS.size()) return;
    ModelRecord& m = MODELS[key_model];
    LabelsChanged(key_model);
    const int n = std::min(m.natoms, static_cast<int>(m.PDB.size()) - 1);
    if (DEBUG > 0) std::fprintf(stderr, "  > check_label_pdb(): entering ... \n");
    if (n < 1 || !residuesFit(m, n) || !refreshResidues(m, n)) return;
    if (DEBUG > 0) std::fprintf(stderr, "  > check_label_pdb(): I'm here ... \n");

    Counters counters;
    ResidueAtoms residue;
    bool keep = false;
    for (int i = 1; i <= n; ++i) {
        PDBRecord& a = m.PDB[i];
        if (i == 1 || !SameResidue(a, m.PDB[i - 1])) {
            counters.reset();
            residue = residueFrom(m, i, n);
        }
        if (DEBUG == -10)
            std::fprintf(stderr, "\n  CheckLabel(): from %s %3d %-4s to ", a.resName.c_str(), a.resNum,
                         a.atomName.c_str());
        // The library lookup is a walk over every record: once per residue.
        if (i == 1 || !SameBytes(a.resName, m.PDB[i - 1].resName)) keep = keepsItsNames(a);
        if (keep) continue;
        Label label(a.atomName);
        bool finished = normaliseAtom(label, a, i, residue, mode, counters);
        a.atomName = label.c;
        if (!finished) continue;
        if (namesAsReadFollow) a.atomNameRead = label.c;
        if (DEBUG == -10) std::fprintf(stderr, " %-4s ", label.c);
    }
    if (DEBUG == -10) std::fprintf(stderr, "\n");

    // A DISMAN read ends with the names every other read gives: ring,
    // carboxyl and hydroxyl protons number-last, as the library holds them.
    if (mode == LABELS_READ || mode == LABELS_DISMAN) {
        if (DEBUG > 0) std::fprintf(stderr, "  > check_label_pdb(): llamando a clean_pdb(): \n");
        for (int i = 1; i <= n; ++i) clean_pdb(i);
    }
}

}  // namespace

void check_label_pdb(int mode) { checkLabels(mode, true); }

void RecheckCurrentLabels(int mode) { checkLabels(mode == LABELS_DISMAN ? LABELS_READ : mode, false); }

void RecheckLabelsOfEveryModel() {
    const ScopedKeyModel keep;
    for (int m : ModelsWithAtoms()) {
        key_model = m;
        RecheckCurrentLabels(MODELS[m].labelMode);
    }
}

namespace {

// Whether the atom's residue ends in a C-terminal amide: it holds NT beside
// its N, and its HT1 and HT2 are NT's protons, not those of an N-terminus.
bool inAmidatedResidue(const ModelRecord& m, int atom) {
    bool n = false, nt = false;
    for (int step : {-1, 1})
        for (int j = atom; j >= 1 && j <= m.natoms && SameResidue(m.PDB[j], m.PDB[atom]); j += step) {
            n = n || Label(m.PDB[j].atomName).is(" N  ");
            nt = nt || Label(m.PDB[j].atomName).is(" NT ");
        }
    return n && nt;
}

}  // namespace

void clean_pdb(int atom) {
    if (key_model < 0 || static_cast<size_t>(key_model) >= MODELS.size()) return;
    ModelRecord& m = MODELS[key_model];
    if (atom < 1 || atom > m.natoms || static_cast<size_t>(atom) >= m.PDB.size()) return;
    PDBRecord& a = m.PDB[atom];
    LabelsChanged(key_model);
    Label n(a.atomName);
    char* c = n.c;
    numberLastProtons(n, a);
    if (residueIs(a, "ILE")) {
        if (n.is(" CD") || (c[1] == 'H' && c[2] == 'D')) c[3] = '1';
    }
    if (residueIs(a, "SER") && c[1] == 'H' && c[2] == 'G') std::memcpy(c, " HG ", 4);
    // The C-terminal oxygens of XPLOR/CHARMM (OT1, OT2) and of the IUPAC 1998
    // recommendations (O', O'') are the models' O and OXT.
    static const std::pair<const char*, const char*> kTerminal[] = {{" OT1", " O   "}, {" OT2", " OXT "},
                                                                    {" O' ", " O   "}, {" O''", " OXT "},
                                                                    {" HT1", " H   "}, {"1HT ", " H   "},
                                                                    {" HT2", "2H   "}, {"2HT ", "2H   "},
                                                                    {" HT3", "3H   "}, {"3HT ", "3H   "}};
    const bool ammonium = c[1] == 'H' && c[2] == 'T';
    if (ammonium && inAmidatedResidue(m, atom)) {
        a.atomName = n.c;
        return;
    }
    for (const auto& t : kTerminal) {
        if (!n.is(t.first)) continue;
        n.set(t.second);
        a.names.set(NOM_IUPAC, t.second);
        break;
    }
    a.atomName = n.c;
}

}  // namespace quillon

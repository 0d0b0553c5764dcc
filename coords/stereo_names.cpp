/*
 * Renames pairs of prochiral protons, and the two methyl carbons of leucine and valine, in a held
 * model according to their geometry; it also flips phenylalanine and tyrosine rings. Each group
 * routine walks the model's atoms once and gathers, per residue, the pair and its reference atoms
 * into a group. A triple-product kind (runTriple) then names the pair by the sign of each atom's
 * offset dotted with a cross product along the chain; a distance kind (runDistance) names it by
 * which atom lies nearer a reference atom. The choice is a digit written into one column of each
 * atom's name. Ring flips gather every PHE/TYR ring of every model, measure chi2 through CD1 and
 * CD2 in key_model, and exchange the paired ring atoms' coordinates when CD2 gives the smaller
 * magnitude.
 */
#include "coords/stereo_names.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <utility>

#include "model/atom_index.h"
#include "model/residues.h"
#include "model/geometry.h"
#include "core/messages.h"
#include "model/nomenclature.h"
#include "model/models_held.h"
#include "model/state.h"
#include "model/steady_labels.h"
#include "core/tokens.h"

namespace quillon {

namespace {

// ---------------------------------------------------------------- atoms ---

// True when the residue name is one of a blank-separated list of
// three-letter names, case ignored.
bool residueIn(const PDBRecord& a, const char* names) {
    // Names are read four characters at a time: three letters and a separator. With "VAL GLY",
    // "VAL" is compared first, then p moves four on to "GLY", and the '\0' in its fourth place
    // ends the loop. Only the first three letters of the residue name are compared.
    for (const char* p = names; p && *p; p += 4) {
        if (strncasecmp(a.resName.c_str(), p, 3) == 0) return true;
        if (p[3] == '\0') break;
    }
    return false;
}

// The first `columns` columns of a stored name against a pattern; columns
// past the end of a short name count as blanks.
char nameColumn(const AtomName& name, int i) { return static_cast<size_t>(i) < name.size() ? name[i] : ' '; }
// The pattern must hold at least `columns` characters. " SG" over three columns takes " SG " and "
// SG" alike, since the fourth column is never compared.
bool sameColumns(const AtomName& name, const char* pattern, int columns) {
    for (int i = 0; i < columns; ++i)
        if (nameColumn(name, i) != pattern[i]) return false;
    return true;
}
// The same with case ignored.
bool nameIs(const AtomName& name, const char* pattern, int columns) {
    for (int i = 0; i < columns; ++i)
        if (std::tolower(static_cast<unsigned char>(nameColumn(name, i))) !=
            std::tolower(static_cast<unsigned char>(pattern[i])))
            return false;
    return true;
}

// A name class: columns 2 and 3 exactly as given ("HB" takes 2HB, 3HB,
// HB ...); a '?' in column 1 of the pattern takes anything there.
bool inNameClass(const AtomName& name, const char* pattern) {
    // A name shorter than three characters belongs to no class. With "?HB", both "2HB " and " HB3"
    // match, while " CB " does not because its second column is 'C'.
    if (name.size() < 3) return false;
    for (int i = 0; i < 3; ++i)
        if (pattern[i] != '?' && name[i] != pattern[i]) return false;
    return true;
}

bool sameResidue(const PDBRecord& a, const PDBRecord& b) { return ResidueKeyOf(a) == ResidueKeyOf(b); }

// Coordinates that are all exactly zero are taken as never set.
bool atOrigin(const PDBRecord& a) { return a.xyz[0] == 0.0f && a.xyz[1] == 0.0f && a.xyz[2] == 0.0f; }

struct Vec3 {
    float x, y, z;
};

Vec3 minus(const PDBRecord& a, const PDBRecord& b) {
    return {a.xyz[0] - b.xyz[0], a.xyz[1] - b.xyz[1], a.xyz[2] - b.xyz[2]};
}
Vec3 crossOf(const Vec3& u, const Vec3& v) {
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}
float dotOf(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Sets one character of an atom's name; logs the change. False when the
// name already carried it.
bool giveDigit(PDBRecord& a, int column, char digit) {
    // An unchanged name is neither rewritten nor logged, so the return value tells whether a
    // rename happened; nameTriples relies on it for the methyl swap.
    if (a.atomName[column] == digit) return false;
    const AtomName old = a.atomName;
    a.atomName[column] = digit;
    info_out("      (%s) renamed (%s) in %3d (%s)", old.c_str(), a.atomName.c_str(), a.resNum, a.resName.c_str());
    return true;
}

// Walks the atoms of one model for a group routine: brings every name into
// the column form and hands on the atoms of the routine's residues.
template <typename Visit>
void walkAtoms(ModelRecord& m, bool (*takesPart)(const PDBRecord&), Visit visit) {
    // Names are rewrapped for every atom, including atoms whose residue the routine does not take
    // part in.
    const int n = AtomsHeld(m);
    for (int i = 1; i <= n; ++i) {
        PDBRecord& a = m.PDB[i];
        WrapAtomName(a);
        if (takesPart(a)) visit(i, a);
    }
}

// The group of one residue being gathered: f atoms stored, h of them the
// pair. A residue that ends before its group is complete is dropped.
template <typename Group>
struct Gathering {
    Group group;
    // f counts every atom stored for the open group and h counts the pair atoms among them;
    // storePair raises both.
    int f = 0, h = 0;
    int firstAtom = 0;  // first atom stored for the open group

    void reset() {
        group = Group();
        f = h = firstAtom = 0;
    }
    // Called before an atom is stored: atoms of an earlier residue never mix
    // into this one's group (the end-of-residue test leaves out the model's
    // last two atoms).
    void enter(const ModelRecord& m, int i) {
        // When the open group's first atom belongs to a different residue than atom i, the partial
        // group is dropped before atom i starts a new one.
        if (f != 0 && !sameResidue(m.PDB[firstAtom], m.PDB[i])) reset();
        if (f == 0) firstAtom = i;
    }
    void storePair(int i) {
        (h == 0 ? group.a1 : group.a2) = i;
        ++h;
        ++f;
    }
    // True when atom i ends its residue with the group still open.
    bool residueEndsOpen(const ModelRecord& m, int i) const {
        return f != 0 && i < AtomsHeld(m) - 1 && !sameResidue(m.PDB[i + 1], m.PDB[i]);
    }
};

void debugAtom(const PDBRecord& a, int k) {
    debug_out("%s %3d %s[%d] = (%.3f, %.3f, %.3f)", a.resName.c_str(), a.resNum, a.atomName.c_str(), k, a.xyz[0],
              a.xyz[1], a.xyz[2]);
}

// --------------------------------------- pairs decided by a triple product ---

enum Role { ROLE_P, ROLE_X, ROLE_S };

// An atom of the prochiral test: its name compared over `columns` columns,
// in the residues listed (all the routine's residues when null).
struct RoleName {
    Role role;
    const char* name;
    int columns;
    const char* residues;
};

// Values of the message of a residue that ends with its group incomplete.
enum class IncompleteArgs { NumberName, NameNumberAtom, NumberNameAtom };
// Values of the message of a pair whose products do not tell its names.
enum class ErrorArgs { SerialNameResidue, SerialResidue, Serial };

struct TextsOfVectors {
    const char* v;   // X - S
    const char* u;   // P - X
    const char* a1;  // A1 - X
    const char* a2;  // A2 - X
    const char* dot1;
    const char* dot2;
};

// One kind of prochiral pair decided by the sign of (A - X) . ((P - X) x (X - S)).
struct TripleKind {
    const char* heading;
    bool (*takesPart)(const PDBRecord&);
    const char* pair;  // name class of the pair, see inNameClass
    char notFourth;    // a pair atom's fourth column is not this ('\0': any)
    std::vector<RoleName> roles;
    int column;               // the name column that carries the choice
    char positive, negative;  // its digit for a positive and a negative product
    bool methylCarbons;       // the methyl protons follow the carbons
    bool zeroPairIsError;     // both products 0: the error line, not silence
    const char* thirdAtom;
    const char* incomplete;
    IncompleteArgs incompleteArgs;
    const char* badCoordinates;  // null: no test
    const char* sameSign;
    const char* error;
    ErrorArgs errorArgs;
    bool atomLineWithResidue;
    const char* complete;
    TextsOfVectors vectors;
    const char* naming;
    const char* freeing;
    std::vector<const char*> freeingMore;
};

struct TripleGroup {
    // Atom indices of the pair (a1, a2) and of the three test atoms, each 0 until seen. d1 and d2
    // are the two products and mean something only once decided is set.
    int a1 = 0, a2 = 0, p = 0, x = 0, s = 0;
    float d1 = 0, d2 = 0;
    bool decided = false;
};

bool roleOf(const TripleKind& kind, const PDBRecord& a, Role& role) {
    // Rows are tried in list order, and the first whose residue list admits the atom and whose
    // name matches wins. In kGamma, for example, isoleucine's " CG1" fails " CG " over four
    // columns and is taken as X by the ILE row.
    for (const RoleName& r : kind.roles) {
        if (r.residues && !residueIn(a, r.residues)) continue;
        if (!nameIs(a.atomName, r.name, r.columns)) continue;
        role = r.role;
        return true;
    }
    return false;
}

void warnIncomplete(const char* text, IncompleteArgs args, const PDBRecord& a, int atom) {
    switch (args) {
        case IncompleteArgs::NumberName: warn_out(text, a.resNum, a.resName.c_str()); break;
        case IncompleteArgs::NameNumberAtom: warn_out(text, a.resName.c_str(), a.resNum, atom); break;
        case IncompleteArgs::NumberNameAtom: warn_out(text, a.resNum, a.resName.c_str(), atom); break;
    }
}

std::vector<TripleGroup> gatherTriples(const TripleKind& kind, ModelRecord& m) {
    std::vector<TripleGroup> groups;
    groups.reserve(static_cast<size_t>(std::max(m.nres, 0)) + 1);
    Gathering<TripleGroup> state;
    walkAtoms(m, kind.takesPart, [&](int i, PDBRecord& a) {
        // k is the index the group being gathered would take; it appears only in debug lines.
        const int k = static_cast<int>(groups.size());
        Role role = ROLE_P;
        // An atom in the pair's name class counts as a pair atom unless its fourth column equals
        // notFourth; only atoms that are not pair atoms are looked up for a role.
        const bool pairAtom = inNameClass(a.atomName, kind.pair) &&
                              (!kind.notFourth || a.atomName[3] != kind.notFourth);
        const bool testAtom = !pairAtom && roleOf(kind, a, role);
        bool stored = false;
        // A third pair atom in one residue drops the whole open group with a warning, and the atom
        // itself is not stored.
        if (pairAtom && state.h == 2) {
            warn_out(kind.thirdAtom, a.resNum, a.resName.c_str());
            state.reset();
        } else if (pairAtom || testAtom) {
            state.enter(m, i);
            if (pairAtom) {
                state.storePair(i);
            } else {
                TripleGroup& g = state.group;
                (role == ROLE_P ? g.p : role == ROLE_X ? g.x : g.s) = i;
                ++state.f;
            }
            stored = true;
            if (kind.atomLineWithResidue)
                debug_out("%s %3d %s[%d] = (%.3f, %.3f, %.3f), residue %d", a.resName.c_str(), a.resNum,
                          a.atomName.c_str(), k, a.xyz[0], a.xyz[1], a.xyz[2], a.resNum);
            else
                debugAtom(a, k);
        }
        // Complete: the pair and the three atoms of the test, each once.
        const TripleGroup& g = state.group;
        // Completion is checked only on a call that stored an atom. A complete group is copied
        // into groups and the state is cleared for the next residue.
        if (stored && state.f == 5 && state.h == 2 && g.p && g.x && g.s) {
            debug_out(kind.complete, a.resNum, a.resName.c_str(), i);
            groups.push_back(g);
            state.reset();
        } else if (state.residueEndsOpen(m, i)) {
            warnIncomplete(kind.incomplete, kind.incompleteArgs, a, i);
            state.reset();
        }
    });
    return groups;
}

void decideTriples(const TripleKind& kind, ModelRecord& m, std::vector<TripleGroup>& groups) {
    debug_out("Compute vectors, and dot products");
    for (size_t k = 0; k < groups.size(); ++k) {
        TripleGroup& g = groups[k];
        const PDBRecord &a1 = m.PDB[g.a1], &a2 = m.PDB[g.a2], &p = m.PDB[g.p], &x = m.PDB[g.x], &s = m.PDB[g.s];
        // Kinds that set badCoordinates skip a group with any atom at the origin and leave it
        // undecided, so nameTriples passes it over. Kinds with null make no such test.
        if (kind.badCoordinates && (atOrigin(a1) || atOrigin(a2) || atOrigin(p) || atOrigin(x) || atOrigin(s))) {
            warn_out(kind.badCoordinates, static_cast<int>(k));
            continue;
        }
        // With u = P - X, v = X - S and c = u x v, each pair atom's product is (A - X) . c. For
        // example, c = (0, 0, 1), A1 - X = (0, 0, 0.5) and A2 - X = (0, 0, -0.5) give d1 = 0.5 and
        // d2 = -0.5: opposite signs, so the pair can be named.
        const Vec3 u = minus(p, x), v = minus(x, s), h1 = minus(a1, x), h2 = minus(a2, x);
        const Vec3 c = crossOf(u, v);
        g.d1 = dotOf(h1, c);
        g.d2 = dotOf(h2, c);
        g.decided = true;
        const TextsOfVectors& t = kind.vectors;
        debug_out(t.v, v.x, v.y, v.z);
        debug_out(t.u, u.x, u.y, u.z);
        debug_out(t.a1, h1.x, h1.y, h1.z);
        debug_out(t.a2, h2.x, h2.y, h2.z);
        debug_out("cross = (%.3f, %.3f, %.3f)", c.x, c.y, c.z);
        debug_out(t.dot1, static_cast<int>(k), g.d1);
        debug_out(t.dot2, static_cast<int>(k), g.d2);
        // A product of zero or more means equal signs or a zero. It is only warned of here, and
        // nameTriples then leaves that pair's names as they are.
        if (g.d1 * g.d2 >= 0) warn_out(kind.sameSign, a1.resNum);
    }
}

void warnError(const TripleKind& kind, const PDBRecord& a, const TripleGroup& g) {
    // Picks the argument list that matches the kind's error text, since the conversions in that
    // text differ from kind to kind.
    switch (kind.errorArgs) {
        case ErrorArgs::SerialNameResidue:
            warn_out(kind.error, a.serial, a.atomName.c_str(), a.resName.c_str(), a.resNum, g.d1, g.d2);
            break;
        case ErrorArgs::SerialResidue: warn_out(kind.error, a.serial, a.resName.c_str(), a.resNum, g.d1, g.d2); break;
        case ErrorArgs::Serial: warn_out(kind.error, a.serial, g.d1, g.d2); break;
    }
}

void nameTriples(const TripleKind& kind, int model, const std::vector<TripleGroup>& groups) {
    ModelRecord& m = MODELS[model];
    debug_out("%s", kind.naming);
    for (const TripleGroup& g : groups) {
        if (!g.decided) continue;
        // Both products exactly zero are skipped silently unless the kind counts that as an error,
        // as glycine, leucine and valine do.
        if (g.d1 == 0 && g.d2 == 0 && !kind.zeroPairIsError) continue;
        PDBRecord &a = m.PDB[g.a1], &b = m.PDB[g.a2];
        char digitA, digitB;
        // A positive d1 with a negative d2 gives A1 the positive digit and A2 the negative one;
        // reversed signs swap them. For beta protons (positive '2', negative '3'), d1 = 0.5 and d2
        // = -0.5 put '2' in column 0 of A1's name and '3' in A2's.
        if (g.d1 > 0 && g.d2 < 0) {
            digitA = kind.positive;
            digitB = kind.negative;
        } else if (g.d2 > 0 && g.d1 < 0) {
            digitA = kind.negative;
            digitB = kind.positive;
        } else {
            warnError(kind, a, g);
            continue;
        }
        // B's name is saved before renaming so the log line can show it.
        const AtomName formerB = b.atomName;
        const bool changedA = giveDigit(a, kind.column, digitA);
        const bool changedB = giveDigit(b, kind.column, digitB);
        // When both carbons of a leucine or valine pair were renamed, their names have traded
        // over, so the methyl protons' names are traded too and stay with their carbons.
        if (kind.methylCarbons && changedA && changedB) {
            info_out("      Flipping H's of (%s) in %3d (%s)", formerB.c_str(), a.resNum, a.resName.c_str());
            FlipMethylProtons(model, g.a1);
        }
    }
}

void runTriple(const TripleKind& kind, int model) {
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return;
    // LabelsChanged is called on the model before any name is touched.
    LabelsChanged(model);
    ModelRecord& m = MODELS[model];
    info_out("%s", kind.heading);
    // Gathering, deciding and naming run in this order over one group list: naming needs every
    // product, and gathering reads names before any are changed.
    std::vector<TripleGroup> groups = gatherTriples(kind, m);
    decideTriples(kind, m, groups);
    nameTriples(kind, model, groups);
    debug_out("%s", kind.freeing);
    for (const char* text : kind.freeingMore) debug_out("%s", text);
}

// ---------------------------------------------------------- the kinds ---

bool anyBetaResidue(const PDBRecord& a) {
    // Valine, glycine, serine, alanine, isoleucine, threonine and cysteine are left out, serine
    // and cysteine having kinds of their own; any other residue must be accepted by
    // IsLibraryResidue.
    return !residueIn(a, "VAL GLY SER ALA ILE THR CYS") && IsLibraryResidue(a.resName.c_str());
}
bool gammaResidue(const PDBRecord& a) { return residueIn(a, "PRO LYS ARG GLN GLU MET ILE"); }
bool deltaResidue(const PDBRecord& a) { return residueIn(a, "PRO LYS ARG"); }
bool lysine(const PDBRecord& a) { return residueIn(a, "LYS"); }
bool cysteine(const PDBRecord& a) { return residueIn(a, "CYS"); }
bool serine(const PDBRecord& a) { return residueIn(a, "SER"); }
bool glycine(const PDBRecord& a) { return residueIn(a, "GLY"); }
bool leucine(const PDBRecord& a) { return residueIn(a, "LEU"); }
bool valine(const PDBRecord& a) { return residueIn(a, "VAL"); }
bool asparagine(const PDBRecord& a) { return residueIn(a, "ASN"); }
bool glutamine(const PDBRecord& a) { return residueIn(a, "GLN"); }
bool arginine(const PDBRecord& a) { return residueIn(a, "ARG"); }

// The two differ only by the leading blank; both take residue number, name and atom index.
const char* const kComplete = " All atoms for residue %d (%s) found, iteration %d";
const char* const kCompleteNoBlank = "All atoms for residue %d (%s) found, iteration %d";
const TextsOfVectors kBetaVectors = {"vgb = (%.3f,  %.3f, %.3f)",  "vba = (%.3f,  %.3f, %.3f)",
                                     "vbhb1 = (%.3f, %.3f, %.3f)", "vbhb2 = (%.3f, %.3f, %.3f)",
                                     "dotprod1[%d] = %.3f",        "dotprod2[%d] = %.3f"};

// clang-format off
const TripleKind kBeta = {
    " General case of Two Beta Protons (HB's)", anyBetaResidue, "?HB", '\0',
    {{ROLE_P, " CA ", 4, nullptr}, {ROLE_X, " CB ", 4, nullptr}, {ROLE_S, " CG ", 4, nullptr}},
    0, '2', '3', false, false,
    "Third HB atom found, residue %d (%s) ignored",
    "Wrong # of atoms found, HBs ignored, residue %d (%s)", IncompleteArgs::NumberName,
    "Bad HB1, HB2, CA, CB or CG Atom coordinates, index %d",
    "same signs of dot prods, residue %d with 2 HB's",
    "error in HB of atom [%5d %4s %3s %3d], dot1=%.2f, dot2=%.2f", ErrorArgs::SerialNameResidue,
    false, kComplete, kBetaVectors, "Assign correct names to the HB atoms", "Freeing memory", {}};

// Isoleucine's HG pair sits on CG1; its methyl protons (fourth column 2)
// are not part of it. Methionine closes the test with SD.
const TripleKind kGamma = {
    " General case of Two Gamma Protons (HG's)", gammaResidue, "?HG", '2',
    {{ROLE_P, " CB ", 4, nullptr}, {ROLE_X, " CG ", 4, nullptr}, {ROLE_X, " CG1", 4, "ILE"},
     {ROLE_S, " SD ", 4, "MET"}, {ROLE_S, " CD1", 4, "PRO LYS ARG GLN GLU ILE"},
     {ROLE_S, " CD ", 4, "PRO LYS ARG GLN GLU ILE"}},
    0, '2', '3', false, false,
    "Third HG atom found, residue %d (%s) ignored",
    "Wrong # of atoms found, HGs ignored for (%s %d -- %d)", IncompleteArgs::NameNumberAtom,
    "Bad HG1, HG2, CB, CG or CD Atom coordinates, index %d",
    "same signs of dot prods, residue %3d with 2 HG's",
    "error in HG of atom %6d [%s %3d], dot1=%.2f, dot2=%.2f", ErrorArgs::SerialResidue,
    false, kComplete,
    {"  vgb = (%.3f,  %.3f, %.3f)", "  vba = (%.3f,  %.3f, %.3f)", "vbhg1 = (%.3f, %.3f, %.3f)",
     "vbhg2 = (%.3f, %.3f, %.3f)", "dotprod1[%d] = %.3f", "dotprod2[%d] = %.3f"},
    "Assign correct names to the HG atoms", "Freeing memory",
    {"Freeing cb  ", "Freeing cg  ", "Freeing cd  ", "Freeing hg1 ", "Freeing hg2 ", "Freeing dotp", "Freeing idx "}};

// The delta pair on CD is tested with CG as P, and the third atom depends on the residue: N for
// proline, NE for arginine, CE for lysine.
const TripleKind kDelta = {
    " General case of Two Delta Protons (HD's)", deltaResidue, "?HD", '\0',
    {{ROLE_P, " CG ", 4, nullptr}, {ROLE_X, " CD ", 4, nullptr}, {ROLE_S, " N  ", 4, "PRO"},
     {ROLE_S, " NE ", 4, "ARG"}, {ROLE_S, " CE ", 4, "LYS"}},
    0, '2', '3', false, false,
    "Third HD atom found, residue %d (%s) ignored",
    "Wrong # of atoms found, HDs ignored, residue %d (%s)", IncompleteArgs::NumberName,
    "Bad HD1, HD2, CD, CG or CE Atom coordinates, index %d",
    "same signs of dot prods, residue %d with 2 HD's",
    "error in HD of atom %6d, dot1=%.2f, dot2=%.2f", ErrorArgs::Serial,
    false, kComplete,
    {"vgb = (%.3f,  %.3f, %.3f)", "vba = (%.3f,  %.3f, %.3f)", "vbhd1 = (%.3f, %.3f, %.3f)",
     "vbhd2 = (%.3f, %.3f, %.3f)", "dotprod1[%d] = %.3f", "dotprod2[%d] = %.3f"},
    "Assign correct names to the HD atoms", "Freeing memory", {}};

// Lysine only: the HE pair on CE, tested with CD and NZ.
const TripleKind kEpsilon = {
    " General case of Two Epsilon Protons (HE's)", lysine, "?HE", '\0',
    {{ROLE_P, " CD ", 4, nullptr}, {ROLE_X, " CE ", 4, nullptr}, {ROLE_S, " NZ ", 4, nullptr}},
    0, '2', '3', false, false,
    "Third HE atom found, residue %d (%s) ignored",
    "Wrong # of atoms found, HEs ignored, residue %d (%s)", IncompleteArgs::NumberName,
    "Bad HE1, HE2, CD, CE or NZ Atom coordinates, index %d",
    "same signs of dot prods, residue %d with 2 HB's",
    "error in HE of atom %6d, dot1=%.2f, dot2=%.2f", ErrorArgs::Serial,
    false, kComplete, kBetaVectors, "Assign correct names to the HE atoms", "Freeing memory", {}};

// SG here, and OG in kSerine, are compared over three columns, so the fourth column of the name is
// free.
const TripleKind kCysteine = {
    " Two Beta Protons (HB's) of Cystine", cysteine, "?HB", '\0',
    {{ROLE_P, " CA ", 4, nullptr}, {ROLE_X, " CB ", 4, nullptr}, {ROLE_S, " SG", 3, nullptr}},
    0, '2', '3', false, false,
    "Third HB atom found, residue %d (%s) ignored",
    "wrong # of atoms found, HBs ignored, residue %d (%s)", IncompleteArgs::NumberName,
    "Bad HB1, HB2, CA, CB or SG Atom coordinates, index %d",
    "same signs of dot prods, residue %d with 2 HB's",
    "error in HB of atom %6d, dot1=%.2f, dot2=%.2f", ErrorArgs::Serial,
    false, kComplete,
    {"vgb = (%.3f, %.3f, %.3f)", "vba = (%.3f,  %.3f, %.3f)", "vbhb1 = (%.3f,  %.3f,  %.3f)",
     "vbhb2 = (%.3f, %.3f,  %.3f)", "dotprod1[%d] = %.3f", "dotprod2[%d] = %.3f"},
    "Assign correct names to the HB atoms", "Freeing memory", {}};

const TripleKind kSerine = {
    " Two Beta Protons (HB's) of Serine", serine, "?HB", '\0',
    {{ROLE_P, " CA ", 4, nullptr}, {ROLE_X, " CB ", 4, nullptr}, {ROLE_S, " OG", 3, nullptr}},
    0, '2', '3', false, false,
    "Third HB atom found, residue %d (%s) ignored",
    "wrong # of atoms found, HBs ignored, residue %d (%s)", IncompleteArgs::NumberName,
    "Bad HB1, HB2, CA, CB or OG Atom coordinates, index %d",
    "same signs of dot prods, residue %d with 2 HB's",
    "error in HB of atom %6d, dot1=%.2f, dot2=%.2f", ErrorArgs::Serial,
    false, kComplete,
    {"vgb = (%.3f,  %.3f, %.3f)", "vba = (%.3f,  %.3f, %.3f)", "vbhb1 = (%.3f, %.3f, %.3f)",
     "vbhb2 = (%.3f, %.3f, %.3f)", "dotprod1[%d] = %.3f", "dotprod2[%d] - %.3f"},
    "Assign correct names to the HB atoms", "Freeing memory", {}};

// Glycine names the other way round: the positive product takes "3".
const TripleKind kGlycine = {
    " The Glycine Protons (2 HA's)", glycine, "?HA", '\0',
    {{ROLE_P, " C ", 3, nullptr}, {ROLE_X, " CA ", 4, nullptr}, {ROLE_S, " N ", 3, nullptr}},
    0, '3', '2', false, true,
    "Third HA atom found, residue %d (%s) ignored",
    "Atoms missing from residue %3d (%s), iteration %d", IncompleteArgs::NumberNameAtom,
    nullptr,
    "same signs of dot prods, residue %d GLY with 2 HA's",
    "error in HA of atom %6d of GLY, dot1=%.2f, dot2=%.2f", ErrorArgs::Serial,
    true, kCompleteNoBlank,
    {"vna = (%.3f, %.3f, %.3f)", "vac = (%.3f, %.3f, %.3f}", "vaha1 = (%.3f, %.3f, %.3f)",
     "vaha2 = (%.3f, %.3f, %.3f)", "dotprod1[%d] = %.3f", "dotprod2[%d] = %.3f"},
    "Assign correct names to the HA atoms", "Freeing memory", {}};

// The pair here is the two methyl carbons CD1 and CD2, tested against CB, CG and HG. The choice is
// written in column 3 (positive '1', negative '2'), a pair of zero products counts as an error,
// and the methyl protons follow the carbons.
const TripleKind kLeucine = {
    " The Leucine Carbons (2 CD's)", leucine, " CD", '\0',
    {{ROLE_P, " CB ", 4, nullptr}, {ROLE_X, " CG ", 4, nullptr}, {ROLE_S, " HG ", 4, nullptr}},
    3, '1', '2', true, true,
    "Third CD atom found, residue %d (%s) ignored",
    "Atoms missing from residue %3d (%s), iteration %d", IncompleteArgs::NumberNameAtom,
    nullptr,
    "same signs of dot prods, residue %d LEU with 2 CD's",
    "error in CD atom %6d, dot1=%5.2f, dot2=%5.2f", ErrorArgs::Serial,
    false, kCompleteNoBlank,
    {"vhgg = (%.3f, %.3f, %.3f)", "vgb = (%.3f, %.3f, %.3f)", "vgd1 = (%.3f, %.3f, %.3f)",
     "vgd2 = (%.3f, %.3f, %.3f)", "dotprod1[%d] =  %.3f", "dotprod2[%d] =  %.3f"},
    "Assign correct names to the CD atoms", "Freeing  memory", {}};

// Valine's CG1 and CG2, tested against CA, CB and HB, are named the same way as leucine's carbons.
const TripleKind kValine = {
    " The Valine Carbons (2 CG's)", valine, " CG", '\0',
    {{ROLE_P, " CA ", 4, nullptr}, {ROLE_X, " CB ", 4, nullptr}, {ROLE_S, " HB ", 4, nullptr}},
    3, '1', '2', true, true,
    "Third CG atom found, residue %d (%s) ignored",
    "Atoms missing from residue %3d (%s), iteration %d", IncompleteArgs::NumberNameAtom,
    nullptr,
    "same signs of dot prods, residue %d VAL with 2 CD's",
    "error in CG atom %6d, dot1=%5.2f, dot2=%5.2f", ErrorArgs::Serial,
    false, kCompleteNoBlank,
    {"vhgg = (%.3f, %.3f, %.3f)", "vgb = (%.3f, %.3f, %.3f)", "vcg1 = (%.3f, %.3f, %.3f)",
     "vcg2 = (%.3f, %.3f, %.3f)", "dotprod1[%d] =  %.3f", "dotprod2[%d] =  %.3f"},
    "Assign correct names to the CG atoms", "Freeing  memory", {}};
// clang-format on

// ------------------------------------ pairs decided by their distances ---

// The two protons on one side-chain nitrogen: the one nearer the reference
// atom takes "2", the other "1".
struct DistanceKind {
    const char* heading;
    bool (*takesPart)(const PDBRecord&);
    const char* pair;  // name class, see inNameClass
    char fourth;       // a proton's fourth column must be this ('\0': any)
    const char* reference;
    const char* incomplete;
    const char* badCoordinates;
    const char* naming;
    const char* error;
    std::vector<const char*> freeingMore;
};

struct DistanceGroup {
    // Indices of the two protons and the reference atom, 0 until seen; d1 and d2 are each proton's
    // distance from the reference.
    int a1 = 0, a2 = 0, r = 0;
    float d1 = 0, d2 = 0;
    bool decided = false;
};

float distanceOf(const PDBRecord& r, const PDBRecord& a, Vec3& v) {
    // Leaves r - a in v for the debug line and returns its length in coordinate units.
    v = minus(r, a);
    return static_cast<float>(std::sqrt(static_cast<double>(dotOf(v, v))));
}

void runDistance(const DistanceKind& kind, int model) {
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return;
    LabelsChanged(model);
    ModelRecord& m = MODELS[model];
    info_out("%s", kind.heading);

    std::vector<DistanceGroup> groups;
    groups.reserve(static_cast<size_t>(std::max(m.nres, 0)) + 1);
    Gathering<DistanceGroup> state;
    walkAtoms(m, kind.takesPart, [&](int i, PDBRecord& a) {
        const int k = static_cast<int>(groups.size());
        // A proton must be in the pair class and, when fourth is set, carry that character in
        // column 3. The reference is matched over four columns with case ignored.
        const bool proton = inNameClass(a.atomName, kind.pair) && (!kind.fourth || a.atomName[3] == kind.fourth);
        const bool reference = !proton && nameIs(a.atomName, kind.reference, 4);
        // A third proton of the residue is passed over.
        if ((proton && state.h < 2) || reference) {
            state.enter(m, i);
            if (proton) {
                state.storePair(i);
            } else {
                state.group.r = i;
                ++state.f;
            }
            debugAtom(a, k);
            // The two protons and the reference complete a group. The return skips the
            // end-of-residue test for the atom that completed it.
            if (state.f == 3 && state.h == 2 && state.group.r) {
                debug_out(kComplete, a.resNum, a.resName.c_str(), i);
                groups.push_back(state.group);
                state.reset();
                return;
            }
        }
        if (state.residueEndsOpen(m, i)) {
            warn_out(kind.incomplete, a.resNum, a.resName.c_str());
            state.reset();
        }
    });

    debug_out("Compute vectors, and distances");
    for (size_t k = 0; k < groups.size(); ++k) {
        DistanceGroup& dg = groups[k];
        const PDBRecord &a1 = m.PDB[dg.a1], &a2 = m.PDB[dg.a2], &r = m.PDB[dg.r];
        // A group with any atom at the origin stays undecided and keeps its names.
        if (atOrigin(a1) || atOrigin(a2) || atOrigin(r)) {
            warn_out(kind.badCoordinates, static_cast<int>(k));
            continue;
        }
        Vec3 v;
        dg.d1 = distanceOf(r, a1, v);
        debug_out("vgb = (%.3f,  %.3f, %.3f)", v.x, v.y, v.z);
        dg.d2 = distanceOf(r, a2, v);
        debug_out("vgb = (%.3f,  %.3f, %.3f)", v.x, v.y, v.z);
        dg.decided = true;
    }

    debug_out("%s", kind.naming);
    for (const DistanceGroup& dg : groups) {
        if (!dg.decided) continue;
        PDBRecord &a = m.PDB[dg.a1], &b = m.PDB[dg.a2];
        // The nearer proton takes '2' in column 0 and the farther one '1': d1 = 2.5 and d2 = 3.1
        // give A1 '2' and A2 '1'. Equal distances leave both names unchanged and print the error
        // line.
        if (dg.d2 < dg.d1) {
            giveDigit(a, 0, '1');
            giveDigit(b, 0, '2');
        } else if (dg.d2 > dg.d1) {
            giveDigit(a, 0, '2');
            giveDigit(b, 0, '1');
        } else {
            warn_out(kind.error, a.serial, dg.d1, dg.d2);
        }
    }
    debug_out("Freeing memory");
    for (const char* text : kind.freeingMore) debug_out("%s", text);
}

// clang-format off
const DistanceKind kAsparagine = {
    " ASN side chain amides ", asparagine, "?HD", '\0', " OD1",
    "Wrong # of atoms found, HBs ignored, residue %d (%s)", "Bad HD21, HD22 or OD1 coordinates, index %d",
    "Assign correct names to the HD atoms", "error in HD's of atom %6d, dot1=%.2f, dot2=%.2f", {}};

const DistanceKind kGlutamine = {
    " GLN side chain amides ", glutamine, "?HE", '\0', " OE1",
    "Wrong # of atoms found, HEs ignored, residue %d (%s)", "Bad HE21, HE22 or OE1 coordinates, index %d",
    "Assign correct names to the HB atoms", "error in HE's of atom %6d, dot1=%.2f, dot2=%.2f",
    {"Freeing oe1 ", "Freeing he1 ", "Freeing he2 ", "Freeing d1  ", "Freeing d2  "}};

// Arginine is run twice: first the pair atoms with '1' in the fourth column, against NH2, then
// those with '2', against NH1.
const DistanceKind kArginine1 = {
    " ARG side chain amides, HH1's ", arginine, "?HH", '1', " NH2",
    "Wrong # of atoms found, HH1s ignored, residue %d (%s)", "Bad HH11, HH12 or NH2 coordinates index %d",
    "Assign correct names to the HH1 atoms", "error in HH1's of atom %6d, dot1=%.2f, dot2=%.2f", {}};

const DistanceKind kArginine2 = {
    " ARG side chain amides, HH2's ", arginine, "?HH", '2', " NH1",
    "Wrong # of atoms found, HEs ignored, residue %d (%s)", "Bad HH21, HH22 or NH1 coordinates index %d",
    "Assign correct names to the HH1 atoms", "error in HH1's of atom %6d, dot1=%.2f, dot2=%.2f", {}};
// clang-format on

// ----------------------------------------------------------- ring flips ---

void fillRingAtom(PheTyrRing& ring, const PDBRecord& a, int i) {
    struct Slot {
        const char* name;
        int columns;
        int PheTyrRing::*field;
    };
    static const Slot kSlots[] = {{" CA ", 4, &PheTyrRing::ca},   {" CB ", 4, &PheTyrRing::cb},
                                  {" CG ", 4, &PheTyrRing::cg},   {" CD1 ", 5, &PheTyrRing::cd1},
                                  {" CD2 ", 5, &PheTyrRing::cd2}, {" CE1 ", 5, &PheTyrRing::ce1},
                                  {" CE2 ", 5, &PheTyrRing::ce2}, {" HD1 ", 5, &PheTyrRing::hd1},
                                  {" HD2 ", 5, &PheTyrRing::hd2}, {" HE1 ", 5, &PheTyrRing::he1},
                                  {" HE2 ", 5, &PheTyrRing::he2}};
    // The first slot whose name matches sets that ring field to atom i. CA, CB and CG compare four
    // columns and the ring names five, with columns past a short name read as blanks, so " CD1"
    // matches " CD1 ".
    for (const Slot& s : kSlots) {
        if (!sameColumns(a.atomName, s.name, s.columns)) continue;
        ring.*s.field = i;
        if (s.field == &PheTyrRing::cd1) ring.cd1Name = a.atomName.c_str();
        if (s.field == &PheTyrRing::cd2) ring.cd2Name = a.atomName.c_str();
        return;
    }
}

// pi / 180.
constexpr double kRadiansPerDegree = 0.01745329251994;

// chi2 through CD1 and through CD2 from key_model's coordinates; false
// when either cannot be measured.
bool measureChi2(PheTyrRing& r) {
    const float one = dihang(r.ca, r.cb, r.cg, r.cd1), two = dihang(r.ca, r.cb, r.cg, r.cd2);
    // Both angles are converted to degrees even when a measure failed; the return value tells
    // callers not to use them in that case.
    r.chi2cd1 = static_cast<float>(one / kRadiansPerDegree);
    r.chi2cd2 = static_cast<float>(two / kRadiansPerDegree);
    return one != kBadDihedral && two != kBadDihedral;
}

// Both atoms of each ring pair present (hydrogens may be absent together):
// an exchange never moves a ring atom onto a missing partner.
bool completeRing(const PheTyrRing& r) {
    if (!r.ca || !r.cb || !r.cg || !r.cd1 || !r.cd2 || !r.ce1 || !r.ce2) return false;
    return (r.hd1 == 0) == (r.hd2 == 0) && (r.he1 == 0) == (r.he2 == 0);
}

// Returns true when the ring was flipped.
bool flipRing(PheTyrRing& r) {
    // dihang measures in key_model, so it is pointed at the ring's model here; FixPheTyr restores
    // the earlier value afterwards.
    key_model = r.model;
    if (!completeRing(r)) {
        warn_out("ring of %s %c %s in model %d lacks atoms, not flipped", r.resName.c_str(), r.residue.chainLetter(),
                 r.residue.numberText().c_str(), r.model);
        return false;
    }
    if (!measureChi2(r)) return false;
    if (DEBUG == -1)
        std::printf(" Model: %2d Res: %s %c %3s [chi2/3: %8.3f %8.3f] -- %4d %4d %4d %4d/%4d ", r.model,
                    r.resName.c_str(), r.residue.chainLetter(), r.residue.numberText().c_str(), r.chi2cd1, r.chi2cd2,
                    r.ca, r.cb, r.cg, r.cd1, r.cd2);
    // The ring flips when chi2 through CD2 is smaller in magnitude than chi2 through CD1. chi2cd1
    // = 100 with chi2cd2 = -80 flips; chi2cd1 = 60 with chi2cd2 = -120 does not.
    const bool flip = std::fabs(r.chi2cd2) < std::fabs(r.chi2cd1);
    if (flip) {
        for (auto pair : {std::make_pair(&r.cd1, &r.cd2), std::make_pair(&r.ce1, &r.ce2),
                          std::make_pair(&r.hd1, &r.hd2), std::make_pair(&r.he1, &r.he2)}) {
            // For each pair of positions, coordinates are exchanged between the two atom records
            // and the ring's indices are exchanged as well. An absent hydrogen pair (both 0, as
            // completeRing requires) exchanges no coordinates.
            if (*pair.first) SwapAtomcoords(r.model, *pair.first, *pair.second);
            std::swap(*pair.first, *pair.second);
        }
    }
    // chi2 is measured again for the debug line; the result is not tested.
    measureChi2(r);
    if (DEBUG == -1)
        std::printf("  [chi2/3: %8.3f %8.3f] -- %4d %4d %s\n", r.chi2cd1, r.chi2cd2, r.cd1, r.cd2,
                    flip ? "flipped" : "");
    return flip;
}

}  // namespace

// -------------------------------------------------------------- routines ---

void do_beta_protons(int model) { runTriple(kBeta, model); }
void do_gamma_protons(int model) { runTriple(kGamma, model); }
void do_delta_protons(int model) { runTriple(kDelta, model); }
void do_epsilon_protons(int model) { runTriple(kEpsilon, model); }
void do_glycines(int model) { runTriple(kGlycine, model); }
void do_cystines(int model) { runTriple(kCysteine, model); }
void do_serines(int model) { runTriple(kSerine, model); }
void do_c_leu(int model) { runTriple(kLeucine, model); }
void do_c_val(int model) { runTriple(kValine, model); }
void do_asn_sc(int model) { runDistance(kAsparagine, model); }
void do_gln_sc(int model) { runDistance(kGlutamine, model); }
void do_arg_sc1(int model) { runDistance(kArginine1, model); }
void do_arg_sc2(int model) { runDistance(kArginine2, model); }

namespace {

using GroupRoutine = void (*)(int);

// The routines of `fix stereo all`, in order; FixStereoAll runs all but the
// last two (arginine).
const GroupRoutine kEveryGroup[] = {do_c_leu,         do_c_val,           do_beta_protons, do_gamma_protons,
                                    do_delta_protons, do_epsilon_protons, do_glycines,     do_cystines,
                                    do_serines,       do_asn_sc,          do_gln_sc,       do_arg_sc1,
                                    do_arg_sc2};
// Counted from the end of kEveryGroup, so the two arginine routines must stay last.
constexpr size_t kArginineRoutines = 2;

}  // namespace

void FixStereoSelection(int model, int token) {
    // TOKEN_CARBON renames the leucine carbon pairs, then the valine ones; TOKEN_ALL runs all
    // thirteen routines, arginine included; any other token does nothing.
    switch (token) {
        case TOKEN_BETA: do_beta_protons(model); break;
        case TOKEN_GAMMA: do_gamma_protons(model); break;
        case TOKEN_DELTA: do_delta_protons(model); break;
        case TOKEN_EPSILON: do_epsilon_protons(model); break;
        case TOKEN_CARBON:
            do_c_leu(model);
            do_c_val(model);
            break;
        case TOKEN_ALL:
            for (GroupRoutine routine : kEveryGroup) routine(model);
            break;
        default: break;
    }
}

void FixStereoAll() {
    // The first model marked as having no hydrogens ends the whole run, so no model after it is
    // fixed.
    for (int m : EveryModelSlot(0)) {
        if (MODELS[m].noHydrogens == 1) {
            std::printf("%s ** Model with _NO_ hydrogens, nothing to fix\n", kPrompt);
            return;
        }
        if (VERBOSE) std::printf("\n Fixing stereo on model %3d \n", m);
        // With thirteen routines and two for arginine, r runs from 0 to 10, so the first eleven
        // routines run, starting with the carbon pairs.
        for (size_t r = 0; r + kArginineRoutines < std::size(kEveryGroup); ++r) kEveryGroup[r](m);
    }
}

void FlipMethylProtons(int model, int carbon) {
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return;
    ModelRecord& m = MODELS[model];
    if (carbon < 1 || carbon > AtomsHeld(m)) return;
    const PDBRecord& ref = m.PDB[carbon];
    const char *one, *two;
    // Only valine and isoleucine (HG1/HG2) and leucine (HD1/HD2) have methyl names to trade; any
    // other residue is left as it is.
    if (residueIn(ref, "VAL ILE")) {
        one = "HG1";
        two = "HG2";
    } else if (residueIn(ref, "LEU")) {
        one = "HD1";
        two = "HD2";
    } else {
        return;
    }
    // AtomsOfResidue looks up by number, so each atom is checked again for the same residue and
    // residue name.
    for (int i : AtomsOfResidue(model, ref.resNum)) {
        PDBRecord& a = m.PDB[i];
        if (!SameResidue(a, ref) || a.resName != ref.resName) continue;
        const AtomName old = a.atomName;
        // A name that holds the first group anywhere gets the second group's last character in
        // column 3, and the reverse: with HG1/HG2, "1HG1" becomes "1HG2" and "2HG2" becomes
        // "2HG1".
        if (std::strstr(a.atomName.c_str(), one)) a.atomName[3] = two[2];
        else if (std::strstr(a.atomName.c_str(), two))
            a.atomName[3] = one[2];
        else
            continue;
        if (VERBOSE)
            std::printf("                (%s) renamed (%s) in %3d (%s)\n", old.c_str(), a.atomName.c_str(), a.resNum,
                        a.resName.c_str());
    }
}

void SwapAtomcoords(int model, int a, int b) {
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size()) return;
    ModelRecord& m = MODELS[model];
    const int n = AtomsHeld(m);
    // Any index outside 1 to the number of atoms held leaves the model unchanged.
    if (a < 1 || b < 1 || a > n || b > n) return;
    PDBRecord &x = m.PDB[a], &y = m.PDB[b];
    // All three coordinate sets are exchanged, so the read, current and working positions of each
    // atom stay together.
    std::swap(x.xyz, y.xyz);
    std::swap(x.xyzRead, y.xyzRead);
    std::swap(x.xyzWork, y.xyzWork);
}

std::vector<PheTyrRing> GatherPheTyrRings() {
    std::vector<PheTyrRing> rings;
    for (int m : ModelsWithAtoms()) {
        const ModelRecord& model = MODELS[m];
        const int n = AtomsHeld(model);
        for (int i = 1; i <= n; ++i) {
            const PDBRecord& a = model.PDB[i];
            if (!residueIn(a, "TYR PHE")) continue;
            // A new ring starts whenever the model or residue changes between consecutive PHE/TYR
            // atoms, so a residue whose atoms are split by another residue gives more than one
            // ring. fillRingAtom ignores atoms with other names.
            if (rings.empty() || rings.back().model != m || rings.back().residue != ResidueKeyOf(a)) {
                PheTyrRing ring;
                ring.resName = a.resName;
                ring.residue = ResidueKeyOf(a);
                ring.model = m;
                rings.push_back(ring);
            }
            fillRingAtom(rings.back(), a, i);
        }
    }
    return rings;
}

void FixPheTyr() {
    std::vector<PheTyrRing> rings = GatherPheTyrRings();
    if (rings.empty()) return;
    // key_model is saved here and restored at the end, because flipRing changes it for each ring.
    const int kept = key_model;
    int lastFlipped = -1;
    for (PheTyrRing& ring : rings) {
        // Rings come grouped by model, so lastFlipped makes ModelAtomsChanged run once for each
        // model that had at least one ring flipped.
        if (flipRing(ring) && ring.model != lastFlipped) {
            ModelAtomsChanged(ring.model);
            lastFlipped = ring.model;
        }
    }
    key_model = kept;
}

}  // namespace quillon

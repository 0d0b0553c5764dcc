/*
 * Turns distances within a model into reports and restraint-style contact records. For close
 * contacts, SearchCloseContacts checks the current model (key_model) and calls FindCloseContacts,
 * which collects the taking atoms, queries a NeighbourGrid and drops pairs that CovalentBonds
 * reports as bonded. close_cntcts then writes those pairs and rebuilds ContactNOE. DistMat fills
 * the model's dsm residue matrix from every pair of selected atoms and can rebuild MatrixNOE.
 * DiffDistMat compares two dsm matrices cell by cell. Both record lists are refilled through
 * appendContact and cut to their new length by endList, and kount_dist is set to that length.
 */
#include "structure/contacts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "model/atom_classes.h"
#include "core/capacities.h"
#include "model/gathered_coords.h"
#include "core/messages.h"
#include "core/neighbour_grid.h"
#include "model/residues.h"
#include "model/selections.h"
#include "model/state.h"
#include "model/models_held.h"
#include "structure/covalent_bonds.h"

namespace quillon {

namespace {

constexpr float kNoCutoff = 9999.99f;
constexpr float kShortestMatrixContact = 1.5f;
constexpr int kHighestSerial = 100010;

bool takesPart(const ModelRecord& m, const PDBRecord& a, ContactAtoms atoms) {
    // When a global selection is active, both the model and the atom must be selected. Names whose
    // second character is 'Q' are pseudo-atoms and never take part.
    if (SELECTED && (!m.selected || !a.selected)) return false;
    if (a.atomName.size() > 1 && a.atomName.c_str()[1] == 'Q') return false;
    switch (atoms) {
        case ContactAtoms::Hydrogens: return HydrogenType(a);
        case ContactAtoms::Heavy: return NotHydrogenType(a);
        case ContactAtoms::All: break;
    }
    return true;
}

// --------------------------------------------------------- contact records ---

// Fills one side of a contact record with the atom's identity.
void describe(AtomDesc& d, const PDBRecord& a) {
    d.present = true;
    d.chain = a.chain;
    d.resNum = a.resNum;
    d.resNumRead = a.resNumRead;
    d.insertion = a.insertion;
    d.resOrder = a.resIndex;
    d.resName = a.resName;
    d.atomSerial = a.serial;
    // The record stores the rearranged name (ContactAtomName), not the PDB layout.
    d.atomName = ContactAtomName(a.atomName).c_str();
}

// Appends record count + 1 to a contact list: the pair at its distance as
// an upper bound, with no NEF rows.
void appendContact(std::vector<NoeRecord>& list, int count, const PDBRecord& a, const PDBRecord& b, float d,
                   const std::string& annotation) {
    // Each record is an upper bound equal to the measured distance, with a lower bound of 0,
    // marked active. Its number is one more than the count already stored.
    NoeRecord& r = AppendRecord(list, count);
    r.present = true;
    r.number = count + 1;
    r.nef.clear();
    r.lower = 0;
    r.upper = d;
    r.active = 1;
    r.annotation = annotation;
    describe(r.atom1[0], a);
    describe(r.atom2[0], b);
}

void endList(std::vector<NoeRecord>& list, int count) {
    // Makes sure the list holds at least count + 2 entries, for example 7 for 5 contacts, before
    // TruncateRecords cuts it at count.
    if (list.size() < static_cast<size_t>(count) + 2) list.resize(count + 2);
    TruncateRecords(list, count);
}

void writeContactLine(std::FILE* out, const char* lead, const PDBRecord& a, const PDBRecord& b, float d) {
    std::fprintf(out, lead, a.serial);
    std::fprintf(out, " %-3s %2s %3s %-5s  %5d %-3s %2s %3s %-5s %6.2f\n", a.resName.c_str(), a.chain.c_str(),
                 a.numberText().c_str(), a.atomName.c_str(), b.serial, b.resName.c_str(), b.chain.c_str(),
                 b.numberText().c_str(), b.atomName.c_str(), d);
}

bool modelFits(int model) {
    const ModelRecord& m = MODELS[model];
    // A model with zero atoms is refused before any grid is built.
    if (m.natoms < 1) {
        std::fprintf(stderr, "  > CLOSE_cntcts: ** Oh! only  few few atoms (actually zero) \n");
        std::fprintf(stderr, "  > CLOSE_cntcts: ** May be you have *NOT* model in memory **\n");
        return false;
    }
    // The atom slots the model takes, its unused slot 0 included.
    const int slots = m.natoms + 1;
    // Slot 0 counts too: with natoms equal to MAXATOMS, slots is MAXATOMS + 1 and the model is
    // refused.
    if (slots > MAXATOMS) {
        std::fprintf(stderr, "  > CLOSE_cntcts: ** Error more atoms than MAXATOMS in model %3d\n", model);
        std::fprintf(stderr, "  > CLOSE_cntcts: ** MAX %4d  MAXATOMS %4d\n", slots, kHighestSerial);
        return false;
    }
    return true;
}

float cellValue(const ModelRecord& m, int r, int c) {
    // A cell outside the allocated matrix reads as 0. A model with fewer residues therefore
    // compares as 0 in DiffDistMat.
    if (static_cast<size_t>(r) >= m.dsm.size() || static_cast<size_t>(c) >= m.dsm[r].size()) return 0;
    return m.dsm[r][c];
}

char oneLetterOf(const ModelRecord& m, int r) {
    if (r < 1 || static_cast<size_t>(r) >= m.DIH.size() || m.DIH[r].oneLetter.empty()) return ' ';
    return m.DIH[r].oneLetter.c_str()[0];
}

// "molecule `FILE' model #N": the coordinate file the model was read from and
// its place among the models, as the contact file is named, with the number
// it was read as where that differs (after a reordering, or a file whose
// models are numbered from another number).
std::string moleculeAndModel(int model) {
    const ModelRecord& m = MODELS[model];
    // Falls back to NoF_crd when the model records no file name.
    std::string text = "molecule `" + (m.family.empty() ? NoF_crd : m.family) + "' model #" + std::to_string(model);
    return text + ReadAsNote(model);
}

}  // namespace

ContactAtoms ContactAtomsOf(const std::string& type) {
    // Only the first two characters matter, and the test is case-sensitive: "HYD" gives Hydrogens,
    // "HEAVY" gives Heavy, and "" or "ALL" gives All.
    if (type.empty() || type[0] != 'H') return ContactAtoms::All;
    return type.size() > 1 && type[1] == 'E' ? ContactAtoms::Heavy : ContactAtoms::Hydrogens;
}

std::vector<CloseContact> FindCloseContacts(int model, ContactAtoms atoms, float cutoff) {
    std::vector<CloseContact> found;
    // Writing !(cutoff >= 0) also rejects a NaN cut-off, which returns an empty list like a
    // negative one.
    if (model < 0 || static_cast<size_t>(model) >= MODELS.size() || !(cutoff >= 0)) return found;
    const ModelRecord& m = MODELS[model];
    std::vector<int> taking;
    for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i)
        if (takesPart(m, m.PDB[i], atoms)) taking.push_back(i);
    // The grid's reach is a little wider than the cut-off: the test that
    // decides is made on the single-precision distance, as listed.
    const double reach = cutoff * 1.0001 + 1e-4;
    // The grid cells are never smaller than 1.0, even for a cut-off of 0.5.
    const NeighbourGrid grid(GatherCoordinates(model, taking), std::max(reach, 1.0));
    const CovalentBonds bonds(model);
    for (const NearPair& p : grid.PairsWithin(reach)) {
        const float d = static_cast<float>(std::sqrt(p.d2));
        if (d > cutoff) continue;
        // The grid's indices refer to positions in `taking`, so they are mapped back to PDB
        // indices here.
        const int first = taking[p.i], second = taking[p.j];
        if (!bonds.bonded(first, second, d)) found.push_back({first, second, d});
    }
    return found;
}

std::string ContactAtomName(const AtomName& pdbName) {
    std::string name = pdbName.str();
    // Names shorter than four characters are padded with blanks, so substr(1, 3) and name[0] are
    // always in range.
    name.resize(4, ' ');
    std::string moved = name.substr(1, 3);
    const size_t free = moved.find(' ');
    if (free == std::string::npos) moved += name[0];
    else
        moved[free] = name[0];
    while (!moved.empty() && moved.back() == ' ') moved.pop_back();
    // A result that starts with blanks has them stripped, and an all-blank name gives "".
    const size_t start = moved.find_first_not_of(' ');
    return start == std::string::npos ? "" : moved.substr(start);
}

std::optional<std::vector<CloseContact>> SearchCloseContacts(std::string& type, float cutoff) {
    // The type is upper-cased in place, so the caller sees the same word as ContactAtomsOf.
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::printf("  > CLOSE_cntcts: Contacts for %.2f angs threshold and %s atom type\n", cutoff, type.c_str());
    if (!modelFits(key_model)) return std::nullopt;
    SaySelectionMeasured("CLOSE_cntcts", key_model);
    return FindCloseContacts(key_model, ContactAtomsOf(type), cutoff);
}

bool close_cntcts(const std::vector<CloseContact>& contacts, std::FILE* out, float cutoff) {
    const ModelRecord& m = MODELS[key_model];
    const std::string molecule = moleculeAndModel(key_model);
    if (DEBUG > 2) {
        std::printf(" > CLOSE_cntcts: Sample of close contacts for %s\n", molecule.c_str());
        std::printf(" > CLOSE_cntcts:        ATOM 1                ATOM 2          DIST ");
        std::printf(" > CLOSE_cntcts: ------------------      -----------------  --------");
    }
    std::fprintf(out, "\n Close contacts for %s, threshold: %.2f\n", molecule.c_str(), cutoff);
    std::fprintf(out, "         ATOM 1                ATOM 2         DIST \n");
    std::fprintf(out, "  ------------------      -----------------  -------- \n");
    int count = 0;
    bool whole = true;
    for (const CloseContact& c : contacts) {
        const PDBRecord& a = m.PDB[c.first];
        const PDBRecord& b = m.PDB[c.second];
        // Processing stops at the first pair with a serial above kHighestSerial. Earlier pairs
        // stay written and recorded, and ContactNOE is cut to them.
        if (a.serial > kHighestSerial || b.serial > kHighestSerial) {
            std::fprintf(stderr, "  > CLOSE_cntcts: ** Too many atoms, I'm sorry there is an error \n");
            std::fprintf(stderr, "  > CLOSE_cntcts: ** Look into close_cntcts, atoms .gt. MAXATOMS \n");
            whole = false;
            break;
        }
        writeContactLine(out, "%5d", a, b, c.distance);
        // With DEBUG above 2, contacts 0, 50, 100 and so on are also echoed to the terminal.
        if (DEBUG > 2 && count % 50 == 0) writeContactLine(stdout, " %19d", a, b, c.distance);
        appendContact(ContactNOE, count, a, b, c.distance,
                      std::string(" -- NOE from close contact") + (a.chain == b.chain ? " intra " : " inter "));
        ++count;
        if (DEBUG > 4) {
            const NoeRecord& r = ContactNOE[count];
            std::printf(" Debug. CONSTR: %5d %-3s %3d %-5s %-3s %3d %-5s %6.2f\n", count, r.atom1[0].resName.c_str(),
                        r.atom1[0].resNum, r.atom1[0].atomName.c_str(), r.atom2[0].resName.c_str(), r.atom2[0].resNum,
                        r.atom2[0].atomName.c_str(), c.distance);
        }
    }
    endList(ContactNOE, count);
    closecount = kount_dist = count;
    // The contacts are written to the file either way; only the terminal message depends on
    // whether a sequence has been read.
    if (m.nres > 0) {
        std::printf("  > CLOSE_cntcts: %d Close contacts written to file `%s' \n", count, output_name.c_str());
        std::fflush(out);
    } else {
        std::printf("  > CLOSE_cntcts: ** To make PS file we need read sequence first");
    }
    return whole;
}

bool DistMat(std::FILE* out, int model, float cutoff, bool records) {
    ModelRecord& m = MODELS[model];
    // Every pair lies within the longest cut-off: a longer one (or none that
    // is a number) is taken as it.
    if (cutoff <= 0.0001f || !(cutoff <= kNoCutoff)) cutoff = kNoCutoff;
    SaySelectionMeasured("MAIN_cntct", model);
    // Unlike takesPart, this reads the atoms' selected flags directly, whether or not a global
    // selection is active.
    std::vector<int> atoms;
    for (int i = 1; i <= m.natoms && static_cast<size_t>(i) < m.PDB.size(); ++i)
        if (m.PDB[i].selected) atoms.push_back(i);
    const std::vector<Vec3> points = GatherCoordinates(model, atoms);
    int count = 0;
    bool full = false;
    for (size_t i = 0; i < atoms.size(); ++i) {
        const PDBRecord& a = m.PDB[atoms[i]];
        for (size_t k = i + 1; k < atoms.size(); ++k) {
            const PDBRecord& b = m.PDB[atoms[k]];
            const Vec3 v = points[k] - points[i];
            const float d = static_cast<float>(std::sqrt(Dot(v, v)));
            // Only the cell [earlier atom's residue][later atom's residue] is set, and each later
            // pair overwrites it. The mirror cell keeps its earlier value unless some pair sets
            // it.
            if (static_cast<size_t>(a.resIndex) < m.dsm.size() &&
                static_cast<size_t>(b.resIndex) < m.dsm[a.resIndex].size() && a.resIndex >= 0 && b.resIndex >= 0)
                m.dsm[a.resIndex][b.resIndex] = d;
            // Pairs at 1.5 A or closer are skipped, along with pairs beyond the cut-off. The
            // matrix cell above is still filled for them.
            if (!records || full || d <= kShortestMatrixContact || d > cutoff) continue;
            // The records are a restraint list: they stop at its capacity.
            if (count >= MAXNOES - 1) {
                CapacityReached("DistMat", "MAXNOES", MAXNOES);
                full = true;
                continue;
            }
            appendContact(MatrixNOE, count, a, b, d, " -- fake NOE from CA distance (contact)");
            ++count;
        }
    }
    // Without `records`, MatrixNOE, matrixcount and kount_dist are left as they were.
    if (records) {
        endList(MatrixNOE, count);
        matrixcount = kount_dist = count;
    }
    if (out) {
        // Rows and columns run from 1 to nres, so index 0 of dsm is never printed.
        for (int r = 1; r <= m.nres; ++r) {
            std::fprintf(out, "\n");
            for (int c = 1; c <= m.nres; ++c) std::fprintf(out, "%6.1f ", cellValue(m, r, c));
        }
        std::fflush(out);
    }
    return !full;
}

void DiffDistMat(int modelA, int modelB, std::FILE* out, float th1, float th2) {
    // Thresholds of 0.01 or less fall back to 0.25 and 0.5. With these defaults, a difference of
    // 0.2 prints ' ', 0.3 prints '+' and 0.6 prints 'x'.
    if (!out) out = stdout;
    if (th1 <= 0.01f) th1 = 0.25f;
    if (th2 <= 0.01f) th2 = 0.5f;
    if (DEBUG > 0) std::printf(" *Debug*  -- DiffDistMat:  th1: %5.2f,   th2: %5.2f \n", th1, th2);
    const ModelRecord& a = MODELS[modelA];
    const ModelRecord& b = MODELS[modelB];
    // The map is square over the larger residue count. Cells past the smaller model's matrix
    // compare against 0.
    const int n = std::max(a.nres, b.nres);
    std::string map = "\n  \\";
    // The header row carries model A's one-letter codes, and each row starts with model B's code
    // for that residue.
    for (int c = 1; c <= n; ++c) map += oneLetterOf(a, c);
    for (int r = 1; r <= n; ++r) {
        map += "\n  ";
        map += oneLetterOf(b, r);
        for (int c = 1; c <= n; ++c) {
            const float delta = std::fabs(cellValue(a, r, c) - cellValue(b, r, c));
            map += r == c ? '\\' : delta >= th2 ? 'x' : delta >= th1 ? '+' : ' ';
        }
    }
    map += "\n";
    std::fputs(map.c_str(), out);
}

}  // namespace quillon

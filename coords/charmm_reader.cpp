/*
 * Reads a CHARMM coordinate file into a new slot after the last model. The title is echoed up to
 * its first line of at most two characters. The next line announces the atom count, and every
 * later line with seven or more words becomes a parsed atom. Patch residues are then folded into
 * their neighbours and the non-pseudo count is checked. After that the model is built, and the
 * snapshot of the models held is restored on a failed build or kept on success.
 */
#include "coords/charmm_reader.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "coords/foreign_coords.h"
#include "coords/model_builder.h"
#include "coords/labels.h"
#include "core/capacities.h"
#include "core/columns.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "model/state.h"

namespace quillon {

namespace {

const char* const kTag = "  > CGEN_rdr:";

size_t trimmedLength(const std::string& line) {
    size_t n = line.size();
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t')) --n;
    return n;
}

std::string paddedColumns(std::string_view line, int first, int last) {
    std::string s(Columns(line, first, last));
    // Pads with blanks to the full width when the line is short, so columns 16 to 20 always give
    // five characters and the segment id four.
    s.resize(static_cast<size_t>(last - first + 1), ' ');
    return s;
}

// An atom line; false when it holds no atom (too few words).
bool parseAtom(const std::string& line, ParsedAtom& a) {
    std::string_view w[7];
    // Word 3 is skipped: the atom name comes from fixed columns instead, keeping its blanks.
    if (SplitWords(line, w, 7) < 7) return false;
    a.serial = LeadingInt(w[0]);
    a.resNum = LeadingInt(w[1]);
    a.resName = std::string(w[2].substr(0, 3));
    for (int k = 0; k < 3; ++k) a.xyz.read(k, w[4 + k]);
    a.name = paddedColumns(line, 16, 20);
    a.segId = paddedColumns(line, 52, 55);
    const unsigned char s0 = static_cast<unsigned char>(a.segId[0]);
    // A segment id that does not start with a letter gives chain A.
    a.setChain(std::isalpha(s0) ? static_cast<char>(std::toupper(s0)) : 'A');
    return true;
}

const std::vector<std::pair<const char*, const char*>> kTerminalNames = {
    {" HT1", "1H  "},   {" HT2", "2H  "},   {" HT3", "3H  "}, {" NT ", " N  "},
    {" OCT1", " O   "}, {" OCT2", " OXT "}, {" OT1", " O  "}, {" OT2", " OXT"},
};

// The terminal patch residues join their neighbours: an NTE atom takes the
// residue of the atom three places after it, a CTE atom that of the atom
// three places before it. False when that atom does not exist.
bool foldPatches(std::vector<ParsedAtom>& atoms) {
    int patches = 0;
    for (ParsedAtom& a : atoms) {
        const bool nte = a.resName == "NTE", cte = a.resName == "CTE";
        // The counter rises at each NTE atom named " HT1" and at every CTE atom, and each atom's
        // residue number is lowered by the count so far, its own mark included.
        if ((nte && a.name.compare(0, 4, " HT1") == 0) || cte) ++patches;
        a.resNum -= patches;
    }
    for (int i = 0; i < static_cast<int>(atoms.size()); ++i) {
        ParsedAtom& a = atoms[i];
        const int offset = a.resName == "NTE" ? 3 : a.resName == "CTE" ? -3 : 0;
        if (offset == 0) continue;
        const int j = Neighbour(atoms, i, offset);
        // A neighbour of the same patch residue means that no real residue lies three places away.
        if (j < 0 || atoms[j].resName == a.resName) {
            std::printf("%s ** Check file, patch residue %s at atom %d has no residue to join\n", kTag,
                        a.resName.c_str(), i + 1);
            return false;
        }
        a.resName = atoms[j].resName;
        // Copies the neighbour's residue identity fields along with its name, so the patch atom
        // becomes part of that residue.
        static_cast<ResidueKey&>(a) = atoms[j];
    }
    RenameTerminalAtoms(atoms, kTerminalNames);
    NumberResiduesInOrder(atoms);
    return true;
}

void reportCapacity(BuildResult result, int count) {
    // Unwritable gets no message here; any other failure is a capacity one, of atoms or of
    // residues.
    if (result == BuildResult::Unwritable) return;
    if (result == BuildResult::TooManyAtoms)
        std::printf("  > CONGEN_rdr: *** More atoms (%d) than allowed (%d) \n", count, MAXATOMS);
    else
        std::printf("  > CONGEN_rdr: *** More residues (%d) than allowed (%d) \n", count, MAXRES);
}

bool refused() {
    MarkCommandFailed();
    return false;
}

}  // namespace

bool read_coords_congen(std::FILE* in) {
    if (!in) return false;
    std::string line;
    while (ReadWholeLine(in, line)) {
        std::printf("%s %s\n", kTag, line.c_str());
        if (trimmedLength(line) <= 2) break;
    }
    ModelsBeforeRead before;
    const int slot = total_models + 1;
    std::printf("\n Key_model: %d\n total_models: %d\n\n", slot, slot);
    // A missing count line leaves 0 for the announced count.
    const int announced = ReadWholeLine(in, line) ? LeadingInt(line) : 0;
    std::printf("\n Comenzando a leer guay \n");

    std::vector<ParsedAtom> atoms;
    while (ReadWholeLine(in, line)) {
        ParsedAtom a;
        if (parseAtom(line, a)) atoms.push_back(std::move(a));
    }
    // A file without atom lines (empty, a title alone, another kind of file)
    // would add a model without atoms.
    if (atoms.empty()) {
        std::printf("%s ** File `%s' not read: it holds no atom line; the models in memory stay as they were\n", kTag,
                    NoF_crd.c_str());
        return refused();
    }
    if (!foldPatches(atoms)) return refused();
    int pseudo = 0;
    for (const ParsedAtom& a : atoms) pseudo += IsPseudoAtomName(a.name);
    const int count = static_cast<int>(atoms.size());
    // Pseudo atoms (the DISMAN Q atoms) are left out of the announced count.
    if (count - pseudo != announced) {
        std::printf("%s ** Check file, number of atoms and records don't agree\n", kTag);
        return refused();
    }
    std::printf("%s %4d records read, %4d atoms and %3d atoms Q DISMAN type \n\n", kTag, count, count - pseudo, pseudo);

    // These are set before the build; on failure, before.restore() puts the models held back as
    // they were.
    total_models = key_model = slot;
    AverageModel = total_models + 1;
    int exceeded = 0;
    const BuildResult built = BuildParsedModel(slot, atoms, exceeded);
    if (built != BuildResult::Built) {
        reportCapacity(built, exceeded);
        before.restore();
        return refused();
    }
    DescribeReadModel(LABELS_READ, true);
    if (DEBUG > 0) std::printf("  > CONGEN_rdr: Going back to MAIN ... \n");
    HaveSequence = 1;
    before.keep();
    return true;
}

}  // namespace quillon

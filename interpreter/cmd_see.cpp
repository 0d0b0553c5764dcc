#include "interpreter/cmd_see.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "analysis/dihedral_violations.h"
#include "analysis/listings.h"
#include "analysis/restraint_listings.h"
#include "analysis/violations.h"
#include "coords/model_show.h"
#include "coords/pdb_writer.h"
#include "coords/rmsd_driver.h"
#include "core/failure.h"
#include "model/residues.h"
#include "core/fileio.h"
#include "model/geometry.h"
#include "model/libnames.h"
#include "model/library.h"
#include "core/messages.h"
#include "model/model_listing.h"
#include "model/models_held.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/paging.h"
#include "core/prompts.h"
#include "model/selections.h"
#include "model/nomenclature.h"
#include "model/state.h"
#include "core/text.h"
#include "model/name_words.h"
#include "core/words.h"
#include "interpreter/cmd_fit.h"
#include "interpreter/command_table.h"
#include "interpreter/cmd_nef_star.h"
#include "interpreter/held_data.h"
#include "restraints/program_forms.h"
#include "restraints/shift_chains.h"
#include "interpreter/write_driver.h"
#include "interpreter/format_switch.h"
#include "interpreter/model_choice.h"
#include "interpreter/options.h"
#include "restraints/list_cleaning.h"
#include "restraints/nef_blocks.h"
#include "restraints/nef_shift_rows.h"
#include "structure/dihedral_rmsd.h"
#include "structure/ion_pairs.h"
#include "structure/hydrogen_bonds.h"
#include "structure/model_properties.h"

namespace quillon {

namespace {

// True when the line ends by word `last` (see is word 1); else the first
// word past it is refused, with the words the view takes.
bool seeEndsAfter(int last, const char* takes) { return LineEndsAfter(last, "see", takes); }

bool beginsWithDigit(const std::string& text) {
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

// The way a listing measures a restraint between groups of atoms: sum,
// average or center (AveragingNamed).
bool isModeWord(const std::string& word) { return AveragingNamed(word) != nullptr; }

// The kind of restraint a violation view reports: noes (distances, also
// constraints) or aco (dihedrals).
std::string violationKind(const std::string& word) {
    const char* kind = WordNamed(word, {"noes", "constraints", "aco"});
    if (!kind) return "";
    return kind[0] == 'a' ? "aco" : kind[0] == 'n' ? "noe" : "cons";
}

// The pager of the inline tables: pages of Rows - 4 lines on a terminal.
Pager tablePager() { return Pager(stdout, ScreenPageLength(4, 100000)); }

// ------------------------------------------------------- residue tables ---

void showResidueTable() {
    std::printf("\n  ** Currently recognized (loaded) residues, three, one letter codes and full names\n");
    Pager pager = tablePager();
    for (int i = 1; i <= NUMaminos; ++i) {
        std::printf("    %3d.  %3s  %s  %s\n", i, thr_letter[i].c_str(), one_letter[i].c_str(), all_letter[i].c_str());
        if (!pager.LinePrinted()) break;
    }
    std::printf("\n");
}

// The residues of model 1 beside the residues of the shift list, matched by
// residue order.
void showResiduesAgainstShifts() {
    std::printf("\n         DIH            CS    ");
    std::printf("\n      ---------     --------- ");
    Pager pager = tablePager();
    const ModelRecord& model = MODELS[1];
    const bool shifts = cshiftcount > 0;
    size_t s = 0;
    for (int r = 1; r <= model.nres && r < static_cast<int>(model.DIH.size()); ++r) {
        const DihedralRecord& res = model.DIH[r];
        if (r > 1 && ResidueKeyOf(res) == ResidueKeyOf(model.DIH[r - 1])) continue;
        std::printf("\n      %s %3s %3s", res.chain.c_str(), res.numberText().c_str(), res.resName.c_str());
        if (shifts) {
            while (s < CS.size() && CS[s].present && CS[s].resOrder < res.resOrder) ++s;
            if (s < CS.size() && CS[s].present && CS[s].resOrder == res.resOrder) {
                const CSRecord& shift = CS[s];
                std::printf("     %s %3s %3s", shift.chain.c_str(), shift.numberText().c_str(), shift.resName.c_str());
                while (s < CS.size() && CS[s].present && CS[s].resOrder == shift.resOrder) ++s;
            }
        }
        if (!pager.LinePrinted()) break;
    }
    std::printf("\n");
}

void showCoreRanges(const char* what, const char* title) {
    CoreRes = GetResidueRanges(0, what);
    std::printf(title, CoreRes.c_str());
}

void showDaop() { showCoreRanges("daop", "      DAOP   core residues: %s \n"); }
void showCore() { showCoreRanges("core", "    Kernwell core residues: %s \n"); }
void showExpanded() { showCoreRanges("expa", "    Expanded core residues: %s \n"); }
void showWellDefined() { showCoreRanges("well", "    Well defined  residues: %s \n"); }

// The views of word 2 that no command word names: the residues against the
// shifts, the residue table, NEF or NMR-STAR text and the core ranges;
// false when word 2 names none of them.
bool showByViewWord(const std::string& w2) {
    const char* view = WordNamed(w2, {"dh", "residues", "aminos", "nef", "star", "core", "expanded", "well", "daop",
                                      "dcew", "dwec", "cdew", "dcwe"});
    if (!view) return false;
    const std::string v = view;
    const bool nefOrStar = v == "nef" || v == "star";
    if (!(nefOrStar ? seeEndsAfter(4, "KINDS [SPECTRA]") : seeEndsAfter(2, "none after the view"))) return true;
    // The spectra of the peaks: a number, or du for the duplicated peaks.
    const std::string spectra = LineWord(Cmnd, 4);
    if (nefOrStar && !IsAbsent(spectra) && !std::isdigit(static_cast<unsigned char>(spectra[0])) &&
        !NamesWord(spectra, "duplicated") && spectra != "*") {
        RefuseWordOfNoKind("see nef", spectra, "a spectrum number, * or du");
        return true;
    }
    if (v == "dh") {
        showResiduesAgainstShifts();
    } else if (v == "residues" || v == "aminos") {
        showResidueTable();
    } else if (nefOrStar) {
        SeeNefOrStar(v, LineWord(Cmnd, 3), LineWord(Cmnd, 4));
    } else if (v == "core") {
        showCore();
    } else if (v == "expanded") {
        showExpanded();
    } else if (v == "well") {
        showWellDefined();
    } else if (v == "daop") {
        showDaop();
    } else {
        showDaop();
        showCore();
        showExpanded();
        showWellDefined();
    }
    return true;
}

// ------------------------------------------------------------- shifts ---

// Whether a filter word that begins with a digit names a residue (24,
// 24B); says why not when it does not.
bool typedResidueWord(const std::string& word) {
    if (TypedResidue(word)) return true;
    int number = 0;
    const std::string digits = word.substr(0, word.size() - InsertionCodeOf(word).size());
    if (TakeWholeNumber("SHIFTS", digits, kResidueNumbers, number))
        RefuseWordOfNoKind("see shifts", word, "all, a residue number and its insertion code (24, 24B), or a name");
    return false;
}

bool shiftPasses(const CSRecord& shift, const std::string& filter) {
    if (filter == "all") return true;
    if (beginsWithDigit(filter)) {
        const std::optional<ResidueKey> named = TypedResidue(filter);
        return named && named->takes(shift);
    }
    if (!std::isalpha(static_cast<unsigned char>(filter[0]))) return false;
    return strcasestr(shift.atomName.c_str(), filter.c_str()) != nullptr || shift.resName.equalsNoCase(filter.c_str());
}

// The shifts the filter passes (every one when it is absent); a filter that
// passes none fails.
void showShifts(std::string filter) {
    if (IsAbsent(filter)) filter = "all";
    if (beginsWithDigit(filter) && !typedResidueWord(filter)) return;
    if (!HaveShifts()) return;
    std::printf("\n#--- ID Entity Order Chain ResNo ResNam AtNam Isotope Value   Err   Ambig  NEF \n");
    Pager pager = tablePager();
    int shown = 0;
    for (size_t i = 0; i < CS.size() && CS[i].present; ++i) {
        const CSRecord& s = CS[i];
        if (!shiftPasses(s, filter)) continue;
        ++shown;
        char isotope[16];
        std::snprintf(isotope, sizeof isotope, "%d", s.isotope);
        const std::string named = s.numberText();
        std::printf(" %6d  %2d %5d %5s %5s    %-3s    %-5s %-5s %8.3f %6.3f   %s    NEF: [%4s %3s %s %3s]\n",
                    s.shiftNumber, s.entityNumber, s.resOrder, s.chain.c_str(), named.c_str(), s.resName.c_str(),
                    s.atomName.c_str(), isotope, s.value, s.error, s.ambiguityText.c_str(),
                    NefChainCode(s.chain.c_str()).c_str(), s.resName.c_str(), s.chain.c_str(), named.c_str());
        if (!pager.LinePrinted()) break;
    }
    if (shown == 0) {
        std::printf("  > SHIFTS: no chemical shift is selected by `%s': nothing listed\n", filter.c_str());
        MarkCommandFailed();
    }
}

// ------------------------------------------------------ random numbers ---

void showRandomNumbers(const std::string& countWord, const std::string& seedWord) {
    int count = 0;
    if (!TakeWholeNumber("RANDOM", countWord, {"count of numbers", 1, 100000}, count)) return;
    int seed = count;
    if (!seedWord.empty() && !TakeWholeNumber("RANDOM", seedWord, {"seed", INT_MIN, INT_MAX}, seed)) return;
    r250_init(seed);
    int64_t state = seed;
    for (int i = 0; i < count; ++i) {
        const float uniform = ran1(&state);
        std::printf("     %.10f  %.18f\n", uniform, dr250());
    }
}

// -------------------------------------------------------- model tables ---

void showFrames() {
    for (int m : ModelsMeasured("SHOW")) {
        const ModelRecord& model = MODELS[m];
        std::printf(" Models:  %-20s %4d %10.3f %10.3f %10.3f\n", model.family.c_str(), model.serial,
                    model.meanAbsXyz[0], model.meanAbsXyz[1], model.meanAbsXyz[2]);
    }
}

void showChains() {
    for (int m : ModelsMeasured("SHOW")) DumpChains(" In main menu ... ", m);
}

void showPdbKeywords(const std::string& w3) {
    if (!NamesWord(w3, "keywords")) return RefuseWordOfNoKind("see pdb", w3, "keywords");
    if (!seeEndsAfter(3, "pdb keywords")) return;
    std::printf("\n  Recognized PDB keywords: \n\t");
    for (int k = 1; k <= PDBrecords && k < static_cast<int>(PDBkeywords.size()); ++k) {
        std::printf(" %-7s ", PDBkeywords[k].c_str());
        if (k % 5 == 0) std::printf("\n\t");
    }
    std::printf("\n");
}

void showRanges() {
    Pager pager = tablePager();
    std::printf(" -- Ranges stored in model structure\n");
    for (int m : ModelsMeasured("SHOW")) {
        DumpRanges("  In main menu ... ", m);
        if (!pager.LinePrinted()) return;
    }
    std::printf(" -- Ranges in RNG structure, total %2d\n", ResRanges);
    for (int k = 1; k <= ResRanges && k <= MAXRANGES; ++k) {
        std::printf("  BB Range %2d -- %s \n", k, WrittenRangeText(RNG[k], " .. ").c_str());
        if (!pager.LinePrinted()) return;
    }
    std::printf(" BestSupres: ");
    for (int k = 1; k <= ResRanges && k <= MAXRANGES; ++k)
        std::printf(k < ResRanges ? "%s," : "%s \n", WrittenRangeText(RNG[k], "..").c_str());
    if (ResRanges < 1) std::printf("\n");
    std::printf(" -- Side Chain Ranges in SCRNG structure, total %2d\n", ScResRanges);
    for (int k = 1; k <= ScResRanges && k <= MAXRANGES; ++k) {
        std::printf("  SC Range %2d -- %s \n", k, WrittenRangeText(SCRNG[k], " .. ").c_str());
        if (!pager.LinePrinted()) return;
    }
}

// The residue names of model 1 when models are held (a later ensemble of
// another sequence leaves them), else those of the sequence read, a chain
// at a time under its letter where it holds several; with a form word, the
// sequence in that form.
void showSequence(const std::string& format) {
    if (!format.empty()) {
        if (const FormatWriter write = WriterOfWord(WRITE_SEQUENCE, format)) write(stdout, WriteArgs());
        return;
    }
    const ModelRecord* held = ResiduesHeld();
    if (!held || held->nres < 1) {
        std::printf("  ** no sequence held: read one first (%s) \n", kSequenceReads);
        MarkCommandFailed();
        return;
    }
    for (int k = 1; k <= std::max(1, held->nchains) && k < static_cast<int>(held->chains.size()); ++k) {
        const std::vector<int> residues = ResiduesOfChain(*held, k);
        if (held->nchains > 1) std::printf(" chain %s: %zu residues\n", held->chains[k].chain.c_str(), residues.size());
        for (size_t n = 1; n <= residues.size(); ++n) {
            std::printf(" %4s ", held->DIH[residues[n - 1]].resName.c_str());
            if (n % 10 == 0) std::printf("\n");
        }
        std::printf("\n");
    }
}

// ------------------------------------------------------ tag-block text ---

template <typename Record>
void showTagBlocks(const std::vector<Record>& list, int count, const char* title, const char* row) {
    Pager pager = tablePager();
    for (int i = 1; i <= count && i < static_cast<int>(list.size()); ++i) {
        const Record& r = list[i];
        std::printf(title, r.number, r.nalt - 1);
        for (int k = 0; k < r.nalt && k < static_cast<int>(r.nef.size()); ++k) {
            const NefDesc& block = r.nef[k];
            for (int t = 0; t < block.ntags; ++t) std::printf(row, block.tag(t).c_str(), block.value(t).c_str());
            std::printf("\n");
        }
        if (!pager.LinePrinted()) return;
    }
}

// The atom-name library: dihedral definitions, known distances, restraint
// or atom names of a residue, or everything of the residue named.
void showLibrary(const std::string& kind, const std::string& residue) {
    const char* const takes = "atom, noes or nmr [RESIDUE], dihedral, distances, or a residue name";
    const int token = WordToken(kind);
    const bool ofResidue = token == TOKEN_NOES || token == TOKEN_CONSTRAINTS || token == TOKEN_NMR ||
                           token == TOKEN_ATOM;
    // A residue name, alone or after the kind, is one the library holds.
    const std::string& named = ofResidue ? residue : kind;
    const bool residueNamed = ofResidue || (token != TOKEN_DIHEDRAL && token != TOKEN_DISTANCES);
    if (residueNamed && !named.empty() && named != "all" && named != "*" &&
        !IsLibraryResidue(UpperCased(named).c_str()))
        return RefuseWordOfNoKind("see library", named, takes);
    if (!seeEndsAfter(ofResidue ? 4 : 3, takes)) return;
    switch (token) {
        case TOKEN_DIHEDRAL: SeeDihedralLibraryData("all"); break;
        case TOKEN_DISTANCES: ShowKnownDistances(1); break;
        case TOKEN_NOES:
        case TOKEN_CONSTRAINTS:
        case TOKEN_NMR: SeeLibraryData(residue.c_str(), "NMR "); break;
        case TOKEN_ATOM: SeeLibraryData(residue.c_str(), "ATOM"); break;
        default:
            SeeDihedralLibraryData(kind.c_str());
            SeeLibraryData(kind.c_str(), "all");
            break;
    }
}

// -------------------------------------------------- restraint views ---

// The selector of a restraint listing: "all" (also the word when absent)
// shows every restraint.
const char* selector(const std::string& w3) { return w3 == "all" ? "*" : w3.c_str(); }

bool isRemovalReason(const std::string& w3) {
    for (const char* reason : {"du", "sa", "me", "fi", "to"})
        if (StartsWith(w3, reason)) return true;
    return StartsWith(w3, "nor");
}

// A listing with no restraint to list fails, and leaves a file it would
// have written as it was; `always` says so on the screen too.
bool nothingToList(bool toFile, bool always = false) {
    if ((!toFile && !always) || noecount > 0) return false;
    std::printf("   Menu(): no distance restraint read: nothing %s\n", toFile ? "written" : "listed");
    MarkCommandFailed();
    return true;
}

// A restraint listing on the screen or into a file (a numbered name when it
// exists); a file that cannot be opened or written fails the command.
template <typename List>
void listInto(const std::string& file, List list) {
    const bool toFile = !IsAbsent(file);
    OwnedFile out = toFile ? OpenOutput(file, OnExisting::Number) : OwnedFile::Screen();
    if (!out) return;
    list(out.get(), toFile);
    if (!CloseWritten(out)) MarkCommandFailed();
}

// A list in one of the forms of SeeNoes.
void listNoes(std::vector<NoeRecord>& list, std::string option, const std::string& mode, const std::string& file = "") {
    listInto(file, [&](std::FILE* out, bool) { SeeNoes(list, out, option, mode); });
}

// The restraints of a residue and atom, or between two residues: a listing
// that finds none fails.
void listResidueRestraints(const std::vector<NoeRecord>& list, const std::string& residue, const std::string& other) {
    if (residue.empty()) {
        std::printf("   Menu(): which residue? see noes resi R [ATOM], or see noes resi R1 R2\n");
        MarkCommandFailed();
        return;
    }
    if (PrintNoeRes(list, stdout, residue.c_str(), other.c_str()) == 0) MarkCommandFailed();
}

// A residue of a restraint listing: a residue number and its insertion code
// (24, 24B), or a name.
bool isResidueWord(const std::string& word) {
    return TypedResidue(word) || (!word.empty() && std::isalpha(static_cast<unsigned char>(word[0])));
}

// The words of a listing of the restraints of a residue: R [ATOM] or R1 R2,
// R a residue number with its insertion code or a residue name (a range such
// as 171-180 names none).
bool residueListingWords(const std::string& residue) {
    if (!residue.empty() && !isResidueWord(residue)) {
        RefuseWordOfNoKind("see noes resi", residue,
                           "a residue number (and insertion code) or name, then an atom name or a residue");
        return false;
    }
    return seeEndsAfter(5, "resi R [ATOM], or resi R1 R2");
}

void showDistanceRestraints(const std::string& w3, const std::string& w4, const std::string& w5) {
    if (NamesWord(w3, "iat")) {
        if (!seeEndsAfter(4, "ia [FILE]") || nothingToList(!w4.empty(), true)) return;
        std::string name = w4;
        OwnedFile out = w4.empty() ? OwnedFile::Screen() : OpenAsking(name, "w");
        if (!out) return;
        // The atoms of model 1 as it is now, whether or not the read, or an
        // analysis of other models, resolved them last (a NEF or NMR-STAR
        // read resolves none).
        ResolveListInModel1(NOE);
        PrintNoeIATdata(NOE, out.get());
        if (!CloseWritten(out)) MarkCommandFailed();
    } else if (NamesWord(w3, "shifts")) {
        if (!w4.empty() && !NamesWord(w4, "missing")) return RefuseWordOfNoKind("see noes shi", w4, "miss");
        if (seeEndsAfter(4, "shi [miss]")) listNoes(NOE, "shift", w4.empty() ? "" : "miss");
    } else if (NamesWord(w3, "format")) {
        if (seeEndsAfter(3, "for alone")) listNoes(NOE, "format", "");
    } else if (isModeWord(w3)) {
        if (seeEndsAfter(4, "sum|ave|cen [FILE]") && !nothingToList(!w4.empty()))
            listNoes(NOE, AveragingNamed(w3), "", w4);
    } else if (NamesWord(w3, "ambiguous")) {
        const std::string file = isModeWord(w4) ? w5 : w4;
        if (seeEndsAfter(isModeWord(w4) ? 5 : 4, "ambi [sum|ave|cen] [FILE]") && !nothingToList(!file.empty()))
            listNoes(NOE, isModeWord(w4) ? AveragingNamed(w4) : "cent", "ambi", file);
    } else if (NamesWord(w3, "residue")) {
        if (residueListingWords(w4)) listResidueRestraints(NOE, w4, w5.empty() ? "any" : w5);
    } else if (isRemovalReason(w3)) {
        if (seeEndsAfter(3, "a reason alone")) PrintNoeRemoved(NOE, w3.c_str(), stdout);
    } else if (NamesWord(w3, "removed")) {
        if (seeEndsAfter(3, "remo alone")) PrintNoeRemoved(NOE, "*", stdout);
    } else if (w3 == "nef") {
        if (seeEndsAfter(3, "nef alone"))
            showTagBlocks(NOE, noecount, " ------------------ NOE: %5d   ambiguity: %d\n", "   %-45s \t [%s] \n");
    } else {
        const bool toFile = NamesWord(w4, "file");
        if (!w4.empty() && !toFile) return RefuseWordOfNoKind("see noes", w4, "SELECTOR [file FILE]");
        if (!seeEndsAfter(toFile ? 5 : 3, "SELECTOR [file FILE]")) return;
        OwnedFile out = OwnedFile::Screen();
        if (toFile) {
            if (nothingToList(true)) return;
            out = OpenOutput(w5, OnExisting::Replace);
            if (!out) {
                std::printf("   Menu(): Something wrong, cannont open file, check permissions\n");
                return;
            }
        }
        PrintNoeRecords(NOE, out.get(), selector(w3));
        if (!CloseWritten(out)) MarkCommandFailed();
    }
}

void showDihedralRestraints(const std::string& w3) {
    const bool records = NamesWord(w3, "records");
    if (w3 != "nef" && !records && w3 != "all") return RefuseWordOfNoKind("see aco", w3, "nef or rec");
    if (!seeEndsAfter(3, "nef or rec")) return;
    if (w3 == "nef")
        showTagBlocks(ACO, acocount, " ------------------ ACO: %5d   ambiguity: %d\n", "    %-45s \t [%s] \n");
    else if (records)
        PrintACORecords(stdout, w3.c_str());
    else
        SeeAco(stdout);
}

// The RDC alignment axes of every model in the form of a program: xpl,
// cya, or the CNS form for any other word.
void showRdcAxes(const std::string& form) {
    const char* name = NamesWord(form, "xplor") ? "xpl" : NamesWord(form, "cyana") ? "cya" : "cns";
    for (int m : ModelsMeasured("SHOW")) WriteRDCaxis(m, name, stdout);
}

void showRdc(const std::string& w3, const std::string& w4) {
    const char* const takes = "remo, ia, val|vio [FILE] or axis [xpl|cya]";
    const char* named = w3 == "all" ? "all"
                                    : WordNamed(w3, {"axis", "violations", "calculated", "values", "removed", "iat"});
    const std::string view = named ? named : "";
    const bool axes = view == "axis", violations = view == "violations",
               values = view == "calculated" || view == "values";
    const bool alone = view == "removed" || view == "iat" || view == "all";
    if (view.empty()) return RefuseWordOfNoKind("see rdc", w3, takes);
    if (axes && !w4.empty() && !WordNamed(w4, {"xplor", "cyana", "cns"}))
        return RefuseWordOfNoKind("see rdc axis", w4, "xpl, cya or cns");
    if (!seeEndsAfter(alone ? 3 : 4, takes)) return;
    if (axes) return showRdcAxes(w4);
    if (!HaveRdcs()) return;
    if (view == "removed") PrintRdcRemoved("*", stdout);
    else if (view == "iat") {
        ResolveListInModel1(RDC);
        PrintRdcIATdata(stdout);
    } else if (violations)
        listInto(w4, [](std::FILE* out, bool toFile) { SeeRdc(out, toFile, "vio"); });
    else if (values)
        listInto(w4, [](std::FILE* out, bool toFile) { SeeRdc(out, toFile, "val"); });
    else
        SeeRdc(stdout, false, "rdc");
}

void showContacts(const std::string& pattern) {
    if (closecount > 1) {
        PrintNoeRecords(ContactNOE, stdout, pattern.c_str());
        return;
    }
    std::fprintf(stderr, "\n *NO* contacts to show, first calculate some contacts \n\n");
    MarkCommandFailed();
}

void showObservableAtoms() {
    Pager pager = tablePager();
    for (int r = 1; r <= numero_de_residuos && r < static_cast<int>(NoeAt.size()); ++r) {
        const NoeAtRecord& res = NoeAt[r];
        std::printf(" %12s %3d   -- %4d ", res.resName.c_str(), res.resNum, res.nobs);
        for (int k = 0; k < res.nobs && k < MAXOBSATOMS; ++k) std::printf(" %-4s", res.obsName[k].c_str());
        std::printf("\n");
        if (!pager.LinePrinted()) return;
    }
}

void showExpected(const std::string& w3, const std::string& w4, const std::string& w5) {
    if (NamesWord(w3, "residue")) {
        if (!residueListingWords(w4)) return;
    } else if (!seeEndsAfter(isModeWord(w3) ? 4 : 3, "as see noes: ia, resi, atom, shi, for, sum|ave|cen [FILE], "
                                                     "remo or a SELECTOR")) {
        return;
    }
    if (!HaveExpectedNoes(0)) return;
    if (NamesWord(w3, "iat")) PrintNoeIATdata(ExpNOE, stdout);
    else if (NamesWord(w3, "residue"))
        listResidueRestraints(ExpNOE, w4, w5.empty() ? "all" : w5);
    else if (NamesWord(w3, "atoms"))
        showObservableAtoms();
    else if (NamesWord(w3, "shifts") || NamesWord(w3, "format"))
        listNoes(ExpNOE, NamesWord(w3, "shifts") ? "shift" : "format", "");
    else if (isModeWord(w3))
        listNoes(ExpNOE, AveragingNamed(w3), "", w4);
    else if (NamesWord(w3, "removed") || NamesWord(w3, "meaningless"))
        PrintNoeRemoved(ExpNOE, "*", stdout);
    else
        PrintNoeRecords(ExpNOE, stdout, selector(w3));
}

// ---------------------------------------------------------- violations ---

void showViolations() {
    const std::vector<std::string> line = LineWords(Cmnd);
    const ViolationWords words = ReadViolationWords({line.begin() + 2, line.end()});
    if (!seeEndsAfter(2 + static_cast<int>(words.taken), "[CUT] [noe|aco] [sum|ave|cen] [FILE]")) return;
    const std::string& kind = words.kind;
    const bool distances = ConsTrue && (kind == "noe" || kind == "cons" || kind.empty());
    const bool dihedrals = AcoTrue && (kind == "aco" || kind.empty());
    if (!distances && !dihedrals) {
        std::printf("  > VIOLATIONS: ** no %s held: nothing measured\n", kind == "aco" ? "dihedral restraint"
                                                                         : kind.empty()
                                                                             ? "distance or dihedral restraint"
                                                                             : "distance restraint");
        MarkCommandFailed();
        return;
    }
    if (!words.cutoff.empty() && !TakeNumber("VIOLATIONS", words.cutoff, {"cut-off in A", 0, 100}, CutUpl)) return;
    // Both reports of one command go to one file, opened once.
    OwnedFile report;
    const auto opened = [&] {
        if (!report) report = OpenViolationReport(words.file);
        return static_cast<bool>(report);
    };
    const auto destination = [&](const char* what, const char* cutFormat, float cut) {
        const std::string cutText = Formatted(cutFormat, cut);
        if (words.file.empty()) std::printf("\n  Writing %s greater than %s to screen \n", what, cutText.c_str());
        else
            std::printf("\n  Writing %s greater than %s to file: `%s'\n", what, cutText.c_str(), words.file.c_str());
    };
    if (distances) {
        destination("Residual Violations", "%.2f", CutUpl);
        std::string mode = words.mode;
        if (!opened()) return;
        WriteResidualViol(NOE, report.get(), mode, CutUpl);
    }
    if (dihedrals) {
        destination("ACO Violations", "%.1f", CutAco);
        if (!opened()) return;
        SeeViolAco(report.get(), CutAco);
    }
    if (report && !CloseWritten(report)) MarkCommandFailed();
}

// ------------------------------------------------------------ rmsd views ---

// The spread of the dihedrals over the models, as RMS differences from
// model 1 (see rmsd dih) or as standard deviations (see std dih); or the
// RMSD of every residue to a reference (the average unless a model is
// named) once the models are superposed over their well-ordered backbone.
void showRmsd(const std::string& w2, const std::string& w3) {
    if (NamesWord(w3, "dihedrals")) {
        if (seeEndsAfter(3, "dih alone")) ShowRmsdDih(NamesWord(w2, "std") ? "std" : "rmsd");
    } else if (NamesWord(w3, "table")) {
        if (seeEndsAfter(4, "table [RANGES]")) RmsdTableOfLine(false);
    } else if (seeEndsAfter(3, "dih, table [RANGES], average or a model number")) {
        RmsdByResidueAfterBestFit(IsAbsent(w3) || NamesWord(w3, "all") ? "average" : w3, "");
    }
}

// ---------------------------------------------------------- model views ---

void showVars() {
    std::printf("    Show Vars -> Debug value:            %4d\n", DEBUG);
    std::printf("    Show Vars -> Total models on memory: %4d\n", total_models);
    std::printf("    Show Vars -> Average model:          %4d\n", AverageModel);
    std::printf("    Show Vars -> Rows on screen:         %4d\n", Rows);
    std::printf("    Show Vars -> Cols on screen:         %4d\n", Cols);
    std::printf("    Show Vars -> Nelts:                  %4d\n", Nelts);
}

void showModelsInMemory() {
    for (int m : ModelsMeasured("SHOW")) {
        const ModelRecord& model = MODELS[m];
        std::printf("  > Models in memory:  %-15s Serial: %3d, Orig: %3d atoms: %6d, residues: %5d, starting: %4d, "
                    "ending: %4d \n",
                    model.family.c_str(), model.serial, model.serialRead, model.natoms, model.nres, model.firstResNum,
                    model.lastResNum);
    }
}

// The charged groups of every model, their ion pairs and each residue
// pair's summary over the ensemble, on the screen or into a file (a
// numbered name when it exists).
void showIonPairs(const std::string& file) {
    if (!HaveModels(kNoModelsWarning)) return;
    if (TooManyModelsForIonPairs()) {
        MarkCommandFailed();
        return;
    }
    OwnedFile out = IsAbsent(file) ? OwnedFile::Screen() : OpenOutput(file, OnExisting::Number);
    if (!out) return;
    IonPairTables tables;
    tables.groups = FindChargedGroups();
    std::fprintf(out.get(), "\n Number of charged groups: %d ", static_cast<int>(tables.groups.size()));
    if (DEBUG == -2) PrintIoG(out.get(), tables.groups);
    AssignIonPairs(tables);
    PrintPairs(out.get(), tables);
    if (!CloseWritten(out)) MarkCommandFailed();
}

// The model a model view shows; 0 when there is none to show.
int chooseModel(const std::string& w2, std::string w3) {
    if (!HaveModels(kNoModelsWarning)) return 0;
    std::string word = beginsWithDigit(w2) ? w2 : w3;
    // Without a number (see, see model) the view is of model 1.
    if (word == "all") word = "1";
    // The average slot is the last one a number may name.
    const AnswerTest namesModel = [](std::string& given) { return ModelNamedBy(given, true) != 0; };
    if (IsAbsent(word)) {
        if (!AskAccepted("  > MODEL_prop: What model do you like?:_ ", word, namesModel)) return 0;
    } else if (!namesModel(word)) {
        return 0;
    }
    return ModelNamedBy(word, true);
}

// The word of a model's properties: none (model 1), a number or "model"
// (down to "mode") before one. False, after the line that refuses it, for
// any other word: "-5" is no model and "foo" no view.
bool namesModelView(const std::string& w2) {
    if (IsAbsent(w2) || beginsWithDigit(w2) || NamesWord(w2, "model")) return true;
    if (NumberIn(w2, FloatRange("model number"))) ModelNamedBy(w2, true);
    else
        RefuseWordOfNoKind("see", w2,
                           "a model number, model N, all, vars, good or bad and a list, and the views help see names");
    return false;
}

void showModelViews(const std::string& w2, const std::string& w3) {
    const bool list = WordNamed(w2, {"bad", "good"}) != nullptr;
    const bool vars = NamesWord(w2, "vars"), every = NamesWord(w2, "all");
    const bool alone = vars || every;
    // A model view takes its number after "model", or is the number itself.
    const bool modelWord = !IsAbsent(w2) && !beginsWithDigit(w2) && !alone && !list;
    if (!seeEndsAfter(list || modelWord ? 3 : 2, "vars, all, good|bad LIST, a model number or model N")) return;
    if (vars) return showVars();
    if (every) {
        if (HaveModels(kNoModelsWarning)) showModelsInMemory();
        return;
    }
    // The good and bad lists take their words themselves.
    if (list) {
        if (HaveModels(kNoModelsWarning)) ShowModel(Cmnd);
        return;
    }
    if (!namesModelView(w2)) return;
    const int n = chooseModel(w2, w3);
    if (n >= 1) SetModelProperties(n);
}

// ------------------------------------------------------ token views ---

void showDonorsAcceptors() {
    if (HaveModels("  > HYDROGEN_prep: ** No molecule read \n")) ShowDonorAcceptorTable();
}

// The most words (see as word 1) a view of one token takes, as a refusal
// tells them; 0 for the views that judge their words themselves.
// The views of one angle, or of every angle (dihedral), of every model.
bool isAngleView(int token) {
    switch (token) {
        case TOKEN_DIHEDRAL:
        case TOKEN_PHI:
        case TOKEN_PSI:
        case TOKEN_OMEGA:
        case TOKEN_CHI1:
        case TOKEN_CHI2:
        case TOKEN_CHI3:
        case TOKEN_CHI4:
        case TOKEN_CHI5: return true;
        default: return false;
    }
}

CommandWords wordsOfView(int token) {
    if (isAngleView(token)) return {2, "none after the view"};
    switch (token) {
        case TOKEN_SHIFTS: return {3, "[FILTER]"};
        case TOKEN_COORDINATES: return {3, "[MODEL]"};
        case TOKEN_RANDOM: return {4, "N [SEED]"};
        case TOKEN_FRAME:
        case TOKEN_CONTACTS:
        case TOKEN_CHAIN:
        case TOKEN_DONOR:
        case TOKEN_ACCEPTOR:
        case TOKEN_RANGES: return {2, "none after the view"};
        case TOKEN_ION:
        case TOKEN_SALT: return {3, "[FILE]"};
        case TOKEN_SEQUENCE: return {3, "[FORMAT]"};
        default: return {0, ""};
    }
}

void showByToken(int token, const std::string& w2, const std::string& w3, const std::string& w4,
                 const std::string& w5) {
    const CommandWords words = wordsOfView(token);
    if (words.most > 0 && !seeEndsAfter(words.most, words.shown)) return;
    const std::string model = LineWord(Cmnd, 3);
    if (token == TOKEN_COORDINATES && !IsAbsent(model) && !WholeNumberIn(model, {"model number", 0, INT_MAX}))
        return RefuseWordOfNoKind("see coordinates", model, "a model number");
    if (isAngleView(token)) {
        if (HaveModels(kNoModelsWarning)) PrintDihedrals(token == TOKEN_DIHEDRAL ? "all" : w2.c_str(), stdout);
        return;
    }
    switch (token) {
        case TOKEN_SHIFTS: showShifts(w3); break;
        case TOKEN_COORDINATES:
            if (HaveModels(kNoModelsWarning)) ShowModel(Cmnd);
            break;
        case TOKEN_RANDOM: showRandomNumbers(LineWord(Cmnd, 3), w4); break;
        case TOKEN_FRAME: showFrames(); break;
        case TOKEN_RDC: showRdc(w3, w4); break;
        case TOKEN_CONTACTS: showContacts(w4); break;
        case TOKEN_PDB: showPdbKeywords(w3); break;
        case TOKEN_CHAIN:
            if (HaveModels(kNoModelsWarning)) showChains();
            break;
        case TOKEN_RMSD: showRmsd(w2, w3); break;
        case TOKEN_LIBRARY: showLibrary(w3, w4); break;
        case TOKEN_ION:
        case TOKEN_SALT: showIonPairs(LineWord(Cmnd, 3)); break;
        case TOKEN_NOES:
        case TOKEN_CONSTRAINTS: showDistanceRestraints(w3, w4, w5); break;
        case TOKEN_SEQUENCE: showSequence(IsAbsent(LineWord(Cmnd, 3)) ? "" : w3); break;
        case TOKEN_DONOR:
        case TOKEN_ACCEPTOR: showDonorsAcceptors(); break;
        case TOKEN_ACO: showDihedralRestraints(w3); break;
        case TOKEN_VIOLATION: showViolations(); break;
        case TOKEN_EXPECT: showExpected(w3, w4, w5); break;
        case TOKEN_RANGES: showRanges(); break;
        default: showModelViews(w2, w3); break;
    }
}

}  // namespace

ViolationWords ReadViolationWords(const std::vector<std::string>& words) {
    ViolationWords v;
    const auto next = [&]() -> const std::string& {
        static const std::string none;
        return v.taken < words.size() ? words[v.taken] : none;
    };
    // A word that begins as a number is the cut-off, which its range then
    // judges: -5 names no file.
    if (BeginsAsNumber(next())) v.cutoff = words[v.taken++];
    if (!violationKind(next()).empty()) v.kind = violationKind(words[v.taken++]);
    v.mode = "ave";
    if (isModeWord(next())) v.mode = AveragingNamed(words[v.taken++]);
    if (!next().empty()) v.file = words[v.taken++];
    return v;
}

void SeeCommand(int) {
    ReadOptions();
    if (IsAbsent(Option2)) Option2 = "all";
    if (IsAbsent(Option3)) Option3.clear();
    if (showByViewWord(Option1)) return;
    showByToken(WordToken(Option1), Option1, Option2, Option3, IsAbsent(Option4) ? std::string() : Option4);
    NoteInHistory(" See %s %s", Option1.c_str(), Option2.c_str());
}

}  // namespace quillon

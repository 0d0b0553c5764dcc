/*
 * Builds once the table of every restraint, coordinate, sequence and shift format the commands
 * know, and answers lookups on it. Each row carries its code, its words, its switch flags,
 * messages and count rule, the code whose atom names it borrows, and its library name fields. A
 * word is a token of a read command or a text compared with a typed write word. Lookups by token
 * or word walk the rows and their words in table order and take the first that fits, so the order
 * of rows decides which format a word names. Lookups by code go through an index built once over
 * the same table.
 */
#include "model/formats.h"

#include <unordered_map>

#include "core/text.h"
#include "core/tokens.h"

namespace quillon {

namespace {

// ------------------------------------------------------------- words ---

constexpr unsigned kReadRestraints = READ_DISTANCES | READ_LOWER_BOUNDS | READ_RDCS;
// A token word with kReadAll fits a read of distances, lower bounds, RDCs or dihedrals alike.
constexpr unsigned kReadAll = kReadRestraints | READ_DIHEDRALS;
// Upper and lower distance writes take one word, so a row names both with a single entry.
constexpr unsigned kWriteBounds = WRITE_DISTANCES | WRITE_LOWER_BOUNDS;

// A word found by its command token alone: textFits never lets a Token word fit typed text. `uses`
// is a bit mask that firstFit tests with &, so one word serves every use whose bit it holds.
FormatWord token(unsigned uses, int tok, const char* note) {
    FormatWord w;
    w.uses = uses;
    w.match = WordMatch::Token;
    w.token = tok;
    w.note = note;
    return w;
}

// A read word that does not fit the use: the command ends with its error.
FormatWord unfit(unsigned uses, int tok, const char* note, const char* error) {
    // The word still fits its token, so FormatOfToken returns it and the caller finds `unfit` set
    // to the error it ends the command with. An example is reading RDCs with the disman token.
    FormatWord w = token(uses, tok, note);
    w.unfit = error;
    return w;
}

// A word compared with the typed word as `match` says. Its token is not set, so FormatOfToken,
// which wants WordMatch::Token, never returns it.
FormatWord text(WordMatch match, unsigned uses, const char* begin, const char* note) {
    FormatWord w;
    w.uses = uses;
    w.match = match;
    w.text = begin;
    w.note = note;
    return w;
}

// The write words: distance formats compare their beginnings as typed, the
// other kinds (and disman, discover) in any case.
FormatWord prefix(unsigned uses, const char* begin, const char* note) {
    // Case counts: "con" fits "congen" but not "CONGEN"; anyCase below fits both.
    return text(WordMatch::Prefix, uses, begin, note);
}
FormatWord anyCase(unsigned uses, const char* begin, const char* note) {
    return text(WordMatch::PrefixAnyCase, uses, begin, note);
}

// A shift-list or sequence rule: the word holds the text (and `also`).
FormatWord holds(unsigned uses, const char* part, const char* also = nullptr) {
    // With `also` both texts must be held. The NMR-STAR 2.1 rule ("bm", "2") fits "bmrb21" but not
    // "bmrb", which passes on to the next row's plain "bm". The note is left empty.
    FormatWord w = text(WordMatch::Contains, uses, part, "");
    w.also = also;
    return w;
}

// ------------------------------------------------------- library fields ---

LibraryFields everyUse(std::vector<LibraryField> f) { return {f, f, f, f}; }
// Only the first two lists are filled, the two check lists, as the NEF row's fields show
// (noeCheck, rdcCheck, noeAssign). The later lists are left empty.
LibraryFields checksOnly(std::vector<LibraryField> f) { return {f, f, {}, {}}; }

// ------------------------------------------------------------ messages ---

constexpr const char* kCountA = "  > CNSTR_rdr:  %4d constraints read \n";
// printf formats that take one count; kTotal pads it to five columns, the others to four.
constexpr const char* kTotal = "   %5d TOTAL constraints read \n";
constexpr const char* kRdcCount = "  > CNSTR_rdr:  %4d sani constraints read \n";
constexpr const char* kEcepp = "  > CNSTR_rdr:  Converting ECEPP constraint file \n";
constexpr const char* kCyanaRdc = "  > CNSTR_rdr:  Converting CYANA/PALES RDC input file \n";

// A row of a code the switch reads and writes.
Format switched(int code, const char* name, std::vector<FormatWord> words, bool reads, bool writes,
                const char* announcement, const char* countMessage, CountRule count) {
    // Fills only what every row has. The naming code and library fields are left to withNames, and
    // the replacing flag to replacing; each takes the row by value and returns it changed.
    Format f;
    f.code = code;
    f.name = name;
    f.words = std::move(words);
    f.switchReads = reads;
    f.switchWrites = writes;
    f.announcement = announcement;
    f.countMessage = countMessage;
    f.count = count;
    return f;
}

// A namingCode of 0 makes NamingCode answer with the row's own code: the format names its atoms
// itself.
Format withNames(Format f, int namingCode, LibraryFields library = {}) {
    f.namingCode = namingCode;
    f.library = std::move(library);
    return f;
}

// Sets replacesLists on a row already built by switched.
Format replacing(Format f) {
    f.replacesLists = true;
    return f;
}

// A row the switch neither reads nor writes, with no messages and CountRule::Nothing. It is found
// only through its words or its code.
Format byWordOnly(int code, const char* name, std::vector<FormatWord> words) {
    return switched(code, name, std::move(words), false, false, nullptr, nullptr, CountRule::Nothing);
}

// The order of the rows below matters. firstFit returns the first row whose word fits, and
// formatIndex keeps the first row of a code.
std::vector<Format> buildTable() {
    using L = LibRecord;
    // XPLOR's aliases are accepted in the first and third lists; the second and fourth take the
    // plain xplor names only.
    const LibraryFields xplorNames{{&L::xplor, &L::xplorAlias}, {&L::xplor}, {&L::xplor, &L::xplorAlias}, {&L::xplor}};
    const std::vector<LibraryField> dianaNames{&L::diana, &L::cyana, &L::cyanaAlias};
    // Example of order: reading lower bounds with the disman token passes the DISMAN upper-bound
    // row, whose words hold no READ_LOWER_BOUNDS, and falls on FMT_DISMAN_LOL. Writing shifts as
    // "xeasy" takes XEASY's "xe" before the shift table's held "x".
    return {
        withNames(replacing(switched(FMT_CONGEN, "CONGEN",
                                     {token(kReadRestraints, TOKEN_CONGEN, " congen "),
                                      token(READ_COORDINATES, TOKEN_CONGEN, "congen charmm "),
                                      prefix(kWriteBounds, "con", " congen"),
                                      anyCase(WRITE_DIHEDRALS, "con", " congen"), anyCase(WRITE_RDCS, "con", " congen"),
                                      anyCase(WRITE_COORDINATES, "c", " pdb for congen")},
                                     true, true, "  > CNSTR_rdr: Converting congen input file \n",
                                     "\n  > CNSTR_rdr:  %4d constraints read \n", CountRule::Distances)),
                  0, everyUse({&L::congen})),
        withNames(
            switched(FMT_DISMAN_UPL, "DISMAN upper-bound",
                     {token(READ_DISTANCES, TOKEN_DISMAN, " disman "),
                      unfit(READ_RDCS, TOKEN_DISMAN, " disman ", "9002"),
                      token(READ_COORDINATES, TOKEN_DISMAN, "disman "),
                      anyCase(kWriteBounds | WRITE_DIHEDRALS, "dism", " disman"), anyCase(WRITE_COORDINATES, "d", "")},
                     true, true, "  > CNSTR_rdr:  Converting disman UPL input file \n", kCountA, CountRule::Distances),
            0, everyUse({&L::disman, &L::dismanAlias})),
        withNames(switched(FMT_DISMAN_LOL, "DISMAN lower-bound", {token(READ_LOWER_BOUNDS, TOKEN_DISMAN, " disman ")},
                           true, true, "  > CNSTR_rdr:  Converting disman LOL input file \n", kCountA,
                           CountRule::Distances),
                  FMT_DISMAN_UPL),
        withNames(switched(FMT_DYANA_UPL, "DYANA upper-bound",
                           {unfit(READ_RDCS, TOKEN_DYANA, " dyana ", "9003"), prefix(WRITE_DISTANCES, "cya", " cyana"),
                            prefix(WRITE_DISTANCES, "dya", " dyana"), anyCase(WRITE_DIHEDRALS, "cya", " cyana"),
                            anyCase(WRITE_DIHEDRALS, "dya", " dyana"), anyCase(WRITE_DIHEDRALS, "dia", " diana"),
                            anyCase(WRITE_RDCS, "cya", " cyana"), anyCase(WRITE_RDCS, "dya", " dyana"),
                            anyCase(WRITE_RDCS, "dia", " cyana")},
                           true, true, "  > CNSTR_rdr:  Converting DYANA UPL input file \n", kCountA,
                           CountRule::Distances),
                  0, everyUse({&L::dyana, &L::dyanaAlias})),
        withNames(switched(FMT_DYANA_LOL, "DYANA lower-bound",
                           {token(READ_LOWER_BOUNDS, TOKEN_DYANA, " dyana "),
                            prefix(WRITE_LOWER_BOUNDS, "cya", " cyana"), prefix(WRITE_LOWER_BOUNDS, "dya", " dyana")},
                           true, true, "  > CNSTR_rdr:  Converting DYANA LOL input file \n", kCountA,
                           CountRule::Distances),
                  FMT_DYANA_UPL, checksOnly({&L::dyana, &L::dyanaAlias})),
        // IMPACT files name atoms as IUPAC does.
        withNames(replacing(switched(
                      FMT_IMPACT, "IMPACT",
                      {token(kReadRestraints, TOKEN_IMPACT, " impact "), prefix(kWriteBounds, "imp", " impact"),
                       anyCase(WRITE_DIHEDRALS | WRITE_RDCS, "imp", " impact")},
                      true, true, "  > CNSTR_rdr:  Converting impact input file \n", kCountA, CountRule::Distances)),
                  FMT_DISCOVER_NAMES),
        withNames(
            switched(FMT_DISCOVER, "DISCOVER",
                     {token(kReadAll, TOKEN_INSIGHT, " discover "), token(kReadAll, TOKEN_DISCOVER, " discover "),
                      token(kReadAll, TOKEN_BIOSYM, " discover "), token(READ_COORDINATES, TOKEN_INSIGHT, "insight "),
                      token(READ_COORDINATES, TOKEN_DISCOVER, "insight "),
                      token(READ_COORDINATES, TOKEN_BIOSYM, "insight "), anyCase(kWriteBounds, "disc", " discover"),
                      anyCase(WRITE_DIHEDRALS, "disc", " discover")},
                     true, true, "  > CNSTR_rdr:  Converting discover input file \n", kCountA, CountRule::Distances),
            FMT_DISCOVER_NAMES),
        withNames(
            switched(FMT_XPLOR, "XPLOR/CNS",
                     {token(kReadRestraints, TOKEN_XPLOR, " xplor|cns "),
                      token(kReadRestraints, TOKEN_CNS, " xplor|cns "), token(READ_COORDINATES, TOKEN_XPLOR, "xplor "),
                      token(READ_COORDINATES, TOKEN_CNS, "xplor "), prefix(kWriteBounds, "cns", " cns"),
                      prefix(kWriteBounds, "xpl", " xplor"), anyCase(WRITE_DIHEDRALS | WRITE_RDCS, "cns", " cns"),
                      anyCase(WRITE_DIHEDRALS | WRITE_RDCS, "xpl", " xplor"), anyCase(WRITE_COORDINATES, "x", "")},
                     true, true, nullptr, kTotal, CountRule::TotalLessAngles),
            0, xplorNames),
        switched(FMT_CHARMM, "CHARMM",
                 {token(READ_COORDINATES, TOKEN_CHARMM, "charmm "), prefix(kWriteBounds, "cha", " charmm"),
                  anyCase(WRITE_DIHEDRALS | WRITE_RDCS, "cha", " charmm")},
                 false, true, nullptr, nullptr, CountRule::Nothing),
        // Code 8 is also the naming code of ECEPP distance restraints: its
        // names are ECEPP's.
        withNames(
            switched(FMT_DYANA_ACO, "DIANA/DYANA dihedral",
                     {token(READ_DIHEDRALS, TOKEN_DIANA, " diana "), token(READ_DIHEDRALS, TOKEN_DYANA, " dyana "),
                      token(READ_DIHEDRALS, TOKEN_CYANA, " cyana ")},
                     true, false, "  > CNSTR_rdr:  Reading DIANA or DYANA ACO file \n", kCountA, CountRule::Distances),
            0, everyUse({&L::ecepp})),
        // Names recorded under code 9 are PDB names, assigned but never checked.
        withNames(replacing(switched(FMT_CONGEN_ACO, "CONGEN dihedral",
                                     {token(READ_DIHEDRALS, TOKEN_CONGEN, " congen ")}, true, false,
                                     "  > CNSTR_rdr:  Reading CONGEN ACO file ... ", " %4d constraints read \n",
                                     CountRule::Distances)),
                  0, LibraryFields{{}, {}, {&L::pdb}, {&L::pdb}}),
        // read aco xplor reads every statement of the file: the distances and
        // RDCs it gives are named as read constraints xplor names them.
        withNames(switched(FMT_XPLOR_ACO, "XPLOR/CNS dihedral",
                           {token(READ_DIHEDRALS, TOKEN_XPLOR, " xplor "), token(READ_DIHEDRALS, TOKEN_CNS, " cns ")},
                           true, false, nullptr, kTotal, CountRule::Distances),
                  FMT_XPLOR),
        // read aco ecepp reads the distances of the file too: named as
        // read constraints ecepp names them.
        withNames(replacing(switched(FMT_ECEPP, "ECEPP",
                                     {token(READ_DIHEDRALS, TOKEN_ECEPP, " ecepp "),
                                      prefix(kWriteBounds, "ece", " ecepp"), anyCase(WRITE_RDCS, "ece", " ecepp")},
                                     true, true, kEcepp, kCountA, CountRule::Distances)),
                  FMT_DYANA_ACO),
        switched(FMT_JCOUP_DYANA, "DYANA J-coupling", {}, true, false, nullptr,
                 "   %5d JCOUP constraints in DYANA format read \n", CountRule::Couplings),
        switched(FMT_XPLOR_HOMOLOGY, "XPLOR/CNS", {}, true, false, nullptr, kTotal, CountRule::Distances),
        // The naming code of DISCOVER and NMR-STAR restraints: IUPAC names.
        withNames(byWordOnly(FMT_DISCOVER_NAMES, "IUPAC-named", {}), 0,
                  LibraryFields{{&L::iupac}, {}, {&L::iupac}, {}}),
        // ECEPP distance restraints named by the word "ecepp": the ECEPP reader.
        withNames(replacing(switched(FMT_ECEPP_DISTANCES, "ECEPP", {token(kReadRestraints, TOKEN_ECEPP, " ecepp ")},
                                     true, false, kEcepp, kCountA, CountRule::Distances)),
                  FMT_DYANA_ACO),
        withNames(switched(FMT_DIANA_UPL, "DIANA/CYANA upper-bound",
                           {token(READ_DISTANCES, TOKEN_DIANA, " diana "),
                            token(READ_DISTANCES, TOKEN_CYANA, " diana "),
                            token(READ_DISTANCES, TOKEN_PALES, " diana "),
                            token(READ_DISTANCES, TOKEN_DYANA, " dyana "), prefix(WRITE_DISTANCES, "dia", " diana")},
                           true, true, "  > CNSTR_rdr:  Converting DIANA/CYANA UPL input file \n", kCountA,
                           CountRule::Distances),
                  0, everyUse(dianaNames)),
        withNames(switched(FMT_DIANA_LOL, "DIANA/CYANA lower-bound",
                           {token(READ_LOWER_BOUNDS, TOKEN_DIANA, " diana "),
                            token(READ_LOWER_BOUNDS, TOKEN_CYANA, " diana "),
                            token(READ_LOWER_BOUNDS, TOKEN_PALES, " diana "),
                            prefix(WRITE_LOWER_BOUNDS, "dia", " diana")},
                           true, true, "  > CNSTR_rdr:  Converting DIANA/CYANA LOL input file \n", kCountA,
                           CountRule::Distances),
                  FMT_DIANA_UPL, checksOnly(dianaNames)),
        withNames(switched(FMT_CYANA_RDC, "CYANA RDC",
                           {token(READ_RDCS, TOKEN_DIANA, " diana "), token(READ_RDCS, TOKEN_CYANA, " diana ")}, true,
                           false, kCyanaRdc, kRdcCount, CountRule::Distances),
                  FMT_DYANA_UPL, LibraryFields{{}, dianaNames, {}, {}}),
        withNames(switched(FMT_PALES_RDC, "PALES RDC",
                           {token(READ_RDCS, TOKEN_PALES, " diana "), anyCase(WRITE_RDCS, "pal", " pales")}, true,
                           false, kCyanaRdc, kRdcCount, CountRule::Distances),
                  FMT_XPLOR),
        switched(FMT_AMMP, "AMMP", {prefix(kWriteBounds, "amm", " ammp")}, true, true, kEcepp, kCountA,
                 CountRule::Distances),
        // ROSETTA 2 files are written, never read: its reader stays unbuilt.
        switched(FMT_ROSETTA2, "ROSETTA 2",
                 {text(WordMatch::Exact, kWriteBounds | WRITE_RDCS, "rosetta2", " rosetta2")}, true, true, nullptr,
                 kCountA, CountRule::Distances),
        withNames(switched(FMT_ROSETTA3, "ROSETTA 3",
                           {token(kReadAll, TOKEN_ROSETTA, " rosetta3 "), prefix(kWriteBounds, "ros", " rosetta3"),
                            anyCase(WRITE_DIHEDRALS, "ros", " rosetta"), anyCase(WRITE_RDCS, "ros", " rosetta")},
                           true, true, nullptr, kCountA, CountRule::Distances),
                  0, LibraryFields{{&L::rosetta}, {}, {&L::rosetta}, {}}),
        // The sequence forms stand before NEF and NMR-STAR: their rules are
        // tried first ("fasta" holds "sta").
        byWordOnly(FMT_SEQRES, "SEQRES-like sequence",
                   {holds(WRITE_SEQUENCE, "con"), holds(WRITE_SEQUENCE, "thr"), holds(WRITE_SEQUENCE, "cns"),
                    holds(WRITE_SEQUENCE, "xpl")}),
        byWordOnly(FMT_DYANA_SEQUENCE, "DIANA/DYANA sequence",
                   {holds(WRITE_SEQUENCE, "di"), holds(WRITE_SEQUENCE, "ya")}),
        byWordOnly(FMT_FULL_NAMES, "full-name sequence", {holds(WRITE_SEQUENCE, "full")}),
        byWordOnly(FMT_FASTA, "FASTA-like sequence", {holds(WRITE_SEQUENCE, "one"), holds(WRITE_SEQUENCE, "fas")}),
        byWordOnly(FMT_PIR, "PIR sequence", {holds(WRITE_SEQUENCE, "pir")}),
        byWordOnly(FMT_ASDP_SEQUENCE, "ASDP sequence", {holds(WRITE_SEQUENCE, "asdp")}),
        withNames(switched(FMT_NEF, "NEF",
                           {token(kReadRestraints, TOKEN_NEF, " NEF "), token(READ_DIHEDRALS, TOKEN_NEF, " nef "),
                            prefix(kWriteBounds, "nef", " nef"), anyCase(WRITE_DIHEDRALS | WRITE_RDCS, "nef", " nef"),
                            holds(WRITE_SHIFTS | WRITE_SEQUENCE, "nef")},
                           true, true, nullptr, nullptr, CountRule::Silent),
                  0, LibraryFields{xplorNames.noeCheck, xplorNames.rdcCheck, xplorNames.noeAssign, {}}),
        // The shift-list forms stand after NEF, whose rule is tried first,
        // and before NMR-STAR, whose rule is tried last; the 2.1 rule before
        // the NMR-STAR 3 one.
        byWordOnly(FMT_XEASY_SHIFTS, "XEASY shift", {anyCase(WRITE_SHIFTS, "xe", "")}),
        byWordOnly(FMT_SHIFT_TABLE, "shift table", {holds(WRITE_SHIFTS, "tbl"), holds(WRITE_SHIFTS, "x")}),
        byWordOnly(FMT_SHIFT_LIST, "plain shift list", {holds(WRITE_SHIFTS, "lis"), holds(WRITE_SHIFTS, "asd")}),
        byWordOnly(FMT_STAR_FIXED_SHIFTS, "NMR-STAR 3 fixed-column shift", {holds(WRITE_SHIFTS, "avs")}),
        byWordOnly(FMT_STAR21_SHIFTS, "NMR-STAR 2.1 shift", {holds(WRITE_SHIFTS, "bm", "2")}),
        byWordOnly(FMT_STAR_SHIFTS, "NMR-STAR 3 shift", {holds(WRITE_SHIFTS, "bm")}),
        // mmCIF files hold no dihedral restraints: the word is known, the
        // switch has no row for it.
        byWordOnly(FMT_MMCIF, "mmCIF", {token(READ_DIHEDRALS, TOKEN_MMCIF, " cif ")}),
        switched(FMT_STAR, "NMR-STAR",
                 {token(READ_DIHEDRALS, TOKEN_STAR, " NMR-STAR "),
                  anyCase(WRITE_DIHEDRALS | WRITE_RDCS, "sta", " NMRStar"),
                  holds(WRITE_SHIFTS | WRITE_SEQUENCE, "sta")},
                 true, true, nullptr, nullptr, CountRule::Silent),
        switched(FMT_AMBER, "AMBER",
                 {token(kReadAll, TOKEN_AMBER, " amber "), prefix(kWriteBounds, "ambe", " amber"),
                  anyCase(WRITE_DIHEDRALS | WRITE_RDCS, "amb", " amber")},
                 true, true, nullptr, nullptr, CountRule::Nothing),
        // GROMACS restraints take the names of model 1's atoms, named as
        // XPLOR names them.
        withNames(switched(FMT_GROMACS, "GROMACS",
                           {token(READ_DISTANCES, TOKEN_GROMACS, " gromacs  diana "),
                            unfit(READ_LOWER_BOUNDS, TOKEN_GROMACS, " gromacs  diana ", "9003"),
                            token(READ_DIHEDRALS, TOKEN_GROMACS, " gromacs "), prefix(kWriteBounds, "gro", " gromacs"),
                            anyCase(WRITE_DIHEDRALS, "gro", " gromacs")},
                           true, true, "  > CNSTR_rdr:  Converting Gromacs input file \n", kCountA,
                           CountRule::Distances),
                  FMT_XPLOR),
        withNames(switched(FMT_GROMACS_RDC, "GROMACS RDC",
                           {token(READ_RDCS, TOKEN_GROMACS, " gromacs  diana "),
                            anyCase(WRITE_RDCS, "gro", " gromacs")},
                           true, false, "  > CNSTR_rdr:  Converting Gromacs RDC input file \n",
                           "  > CNSTR_rdr:  %4d RDCs read \n", CountRule::Distances),
                  FMT_XPLOR),
        byWordOnly(FMT_PDB, "PDB",
                   {token(READ_COORDINATES, TOKEN_PDB, "pdb "), anyCase(WRITE_COORDINATES, "p", " pdb")}),
        byWordOnly(FMT_RASMOL, "RasMol", {anyCase(WRITE_COORDINATES, "ras", " RasMol")}),
    };
}

// Token words never fit text, and Exact is met only by equal text ("rosetta2"). The switch names
// every WordMatch; the last return covers a value outside them.
bool textFits(const FormatWord& w, const std::string& word) {
    switch (w.match) {
        case WordMatch::Token: return false;
        case WordMatch::Prefix: return StartsWith(word, w.text);
        case WordMatch::PrefixAnyCase: return StartsWithNoCase(word, w.text);
        case WordMatch::Exact: return word == w.text;
        case WordMatch::Contains: return Contains(word, w.text) && (!w.also || Contains(word, w.also));
    }
    return false;
}

// Rows in table order, and within a row its words in order. The empty FormatChoice means nothing
// fits the use.
template <typename Fits>
FormatChoice firstFit(FormatUse use, Fits fits) {
    // `uses & use` is nonzero only when the word serves the use asked, so a word for writes never
    // answers a read.
    for (const Format& f : AllFormats())
        for (const FormatWord& w : f.words)
            if ((w.uses & use) && fits(w)) return {&f, &w};
    return {};
}

// Built on the first call from AllFormats. emplace keeps the first row of a code, so a later row
// with the same code is reached only through its words. The pointers stay valid because the table
// is a static that is never changed.
const std::unordered_map<int, const Format*>& formatIndex() {
    static const std::unordered_map<int, const Format*> index = [] {
        std::unordered_map<int, const Format*> byCode;
        for (const Format& f : AllFormats()) byCode.emplace(f.code, &f);
        return byCode;
    }();
    return index;
}

// The words that name a library nomenclature as the target of a switch of
// names.
struct NomenclatureWord {
    // The command token that names the nomenclature.
    int token;
    // The library column it names.
    Nomenclature column;
    // Whether the word may name the column for RDC lists as well.
    bool forRdcs;
};

// XPLOR and CNS both name the XPLOR column, but only XPLOR's word serves RDCs. CNS and ROSETTA are
// refused when forRdcs is asked.
const NomenclatureWord kNomenclatureWords[] = {
    {TOKEN_XPLOR, NOM_XPLOR, true},   {TOKEN_CNS, NOM_XPLOR, false},  {TOKEN_DIANA, NOM_DIANA, true},
    {TOKEN_DYANA, NOM_DYANA, true},   {TOKEN_CYANA, NOM_CYANA, true}, {TOKEN_CONGEN, NOM_CONGEN, true},
    {TOKEN_DISMAN, NOM_DISMAN, true}, {TOKEN_ECEPP, NOM_ECEPP, true}, {TOKEN_ROSETTA, NOM_ROSETTA, false},
    {TOKEN_PDB, NOM_PDB, true},       {TOKEN_IUPAC, NOM_IUPAC, true},
};

}  // namespace

// Built on the first call, as a function-local static, and shared by every lookup after it.
const std::vector<Format>& AllFormats() {
    static const std::vector<Format> table = buildTable();
    return table;
}

// nullptr for a code no row has.
const Format* FindFormat(int code) {
    const auto& index = formatIndex();
    auto found = index.find(code);
    return found == index.end() ? nullptr : found->second;
}

// Example: a distance read with the dyana token passes the DYANA upper-bound row, whose dyana word
// is for RDCs only, and the DYANA lower-bound row, whose token word is for lower bounds. It falls
// on FMT_DIANA_UPL's " dyana " word.
FormatChoice FormatOfToken(FormatUse use, int token) {
    return firstFit(use, [token](const FormatWord& w) { return w.match == WordMatch::Token && w.token == token; });
}

// Example: writing a sequence as "fasta" passes the SEQRES, DIANA/DYANA and full-name rules and
// fits FASTA's "fas". It never reaches NMR-STAR's "sta", which it also holds.
FormatChoice FormatOfWord(FormatUse use, const std::string& word) {
    return firstFit(use, [&word](const FormatWord& w) { return textFits(w, word); });
}

// One step only: FMT_DISMAN_LOL gives FMT_DISMAN_UPL, and a row with namingCode 0 or an unknown
// code gives the code back. The row named is not asked for its own naming code.
int NamingCode(int readCode) {
    const Format* f = FindFormat(readCode);
    return f && f->namingCode ? f->namingCode : readCode;
}

// True only for the DISMAN, DYANA and DIANA lower-bound codes; every other code, known or not,
// gives false.
bool MergesLowerLimits(int readCode) {
    return readCode == FMT_DISMAN_LOL || readCode == FMT_DYANA_LOL || readCode == FMT_DIANA_LOL;
}

// The first entry with the token wins, as long as forRdcs is false or the entry serves RDCs. On
// false `column` is left as it was. Example: TOKEN_CNS gives NOM_XPLOR when forRdcs is false, and
// false when it is true.
bool NomenclatureOfWord(int token, bool forRdcs, Nomenclature& column) {
    for (const NomenclatureWord& w : kNomenclatureWords) {
        if (w.token != token || (forRdcs && !w.forRdcs)) continue;
        column = w.column;
        return true;
    }
    return false;
}

}  // namespace quillon

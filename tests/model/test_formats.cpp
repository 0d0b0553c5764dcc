/*
 * Checks the format table from outside. For read commands, FormatOfToken maps a use and a parsed
 * token to a row. For write commands, FormatOfWord maps a use and typed text to a row. Each chosen
 * row gives a code, a history note and, for a word unfit for its kind, an error text. Other tests
 * walk AllFormats directly to check the table as a whole: word clashes between rows, that each
 * Contains rule is reachable, lookup by code and naming code, and which library column each
 * nomenclature token names.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/formats.h"
#include "core/text.h"
#include "core/tokens.h"

using namespace quillon;

namespace {

// One read case: the token is looked up for the use. When code is 0, FormatOfToken must return no
// row and note stays null.
struct ReadCase {
    FormatUse use;
    int token;
    int code;  // 0: the word is refused for the use
    const char* note;
};

// One write case: word is raw typed text, so its case and length both matter. An empty word is a
// case of its own that must find no row.
struct WriteCase {
    FormatUse use;
    const char* word;
    int code;  // 0: no format
    const char* note;
};

// Checks the row a word chose: its code and history note, or no row where
// `code` is 0.
void expectChoice(const FormatChoice& choice, int code, const char* note) {
    // ASSERT_EQ in a void helper returns from the helper only, so a wrong found/not-found answer
    // for one case still lets the calling loop go on to the rest.
    ASSERT_EQ(static_cast<bool>(choice), code != 0);
    // Returning here when no row is chosen keeps the dereference of choice.word below from running
    // on an empty choice.
    if (!choice) return;
    EXPECT_EQ(choice.code(), code);
    // EXPECT_STREQ compares the note text, not the pointer. Notes keep their leading and trailing
    // spaces, so " diana " and " diana" count as different.
    EXPECT_STREQ(choice.word->note, note);
}

}  // namespace

// The format words of read commands with the codes and history notes the
// read driver gives them: coordinates, distance restraints by their kind
// word (noes/upl/constraints, lol, rdc) and dihedral restraints.
TEST(FormatTable, ReadWordsGiveTheDriversCodes) {
    // One token can give different codes by use. TOKEN_DISMAN gives FMT_DISMAN_UPL for
    // coordinates, 2 for distances and 21 for lower bounds, and for RDCs it gives a row carrying
    // an unfit error (next test). Several tokens share a row: TOKEN_CNS and TOKEN_XPLOR both read
    // coordinates as FMT_XPLOR.
    const ReadCase cases[] = {
        {READ_COORDINATES, TOKEN_PDB, FMT_PDB, "pdb "},
        {READ_COORDINATES, TOKEN_XPLOR, FMT_XPLOR, "xplor "},
        {READ_COORDINATES, TOKEN_CNS, FMT_XPLOR, "xplor "},
        {READ_COORDINATES, TOKEN_DISMAN, FMT_DISMAN_UPL, "disman "},
        {READ_COORDINATES, TOKEN_CONGEN, FMT_CONGEN, "congen charmm "},
        {READ_COORDINATES, TOKEN_CHARMM, FMT_CHARMM, "charmm "},
        {READ_COORDINATES, TOKEN_BIOSYM, FMT_DISCOVER, "insight "},
        {READ_COORDINATES, TOKEN_DIANA, 0, nullptr},

        {READ_DISTANCES, TOKEN_CONGEN, 1, " congen "},
        {READ_DISTANCES, TOKEN_IMPACT, 4, " impact "},
        {READ_DISTANCES, TOKEN_INSIGHT, 5, " discover "},
        {READ_DISTANCES, TOKEN_DISMAN, 2, " disman "},
        {READ_LOWER_BOUNDS, TOKEN_DISMAN, 21, " disman "},
        {READ_DISTANCES, TOKEN_CYANA, 300, " diana "},
        {READ_LOWER_BOUNDS, TOKEN_PALES, 301, " diana "},
        {READ_RDCS, TOKEN_CYANA, 302, " diana "},
        {READ_RDCS, TOKEN_PALES, 306, " diana "},
        {READ_DISTANCES, TOKEN_DYANA, 300, " dyana "},
        {READ_LOWER_BOUNDS, TOKEN_DYANA, 31, " dyana "},
        {READ_DISTANCES, TOKEN_CNS, 6, " xplor|cns "},
        {READ_RDCS, TOKEN_XPLOR, 6, " xplor|cns "},
        {READ_DISTANCES, TOKEN_ECEPP, 205, " ecepp "},
        {READ_DISTANCES, TOKEN_AMBER, 2020, " amber "},
        {READ_DISTANCES, TOKEN_GROMACS, 2023, " gromacs  diana "},
        {READ_RDCS, TOKEN_GROMACS, 2123, " gromacs  diana "},
        {READ_LOWER_BOUNDS, TOKEN_ROSETTA, 2005, " rosetta3 "},
        {READ_DISTANCES, TOKEN_NEF, 2016, " NEF "},
        {READ_DISTANCES, TOKEN_STAR, 0, nullptr},
        {READ_DISTANCES, TOKEN_PDB, 0, nullptr},

        {READ_DIHEDRALS, TOKEN_CONGEN, 9, " congen "},
        {READ_DIHEDRALS, TOKEN_DISCOVER, 5, " discover "},
        {READ_DIHEDRALS, TOKEN_DIANA, 8, " diana "},
        {READ_DIHEDRALS, TOKEN_DYANA, 8, " dyana "},
        {READ_DIHEDRALS, TOKEN_CYANA, 8, " cyana "},
        {READ_DIHEDRALS, TOKEN_XPLOR, 10, " xplor "},
        {READ_DIHEDRALS, TOKEN_CNS, 10, " cns "},
        {READ_DIHEDRALS, TOKEN_ECEPP, 20, " ecepp "},
        {READ_DIHEDRALS, TOKEN_AMBER, 2020, " amber "},
        {READ_DIHEDRALS, TOKEN_GROMACS, 2023, " gromacs "},
        {READ_DIHEDRALS, TOKEN_ROSETTA, 2005, " rosetta3 "},
        {READ_DIHEDRALS, TOKEN_NEF, 2016, " nef "},
        {READ_DIHEDRALS, TOKEN_MMCIF, 2018, " cif "},
        {READ_DIHEDRALS, TOKEN_STAR, 2019, " NMR-STAR "},
        {READ_DIHEDRALS, TOKEN_IMPACT, 0, nullptr},
    };
    for (const ReadCase& c : cases) {
        // Labels each failure with the numeric use and token, the only way to tell which case of
        // the loop failed.
        SCOPED_TRACE(std::to_string(c.use) + " " + std::to_string(c.token));
        const FormatChoice choice = FormatOfToken(c.use, c.token);
        expectChoice(choice, c.code, c.note);
        // Rows chosen in these cases must be fit for their use. A row found here with an unfit
        // error text fails; such rows are tested separately below.
        if (choice) {
            EXPECT_EQ(choice.word->unfit, nullptr);
        }
    }
}

// Some pairs of use and word still find a row, but that row carries an error text in unfit. The
// same text serves more than one pair: "9003" for both dyana RDCs and gromacs lower bounds.
TEST(FormatTable, WordsThatDoNotFitTheirKindCarryTheirError) {
    const struct {
        FormatUse use;
        int token;
        const char* error;
    } cases[] = {
        {READ_RDCS, TOKEN_DISMAN, "9002"},
        {READ_RDCS, TOKEN_DYANA, "9003"},
        {READ_LOWER_BOUNDS, TOKEN_GROMACS, "9003"},
    };
    for (const auto& c : cases) {
        const FormatChoice choice = FormatOfToken(c.use, c.token);
        // ASSERT_TRUE ends the test at the first missing row, because the next lines dereference
        // choice.word.
        ASSERT_TRUE(choice) << c.token;
        ASSERT_NE(choice.word->unfit, nullptr);
        EXPECT_STREQ(choice.word->unfit, c.error);
    }
}

// The format words of write commands: distance restraints compare their
// beginnings as typed (disman and discover in any case), RDC and dihedral
// words in any case; the dihedral writer numbers formats its own way.
TEST(FormatTable, WriteWordsGiveTheDriversCodes) {
    // Matching differs by use. For distances, "DISMAN" and "Discover" match in any case but
    // "Cyana" finds nothing. Beginnings count, so "ros" and "rosetta2x" both reach rosetta3 while
    // "rosetta2" keeps its own row. "amb" and "dis" find nothing for distances, yet "amb" reaches
    // amber for dihedrals. Coordinate rows may have empty notes.
    const WriteCase cases[] = {
        {WRITE_DISTANCES, "congen", 1, " congen"},
        {WRITE_DISTANCES, "DISMAN", 2, " disman"},
        {WRITE_LOWER_BOUNDS, "disman", 2, " disman"},
        {WRITE_DISTANCES, "cyana", 3, " cyana"},
        {WRITE_LOWER_BOUNDS, "cyana", 31, " cyana"},
        {WRITE_DISTANCES, "dyana", 3, " dyana"},
        {WRITE_LOWER_BOUNDS, "dyana", 31, " dyana"},
        {WRITE_DISTANCES, "diana", 300, " diana"},
        {WRITE_LOWER_BOUNDS, "diana", 301, " diana"},
        {WRITE_DISTANCES, "Cyana", 0, nullptr},
        {WRITE_DISTANCES, "impact", 4, " impact"},
        {WRITE_DISTANCES, "Discover", 5, " discover"},
        {WRITE_DISTANCES, "cns", 6, " cns"},
        {WRITE_DISTANCES, "xplor", 6, " xplor"},
        {WRITE_DISTANCES, "charmm", 7, " charmm"},
        {WRITE_DISTANCES, "ecepp", 20, " ecepp"},
        {WRITE_DISTANCES, "ammp", 2003, " ammp"},
        {WRITE_DISTANCES, "rosetta2", 2004, " rosetta2"},
        {WRITE_DISTANCES, "rosetta2x", 2005, " rosetta3"},
        {WRITE_DISTANCES, "ros", 2005, " rosetta3"},
        {WRITE_DISTANCES, "nef", 2016, " nef"},
        {WRITE_DISTANCES, "amb", 0, nullptr},
        {WRITE_DISTANCES, "amber", 2020, " amber"},
        {WRITE_DISTANCES, "gromacs", 2023, " gromacs"},
        {WRITE_DISTANCES, "dis", 0, nullptr},

        {WRITE_RDCS, "CYANA", 3, " cyana"},
        {WRITE_RDCS, "diana", 3, " cyana"},
        {WRITE_RDCS, "cns", 6, " cns"},
        {WRITE_RDCS, "xplor", 6, " xplor"},
        {WRITE_RDCS, "nef", 2016, " nef"},
        {WRITE_RDCS, "dyana", 3, " dyana"},
        {WRITE_RDCS, "Pales", 306, " pales"},
        {WRITE_RDCS, "gromacs", 2123, " gromacs"},
        {WRITE_RDCS, "rosetta2", 2004, " rosetta2"},
        {WRITE_RDCS, "rosetta", 2005, " rosetta"},
        {WRITE_RDCS, "amber", 2020, " amber"},
        {WRITE_RDCS, "congen", 1, " congen"},
        {WRITE_RDCS, "charmm", 7, " charmm"},
        {WRITE_RDCS, "impact", 4, " impact"},
        {WRITE_RDCS, "ecepp", 20, " ecepp"},
        {WRITE_RDCS, "star", 2019, " NMRStar"},

        {WRITE_DIHEDRALS, "Congen", 1, " congen"},
        {WRITE_DIHEDRALS, "disman", 2, " disman"},
        {WRITE_DIHEDRALS, "cyana", 3, " cyana"},
        {WRITE_DIHEDRALS, "dyana", 3, " dyana"},
        {WRITE_DIHEDRALS, "DIANA", 3, " diana"},
        {WRITE_DIHEDRALS, "impact", 4, " impact"},
        {WRITE_DIHEDRALS, "cns", 6, " cns"},
        {WRITE_DIHEDRALS, "xplor", 6, " xplor"},
        {WRITE_DIHEDRALS, "charmm", 7, " charmm"},
        {WRITE_DIHEDRALS, "rosetta", 2005, " rosetta"},
        {WRITE_DIHEDRALS, "discover", 5, " discover"},
        {WRITE_DIHEDRALS, "nef", 2016, " nef"},
        {WRITE_DIHEDRALS, "star", 2019, " NMRStar"},
        {WRITE_DIHEDRALS, "amb", 2020, " amber"},
        {WRITE_DIHEDRALS, "gromacs", 2023, " gromacs"},
        {WRITE_DIHEDRALS, "ecepp", 0, nullptr},

        {WRITE_COORDINATES, "pdb", FMT_PDB, " pdb"},
        {WRITE_COORDINATES, "P", FMT_PDB, " pdb"},
        {WRITE_COORDINATES, "congen", FMT_CONGEN, " pdb for congen"},
        {WRITE_COORDINATES, "RasMol", FMT_RASMOL, " RasMol"},
        {WRITE_COORDINATES, "disman", FMT_DISMAN_UPL, ""},
        {WRITE_COORDINATES, "xplor", FMT_XPLOR, ""},
        {WRITE_COORDINATES, "gromacs", 0, nullptr},
        {WRITE_COORDINATES, "", 0, nullptr},

        // Shift-list and sequence words meet rules tried in turn, in their
        // case: a word that meets two goes to the rule tried first ("xnef",
        // "listx", "bmstar"; "fasta" holds "sta", "nefdi" holds "di").
        {WRITE_SHIFTS, "nef", FMT_NEF, ""},
        {WRITE_SHIFTS, "xnef", FMT_NEF, ""},
        {WRITE_SHIFTS, "XEASY", FMT_XEASY_SHIFTS, ""},
        {WRITE_SHIFTS, "x", FMT_SHIFT_TABLE, ""},
        {WRITE_SHIFTS, "tbl", FMT_SHIFT_TABLE, ""},
        {WRITE_SHIFTS, "listx", FMT_SHIFT_TABLE, ""},
        {WRITE_SHIFTS, "asdp", FMT_SHIFT_LIST, ""},
        {WRITE_SHIFTS, "lis", FMT_SHIFT_LIST, ""},
        {WRITE_SHIFTS, "avs", FMT_STAR_FIXED_SHIFTS, ""},
        {WRITE_SHIFTS, "bmrb", FMT_STAR_SHIFTS, ""},
        {WRITE_SHIFTS, "bmrb2", FMT_STAR21_SHIFTS, ""},
        {WRITE_SHIFTS, "2bm", FMT_STAR21_SHIFTS, ""},
        {WRITE_SHIFTS, "bmstar", FMT_STAR_SHIFTS, ""},
        {WRITE_SHIFTS, "star", FMT_STAR, ""},
        {WRITE_SHIFTS, "LIS", 0, nullptr},
        {WRITE_SHIFTS, "foo", 0, nullptr},

        {WRITE_SEQUENCE, "three", FMT_SEQRES, ""},
        {WRITE_SEQUENCE, "xplor", FMT_SEQRES, ""},
        {WRITE_SEQUENCE, "congen", FMT_SEQRES, ""},
        {WRITE_SEQUENCE, "cyana", FMT_DYANA_SEQUENCE, ""},
        {WRITE_SEQUENCE, "diana", FMT_DYANA_SEQUENCE, ""},
        {WRITE_SEQUENCE, "full", FMT_FULL_NAMES, ""},
        {WRITE_SEQUENCE, "one", FMT_FASTA, ""},
        {WRITE_SEQUENCE, "fasta", FMT_FASTA, ""},
        {WRITE_SEQUENCE, "pir", FMT_PIR, ""},
        {WRITE_SEQUENCE, "asdp", FMT_ASDP_SEQUENCE, ""},
        {WRITE_SEQUENCE, "nef", FMT_NEF, ""},
        {WRITE_SEQUENCE, "nefdi", FMT_DYANA_SEQUENCE, ""},
        {WRITE_SEQUENCE, "nefstar", FMT_NEF, ""},
        {WRITE_SEQUENCE, "star", FMT_STAR, ""},
        {WRITE_SEQUENCE, "asd", 0, nullptr},
        {WRITE_SEQUENCE, "xyz", 0, nullptr},
    };
    // The trace quotes the word so that the empty-word case shows up as ''.
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.use) + " '" + c.word + "'");
        expectChoice(FormatOfWord(c.use, c.word), c.code, c.note);
    }
}

// A new row must not take a word that an earlier row already takes for the
// same use: the earlier row would silently win. Only an exact word may stand
// before a prefix that it begins with (rosetta2 before ros).
TEST(FormatTable, NoWordPicksTwoRowsForOneUse) {
    // Pairs every word with the row it belongs to, so that each pair of words can be compared
    // once, with i before j in AllFormats order.
    struct Seen {
        const Format* row;
        const FormatWord* word;
    };
    std::vector<Seen> seen;
    for (const Format& f : AllFormats())
        for (const FormatWord& w : f.words) seen.push_back({&f, &w});
    for (size_t i = 0; i < seen.size(); ++i) {
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const FormatWord& a = *seen[i].word;
            const FormatWord& b = *seen[j].word;
            // Words that share no use bit cannot clash. Two words of one row lead to the same row
            // anyway, so both kinds of pair are skipped.
            if (!(a.uses & b.uses) || seen[i].row == seen[j].row) continue;
            SCOPED_TRACE(std::to_string(seen[i].row->code) + " and " + std::to_string(seen[j].row->code));
            // A token word clashes only with a word of the same match kind and the same token. A
            // token word is never compared with a text word, so the pair is done either way.
            if (a.match == WordMatch::Token || b.match == WordMatch::Token) {
                EXPECT_FALSE(a.match == b.match && a.token == b.token);
                continue;
            }
            // When the earlier word is exact and the later one is not, the pair is let through;
            // this is how rosetta2 may stand before ros. The reverse order still reaches the
            // beginning check below.
            if (a.match == WordMatch::Exact && b.match != WordMatch::Exact) continue;
            if (a.match == WordMatch::Contains || b.match == WordMatch::Contains) continue;  // rules in turn: below
            // Otherwise it is a clash if either text begins the other, compared without case, as
            // "dis" against "disman" would be.
            EXPECT_FALSE(StartsWithNoCase(a.text, b.text) || StartsWithNoCase(b.text, a.text))
                << a.text << " / " << b.text;
        }
    }
}

// The shift-list and sequence words are rules tried in turn: no rule stands
// behind one that takes all its words, so the rule's own text picks its row.
TEST(FormatTable, EveryShiftAndSequenceRuleIsReached) {
    // For each Contains word, builds the text the rule is known by: text, followed by also when
    // also is set. It then checks that FormatOfWord sends that text back to the word's own row for
    // each write use the word takes. An earlier rule that takes the same text would return its own
    // code and fail here.
    for (const Format& f : AllFormats()) {
        for (const FormatWord& w : f.words) {
            if (w.match != WordMatch::Contains) continue;
            const std::string own = std::string(w.text) + (w.also ? w.also : "");
            for (FormatUse use : {WRITE_SHIFTS, WRITE_SEQUENCE}) {
                if (!(w.uses & use)) continue;
                EXPECT_EQ(FormatOfWord(use, own).code(), f.code) << own;
            }
        }
    }
}

// No code has two rows, and the naming code of every row has a row of its
// own (its library fields).
TEST(FormatTable, RowsAreFoundByTheirCodes) {
    // FindFormat must return this very row object. If two rows shared a code, only one of them
    // could be returned for it, so the other row fails.
    for (const Format& f : AllFormats()) {
        EXPECT_EQ(FindFormat(f.code), &f) << f.code;
        // NamingCode gives the code whose row holds the library fields for this row. That row must
        // exist even when it differs from f itself.
        EXPECT_NE(FindFormat(NamingCode(f.code)), nullptr) << f.code;
        EXPECT_NE(std::string(f.name), "") << f.code;
    }
    // Code 0 is the no-format value the cases above use, and 11 has no row. Both must give null
    // rather than some other row.
    EXPECT_EQ(FindFormat(0), nullptr);
    EXPECT_EQ(FindFormat(11), nullptr);
}

// The target words of the nomenclature switch and the library column each
// names; RDCs take neither cns nor ros.
TEST(FormatTable, NomenclatureWords) {
    // NomenclatureOfWord reports through its return value whether the token names a column, and
    // writes the column through its third argument. The second argument asks for the RDC form,
    // which refuses cns and ros while the other tokens here are still accepted.
    const struct {
        int token;
        Nomenclature column;
        bool rdc;
    } cases[] = {
        {TOKEN_XPLOR, NOM_XPLOR, true},   {TOKEN_CNS, NOM_XPLOR, false},  {TOKEN_DIANA, NOM_DIANA, true},
        {TOKEN_DYANA, NOM_DYANA, true},   {TOKEN_CYANA, NOM_CYANA, true}, {TOKEN_CONGEN, NOM_CONGEN, true},
        {TOKEN_DISMAN, NOM_DISMAN, true}, {TOKEN_ECEPP, NOM_ECEPP, true}, {TOKEN_ROSETTA, NOM_ROSETTA, false},
        {TOKEN_PDB, NOM_PDB, true},       {TOKEN_IUPAC, NOM_IUPAC, true},
    };
    for (const auto& c : cases) {
        // Starting column at NOM_COUNT, a value no case expects, means a call that returns true
        // without writing column fails the next check.
        Nomenclature column = NOM_COUNT;
        EXPECT_TRUE(NomenclatureOfWord(c.token, false, column)) << c.token;
        EXPECT_EQ(column, c.column) << c.token;
        // This RDC call reuses column from the first call, so only its return value is checked.
        EXPECT_EQ(NomenclatureOfWord(c.token, true, column), c.rdc) << c.token;
    }
    // Tokens with no nomenclature column, format words such as amber and nef among them, must
    // return false. column is not checked after these calls.
    Nomenclature column = NOM_COUNT;
    for (int token : {TOKEN_RESTORE, TOKEN_DIMER, TOKEN_AMBER, TOKEN_NEF})
        EXPECT_FALSE(NomenclatureOfWord(token, false, column));
}

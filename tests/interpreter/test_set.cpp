/*
 * Checks SetCommand, which reads a setting word and its value from Cmnd and changes global
 * settings or the atoms of loaded models. The set helper runs one line and returns what it
 * printed. buildModel lays out a single four-atom model whose mark flags drive the B-factor rules.
 * Values are checked for range and type, and on refusal nothing changes and one failed command is
 * counted. When a value is missing the command asks for it through the keyboard, and an empty
 * answer or the end of input falls back to the default. The cases run in order and share globals,
 * so one case's setting stays for the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/failure.h"
#include "model/library.h"
#include "model/state.h"
#include "interpreter/cmd_set.h"
#include "support/keyboard.h"
#include "support/lib_fixture.h"

using namespace quillon;
using quillon_test::Keyboard;

namespace {

class SetTest : public quillon_test::MiniLibTest {
protected:
    // Runs one set line and returns what it printed.
    static std::string set(const std::string& line) {
        Cmnd = line;
        testing::internal::CaptureStdout();
        SetCommand(12);
        return testing::internal::GetCapturedStdout();
    }

    // One model of four atoms: two heavy atoms (the first selected) and two
    // hydrogens, with the marks given as "core dao well" flags per atom.
    static void buildModel(const char* marks[4]) {
        // Index 0 is unused; 1 is the model and 2 is AverageModel.
        MODELS.assign(3, ModelRecord());
        total_models = 1;
        AverageModel = 2;
        ModelRecord& m = MODELS[1];
        m.natoms = 4;
        m.PDB.assign(5, PDBRecord());
        for (int i = 1; i <= 4; ++i) {
            PDBRecord& a = m.PDB[i];
            a.present = true;
            a.atomType = i <= 2 ? "heavy" : "hydrogen";
            // Only atom 1 is selected, so default occupancies can tell selected and unselected
            // atoms apart.
            a.selected = i == 1;
            a.occRead = a.occupancy = 0.5f;
            // The three characters of a mark map to inDomain (core), inDaop (dao) and inExpanded
            // (well).
            a.inDomain = marks[i - 1][0] == '1';
            a.inDaop = marks[i - 1][1] == '1';
            a.inExpanded = marks[i - 1][2] == '1';
        }
    }
    static const PDBRecord& atom(int i) { return MODELS[1].PDB[i]; }
};

}  // namespace

TEST_F(SetTest, SettingWordsAreTestedInOrder) {
    struct Case {
        const char* line;
        // holds is a predicate on the globals after the line has run.
        std::function<bool()> holds;
    } cases[] = {
        {"set gap 5", [] { return gapw == 5; }},
        {"set gapwidth 7", [] { return gapw == 7; }},
        {"set dimer on", [] { return CyanaDimer && Xmer && !IsMonomer; }},
        {"set di true", [] { return CyanaDimer && Xmer && !IsMonomer; }},
        {"SET DIMER ON", [] { return CyanaDimer && Xmer && !IsMonomer; }},
        {"set dimer yes", [] { return !CyanaDimer && !Xmer && IsMonomer; }},
        {"set disu on", [] { return WriteSSinfo && !CyanaDimer && IsMonomer; }},
        {"set ssinfo off", [] { return !WriteSSinfo; }},
        {"set seque no", [] { return !WriteSequence; }},
        {"set Header no", [] { return !WriteHeader && !WriteModelHeader; }},
        {"set head model", [] { return WriteModelHeader && !WriteHeader; }},
        {"set supra", [] { return Supramol == 1; }},
        {"set supra off", [] { return Supramol == 0; }},
        {"set onto 3", [] { return OntoModel == 3; }},
        {"set nmedia 2", [] { return Nmedia == 2; }},
        {"set grid tr", [] { return WantGrid == 1; }},
        {"set title no", [] { return TitleExpl == 0; }},
        {"set full off", [] { return FullInfo == 0; }},
        {"set CutUpl 0.5", [] { return CutUpl == 0.5f; }},
        {"set Cut_Aco 7.5", [] { return CutAco == 7.5f; }},
        {"set vdw 2.0", [] { return vdw == 2.0f; }},
        {"set energy -120", [] { return ENERGY_CUTOFF == -120.0f; }},
        {"set rmsd 2.5", [] { return RMSD_MODEL_CUTOFF == 2.5f; }},
    };
    // The cases share state in order, so "set dimer yes" runs right after "SET DIMER ON". Its
    // expectation of a monomer shows that "yes" does not mean on for this setting.
    for (const Case& c : cases) {
        set(c.line);
        EXPECT_TRUE(c.holds()) << c.line;
    }
}

TEST_F(SetTest, MessagesOfTheSettingsThatPrint) {
    EXPECT_EQ(set("set debug 2"), " > DEBUG: level now : 2 \n");
    EXPECT_EQ(DEBUG, 2);
    set("set debug 0");  // word traces would join the messages below
    // The verbose messages have no closing newline, and the expected strings match that exactly.
    EXPECT_EQ(set("set verbose"), " > verbose turned on ");
    EXPECT_EQ(VERBOSE, 1);
    EXPECT_EQ(set("set verbose off"), " > verbose turned off ");
    EXPECT_EQ(VERBOSE, 0);
    EXPECT_EQ(set("set nefstyle"), "Quillon> NEFstyle is on ");
    // Switching off prints the "on" message before the "off" one.
    EXPECT_EQ(set("set nefstyle off"), "Quillon> NEFstyle is on Quillon> NEFstyle is off ");
    EXPECT_EQ(NEFstyle, 0);
    EXPECT_EQ(set("set gap 3"), "");
    EXPECT_EQ(set("set foo"), "Quillon> *WARN* set command with no effect: `foo' names no setting\n");
    EXPECT_EQ(set("set"), "Quillon> *WARN* set command with no effect: no setting given\n");
    // In this fixture the core setting calls Kernwell with empty-looking words and then reports
    // that two models are needed.
    EXPECT_EQ(set("set core"),
              "  Calling Kernwell: with  and -hea \nQuillon> **ERROR** at least two models are needed\n");
}

// A number outside the setting's range (or what its type holds), and text
// that is no number or only begins with one, is refused and changes
// nothing.
TEST_F(SetTest, NumbersBeyondWhatASettingHoldsAreRefused) {
    set("set debug 0");
    set("set gap 3");
    set("set vdw 2.0");
    set("set onto 2");
    // The lines cover overflow of the held type (2147483648 for an int), non-finite values, values
    // beyond a setting's own range (debug 100, onto 0) and a number with trailing text ("3x").
    for (const char* line :
         {"set debug nan", "set debug 2147483648", "set debug -2147483649", "set debug 1e308", "set gap inf",
          "set gap 1e30", "set onto -1e10", "set vdw 1e308", "set vdw -inf", "set nmedia 4294967297",
          "set offset 1e300", "set occupancy nan", "set temp 1e39", "set debug 100", "set gap 3x", "set onto 0"}) {
        SCOPED_TRACE(line);
        StartCommand();
        const std::string said = set(line);
        // Adding the index of the last space plus one to the C string pointer gives the last word,
        // which the refusal quotes.
        const std::string word = line + std::string(line).rfind(' ') + 1;
        EXPECT_NE(said.find("`" + word + "' is no "), std::string::npos) << said;
        EXPECT_NE(said.find(": nothing done\n"), std::string::npos) << said;
        EXPECT_EQ(DEBUG, 0);
        EXPECT_EQ(gapw, 3);
        EXPECT_EQ(vdw, 2.0f);
        EXPECT_EQ(OntoModel, 2);
        EXPECT_EQ(CyanaOffset, 200);
    }
    // Sixteen lines were refused, each in its own StartCommand, so exactly sixteen failures are
    // counted.
    EXPECT_EQ(FailedCommands(), 16);
    set("set debug 99");
    // 99 is accepted where 100 was refused, so 99 is the top of the debug range.
    EXPECT_EQ(DEBUG, 99);
    set("set debug 0");
}

TEST_F(SetTest, OffsetAsksAndAnEmptyAnswerKeepsTheShownDefault) {
    {
        Keyboard keys("150\n");
        EXPECT_EQ(set("set offset"),
                  "Quillon> enter value for CyanaOffset (def. 200) ?_ : Quillon> applying CyanaOffset of 150 \n");
        EXPECT_EQ(CyanaOffset, 150);
        // Applying an offset also switches on CyanaDimer.
        EXPECT_EQ(CyanaDimer, 1);
    }
    // After 150 was applied, an empty answer and the end of input both give 200, so the default
    // shown in the prompt is used rather than the value held before.
    for (const char* answer : {"\n", ""}) {  // an empty answer, and the end of input
        Keyboard keys(answer);
        set("set offset");
        EXPECT_EQ(CyanaOffset, 200);
    }
    set("set offset 120");
    EXPECT_EQ(CyanaOffset, 120);
}

TEST_F(SetTest, CutoffsAskWhenTheValueIsMissing) {
    Keyboard keys("-250\n");
    // With no value on the line the prompt is printed and the answer -250 is applied.
    EXPECT_EQ(set("set energy"), "Quillon> Cutoff for energy ?_ :");
    EXPECT_EQ(ENERGY_CUTOFF, -250.0f);
    set("set rmsd");  // input ended: the cut-off stays
    // 9999 is the cut-off the fixture starts with; with no answer it is left as it was.
    EXPECT_EQ(RMSD_MODEL_CUTOFF, 9999.0f);
}

TEST_F(SetTest, RdcMediaOnlyWithinTheRestraintsAndMedia) {
    RDC.assign(10, RdcRecord());
    // Ten records exist but only eight count, so a range up to 10 goes beyond the restraints.
    sanicount = 8;
    // Each line is refused for a range past the restraints, a range starting at 0, a reversed
    // range, a missing range, a bad number, or a medium outside 1 to 39.
    for (const char* line : {"set rdc 2 1-10", "set rdc 2 0-3", "set rdc 2 5-3", "set rdc 2", "set rdc 2 1x-3",
                             "set media 40 1-3", "set media 0 1,3", "set media 2x 1,3"}) {
        const std::string said = set(line);
        EXPECT_TRUE(said.find("**error**") != std::string::npos ||
                    said.find("is no whole RDC medium from 1 to 39") != std::string::npos)
            << line << said;
        for (int i = 1; i <= 8; ++i) EXPECT_EQ(RDC[i].medium, 1) << line;
    }
    // "2,4" covers records 2 through 4, as the next check shows, and the line prints nothing.
    EXPECT_EQ(set("set media 3 2,4"), "");
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(RDC[i].medium, i >= 2 && i <= 4 ? 3 : 1);
    // The number of media has the same limit of 39, so 40 is refused and Nmedia stays 0.
    EXPECT_NE(set("set nmedia 40").find("`40' is no whole number of media from 0 to 39"), std::string::npos);
    EXPECT_EQ(Nmedia, 0);
}

TEST_F(SetTest, OccupanciesBFactorsAndSegmentIds) {
    const char* marks[4] = {"000", "000", "000", "000"};
    buildModel(marks);
    set("set occu defa");
    // The default occupancy is 1 for the selected atom and 0 for the others, both in the read and
    // the current fields.
    EXPECT_EQ(atom(1).occRead, 1.0f);
    EXPECT_EQ(atom(1).occupancy, 1.0f);
    EXPECT_EQ(atom(2).occRead, 0.0f);
    set("set temp defa");
    EXPECT_EQ(atom(3).bRead, 0.0f);
    set("set temp 12.5");
    EXPECT_EQ(atom(2).bFactor, 12.5f);
    set("set segid ABCDEF");
    // The segment id is cut to its first four characters.
    EXPECT_EQ(atom(4).segId, "ABCD");
}

TEST_F(SetTest, BFactorsFromTwoMarks) {
    // atom 1 core+dao, atom 2 core only, hydrogens 3 and 4 with marks
    const char* marks[4] = {"110", "100", "011", "000"};
    buildModel(marks);
    set("set bf co da");  // first mark core, second order parameter
    // From the marks: core and dao gives 10, core only gives 50, and a hydrogen with dao and well
    // but not core gives 99.99 with occupancy 0. Atom 1's occupancy stays 0.5.
    EXPECT_EQ(atom(1).bFactor, 10.0f);
    EXPECT_EQ(atom(2).bFactor, 50.0f);
    EXPECT_EQ(atom(3).bFactor, 99.99f);
    EXPECT_EQ(atom(3).occupancy, 0.0f);
    EXPECT_EQ(atom(1).occupancy, 0.5f);
    set("set bf dao well");  // first well-defined, second order parameter
    // With these two marks, atom 1 (dao but not well) gets 25 and atom 2 (neither) gets 75.
    EXPECT_EQ(atom(1).bRead, 25.0f);
    EXPECT_EQ(atom(2).bRead, 75.0f);
    set("set bf xx yy");  // words that name no mark change nothing
    // Unknown mark words leave the 25 from the previous line in place.
    EXPECT_EQ(atom(1).bFactor, 25.0f);
}

TEST_F(SetTest, PropertiesFollowAnAtomRenamedInEveryModel) {
    // Two models plus the average at index 3.
    MODELS.assign(4, ModelRecord());
    total_models = 2;
    AverageModel = 3;
    for (int m = 1; m <= 2; ++m) {
        ModelRecord& model = MODELS[m];
        model.natoms = model.nres = 1;
        model.PDB.assign(2, PDBRecord());
        PDBRecord& a = model.PDB[1];
        a.present = true;
        a.recordName = "ATOM";
        a.resName = "ALA";
        a.resNum = 5;
        a.resIndex = 1;
        a.atomName = " HA  ";  // renamed from CA, its properties still those of CA
        a.atomClass = "backbone";
        a.atomType = "heavy";
    }
    // key_model is set so the check can show that the command, which visits each model, puts it
    // back.
    key_model = 2;
    set("set proper");
    for (int m = 1; m <= 2; ++m) {
        // Properties are looked up by the current name HA, so the atom becomes a hydrogen and
        // loses its backbone class in both models.
        EXPECT_EQ(MODELS[m].PDB[1].atomType, "hydrogen") << m;
        EXPECT_NE(MODELS[m].PDB[1].atomClass, "backbone") << m;
    }
    EXPECT_EQ(key_model, 2);
}

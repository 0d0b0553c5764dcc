#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/session_start_values.h"
#include "model/start_values.h"
#include "model/state.h"
#include "support/global_values.h"

using namespace quillon;
using quillon_test::MoveAway;
using quillon_test::Same;

namespace {
class StateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllStateForTests(); }
};

// The rows of a model read from an atom-site loop of one row and one column.
AtomSiteRows OneAtomSiteRow(std::string_view value) {
    AtomSiteRowsBuilder rows({"_atom_site.label_atom_id"});
    rows.beginModel("1");
    rows.addRow({value}, PDBRecord());
    return rows.endModel(AtomSiteRows());
}

// Every global of the list moved away from its start value.
void moveEveryGlobalAway() {
#define QUILLON_MOVE_AWAY(name, start, onFullReset, ...) MoveAway(name);
    QUILLON_START_VALUES(QUILLON_MOVE_AWAY)
    QUILLON_SESSION_START_VALUES(QUILLON_MOVE_AWAY)
#undef QUILLON_MOVE_AWAY
}

// The globals that are at their start value, and those that are not.
struct StartCheck {
    std::vector<std::string> atStart, away;
};
StartCheck checkStartValues() {
    StartCheck c;
#define QUILLON_CHECK_START(name, start, onFullReset, ...) \
    (Same(name, decltype(name) start) ? c.atStart : c.away).push_back(#name);
    QUILLON_START_VALUES(QUILLON_CHECK_START)
    QUILLON_SESSION_START_VALUES(QUILLON_CHECK_START)
#undef QUILLON_CHECK_START
    return c;
}

// The start values of the list as text, with what the full reset does.
template <typename T>
std::string asText(const T& v) {
    std::ostringstream out;
    if constexpr (std::is_same_v<T, unsigned char>) out << static_cast<int>(v);
    else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>)
        out << v;
    else
        out << "(table)";
    return out.str();
}
std::map<std::string, std::pair<std::string, OnFullReset>> startList() {
    std::map<std::string, std::pair<std::string, OnFullReset>> rows;
#define QUILLON_START_ROW(name, start, onFullReset, ...) \
    rows[#name] = {asText(decltype(name) start), OnFullReset::onFullReset};
    QUILLON_START_VALUES(QUILLON_START_ROW)
    QUILLON_SESSION_START_VALUES(QUILLON_START_ROW)
#undef QUILLON_START_ROW
    return rows;
}

std::vector<std::string> restartedByTheFullReset() {
    std::vector<std::string> names;
    for (const auto& row : startList())
        if (row.second.second == OnFullReset::Restart) names.push_back(row.first);
    return names;
}

// Gives the state two small models and one restraint of each kind.
void loadSomething() {
    MODELS.resize(4);
    total_models = 2;
    AverageModel = 3;
    for (int m = 1; m <= 2; ++m) {
        MODELS[m].natoms = 5;
        MODELS[m].nres = 2;
    }
    AllocateModels(1, 3);
    AppendRecord(NOE, noecount++).present = true;
    AppendRecord(ACO, acocount++).present = true;
    AppendRecord(RDC, sanicount++).present = true;
    cshiftcount = 7;
}
}  // namespace

TEST_F(StateTest, FreshRecordsCarryTheirDefaults) {
    NoeRecord noe;
    EXPECT_EQ(noe.nalt, 1);
    EXPECT_EQ(noe.ngroups1, 1);
    EXPECT_FLOAT_EQ(noe.weight, 1.0f);
    EXPECT_FLOAT_EQ(noe.upper, 0.0f);
    EXPECT_EQ(noe.active, 1);
    EXPECT_EQ(noe.category, "nef_distance_restraint_list");
    EXPECT_EQ(noe.origin, ".");
    EXPECT_EQ(noe.potentialType, "undefined");
    EXPECT_FLOAT_EQ(noe.modelDistance[17], 0.0f);

    AcoRecord aco;
    EXPECT_FLOAT_EQ(aco.upper, 999.9f);
    EXPECT_FLOAT_EQ(aco.alt(5).lower, -999.9f);
    EXPECT_FLOAT_EQ(aco.modelValue[3], 99.99f);

    RdcRecord rdc;
    EXPECT_EQ(rdc.medium, 1);
    EXPECT_FLOAT_EQ(rdc.weight, 1.0f);
    EXPECT_EQ(rdc.category, "nef_rdc_restraint_list");

    CSRecord cs;
    EXPECT_FLOAT_EQ(cs.value, -99.99f);

    DihedralRecord res;
    InitDihedrals(res);
    EXPECT_FLOAT_EQ(res.phi, 999.0f);
    EXPECT_FLOAT_EQ(res.scChiral, 999.0f);
    EXPECT_FLOAT_EQ(res.rmsdBb, 9999.0f);
    EXPECT_EQ(res.chi1Rotamer, "   ");

    AtomDesc d;
    d.shift = 1.0f;
    InitDesc(d);
    EXPECT_FLOAT_EQ(d.shift, 999.0f);
    EXPECT_EQ(d.firstOccurrence, 1);
}

// An appended record has its defaults whatever the slot held (a record
// left beyond the count, an end record written to), and an end record
// follows it, as the list grows and as it is filled again. One made with
// the names of its list has those names and the other defaults.
TEST_F(StateTest, AppendedRecordsCarryTheirDefaultsBeforeAnEndRecord) {
    std::vector<NoeRecord> list;
    int count = 0;
    auto dirty = [](NoeRecord& r) {
        r.present = true;
        r.nalt = 5;
        r.category = "written over";
        r.origin = "written over as well";
        r.atom1.clear();
    };
    const std::string listName = "distance_constraint_list",
                      category = "nef_distance_restraint_list_distance_constraint_list";
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 40; ++i) {
            if (count + 1 < static_cast<int>(list.size())) dirty(list[count + 1]);
            const bool named = i % 3 == 1;
            NoeRecord& r = named ? AppendRecord(list, count, listName, category) : AppendRecord(list, count);
            EXPECT_FALSE(r.present);
            EXPECT_EQ(r.nalt, 1);
            EXPECT_EQ(r.listName, named ? listName : "");
            EXPECT_EQ(r.category, named ? category : "nef_distance_restraint_list");
            EXPECT_EQ(r.origin, ".");
            EXPECT_EQ(r.potentialType, "undefined");
            EXPECT_FLOAT_EQ(r.weight, 1.0f);
            EXPECT_EQ(r.atom1.size(), 1u);
            EXPECT_EQ(r.nef.size(), 1u);
            r.present = true;
            ++count;
            EXPECT_FALSE(list[count + 1].present);
        }
        count = 10;  // the records after the tenth are left as they were
    }
    // A list whose end record lies beyond the slot appended to.
    list.resize(60);
    dirty(list[31]);
    EXPECT_EQ(AppendRecord(list, 30, listName, category).category, category);
    EXPECT_EQ(list[31].origin, ".");
    EXPECT_FALSE(list[32].present);

    // Arguments taken from a record of the list itself, the list full, so
    // that growing it moves every record (the sanitizer build sees a read of
    // the moved-from records): appended where the end record stands, and
    // past it.
    for (const int past : {0, 1}) {
        list.shrink_to_fit();
        list[1].listName = std::string(40, 'n');
        list[1].category = std::string(40, 'c');
        const int held = static_cast<int>(list.size()) - 2 + past;
        const NoeRecord& r = AppendRecord(list, held, list[1].listName, list[1].category);
        EXPECT_EQ(r.listName, std::string(40, 'n'));
        EXPECT_EQ(r.category, std::string(40, 'c'));
    }
}

// The start values and the full reset's choices of the documented globals,
// against the one list the program defines them from.
TEST_F(StateTest, StartValuesOfTheDocumentedGlobals) {
    constexpr OnFullReset R = OnFullReset::Restart, K = OnFullReset::Keep;
    // clang-format off
    const struct {
        const char* name;
        const char* start;
        OnFullReset reset;
    } documented[] = {
        {"total_models", "0", R}, {"AverageModel", "1", R}, {"key_model", "0", R}, {"modelo", "0", K},
        {"numero_de_residuos", "0", R}, {"Nchains", "1", R}, {"CurrChain", "1", R}, {"noecount", "0", R},
        {"countnoexpected", "0", R}, {"closecount", "0", R}, {"acocount", "0", R}, {"sanicount", "0", R},
        {"Nmedia", "0", R}, {"cshiftcount", "0", K}, {"jcoupcount", "0", K}, {"kount_jcoup", "0", R},
        {"kount_dist", "0", R}, {"ConsTrue", "0", R}, {"SaniTrue", "0", R}, {"AcoTrue", "0", R},
        {"HaveSequence", "0", R}, {"ResRanges", "0", R}, {"ScResRanges", "0", R}, {"disulfide_bonds", "0", R},
        {"normal_atoms", "0", R}, {"q_atoms", "0", R}, {"cristal", "0", R}, {"option", "0", R}, {"Leer", "0", R},
        {"Escribir", "0", R}, {"allowed_d", "0", R}, {"allowed_j", "0", R},
        {"temporalcount", "0", R}, {"NamFile", "", R}, {"entrada", "", R}, {"NoF_crd", "", R},
        {"NoF_shf", "", R}, {"NoF_seq", "", R}, {"NoF_rdc", "", R}, {"NoF_rst", "", R}, {"output_name", "", R},
        {"Interactive", "1", K}, {"DEBUG", "0", K}, {"VERBOSE", "0", K}, {"WriteHeader", "1", K},
        {"WriteModelHeader", "1", K}, {"WriteSequence", "1", K}, {"CyanaOffset", "200", K}, {"IsMonomer", "1", R},
        {"NEFstyle", "0", K}, {"RDCmatched", "1", K}, {"NOEmatched", "1", K}, {"TitleExpl", "1", K},
        {"FullInfo", "1", K}, {"OntoModel", "1", K}, {"vdw", "1.8", K}, {"sscutoff", "3", K}, {"gapw", "3", K},
        {"ENERGY_CUTOFF", "9999", K}, {"RMSD_MODEL_CUTOFF", "9999", K}, {"TOPMODELS", "6001", K},
        {"CutUpl", "0.3", K}, {"CutAco", "5", K},
        // what the models read gave goes with them
        {"Cyclic", "0", R}, {"Xmer", "0", R}, {"CyanaDimer", "0", R}, {"CyanaFmt", "0", R},
        {"FirstResidue", "0", R}, {"LastResidue", "0", R}, {"StoredChains", " ", R},
    };
    // clang-format on
    const auto list = startList();
    for (const auto& d : documented) {
        ASSERT_TRUE(list.count(d.name)) << d.name;
        EXPECT_EQ(list.at(d.name).first, d.start) << d.name;
        EXPECT_EQ(list.at(d.name).second, d.reset) << d.name;
    }
    EXPECT_STREQ(ChaIDs, " ABCDEFGHIJKLMNOPQRSTUVXYZ123456789");
}

// Every global moved away from its start: the full reset brings back those
// it restarts (modelo becomes 1) and leaves the others; the reset to
// start-up brings back every one.
TEST_F(StateTest, ResetsReturnGlobalsToTheirStartValues) {
    EXPECT_TRUE(checkStartValues().away.empty()) << checkStartValues().away.front();
    moveEveryGlobalAway();
    EXPECT_TRUE(checkStartValues().atStart.empty()) << checkStartValues().atStart.front();

    testing::internal::CaptureStdout();
    haz_ceros(99999);
    testing::internal::GetCapturedStdout();
    StartCheck afterFull = checkStartValues();
    std::sort(afterFull.atStart.begin(), afterFull.atStart.end());
    EXPECT_EQ(afterFull.atStart, restartedByTheFullReset());
    EXPECT_EQ(modelo, 1);

    ResetAllStateForTests();
    const StartCheck afterStartUp = checkStartValues();
    EXPECT_TRUE(afterStartUp.away.empty()) << afterStartUp.away.front();
}

TEST_F(StateTest, ResetLeavesTwoModelSlots) {
    ASSERT_EQ(MODELS.size(), 2u);
    EXPECT_EQ(MODELS[0].PDB.size(), 2u);
    EXPECT_EQ(MODELS[0].DIH.size(), 3u);
    EXPECT_FALSE(MODELS[0].DIH[2].present);
    EXPECT_EQ(total_models, 0);
    EXPECT_EQ(AverageModel, 1);
}

TEST_F(StateTest, FullResetKeepsShiftsAndSettings) {
    loadSomething();
    CyanaOffset = 300;
    testing::internal::CaptureStdout();
    haz_ceros(99999);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Initializing with 99999"), std::string::npos);
    EXPECT_EQ(noecount, 0);
    EXPECT_EQ(acocount, 0);
    EXPECT_EQ(sanicount, 0);
    EXPECT_EQ(total_models, 0);
    EXPECT_EQ(cshiftcount, 7);
    EXPECT_EQ(CyanaOffset, 300);
    EXPECT_EQ(MODELS.size(), 2u);
    EXPECT_EQ(NOE.size(), 2u);
    EXPECT_FALSE(NOE[1].present);
    EXPECT_EQ(ExpNOE.size(), 2u);  // the expected and contact lists get their record 0 too
}

TEST_F(StateTest, ModelResetTouchesOnlyThatSlot) {
    loadSomething();
    for (int m = 1; m <= 2; ++m) {
        MODELS[m].atomLine.set(1, "ATOM      1  N   VAL A   1");
        MODELS[m].cif = OneAtomSiteRow("N");
    }
    testing::internal::CaptureStdout();
    haz_ceros(2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(MODELS[2].natoms, 0);
    EXPECT_EQ(MODELS[2].nres, 0);
    EXPECT_EQ(MODELS[2].modelNumber, 9999);
    EXPECT_FLOAT_EQ(MODELS[2].PDB[0].occRead, 1.0f);
    EXPECT_EQ(MODELS[2].PDB[0].donorAcceptor, "none");
    // A model read into the slot later writes none of the old lines.
    EXPECT_TRUE(MODELS[2].atomLine.empty());
    EXPECT_TRUE(MODELS[2].cif.empty());
    EXPECT_FALSE(MODELS[1].cif.empty());
    EXPECT_EQ(MODELS[1].natoms, 5);
    EXPECT_EQ(MODELS[1].atomLine.size(), 2u);
    EXPECT_EQ(noecount, 1);
    EXPECT_EQ(total_models, 2);

    testing::internal::CaptureStdout();
    haz_ceros(40);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(" ** No such model allocated "), std::string::npos);
}

TEST_F(StateTest, ResetBoundaryIsTopModels) {
    loadSomething();
    testing::internal::CaptureStdout();
    haz_ceros(6001);  // a slot number: nothing else changes
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(noecount, 1);
    testing::internal::CaptureStdout();
    haz_ceros(6002);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(noecount, 0);
    EXPECT_EQ(MoreModelsThanAllowed(6001), 0);
    EXPECT_EQ(MoreModelsThanAllowed(6002), 1);
}

TEST_F(StateTest, SequenceQuestionLooksAtTheCurrentModelOnly) {
    loadSomething();
    key_model = 0;
    EXPECT_EQ(IsThereSequence(), 0);
    key_model = 1;
    EXPECT_EQ(IsThereSequence(), 1);
}

TEST_F(StateTest, CopyModelCopiesAtomsResiduesAndRemarks) {
    loadSomething();
    ModelRecord& src = MODELS[1];
    src.PDB[3].atomName = " CA  ";
    src.PDB[3].names.set(NOM_XPLOR, "CA");
    src.PDB[3].xyz[0] = 1.5f;
    src.PDB[3].xyzRead[1] = 2.5f;
    src.PDB[3].xyzWork[2] = 3.5f;
    src.DIH[2].phi = -60.0f;
    src.remarks.assign(45, "REMARK x");
    src.remarks.push_back("STOP");
    testing::internal::CaptureStdout();
    do_copy_model(1, 0);
    std::string out = testing::internal::GetCapturedStdout();
    const ModelRecord& dst = MODELS[0];
    EXPECT_EQ(dst.PDB[3].atomName, " CA  ");
    EXPECT_EQ(dst.PDB[3].names[NOM_XPLOR], "CA");
    EXPECT_FLOAT_EQ(dst.PDB[3].xyz[0], 1.5f);
    EXPECT_FLOAT_EQ(dst.PDB[3].xyzRead[1], 2.5f);
    EXPECT_FLOAT_EQ(dst.PDB[3].xyzWork[2], 3.5f);
    EXPECT_FLOAT_EQ(dst.DIH[2].phi, -60.0f);
    EXPECT_FLOAT_EQ(dst.DIH[1].phi, 999.0f);
    EXPECT_EQ(dst.remarks.size(), 40u);  // 39 lines and the end marker
    EXPECT_EQ(dst.remarks.back(), "STOP");
    EXPECT_NE(out.find("increase MAXREMARKMODRECS"), std::string::npos);

    src.remarks.assign(1, "STOP");
    do_copy_model(1, 0);
    EXPECT_EQ(MODELS[0].remarks.front(), "STOP");
}

// The whole record is copied, except what the destination keeps of its own:
// its atom and residue chain numbers, atom keys, second text table and matrix.
TEST_F(StateTest, CopyModelTakesTheWholeRecordButTheDestinationsOwnParts) {
    loadSomething();
    ModelRecord& src = MODELS[1];
    src.meanAbsXyz[2] = 4.5f;
    src.gyration[5] = 2.5;
    src.axes[1].medium = 3;
    src.chains[1].chainNumber = 7;
    src.PDB[2].chainNumber = 2;
    src.PDB[2].atomKey = 11;
    src.DIH[1].chainNumber = 2;
    src.cif = OneAtomSiteRow("from the source");
    ModelRecord& dst = MODELS[0];
    dst.PDB.resize(src.PDB.size());  // slot 0 with atoms of its own
    dst.PDB[2].atomKey = 5;
    dst.dsm.assign(2, std::vector<float>(2, 1.0f));
    do_copy_model(1, 0);
    EXPECT_FLOAT_EQ(dst.meanAbsXyz[2], 4.5f);
    EXPECT_DOUBLE_EQ(dst.gyration[5], 2.5);
    EXPECT_EQ(dst.axes[1].medium, 3);
    EXPECT_EQ(dst.natoms, 5);
    EXPECT_EQ(dst.PDB[2].chainNumber, 1);
    EXPECT_EQ(dst.PDB[2].atomKey, 5);
    EXPECT_EQ(dst.DIH[1].chainNumber, 1);
    EXPECT_EQ(dst.chains[1].chainNumber, 1);
    EXPECT_TRUE(dst.cif.empty());
    EXPECT_EQ(dst.dsm.size(), 2u);
}

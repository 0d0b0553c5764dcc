// The shipped atom-name library against real files: every atom of real
// models gets its ten names, and the names of a real CYANA restraint file
// resolve in the real model.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "coords/labels.h"
#include "model/library.h"
#include "model/nomenclature.h"
#include "model/resolve.h"
#include "model/state.h"
#include "model/name_words.h"
#include "core/words.h"
#include "support/lib_fixture.h"
#include "support/tiny_model.h"

using namespace quillon;
using quillon_test::BuildModel;
using quillon_test::ReadFirstPdbModel;

namespace {

const std::string kLibData = std::string(QUILLON_TEST_DATA) + "/../lib_data/";

class RealNames : public quillon_test::LoadedLibrariesTest {
protected:
    void SetUp() override {
        LoadedLibrariesTest::SetUp();
        Interactive = 0;
    }

    // Model 1 from the first model of a PDB file, labels normalised as a read leaves them.
    void readModel(const std::string& path) {
        BuildModel(1, ReadFirstPdbModel(path));
        ASSERT_GT(MODELS[1].natoms, 0) << path;
        key_model = 1;
        testing::internal::CaptureStdout();
        check_label_pdb(LABELS_READ);
        testing::internal::GetCapturedStdout();
    }
};

}  // namespace

// Models named in IUPAC style; old PDB names (1HB/2HB for HB2/HB3) are not
// renumbered by the label check and so have no IUPAC-column entry.
TEST_F(RealNames, EveryAtomOfRealModelsFindsItsLibraryEntry) {
    for (const std::string& file :
         {std::string(QUILLON_TEST_DATA) + "/6qf8_model1.pdb", kLibData + "pdb1brv_model1.pdb"}) {
        readModel(file);
        AssignPDBNames(MODELS[1], 0);
        const ModelRecord& m = MODELS[1];
        int checked = 0;
        for (int i = 1; i <= m.natoms; ++i) {
            const PDBRecord& a = m.PDB[i];
            if (!IsResidueName(a.resName)) continue;
            ++checked;
            EXPECT_EQ(a.names[NOM_IUPAC], a.atomName)
                << file << ": " << a.resName.c_str() << a.resNum << " [" << a.atomName.c_str() << "]";
            for (int nom = 0; nom < NOM_COUNT; ++nom)
                EXPECT_FALSE(a.names[nom].empty()) << file << ": " << a.resName.c_str() << a.resNum << " ["
                                                   << a.atomName.c_str() << "] convention " << nom;
        }
        EXPECT_GT(checked, 200) << file;
    }
}

namespace {
// The library names of a CYANA restraint atom, as the library-name
// assignment gives them: the first record of its residue (or ANY) with that
// DIANA, CYANA or CYANA alias name.
void assignCyanaLibraryNames(AtomDesc& d) {
    for (int r = 1; r <= MaxLib; ++r) {
        const LibRecord& rec = Lib[r];
        if (!rec.resName.equalsNoCase(d.resName) && !rec.resName.equalsNoCase("ANY")) continue;
        if (rec.diana.equalsNoCase(d.atomName) || rec.cyana.equalsNoCase(d.atomName) ||
            rec.cyanaAlias.equalsNoCase(d.atomName)) {
            CopyAtomNames(d, rec);
            return;
        }
    }
}
}  // namespace

// 1brv.upl names protons as DIANA/CYANA do (HN, QB, QQD, HB3 ...); the
// N-terminal HN of this fragment is a plain amide H, found through its
// library name, as are the old DIANA glycine names HA1/HA2.
TEST_F(RealNames, CyanaRestraintNamesResolveInTheRealModel) {
    readModel(kLibData + "pdb1brv_model1.pdb");
    std::ifstream in(kLibData + "1brv.upl");
    std::string text;
    int groups = 0;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        int res1 = 0, res2 = 0;
        std::string name1, atom1, name2, atom2;
        if (!(words >> res1 >> name1 >> atom1 >> res2 >> name2 >> atom2)) continue;
        NoeRecord r;
        const std::pair<AtomDesc*, std::vector<std::string>> sides[2] = {
            {&r.atom1[0], {std::to_string(res1), name1, atom1}}, {&r.atom2[0], {std::to_string(res2), name2, atom2}}};
        for (const auto& side : sides) {
            side.first->resNum = std::stoi(side.second[0]);
            side.first->resName = side.second[1];
            side.first->atomName = side.second[2];
            assignCyanaLibraryNames(*side.first);
        }
        SetNoeOrden(r);
        iatNoe(r, 1);
        for (const AtomDesc* d : {&r.atom1[0], &r.atom2[0]}) {
            ++groups;
            EXPECT_GT(d->iat[0], 0) << text;
        }
    }
    EXPECT_GT(groups, 450);
}

TEST_F(RealNames, DihedralsOfTheShippedLibrary) {
    const DihLibRecord& chi1 = DihLib[DihToNames("VAL", "CHI1")];
    EXPECT_EQ(chi1.atoms[3], "CG1");
    EXPECT_EQ(DihLib[NamesToDih("LYS", "C-", "N", "CA", "C")].angleName, "PHI");
    EXPECT_EQ(DihLib[NamesToDih("VAL", "CG1", "CB", "CA", "N")].angleName, "CHI1");  // read backwards
    testing::internal::CaptureStderr();
    EXPECT_EQ(DihLib[DihToNames("LYS", "CHI9")].angleName, "UNKN");
    testing::internal::GetCapturedStderr();
}

// Every atom of the standard residues of real ensembles, once read, gets
// from GenCons.Lib its name in each convention that the public nomenclature
// table (tests/lib_data/nomenclature.tsv) gives for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "coords/pdb_reader.h"
#include "model/library.h"
#include "model/nomenclature.h"
#include "model/state.h"
#include "core/text.h"
#include "support/e2e.h"
#include "support/lib_fixture.h"

using namespace quillon;

namespace {

struct Convention {
    const char* column;  // column of the table
    Nomenclature nom;
};

// The table's conventions that have a name column in the atom records.
const Convention kConventions[] = {
    {"IUPAC", NOM_IUPAC}, {"PDB_v2", NOM_PDB},    {"XPLOR", NOM_XPLOR},     {"CYANA", NOM_CYANA}, {"DYANA", NOM_DYANA},
    {"DIANA", NOM_DIANA}, {"DISMAN", NOM_DISMAN}, {"ROSETTA", NOM_ROSETTA}, {"ECEPP", NOM_ECEPP},
};

using Row = std::map<std::string, std::string>;

class NomenclatureTable {
public:
    explicit NomenclatureTable(const std::string& path) {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        std::vector<std::string> header = split(line);
        while (std::getline(in, line)) {
            std::vector<std::string> cells = split(line);
            Row row;
            for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
            if (row["kind"] == "pseudo") continue;
            residues_[row["residue"]] = true;
            rows_[row["residue"] + " " + row["IUPAC"]] = row;
            if (!row["IUPAC_alt"].empty()) rows_[row["residue"] + " " + row["IUPAC_alt"]] = row;
            byPdbName_[row["residue"] + " " + row["PDB_v2"]] = row;
        }
    }
    bool standard(const std::string& res) const { return res != "ANY" && residues_.count(res) > 0; }
    // The row of an atom by its IUPAC name, in its residue or in any residue.
    const Row* find(const std::string& res, const std::string& iupac) const {
        for (const std::string& key : {res + " " + iupac, "ANY " + iupac}) {
            auto it = rows_.find(key);
            if (it != rows_.end()) return &it->second;
        }
        return nullptr;
    }
    // The row of an atom by its old PDB name (as the library gives it).
    const Row* findByPdbName(const std::string& res, const std::string& pdb) const {
        auto it = byPdbName_.find(res + " " + pdb);
        return it != byPdbName_.end() ? &it->second : nullptr;
    }
    size_t size() const { return rows_.size(); }

private:
    static std::vector<std::string> split(const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        return cells;
    }
    std::map<std::string, Row> rows_, byPdbName_;
    std::map<std::string, bool> residues_;
};

// The IUPAC form of a name in the program's columns: "1HD2" is HD21, "2HB " HB2.
std::string iupacOf(const AtomName& name) {
    std::string t = Trimmed(name.c_str());
    if (!t.empty() && t[0] >= '0' && t[0] <= '9') t = t.substr(1) + t[0];
    return t;
}

// Old digit-first names of methylene protons (1HB 2HB as MOLMOL writes
// them) number the pair another way; the stereospecific renaming names them
// from the geometry, not the library.
bool oldMethyleneName(const AtomName& name) {
    std::string t = Trimmed(name.c_str());
    return t.size() >= 3 && t[0] == '1' && t[1] == 'H' && std::string("ABGDE").find(t[2]) != std::string::npos;
}

class LibraryNamesTest : public quillon_test::LoadedLibrariesTest {
protected:
    void SetUp() override {
        ::setenv("OrvelPATH", QUILLON_LIB_DIR, 1);
        LoadedLibrariesTest::SetUp();
    }
};

}  // namespace

TEST_F(LibraryNamesTest, EveryStandardAtomOfRealFilesGetsItsNames) {
    const NomenclatureTable table(std::string(QUILLON_TEST_DATA) + "/../lib_data/nomenclature.tsv");
    ASSERT_GT(table.size(), 300u);
    for (const char* file : {"pdb1brv.ent", "6qeu_2models.pdb", "6qf8_2models.pdb", "1l2y_3models.pdb",
                             "6px8_2models.pdb", "1gya_2models.pdb", "2hm9.pdb"}) {
        SCOPED_TRACE(file);
        ResetAllStateForTests();
        std::FILE* f = std::fopen(quillon_test::DataFile(file).c_str(), "r");
        ASSERT_NE(f, nullptr);
        NoF_crd = file;
        testing::internal::CaptureStdout();
        read_coords_pdb(f, "all");
        testing::internal::GetCapturedStdout();
        std::fclose(f);
        ASSERT_GT(total_models, 0);

        int checked = 0, leftToGeometry = 0;
        std::map<std::string, int> failures;
        for (int m = 1; m <= total_models; ++m) {
            AssignPDBNames(MODELS[m], 0);
            for (int i = 1; i <= MODELS[m].natoms; ++i) {
                const PDBRecord& a = MODELS[m].PDB[i];
                const std::string res = a.resName.str();
                if (!table.standard(res)) continue;
                const std::string what = res + " [" + a.atomName.str() + "]";
                if (oldMethyleneName(a.atomName) && HasNoName(a.names[NOM_IUPAC])) {
                    ++leftToGeometry;
                    continue;
                }
                // Names of other programs (MOLMOL's TRP " HD ") through the library's PDB name.
                const Row* row = table.find(res, iupacOf(a.atomName));
                if (!row) row = table.findByPdbName(res, Trimmed(a.names[NOM_PDB].c_str()));
                if (!row) {
                    ++failures[what + " is not in the table"];
                    continue;
                }
                ++checked;
                for (const Convention& c : kConventions) {
                    const std::string cell = row->at(c.column);
                    if (cell.empty() || cell.back() == '?') continue;  // no name, or an uncertain one
                    if (HasNoName(a.names[c.nom])) ++failures[what + " has no " + c.column + " name"];
                }
            }
        }
        for (const auto& failure : failures) ADD_FAILURE() << failure.first << " (" << failure.second << " atoms)";
        EXPECT_GT(checked, 0);
        if (std::string(file) == "6px8_2models.pdb") {
            EXPECT_GT(leftToGeometry, 0);
        } else {
            EXPECT_EQ(leftToGeometry, 0);
        }
    }
}

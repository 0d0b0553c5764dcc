#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records.h"

using namespace quillon;

namespace {

const std::vector<std::string> kTags = {
    "_atom_site.id",      "_atom_site.label_atom_id",  "_atom_site.Cartn_x",           "_atom_site.Cartn_y",
    "_atom_site.Cartn_z", "_atom_site.B_iso_or_equiv", "_atom_site.pdbx_PDB_model_num"};

struct Row {
    std::vector<std::string_view> values;
    float xyz[3];  // as the reader parsed them
};

PDBRecord AtomAt(const float (&xyz)[3]) {
    PDBRecord atom;
    for (int k = 0; k < 3; ++k) atom.xyzRead[k] = xyz[k];
    return atom;
}

std::vector<std::string> ValuesOf(const CifDesc& block) {
    std::vector<std::string> values;
    for (int c = 0; c < block.ntags; ++c) values.push_back(block.value(c));
    return values;
}

}  // namespace

// Every value comes back as read: those the model and the atom give again
// (serial, coordinates, model number) where they write the same text, the
// others as they stand; a null reads ".". Models that differ only in
// serials, coordinates and model number read their own values from a table
// they share, and a model that differs in a kept value its own.
TEST(AtomSiteRows, EveryRowReadsAsReadInEveryModel) {
    const std::vector<std::vector<Row>> models = {
        {{{"1", "N", "-4.545", "44.148", "-0.000", "0.00", "1"}, {-4.545f, 44.148f, -0.0f}},
         {{"2", "CA", "0.000", "9999.999", "-999.999", "", "1"}, {0.0f, 9999.999f, -999.999f}}},
        // serials after those of model 1, other coordinates
        {{{"3", "N", "-4.546", "44.100", "1.000", "0.00", "2"}, {-4.546f, 44.1f, 1.0f}},
         {{"4", "CA", "12.5", "+1.000", "1.0000", "", "2"}, {12.5f, 1.0f, 1.0f}}},
        // serials begun again, not in order; a B factor of its own
        {{{"9", "N", "1.000", "2.000", "3.000", "7.50", "3"}, {1.0f, 2.0f, 3.0f}},
         {{"7", "CA", "1.000", "2.000", "3.000", "0.00", "03"}, {1.0f, 2.0f, 3.0f}}},
        // coordinates whose last zeros are dropped, as some writers write them
        {{{"10", "N", "1.5", "-0.34", "2", "0.00", "4"}, {1.5f, -0.34f, 2.0f}},
         {{"11", "CA", "-0", "0.5", "-3.25", "", "4"}, {-0.0f, 0.5f, -3.25f}}},
        // and again with every decimal written
        {{{"12", "N", "1.500", "-0.340", "2.000", "0.00", "5"}, {1.5f, -0.34f, 2.0f}},
         {{"13", "CA", "-0.000", "0.500", "-3.250", "", "5"}, {-0.0f, 0.5f, -3.25f}}},
    };
    AtomSiteRowsBuilder builder(kTags);
    std::vector<std::pair<AtomSiteRows, std::vector<PDBRecord>>> read;
    AtomSiteRows previous;
    for (const std::vector<Row>& model : models) {
        builder.beginModel(model[0].values.back());
        std::vector<PDBRecord> atoms(1);
        for (const Row& row : model) {
            atoms.push_back(AtomAt(row.xyz));
            builder.addRow(row.values, atoms.back());
        }
        previous = builder.endModel(previous);
        read.emplace_back(previous, atoms);
    }
    for (size_t m = 0; m < models.size(); ++m) {
        const AtomSiteRows& rows = read[m].first;
        ASSERT_EQ(rows.size(), models[m].size() + 1);
        for (size_t i = 1; i <= models[m].size(); ++i) {
            const CifDesc block = rows.row(i, read[m].second[i]);
            EXPECT_EQ(block.ntags, static_cast<int>(kTags.size()));
            EXPECT_EQ(block.tag(2), "_atom_site.Cartn_x");
            std::vector<std::string> expected;
            std::string text;
            for (std::string_view v : models[m][i - 1].values) {
                expected.emplace_back(v.empty() ? "." : v);
                text += " " + expected.back();
            }
            EXPECT_EQ(ValuesOf(block), expected) << "model " << m + 1 << " row " << i;
            EXPECT_EQ(rows.line(i, read[m].second[i]), text);
        }
        EXPECT_EQ(rows.row(0, PDBRecord()).ntags, 0);
        EXPECT_EQ(rows.row(models[m].size() + 1, PDBRecord()).ntags, 0);
    }
}

// The second text line is the row's values cut to 99 characters.
TEST(AtomSiteRows, TheTextLineIsCutTo99Characters) {
    AtomSiteRowsBuilder builder({"_atom_site.label_atom_id", "_atom_site.auth_atom_id"});
    builder.beginModel("1");
    const std::string longName(120, 'X');
    builder.addRow({"N", longName}, PDBRecord());
    const AtomSiteRows rows = builder.endModel(AtomSiteRows());
    EXPECT_EQ(rows.line(1, PDBRecord()), (" N " + longName).substr(0, 99));
    EXPECT_EQ(rows.row(1, PDBRecord()).value(1), longName);
}

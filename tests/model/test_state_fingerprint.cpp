#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "model/state_fingerprint.h"
#include "support/global_values.h"
#include "support/tiny_model.h"

using namespace quillon;

namespace {

// The bytes of a T, made with its defaults, that its hash leaves out though
// its construction writes them: a field the hash does not give to
// StateHash::field(). Padding is told apart as the bytes a T made over
// zeros and one made over ones differ in.
template <typename T>
std::vector<size_t> BytesLeftOut() {
    alignas(T) unsigned char zeros[sizeof(T)], ones[sizeof(T)];
    std::memset(zeros, 0x00, sizeof zeros);
    std::memset(ones, 0xff, sizeof ones);
    T* made = new (zeros) T;
    T* again = new (ones) T;
    StateHash::Places places;
    StateHash h;
    h.notePlacesIn(&places);
    HashState(h, *made);
    std::vector<bool> hashed(sizeof(T));
    for (const auto& place : places) {
        const auto* at = static_cast<const unsigned char*>(place.first);
        if (at < zeros || at >= zeros + sizeof(T)) continue;
        for (size_t i = static_cast<size_t>(at - zeros);
             i < sizeof(T) && i < static_cast<size_t>(at - zeros) + place.second; ++i)
            hashed[i] = true;
    }
    std::vector<size_t> left;
    for (size_t i = 0; i < sizeof(T); ++i)
        if (!hashed[i] && zeros[i] == ones[i]) left.push_back(i);
    made->~T();
    again->~T();
    return left;
}

#define EXPECT_EVERY_FIELD_HASHED(T) \
    EXPECT_EQ(BytesLeftOut<T>(), std::vector<size_t>()) << #T " has a field its hash leaves out, at these bytes"

// Every record the session holds is hashed field by field: a field added to
// a record and not to its hash fails here.
TEST(StateFingerprint, EveryFieldOfEveryRecordIsHashed) {
    EXPECT_EVERY_FIELD_HASHED(PDBRecord);
    EXPECT_EVERY_FIELD_HASHED(DihedralRecord);
    EXPECT_EVERY_FIELD_HASHED(ChainRecord);
    EXPECT_EVERY_FIELD_HASHED(ResidueRange);
    EXPECT_EVERY_FIELD_HASHED(RdcAxis);
    EXPECT_EVERY_FIELD_HASHED(AtomSiteRows);
    EXPECT_EVERY_FIELD_HASHED(ModelRecord);
    EXPECT_EVERY_FIELD_HASHED(NefDesc);
    EXPECT_EVERY_FIELD_HASHED(CifDesc);
    EXPECT_EVERY_FIELD_HASHED(AtomDesc);
    EXPECT_EVERY_FIELD_HASHED(NoeRecord);
    EXPECT_EVERY_FIELD_HASHED(AcoAlternative);
    EXPECT_EVERY_FIELD_HASHED(AcoRecord);
    EXPECT_EVERY_FIELD_HASHED(RdcListTensor);
    EXPECT_EVERY_FIELD_HASHED(RdcRecord);
    EXPECT_EVERY_FIELD_HASHED(CsColumnTags);
    EXPECT_EVERY_FIELD_HASHED(CSRecord);
    EXPECT_EVERY_FIELD_HASHED(JcoupRecord);
    EXPECT_EVERY_FIELD_HASHED(NoeAtRecord);
    EXPECT_EVERY_FIELD_HASHED(SpectrumRecord);
    EXPECT_EVERY_FIELD_HASHED(PeakRecord);
    EXPECT_EVERY_FIELD_HASHED(PeakRestraintLink);
    EXPECT_EVERY_FIELD_HASHED(SeqNefRecord);
    EXPECT_EVERY_FIELD_HASHED(SeqStarRecord);
    EXPECT_EVERY_FIELD_HASHED(ModelRange);
    EXPECT_EVERY_FIELD_HASHED(ModelRangeTable);
    EXPECT_EVERY_FIELD_HASHED(DisulfidePair);
}

// The check itself: a record changed anywhere in a list is named with its
// place, every global and setting by its name (never the command line being
// run), and a list given back as it was (a copy, in other memory) is the
// same.
TEST(StateFingerprint, NamesWhatChanged) {
    ResetAllStateForTests();
    quillon_test::BuildModel(1, {{"ATOM", " CA  ", "ALA", "A", 1}, {"ATOM", " CB  ", "ALA", "A", 1}});
    AppendRecord(NOE, noecount++).present = true;
    AppendRecord(NOE, noecount++).present = true;
    const std::vector<NoeRecord> noes = NOE;
    const std::vector<ModelRecord> models = MODELS;
    const StateFingerprint before = StateFingerprint::OfSession();

    MODELS[1].PDB[2].xyz[1] = 0.5f;
    NOE[2].upper = 2.0f;
    EXPECT_EQ(StateFingerprint::OfSession().changedFrom(before),
              (std::vector<std::string>{"MODELS record 1", "NOE record 2"}));
    NOE = noes;
    MODELS = models;
    EXPECT_EQ(StateFingerprint::OfSession().changedFrom(before), std::vector<std::string>());
    AppendRecord(NOE, noecount++).present = true;
    EXPECT_EQ(StateFingerprint::OfSession().changedFrom(before),
              (std::vector<std::string>{"noecount", "NOE: 3 records, were 2"}));

    ResetAllStateForTests();
    const StateFingerprint start = StateFingerprint::OfSession();
    quillon_test::MoveHeldGlobalsAway();
    Cmnd = "read pdb other.pdb";
    const std::vector<std::string> moved = StateFingerprint::OfSession().changedFrom(start);
    for (const char* name : {"key_model", "GLY_HA12", "NoF_rst", "HeaderPdb: 2 records, were 1", "Interactive"})
        EXPECT_NE(std::find(moved.begin(), moved.end(), name), moved.end()) << name;
    EXPECT_EQ(std::find(moved.begin(), moved.end(), "Cmnd"), moved.end());
}

}  // namespace

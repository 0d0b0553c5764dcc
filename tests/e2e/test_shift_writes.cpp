// Shift lists, RDCs and sequences on their way through the program: the
// shifts met by the restraint atoms, and the files written read back whole.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

// 1BRV: XPLOR restraints (HN, HB1/HB2, HG2*) against the XEASY list of the
// same entry, which names its atoms as CYANA does (HN, HB2/HB3, QG2).
const char* const kRestraintsAndXeasyList = "read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\n"
                                            "read shifts xeasy 1brv.prot\n";

std::string ListingLine(const std::string& out, const std::string& start) {
    const size_t at = out.find(start);
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

}  // namespace

TEST(ShiftAssignment, RestraintAtomsMeetTheShiftsOfAnXeasyListByTheirNefNames) {
    RunResult r = run(std::string(kRestraintsAndXeasyList) + "see noes shi\nquit\n",
                      {"pdb1brv.ent", "1brv_noe.tbl", "1brv.prot"});
    // HN and QG2 of THR 175 are the amide proton H and the methyl group HG2%.
    EXPECT_TRUE(has(ListingLine(r.out, "    8-> THR A 175 HN   [   7.790"), "HG2* [   1.280")) << r.out;
    // XPLOR HB2 and HB1 are IUPAC HB2 and HB3 (CYS 176: 2.980 and 3.230).
    EXPECT_TRUE(has(ListingLine(r.out, "    5-> CYS A 173 HN   [   8.860"), "HB2  [   2.850")) << r.out;
    EXPECT_TRUE(has(ListingLine(r.out, "    9-> CYS A 176 HA   [   4.690"), "HB1  [   3.230")) << r.out;
    // A methyl group takes its protons' shift, not a carbon's (CG1 21.300).
    EXPECT_FALSE(has(r.out, "[  21.300")) << r.out;
    EXPECT_FALSE(has(r.out, "[  20.400")) << r.out;
}

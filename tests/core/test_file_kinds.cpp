#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/file_kinds.h"

using namespace quillon;

// The kind is told from the beginning as files of each kind begin; the
// files of the line-based readers (sequences, CYANA and XEASY lists, XPLOR
// tables) must never be taken for another reader's.
TEST(FileKinds, KindOfTheFirstLines) {
    struct Case {
        const char* text;
        FileKind kind;
    } cases[] = {
        {"data_6QEU\n#\n_entry.id   6QEU\n", FileKind::Mmcif},
        {"data_2l9r\nloop_\n_pdbx_SG_project.id\n", FileKind::Mmcif},
        {"\xEF\xBB\xBF"
         "data_x\n\n   save_nef_nmr_meta_data\n   _nef_nmr_meta_data.sf_category nef\n",
         FileKind::Nef},
        {"data_x\nsave_entry_information\n  _Entry.Sf_category entry_information\n", FileKind::NmrStar},
        {"# a comment\n\nloop_\n_Atom_chem_shift.ID\n", FileKind::NmrStar},
        {"data_4020\n\nsave_entry_information\n   _Saveframe_category      entry_information\n", FileKind::NmrStar},
        {"HEADER    DNA BINDING PROTEIN                     01-JAN-98   1BRV\n", FileKind::Pdb},
        {"REMARK   1 REFERENCE 1\nATOM      1  N   ASN A 160\n", FileKind::Pdb},
        {"ATOM      1  N   MET A   1      27.340  24.430   2.614  1.00  9.67           N\n", FileKind::Pdb},
        // Files of the line-based readers.
        {"ASN\nHIS\nGLN\n", FileKind::Unknown},
        {">P1;1brv\nsequence\nNHQDHNNFQTLPYVPCSTCEGNLACLSLCHIE*\n", FileKind::Unknown},
        {"# Number of dimensions 2\n    1  8.235 0.000 H      3\n", FileKind::Unknown},
        {"  3 GLN  H     5 PRO  HA    5.00\n", FileKind::Unknown},
        {"# Number of dimensions 2\n#INAME 1 ?\n   1   2.340   9.049 1 U   nan  nan -   0   98   89 0\n",
         FileKind::Unknown},
        {"ASSIGNMENT of the peaks\n  1 8.2 0.0 H 3\n", FileKind::Unknown},
        {"", FileKind::Unknown},
        // XPLOR/CNS tables, by an assign statement under whatever header.
        {"assign (resid 2 and name CA) (resid 3 and name CD) 5.0 4.0 3.5\n", FileKind::Xplor},
        {"REMARK this table was made by hand\nassign (resid 2 and name HA)\n", FileKind::Xplor},
        {"!! Phi restraints\r\n\r\nset echo=false end\r\nASSI(resid 2 and name C)\r\n", FileKind::Xplor},
        {"# Restraints file 1: hbonds.tbl\n{ a comment }\n  assi ( resid 5 and name O )\n", FileKind::Xplor},
    };
    for (const Case& c : cases) EXPECT_EQ(KindOfText(c.text), c.kind) << c.text;
}

// A reader given the stream reads it from where it was.
TEST(FileKinds, KindOfStreamLeavesItsPlace) {
    char text[] = "set echo=false end\nassign (resid 2 and name HA) (resid 3 and name HN) 3.0 1.2 0.6\n";
    std::FILE* in = fmemopen(text, sizeof text - 1, "r");
    ASSERT_NE(in, nullptr);
    std::fgetc(in);
    EXPECT_EQ(KindOfStream(in), FileKind::Xplor);
    EXPECT_EQ(std::ftell(in), 1);
    std::fclose(in);
}

#include <gtest/gtest.h>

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
        {"assign (resid 2 and name CA) (resid 3 and name CD) 5.0 4.0 3.5\n", FileKind::Unknown},
        {"REMARK this table was made by hand\nassign (resid 2 and name HA)\n", FileKind::Unknown},
        {"", FileKind::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(KindOfText(c.text), c.kind) << c.text;
}

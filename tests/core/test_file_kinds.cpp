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
        std::string text;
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
        // A PDB file made by hand, whose first remark has no number.
        {"REMARK   MODEL 1 OF PDB 1BRV\nCRYST1    1.000    1.000    1.000\nATOM      1  N   VAL A   1\n",
         FileKind::Pdb},
        // AMBER namelists, by atom numbers, as deposited (comments before
        // each), and the sections of a topology; an XEASY peak list by its
        // first comment.
        {"#\n# 90\tARG\tHG2\t92\tPHE\tQE\t4.56\t\n &rst\n  ixpk= 0, nxpk= 0, iat=1415,  -1, r1= 1.30,\n &end\n",
         FileKind::AmberRestraints},
        {" &align\n   id(1)=120,   jd(1)=121,  dobsl(1)= -4.82, dobsu(1)= -4.82\n &end\n", FileKind::AmberRdcs},
        {"%VERSION  VERSION_STAMP = V0001.000  DATE = 07/04/18  12:19:01\n%FLAG TITLE\n%FORMAT(20a4)\n",
         FileKind::AmberTopology},
        {"# Number of dimensions 2\n#INAME 1 ?\n   1   2.340   9.049 1 U   nan  nan -   0   98   89 0\n",
         FileKind::XeasyPeaks},
        // An NMR-STAR file in UTF-16, after its byte-order mark.
        {std::string("\xFF\xFE#\0\n\0_\0E\0n\0t\0r\0y\0.\0I\0D\0 \0x\0\n\0", 30), FileKind::NmrStar},
        // Files of the line-based readers.
        {"ASN\nHIS\nGLN\n", FileKind::Unknown},
        {">P1;1brv\nsequence\nNHQDHNNFQTLPYVPCSTCEGNLACLSLCHIE*\n", FileKind::Unknown},
        {"  3 GLN  H     5 PRO  HA    5.00\n", FileKind::Unknown},
        {"ASSIGNMENT of the peaks\n  1 8.2 0.0 H 3\n", FileKind::Unknown},
        {"", FileKind::Unknown},
        // XPLOR/CNS tables, by an assign statement under whatever header.
        {"assign (resid 2 and name CA) (resid 3 and name CD) 5.0 4.0 3.5\n", FileKind::Xplor},
        {"REMARK this table was made by hand\nassign (resid 2 and name HA)\n", FileKind::Xplor},
        {"!! Phi restraints\r\n\r\nset echo=false end\r\nASSI(resid 2 and name C)\r\n", FileKind::Xplor},
        {"# Restraints file 1: hbonds.tbl\n{ a comment }\n  assi ( resid 5 and name O )\n", FileKind::Xplor},
        // Other programs' files, by their first lines; a CHARMM restraint
        // stream, titled as a card is, is no card.
        {"!BIOSYM restraint 1\n!\n#NOE_distance\n1:VALN_1:HA  1:PRO_2:HDX  -1.000 3.300\n",
         FileKind::DiscoverRestraints},
        {"#NOE_distance\n1:VALN_1:HA  1:PRO_2:HDX  -1.000 3.300\n", FileKind::DiscoverRestraints},
        {"!BIOSYM archive 3\nPBC=OFF\n", FileKind::InsightArchive},
        {"NUMBER OF RESIDUES 2 NUMBER OF ATOMS 14\n    1 N     171 VAL      3.148     2.384     5.854\n",
         FileKind::DismanCoordinates},
        {"* 1BRV model 1\n*\n   14\n    1    1 VAL  N      3.14800   2.38400   5.85400 A    171    0.00000\n",
         FileKind::CharmmCoordinates},
        {"*----- \n*  Title default produced by Quillon \n*\n   14 restraints\n", FileKind::Unknown},
        {"# restraints\nAtomPair HA  171 H   172 BOUNDED 1.80 3.50 0.3 NOE\n", FileKind::RosettaRestraints},
        {"AmbiguousNMRConstraint\n", FileKind::Unknown},
        {"Dihedral C 2 N 3 CA 3 C 3 CIRCULARHARMONIC -1.05 0.35\n", FileKind::RosettaRestraints},
        {"DIHEDRAL  180   1   -65.000   25.000  1000.0\n", FileKind::EceppRestraints},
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

// The lists of programs' columns are told by most of their data lines, as
// deposited (comments, weights and #peak notes after the numbers), and the
// forms the other readers of columns take are none of them.
TEST(FileKinds, KindOfALineList) {
    struct Case {
        const char* text;
        FileKind kind;
    } cases[] = {
        {"# upl\n  171 VAL  HB    171 VAL  HN      3.14\n  172 ASN  H     173 HIS  HA      4.50  1.00 #peak 12\n",
         FileKind::CyanaLimits},
        {"   30 ILE  H     30 ILE  QD1  5.5\r\n", FileKind::CyanaLimits},
        {"  173 CYS   CHI1   -100.0   -20.0\n  174 SER  PHI  -160.0  -60.0  1.00 1\n", FileKind::CyanaAngles},
        {"    1 999.000 0.000 N     171\n    2   4.090 0.000 HA    171\n", FileKind::XeasyShifts},
        // The columns of limits naming the atoms of a coupling, or a value
        // no distance has, are an RDC table (CYANA's, or PALES's after its
        // header); the columns of angles naming an atom a coupling list.
        {"#  First atom      Second atom      RDC    Error\n   102 ALA  N   102 ALA  HN    0.84  0.89  1.00  1\n"
         "   103 PHE  HA  103 PHE  CA   -10.46  0.83  1.00  1\n   103 PHE  C   104 LEU  N     1.2   0.5\n",
         FileKind::CyanaRdcs},
        {"DATA SEQUENCE MQIFVKTLTG KTITLEVEPS\nVARS RESID_I RESNAME_I ATOMNAME_I RESID_J RESNAME_J ATOMNAME_J D DD W\n"
         "FORMAT %5d %6s %6s %5d %6s %6s %9.3f %9.3f %.2f\n    2 GLN N    2 GLN HN   15.9  1.0 1.00\n"
         "    3 ILE N    3 ILE HN   -1.5  1.0 1.00\n",
         FileKind::CyanaRdcs},
        {"  101 THR  HA    101 THR  HB      3.50\n  104 LEU  HN    103 PHE  HA      3.20\n", FileKind::CyanaLimits},
        {" 102 ALA  HN    0.84     0.89\n 103 PHE  HN    -10.46   0.83\n", FileKind::CyanaCouplings},
        {" 102 ALA  omega  170.0  190.0\n 103 PHE  CHI21  -80.0  -40.0\n", FileKind::CyanaAngles},
        // A file of several joined is no one kind: each reader reads its own.
        {"# Restraints file 1: distance.upl\n  2 PRO  HA  3 CYS  HN  3.50\n  4 SER  HA  5 TPO  HN  3.20\n",
         FileKind::Unknown},
        // Two thirds of the data lines decide; fewer leave the kind unknown.
        {"  171 VAL  HB    171 VAL  HN      3.14\n  171 VAL  HB    172 ASN  HN      4.0\nsomething else\n",
         FileKind::CyanaLimits},
        {"  171 VAL  HB    171 VAL  HN      3.14\nsomething\nelse\n", FileKind::Unknown},
        // A CYANA sequence, its residues numbered or not, charged names.
        {"ASN\nHIS\nGLN\n", FileKind::CyanaSequence},
        {"TRR     1\nTHR   101\nASP-  102\nLYS+  103\n", FileKind::CyanaSequence},
        // ECEPP's distance bounds (serial, residue, atom twice) and angles;
        // IMPACT's limits (residue and atom twice) are none.
        {"! ECEPP distance bounds\n           1 164 HDE     1 163 HA      1.800   4.500  20.000\n"
         "           1 164 HDZ     1 164 HA      1.800   5.000  20.000\nDIHEDRAL  180   1   -65.000   25.000  1000.0\n",
         FileKind::EceppRestraints},
        {"  171 HA   172 HN   1.80  5.00\n  172 HA   173 HN   1.80  3.50\n", FileKind::Unknown},
        // Forms of the other readers: a plain shift list, an ASDP list, a
        // one-letter sequence, an XPLOR table, an RDC table of one atom each.
        {"GLN 3 H 8.2 0.02 1\n", FileKind::Unknown},
        {"3 GLN H H 8.2 0.02 1\n", FileKind::Unknown},
        {">P1;1brv\nsequence\nNHQDHNNFQTLPYVPCSTCEGNLACLSLCHIE*\n", FileKind::Unknown},
        {"assign (resid 2 and name CA) (resid 3 and name CD) 5.0 4.0 3.5\n", FileKind::Unknown},
        {" 174 HN -3.0\n", FileKind::Unknown},
        {"", FileKind::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(KindOfLineList(c.text), c.kind) << c.text;
    // None of them is a kind the first lines tell.
    for (const Case& c : cases)
        if (c.kind != FileKind::Unknown) {
            EXPECT_EQ(KindOfText(c.text), FileKind::Unknown) << c.text;
        }
}

// The files of a file of several joined are told by the suffix of the name
// each is given, else by their lines; each runs from its NAME line to the
// line before the next.
TEST(FileKinds, TheFilesOfAJoinedFile) {
    const std::string text =
        "# joined by hand\n"
        "# Restraints file 1: noe.upl\n  2 PRO  HA  3 CYS  HN  3.50\n"
        "# Restraints file 2: noe.lol\r\n  2 PRO  HA  3 CYS  HN  1.80\r\n\r\n"
        "# Restraints file 3: talos.aco\n  3 CYS  PHI  -140.0  -80.0\n"
        "# Restraints file 4: n.dip\n 102 ALA  HN  0.84  0.89\n"
        "# Restraints file 5: ref.rdc\n\n"
        "# Restraints file 6: list\n    1 8.235 0.000 H  3\n    2 4.090 0.000 HA 3\n"
        "# Restraints file 7: noe.tbl\nassign (resid 2 and name HA) (resid 3 and name HN) 3.0 1.0 1.0\n"
        "# Restraints file 8: xeasy.peaks\n   1  8.2  4.1 1 U 0 0 e 0 0 0 0\n"
        "# Restraints file 9: notes\nwritten by hand\n"
        "  # restraints FILE 10:\n";
    struct Part {
        const char* name;
        int from, to;
        FileKind kind;
    } expected[] = {
        {"noe.upl", 2, 3, FileKind::CyanaUpperLimits}, {"noe.lol", 4, 6, FileKind::CyanaLowerLimits},
        {"talos.aco", 7, 8, FileKind::CyanaAngles},    {"n.dip", 9, 10, FileKind::CyanaCouplings},
        {"ref.rdc", 11, 12, FileKind::CyanaRdcs},      {"list", 13, 15, FileKind::XeasyShifts},
        {"noe.tbl", 16, 17, FileKind::Xplor},          {"xeasy.peaks", 18, 19, FileKind::XeasyPeaks},
        {"notes", 20, 21, FileKind::Unknown},          {"?", 22, 22, FileKind::Unknown},
    };
    const std::vector<JoinedPart> parts = JoinedFileParts(text);
    ASSERT_EQ(parts.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i].name);
        EXPECT_EQ(parts[i].name, expected[i].name);
        EXPECT_EQ(parts[i].from, expected[i].from);
        EXPECT_EQ(parts[i].to, expected[i].to);
        EXPECT_EQ(parts[i].kind, expected[i].kind);
    }
    EXPECT_TRUE(JoinedFileParts("  2 PRO  HA  3 CYS  HN  3.50\n# Restraints of file 1: a.upl\n").empty());
}

// A reader is given the files of its kind (and those of no kind known, when
// it reads those) at their line numbers, the other lines left empty, and
// what it reads is named after the one file of its kind it takes; a reader
// that finds none refuses the file.
TEST(FileKinds, AReadersShareOfAJoinedFile) {
    const std::string text = "# Restraints file 1: a.upl\n  2 PRO  HA  3 CYS  HN  3.50\n"
                             "# Restraints file 2: a.prot\n    1 8.235 0.000 H  3\r\n"
                             "# Restraints file 3: notes\nby hand\n";
    JoinedText taken;
    EXPECT_EQ(ShareOfJoinedText(text, {{FileKind::XeasyShifts}, "shifts", " >"}, "f", taken), JoinedShare::Some);
    EXPECT_EQ(taken.text, "\n\n\n    1 8.235 0.000 H  3\r\n\nby hand\n");
    EXPECT_EQ(NameOfRead(taken, "f"), "a.prot");
    taken = {};
    EXPECT_EQ(ShareOfJoinedText(text, {{FileKind::XeasyShifts}, "shifts", " >", false}, "f", taken), JoinedShare::Some);
    EXPECT_EQ(taken.text, "\n\n\n    1 8.235 0.000 H  3\r\n\n\n");
    EXPECT_EQ(NameOfRead(taken, "f"), "a.prot");
    taken = {};
    EXPECT_EQ(ShareOfJoinedText(text, {{FileKind::XeasyShifts, FileKind::CyanaUpperLimits}, "x", " >"}, "f", taken),
              JoinedShare::All);
    EXPECT_EQ(taken.text, "\n  2 PRO  HA  3 CYS  HN  3.50\n\n    1 8.235 0.000 H  3\r\n\nby hand\n");
    EXPECT_EQ(NameOfRead(taken, "f"), "f");
    EXPECT_EQ(ShareOfJoinedText("  2 PRO  HA  3 CYS  HN  3.50\n", {{}, "x", " >"}, "f", taken), JoinedShare::NotJoined);
    const std::string others = "# Restraints file 1: a.upl\n  2 PRO  HA  3 CYS  HN  3.50\n"
                               "# Restraints file 2: a.aco\n  3 CYS  PHI  -140.0  -80.0\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(ShareOfJoinedText(others, {{FileKind::XeasyShifts}, "shifts", " >"}, "f", taken), JoinedShare::Refused);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " > ** `f' not read: a file of 2 joined, none of a kind this reader takes: a.upl: read upl cyana f; "
              "a.aco: read aco cyana f\n");
}

// A stream is told joined from its lines and left where it was.
TEST(FileKinds, JoinedPartsOfAStream) {
    char text[] = "x\n# Restraints file 1: a.upl\n  2 PRO  HA  3 CYS  HN  3.50\n";
    std::FILE* in = fmemopen(text, sizeof text - 1, "r");
    ASSERT_NE(in, nullptr);
    std::fgetc(in);
    const std::vector<JoinedPart> parts = JoinedPartsOfStream(in);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].from, 2);
    EXPECT_EQ(parts[0].kind, FileKind::CyanaUpperLimits);
    EXPECT_EQ(std::ftell(in), 1);
    std::fclose(in);
}

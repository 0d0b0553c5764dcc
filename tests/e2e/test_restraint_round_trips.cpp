// Restraint files written by the program read back to the same restraints:
// chains of forms that name none, NEF names after other conventions, the
// AMBER namelist ends, the N-terminal protons of XPLOR (and a sugar's H1-H3,
// which are none), the AMMP groups.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

struct Residue {
    char chain;
    int number;
};

// Serines with N H CA HA CB HB2 HB3 (atoms 1-7 of the first, 8-14 of the
// second ...), each residue a few angstroms on: the first residue holds one
// N-terminal proton, H.
std::string serines(const std::vector<Residue>& residues) {
    static const char* const kNames[] = {" N  ", " H  ", " CA ", " HA ", " CB ", " HB2", " HB3"};
    std::string text;
    char line[96];
    int serial = 0;
    for (size_t r = 0; r < residues.size(); ++r)
        for (int k = 0; k < 7; ++k) {
            std::snprintf(line, sizeof line, "ATOM  %5d %-4s SER %c%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n",
                          ++serial, kNames[k], residues[r].chain, residues[r].number, 3.8 * r + 0.4 * k, 0.7 * k,
                          0.3 * (k % 3),
                          kNames[k][1] == 'H'   ? "H"
                          : kNames[k][1] == 'N' ? "N"
                                                : "C");
            text += line;
        }
    return text + "END\n";
}

// The listing of resolved atoms ends each side's list with a backspace:
// "(SER B201 HA) [18 \b]".

// The resolved-atom listing of the restraints read by `commands` from the
// file `name` holding `text`, on the model `pdb`.
RunResult readOn(const std::string& pdb, const std::string& name, const std::string& text,
                 const std::string& commands) {
    RunOptions options = WithText(name, text);
    options.texts["m.pdb"] = pdb;
    return RunQuillon("read pdb m.pdb\n" + commands + "\nnoes iat\nsee noes iat iat.txt\nquit\n", options);
}

}  // namespace

// IMPACT, ECEPP and ROSETTA lines name no chain: a residue number that only
// chain B holds (201, 202) resolves there. DISCOVER's molecule 2 is chain B
// of a dimer numbered alike in both chains.
TEST(RestraintRoundTrips, FormsWithoutChainLettersFindTheChainThatHoldsTheResidue) {
    const std::string dimer = serines({{'A', 1}, {'A', 2}, {'B', 201}, {'B', 202}});
    const struct {
        const char *word, *text;
    } forms[] = {
        {"impact", " 201 HA    202 HB2     1.8    5.0\n"},
        {"ecepp", "           1 202 HA      1 203 HB2   1.800   5.000  20.000 \n"},
        {"rosetta", "AmbiguousNMRDistance      HA    201  1HB   202   BOUNDED   1.80   5.00    0.3  NOE \n"},
    };
    for (const auto& f : forms) {
        RunResult r = readOn(dimer, "in.txt", f.text, std::string("read constraints ") + f.word + " in.txt");
        EXPECT_EQ(r.status, 0) << f.word << r.out;
        const std::string iat = r.file("iat.txt");
        EXPECT_TRUE(has(iat, "(SER B201 HA) [18 \b]")) << f.word << "\n" << iat;
        EXPECT_TRUE(has(iat, "(SER B202 ")) << f.word << "\n" << iat;
        EXPECT_TRUE(has(r, "  0 restraint atom groups not found in model 1")) << f.word << r.out;
    }
    const std::string twins = serines({{'A', 1}, {'A', 2}, {'B', 1}, {'B', 2}});
    RunResult r = readOn(twins, "d.rst",
                         "!BIOSYM restraint 1 \n#NOE_distance \n1:SER_2:HA\t2:SER_2:HA\t 1.800   5.000\n",
                         "read constraints discover d.rst");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.file("iat.txt"), "(SER A2 HA) [11 \b]")) << r.file("iat.txt");
    EXPECT_TRUE(has(r.file("iat.txt"), "(SER B2 HA) [25 \b]")) << r.file("iat.txt");
}

// A ROSETTA file names methylene protons 1HB/2HB: the NEF rows written after
// it carry the NEF names (HBx, HBy), which a NEF read resolves again.
TEST(RestraintRoundTrips, NefRowsCarryNefNamesAfterRosettaNames) {
    const std::string model = serines({{'A', 1}, {'A', 2}});
    RunResult r = readOn(model, "r.txt",
                         "AmbiguousNMRDistance      HA    1  2HB   2   BOUNDED   1.80   5.00    0.3  NOE \n",
                         "read constraints rosetta r.txt\nwrite upl nef n.nef");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string nef = r.file("n.nef");
    EXPECT_FALSE(has(nef, "2HB")) << nef;
    EXPECT_TRUE(has(nef, "HBy")) << nef;
    RunResult back = readOn(model, "n.nef", nef, "read nef n.nef noe");
    EXPECT_TRUE(has(back.file("iat.txt"), "14 \b]")) << back.file("iat.txt");
}

// The program's own AMBER file ends each namelist with '/': every one is
// listed, each with its own text.
TEST(RestraintRoundTrips, AmberNamelistsEndedBySlashAreListedEach) {
    RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nwrite upl amber a.rst\nquit\n",
                      {"pdb1brv.ent", "1brv_noe.tbl"});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string written = r.file("a.rst");
    RunResult back = run("read pdb pdb1brv.ent\nread constraints amber a.rst\nquit\n", {"pdb1brv.ent"},
                         WithText("a.rst", written));
    EXPECT_EQ(CountOf(back.out, " &rst "), CountOf(written, "&rst")) << back.out.substr(0, 3000);
    EXPECT_FALSE(has(back.out, "/ # ")) << back.out.substr(0, 3000);
}

// A first residue holding one N-terminal proton: HT# and HT1 are that
// proton, HT2 is taken as it with one warning.
TEST(RestraintRoundTrips, XplorTerminalProtonsFindTheOneProtonThere) {
    const std::string model = serines({{'A', 1}, {'A', 2}});
    RunResult r = readOn(model, "t.tbl",
                         "assign (resid 1 and name HT#) (resid 2 and name HA) 3.0 1.0 1.0\n"
                         "assign (resid 1 and name HT1) (resid 2 and name HA) 3.0 1.0 1.0\n"
                         "assign (resid 1 and name HT2) (resid 2 and name HA) 3.0 1.0 1.0\n",
                         "read constraints xplor t.tbl");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string iat = r.file("iat.txt");
    EXPECT_EQ(CountOf(iat, "atom1(1): (SER A1 HT"), 3) << iat;
    EXPECT_EQ(CountOf(iat, ") [2 \b]"), 3) << iat;
    EXPECT_EQ(CountOf(r.out, "residue 1 holds one N-terminal proton: HT2 is taken as that proton"), 1) << r.out;
}

// 1GYA as deposited: LYS 1 of chain A holds the N-terminal H1-H3, the sugar
// NAG 1 that starts chain B its own H1-H3. Only the lysine's are HT1-HT3 in
// XPLOR and CNS and 1H-3H in ROSETTA (chain B renumbered from 201, since
// ROSETTA names no chain); the sugar's keep their names, and each file read
// back finds every atom it names.
TEST(RestraintRoundTrips, OnlyTheFirstResidueOfAPeptideTakesNTerminalNames) {
    const std::string restraints =
        "assign (segid B and resid 1 and name H1) (segid A and resid 1 and name HA) 5.0 3.0 0.0\n"
        "assign (segid B and resid 1 and name H2) (segid B and resid 1 and name H81) 5.0 3.0 0.0\n"
        "assign (segid B and resid 1 and name H3) (segid A and resid 1 and name HT2) 5.0 3.0 0.0\n"
        "assign (segid A and resid 1 and name HT1) (segid A and resid 2 and name HN) 5.0 3.0 0.0\n";
    const std::string read = "read pdb 1gya_2models.pdb\n";
    RunResult r = run(read + "read constraints xplor l.tbl\nwrite upl xplor x.tbl\n\n\nwrite upl cns c.tbl\n\n\n"
                             "renumber coordinates 201 B\nrenumber noes 201 B\nwrite upl rosetta r.cst\nquit\n",
                      {"1gya_2models.pdb"}, WithText("l.tbl", restraints));
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* file : {"x.tbl", "c.tbl"}) {
        const std::string text = r.file(file);
        for (const char* sugar : {"H1", "H2", "H3"})
            EXPECT_TRUE(has(text, std::string("segid  B and resid   1 and name ") + sugar + " ")) << file << text;
        EXPECT_EQ(CountOf(text, "segid  B and resid   1 and name HT"), 0) << file << text;
        EXPECT_TRUE(has(text, "segid  A and resid   1 and name HT1 ")) << file << text;
        EXPECT_TRUE(has(text, "segid  A and resid   1 and name HT2 ")) << file << text;
        RunResult back = run(read + "read constraints xplor back.tbl\nquit\n", {"1gya_2models.pdb"},
                             WithText("back.tbl", text));
        EXPECT_TRUE(has(back, " 0 restraint atom groups not found in model 1")) << file << back.out;
    }
    const std::string rosetta = r.file("r.cst");
    for (const char* sugar : {" H1    201 ", " H2    201 ", " H3    201 "}) EXPECT_TRUE(has(rosetta, sugar)) << rosetta;
    EXPECT_TRUE(has(rosetta, " 1H      1 ")) << rosetta;
    EXPECT_TRUE(has(rosetta, " 2H      1 ")) << rosetta;
    RunResult back = run(read + "renumber coordinates 201 B\nread constraints rosetta back.cst\nquit\n",
                         {"1gya_2models.pdb"}, WithText("back.cst", rosetta));
    EXPECT_TRUE(has(back, " 0 restraint atom groups not found in model 1")) << back.out;
}

// AMMP names one atom a side: a restraint to a group is written by the
// group's first atom, and the write says how many were.
TEST(RestraintRoundTrips, AmmpCountsGroupsWrittenByTheirFirstAtom) {
    RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nwrite upl ammp a.txt\nquit\n",
                      {"pdb1brv.ent", "1brv_noe.tbl"});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string tbl = ReadFile(DataFile("1brv_noe.tbl"));
    int groups = 0;
    for (size_t at = 0, end; (end = tbl.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = tbl.substr(at, end - at);
        if (line.find("assi") == 0 && line.find('*') != std::string::npos) ++groups;
    }
    EXPECT_GT(groups, 0);
    EXPECT_TRUE(has(r, "*WARN* " + std::to_string(groups) +
                           " restraints to a group of atoms written by the group's first atom"))
        << groups << r.out;
}

// A CYANA line whose atom name the reader does not know is named as it is
// passed over.
TEST(RestraintRoundTrips, CyanaReaderNamesTheLinesItPassesOver) {
    RunResult r = run("read pdb pdb1brv.ent\nread upl cyana u.upl\nquit\n", {"pdb1brv.ent"},
                      WithText("u.upl",
                               "175 THR  HG#   176 CYS  HA      4.00\n175 THR  HA    176 CYS  HA      4.00\n"));
    EXPECT_TRUE(has(r, "  > CNSTR_rdr: ** 1 line(s) passed over, the first (line 1): `HG#' is no CYANA atom name\n"))
        << r.out;
    EXPECT_TRUE(has(r, "    1 NOE read")) << r.out;
}

// On a model whose two chains are both numbered from 1, a CYANA angle
// numbered past the offset is the residue of chain B that the writers
// number so; a residue the model lacks is named at the read.
TEST(RestraintRoundTrips, CyanaAnglesOfTwoChainsNumberedAlike) {
    RunResult r = run("read pdb 1brv_two_chains.pdb\nread aco cyana t.aco\nsee aco rec\nquit\n",
                      {"1brv_two_chains.pdb"},
                      WithText("t.aco", "  3 CYS   PHI   -120.0  -60.0 1.00\n"
                                        "203 LEU   PHI   -120.0  -60.0 1.00\n"
                                        "215 ALA   PHI   -120.0  -60.0 1.00\n"
                                        " 12 ALA   PSI    100.0  160.0 1.00\n"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "-> [CYS  A   3] PHI ")) << r.out;
    EXPECT_TRUE(has(r, "-> [LEU  B   3] PHI ")) << r.out;
    EXPECT_TRUE(has(r, "  > CNSTR_rdr: ** line 3: residue 215 of chain A is not in the model, its angle kept\n"));
    EXPECT_TRUE(has(r, "  > CNSTR_rdr: ** line 4: residue 12 of chain A is not in the model, its angle kept\n"));
    EXPECT_EQ(CountOf(r.out, "is not in the model"), 2) << r.out;
}

// Two chains numbered alike, read from a NEF file without models: XPLOR/CNS
// files name every chain, so that each restraint reads back on its own
// (the one between A2 and B2 would otherwise join an atom to itself), and
// each CYANA lower limit merges into the restraint of its own chain.
TEST(RestraintRoundTrips, ChainsNumberedAlikeKeepTheirRestraintsWithoutModels) {
    const std::string noes = "assign (segid A and resid 3 and name HA) (segid A and resid 4 and name HN) 3.0 0.8 1.0\n"
                             "assign (segid B and resid 3 and name HA) (segid B and resid 4 and name HN) 3.0 0.6 1.0\n"
                             "assign (segid A and resid 2 and name HA) (segid B and resid 2 and name HA) 4.0 1.5 1.0\n";
    const std::string angles =
        "assign (segid A and resid 2 and name C) (segid A and resid 3 and name N)\n"
        "       (segid A and resid 3 and name CA) (segid A and resid 3 and name C) 1.0 -90.0 20.0 2\n"
        "assign (segid B and resid 2 and name C) (segid B and resid 3 and name N)\n"
        "       (segid B and resid 3 and name CA) (segid B and resid 3 and name C) 1.0 -60.0 30.0 2\n";
    RunOptions sources = WithText("n.tbl", noes);
    sources.texts["a.tbl"] = angles;
    RunResult held = run("read pdb 1brv_two_chains.pdb\nread constraints xplor n.tbl\nread aco xplor a.tbl\n"
                         "write nef two.nef\nquit\n",
                         {"1brv_two_chains.pdb"}, sources);
    ASSERT_EQ(held.status, 0) << held.out;
    RunResult alone = run("read nef two.nef\nwrite upl xplor x.tbl\n\n\nwrite aco cns x.aco\n"
                          "write upl cyana c.upl\nwrite lol cyana c.lol\nquit\n",
                          {}, WithText("two.nef", held.file("two.nef")));
    ASSERT_EQ(alone.status, 0) << alone.out;

    RunOptions written = WithText("two.nef", held.file("two.nef"));
    for (const char* name : {"x.tbl", "x.aco", "c.upl", "c.lol"}) written.texts[name] = alone.file(name);
    RunResult xplor = run(
        "read nef two.nef seq\nread constraints xplor x.tbl\nread aco xplor x.aco\nnoes to iupac\nsee noes *\n"
        "see aco rec\nquit\n",
        {}, written);
    RunResult cyana = run(
        "read nef two.nef seq\nread upl cyana c.upl\nread lol cyana c.lol\nnoes to iupac\nsee noes *\nquit\n", {},
        written);
    for (const RunResult* r : {&xplor, &cyana}) {
        ASSERT_EQ(r->status, 0) << r->out;
        EXPECT_TRUE(has(*r, "-> CYS A   3 HA   - SER A   4 H     2.20  4.00")) << r->out;
        EXPECT_TRUE(has(*r, "-> LEU B   3 HA   - SER B   4 H     2.40  4.00")) << r->out;
        EXPECT_TRUE(has(*r, "-> PRO A   2 HA   - CYS B   2 HA    2.50  5.00")) << r->out;
    }
    EXPECT_TRUE(has(xplor, "-> [CYS  A   3] PHI   {C    N    CA   C   } -110.0  -70.0")) << xplor.out;
    EXPECT_TRUE(has(xplor, "-> [LEU  B   3] PHI   {C    N    CA   C   }  -90.0  -30.0")) << xplor.out;
}

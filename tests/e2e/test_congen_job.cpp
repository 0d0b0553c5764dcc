// The congen command in batch mode: the files of a CONGEN annealing job
// written from the model held and the answers piped to its dialogue, the
// names it refuses and a missing template.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/pdb_fixture.h"

using namespace quillon_test;

namespace {

// MET GLY ALA, backbone and CB.
std::string MetGlyAla() {
    std::string pdb;
    int serial = 0;
    const char* names[] = {"MET", "GLY", "ALA"};
    // Each residue r sits 3.8 Å further along x, at x = 3.8·r, with N, C and O placed around its
    // CA; the serials run from 1 to 14, that is 5 atoms for MET, 4 for GLY and 5 for ALA.
    for (int r = 1; r <= 3; ++r) {
        const double x = 3.8 * r;
        pdb += AtomLine(++serial, " N  ", names[r - 1], 'A', r, x - 1.2, 0.5, 0.0);
        pdb += AtomLine(++serial, " CA ", names[r - 1], 'A', r, x, 0.0, 0.0);
        pdb += AtomLine(++serial, " C  ", names[r - 1], 'A', r, x + 1.2, 0.6, 0.0);
        pdb += AtomLine(++serial, " O  ", names[r - 1], 'A', r, x + 1.3, 1.8, 0.0);
        // GLY (r = 2) gets no CB, so the chiral file of this model holds CA lines for residues 1
        // and 3 only, as ThreeResiduesOnChainR expects.
        if (r != 2) pdb += AtomLine(++serial, " CB ", names[r - 1], 'A', r, x, -1.0, 1.2);
    }
    return pdb + "END\n";
}

// A CONGEN restraint file with a weight of its own and an N-terminal
// proton group.
const char* const kNoes = "*  restraints\n*\nTYPE NOE\nWEIGHT 2.5 ! strong ones\n"
                          "CONS ATOM R   1 HT*  : ATOM R   3 HA    LOWE    1.80  UPPE    5.00  !     1\n";

// The answers come in the order the command asks after the job name and chain: the dihedral file,
// disulfides, protocol, restraint sum or average, and force field. The empty forceField sends a
// blank line, which gives the AMBER names seen in ThreeResiduesOnChainR.
struct Dialogue {
    std::string dihedrals = "no", disulfides = "n", protocol = "ext", sum = "sum", forceField = "";
};

// Each line answers the next question the command asks, so this order must match the dialogue. The
// restraint file noes.cgn is named last, after the force field.
std::string Answers(const std::string& base, const std::string& chain, const Dialogue& d) {
    return "congen\n" + base + "\n" + chain + "\n" + d.dihedrals + "\n" + d.disulfides + "\n" + d.protocol + "\n" +
           d.sum + "\n" + d.forceField + "\nnoes.cgn\n";
}

// The job for MET GLY ALA, chain R, base name mga.
RunResult RunMga(const Dialogue& d) {
    RunOptions o;
    o.texts = {{"mga.pdb", MetGlyAla()}, {"noes.cgn", kNoes}};
    // The job for MET GLY ALA ends with quit, so status reports whether the congen command itself
    // failed.
    return RunQuillon("read pdb mga.pdb\n" + Answers("mga", "R", d) + "quit\n", o);
}

int CountLinesStarting(const std::string& text, const std::string& start) {
    int n = 0;
    std::istringstream lines(text);
    // rfind(start, 0) can only match at position 0, so it tests for a prefix; the bool adds 1 for
    // each matching line.
    for (std::string line; std::getline(lines, line);) n += line.rfind(start, 0) == 0;
    return n;
}

// What the template markers would leave if one were not filled in.
void ExpectNoMarkers(const std::string& text, const std::string& file) {
    // These are the placeholders a template holds before the job fills them in: the molecule name,
    // the chain, sum or average, the force field, and the dihedral and disulfide blocks.
    for (const char* marker : {"MOLECULAUSUARIO", "MOLE_ID", "SUM-AVE", "#FFIELD", "#DIH", "#DISU"})
        EXPECT_FALSE(has(text, marker)) << file << " holds " << marker << ":\n" << text;
}

// The residue names of the first model of a PDB file, in order.
std::vector<std::string> FirstModelResidues(const std::string& path) {
    std::vector<std::string> names;
    std::istringstream lines(ReadFile(path));
    std::string lastKey;
    // Reading stops at the first ENDMDL, so only the first model's residues are returned; HETATM
    // and other records are skipped.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("ENDMDL", 0) == 0) break;
        if (line.rfind("ATOM", 0) != 0) continue;
        // Columns 22 to 27 (chain, residue number, insertion code) identify a residue. A name from
        // columns 18 to 20 is pushed only when this key changes, so each residue counts once
        // however many atoms it has.
        const std::string key = line.substr(21, 6);
        if (key != lastKey) names.push_back(line.substr(17, 3));
        lastKey = key;
    }
    return names;
}

std::set<std::string> FilesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Hidden entries whose names begin with '.' are ignored; the set lets callers compare
        // directory contents regardless of order.
        if (name[0] != '.') names.insert(name);
    }
    return names;
}

}  // namespace

TEST(CongenJob, WritesTheWholeJobOf1brv) {
    // Restraints read as XPLOR are first written as the CONGEN file brv.noe. The dialogue then
    // answers base brv, chain A, no dihedral file, no disulfides, extended start, sum, and a blank
    // force field, and hands over brv.noe.
    RunResult r = run("read pdb pdb1brv.ent\nread constraints xplor 1brv_noe.tbl\nwrite upl congen brv.noe\n"
                      "congen\nbrv\nA\nno\nn\next\nsum\n\nbrv.noe\nquit\n",
                      {"pdb1brv.ent", "1brv_noe.tbl"});
    EXPECT_EQ(r.status, 0) << r.out;

    // The sequence card holds the residues of the deposited model.
    const std::vector<std::string> residues = FirstModelResidues(DataFile("pdb1brv.ent"));
    ASSERT_EQ(residues.size(), 19u);
    std::istringstream card(r.file("brv.seq"));
    std::string word;
    // Words on the sequence card are skipped up to the residue count 19, and the next 19 words
    // must be the names in order. If 19 never appears the stream fails, and every later comparison
    // fails with it.
    while (card >> word && word != "19") {
    }
    for (const std::string& name : residues) {
        card >> word;
        EXPECT_EQ(word, name);
    }

    // Every residue but GLY 8, in the job's numbering 1 to 19.
    const std::string chiral = r.file("brv_chiral.inp");
    // There is one chirality line per residue that has a CB: 19 residues minus GLY 8 gives 18.
    EXPECT_EQ(CountLinesStarting(chiral, "CONS DIHE "), 18);
    EXPECT_TRUE(has(chiral, "CONS DIHE A  1 CA : A  1  N : A  1  C : A  1 CB : FORCE 500.0 MIN 32.0 MAX 36.0 \n"));
    EXPECT_TRUE(has(chiral, "CONS DIHE A 19 CA :"));
    EXPECT_FALSE(has(chiral, "CONS DIHE A  8 CA :"));
    const std::string sidechains = r.file("brv_sidechain_chiral.inp");
    // Only THR 5 and ILE 18 have a chiral side-chain centre here, so the file has exactly two
    // lines.
    EXPECT_EQ(CountLinesStarting(sidechains, "CONS DIHE "), 2);
    EXPECT_TRUE(has(sidechains, "CONS DIHE A  5 CB : A  5 OG1 : A  5 CG2 : A  5 CA : FORCE 500.0"));  // THR
    EXPECT_TRUE(has(sidechains, "CONS DIHE A 18 CB : A 18 CG1 : A 18 CG2 : A 18 CA : FORCE 500.0"));  // ILE
    // There is one omega restraint per peptide bond, and 19 residues have 18 bonds.
    EXPECT_EQ(CountLinesStarting(r.file("brv_omega.inp"), "CONS DIHE "), 18);

    for (const char* file : {"brv_0.inp", "run_auto_brv.csh", "brv.w1.noe", "run_checknoes_brv.csh", "chk_brv_0.inp"}) {
        // ASSERT ends the test at the first missing file, since reading a missing file would only
        // add noise.
        ASSERT_TRUE(r.exists(file)) << file;
        ExpectNoMarkers(r.file(file), file);
    }
    const std::string protocol = r.file("brv_0.inp");
    EXPECT_TRUE(has(protocol, "* brv: SIMULATED ANNEALING FROM AN EXTENDED CHAIN\n"));
    EXPECT_TRUE(has(protocol, "GENERATE A ANGLES TORSIONS ALL DONORS ACCEPTORS SETUP\n"));
    EXPECT_TRUE(has(protocol, "READ CONS CARD UNIT 14 SUM\n"));
    EXPECT_FALSE(has(protocol, "DISULPHIDE"));
    EXPECT_FALSE(has(protocol, "TOPOL:brv.dihe"));
    const std::string driver = r.file("run_auto_brv.csh");
    // The run directory is the base name upper-cased.
    EXPECT_TRUE(has(driver, "set dire=`pwd`/BRV\n"));
    EXPECT_TRUE(has(driver, "cp brv.seq brv.w1.noe $dire"));

    const std::string noes = r.file("brv.noe"), weighted = r.file("brv.w1.noe");
    EXPECT_GT(CountLinesStarting(noes, "CONS ATOM"), 0);
    EXPECT_EQ(CountLinesStarting(weighted, "CONS ATOM"), CountLinesStarting(noes, "CONS ATOM"));
    EXPECT_EQ(CountOf(weighted, "WEIGHT"), CountOf(noes, "WEIGHT"));
    EXPECT_EQ(CountOf(weighted, "WEIGHT"), CountOf(weighted, "WEIGHT 1.0\n"));

    const std::string check = r.file("chk_brv_0.inp");
    EXPECT_TRUE(has(check, "* NOE CHECK OF BRV\n"));
    EXPECT_TRUE(has(check, "TOPOL:brv.seq"));
    // A blank force-field answer produces the AMBER line in the check input.
    EXPECT_TRUE(has(check, "       PRINT TABLE PRETTY SYSTEM AMBER FORCE FIELD $ \n PRINT CONS"));
    EXPECT_TRUE(has(r.file("run_checknoes_brv.csh"), "segment A:"));
    EXPECT_TRUE(has(r, "\n  -> PREP_CGEN: --- All done preparing set of files for CONGEN. "));
    EXPECT_TRUE(has(r, "\n  -> PREP_CGEN: --- Have fun running CONGEN \n"));
}

TEST(CongenJob, ThreeResiduesOnChainR) {
    RunResult r = RunMga(Dialogue());
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string chiral = r.file("mga_chiral.inp");
    EXPECT_EQ(CountLinesStarting(chiral, "CONS DIHE "), 2);
    EXPECT_TRUE(has(chiral, "CONS DIHE R  1 CA : R  1  N : R  1  C : R  1 CB :"));
    EXPECT_TRUE(has(chiral, "CONS DIHE R  3 CA : R  3  N : R  3  C : R  3 CB :"));
    const std::string omega = r.file("mga_omega.inp");
    EXPECT_EQ(CountLinesStarting(omega, "CONS DIHE "), 2);
    // Omega is bounded by MIN 178 and MAX -178, a window that spans 180°; each line joins residue
    // i's CA and C to residue i+1's N and CA.
    EXPECT_TRUE(has(omega, "CONS DIHE R  1 CA : R  1 C : R  2 N : R  2 CA : FORCE 500.0 MIN 178.0 MAX -178.0 \n"));
    EXPECT_TRUE(has(omega, "CONS DIHE R  2 CA : R  2 C : R  3 N : R  3 CA : FORCE 500.0 MIN 178.0 MAX -178.0 \n"));
    const std::string sidechains = r.file("mga_sidechain_chiral.inp");
    EXPECT_EQ(CountLinesStarting(sidechains, "CONS DIHE "), 0);
    // Even with no side-chain restraints the file still ends in its trailer: "!*\n" (3 characters)
    // plus "RETURN\n" (7) is the last 10 characters.
    EXPECT_EQ(sidechains.substr(sidechains.size() - 10), "!*\nRETURN\n");
    // The NOE copy: the weight 1.0 with what followed it dropped, the
    // N-terminal protons named for AMBER.
    const std::string weighted = r.file("mga.w1.noe");
    // "WEIGHT 2.5 ! strong ones" becomes "WEIGHT 1.0" with its remark dropped, and HT* becomes H+.
    EXPECT_TRUE(has(weighted, "TYPE NOE\nWEIGHT 1.0\nCONS ATOM R   1 H+   : ATOM R   3 HA "));
}

TEST(CongenJob, YesAndYDecideTheDihedralFileAlike) {
    std::string streamed;
    for (const char* answer : {"yes", "y", "Y", "no"}) {
        Dialogue d;
        d.dihedrals = answer;
        RunResult r = RunMga(d);
        EXPECT_EQ(r.status, 0) << answer << r.out;
        // "yes", "y" and "Y" count as yes and "no" as no. The first yes run's protocol is kept in
        // streamed, and each later yes run must match it byte for byte.
        const bool yes = answer[0] != 'n';
        EXPECT_EQ(has(r, "a file called `mga.dihe' *MUST* be present"), yes) << answer;
        const std::string protocol = r.file("mga_0.inp");
        EXPECT_EQ(has(protocol, "\nOPEN UNIT 12 NAME TOPOL:mga.dihe FORM READ\nSTREAM UNIT 12 \nCLOSE UNIT 12\n"), yes)
            << answer;
        EXPECT_EQ(has(r.file("chk_mga_0.inp"), "TOPOL:mga.dihe"), yes) << answer;
        if (yes && streamed.empty()) streamed = protocol;
        if (yes) {
            EXPECT_EQ(protocol, streamed) << answer;
        }
    }
}

TEST(CongenJob, DisulfidesGoIntoTheProtocolWithItsDynamicsAndIntoTheCheckWithout) {
    RunOptions o;
    o.inputs = {DataFile("pdb1brv.ent")};
    o.texts = {{"noes.cgn", kNoes}};
    RunResult r = RunQuillon(
        "read pdb pdb1brv.ent\ncongen\nss\nA\nno\ny\n2\n3 16\n6   12\next\nave\nam\nnoes.cgn\nquit\n", o);
    EXPECT_EQ(r.status, 0) << r.out;
    // The card names them as the protocol and the check do, in the job's
    // numbering 1 to 19 (the file's 173-186 and 176-182).
    EXPECT_TRUE(has(r.file("ss.seq"), "\nDISULFIDE\n    2\n    3   16 \n    6   12 \n")) << r.file("ss.seq");
    const std::string block = "DISULPHIDE\n    2\n    3   16\n    6   12\n\n";
    const std::string protocol = r.file("ss_0.inp");
    EXPECT_TRUE(has(protocol, block + "DYNA - \n   VERL STRT NSTEP  4000 TIMESTP 0.001 TLIMIT 5000.0 -\n")) << protocol;
    EXPECT_TRUE(has(protocol, "\tNPRINT 500 IPRFRQ 500 NTRFRQ 100\nREWIND UNIT 16\n"));
    // The answer "ave" is written as AVERAGE in place of SUM.
    EXPECT_TRUE(has(protocol, "READ CONS CARD UNIT 14 AVERAGE\n"));
    const std::string check = r.file("chk_ss_0.inp");
    EXPECT_TRUE(has(check, block + "!\n! The structure to check\n")) << check;
    EXPECT_FALSE(has(check, "DYNA"));

    // A count that is no number, more pairs than the residues allow, or a
    // residue the job does not number end the command, before any file is
    // written.
    for (const char* answers : {"two", "10", "1\n3 40"}) {
        RunResult bad = RunQuillon("read pdb pdb1brv.ent\ncongen\nss\nA\nno\ny\n" + std::string(answers) + "\n", o);
        EXPECT_EQ(bad.status, 1) << answers;
        // Only the two input files remain, so nothing was written before the refusal.
        EXPECT_EQ(FilesIn(bad.dir), (std::set<std::string>{"pdb1brv.ent", "noes.cgn"})) << answers;
    }
    // The card of a job without disulfides names none.
    r = RunQuillon("read pdb pdb1brv.ent\ncongen\nss\nA\nno\nn\next\nave\nam\nnoes.cgn\n", o);
    EXPECT_TRUE(has(r.file("ss.seq"), "\n! DISULFIDE: ** NO INFO FOR DISULFIDES IN FILE \n")) << r.file("ss.seq");
}

TEST(CongenJob, ProtocolsAndForceFields) {
    Dialogue fromDisman;
    // "dis" picks the DISMAN protocol, whose driver script is named run_auto_fromdism_mga.csh in
    // place of run_auto_mga.csh.
    fromDisman.protocol = "dis";
    fromDisman.forceField = "charmm";
    RunResult r = RunMga(fromDisman);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.file("mga_0.inp"), "* mga: SIMULATED ANNEALING FROM A DISMAN STRUCTURE\n"));
    EXPECT_FALSE(r.exists("run_auto_mga.csh"));
    const std::string driver = r.file("run_auto_fromdism_mga.csh");
    EXPECT_TRUE(has(driver, "set dire=`pwd`/MGA\n"));
    EXPECT_TRUE(has(driver, "# Runs the simulated annealing of the CONGEN job, segment R, from"));
    ExpectNoMarkers(driver, "run_auto_fromdism_mga.csh");
    const std::string protocol = r.file("mga_0.inp");
    for (const char* line : {"OPEN UNIT 01 NAME CGDATA:RTOPALLH8.MOD READ UNFORM \n", "READ SEQU CARD UNIT 03 ALLH \n",
                             "IC SEED 2 NT 2 CA 2 C \n", "GENERATE R SETUP\n"})
        EXPECT_TRUE(has(protocol, line)) << line;
    EXPECT_TRUE(has(r.file("chk_mga_0.inp"), "SYSTEM CHARMM FORCE FIELD"));
    // With CHARMM the N-terminal proton group keeps its name HT*; with the default it becomes H+.
    EXPECT_TRUE(has(r.file("mga.w1.noe"), " HT*  :"));  // CHARMM keeps the name

    Dialogue fromCongen;
    fromCongen.protocol = "CONG";
    // Case is ignored and prefixes are accepted: "CONG" selects the CONGEN protocol and "AM"
    // selects AMBER, whose sequence card is read as A94P.
    fromCongen.forceField = "AM";  // a beginning of amber alone
    RunResult c = RunMga(fromCongen);
    EXPECT_EQ(c.status, 0) << c.out;
    EXPECT_TRUE(has(c.file("mga_0.inp"), "FROM A CONGEN STRUCTURE"));
    EXPECT_TRUE(has(c.file("mga_0.inp"), "READ SEQU CARD UNIT 03 A94P \n"));
    EXPECT_TRUE(has(c.file("run_auto_fromcgen_mga.csh"), "segment R, structure $i done"));

    // A force field the question does not offer ends the job, which writes
    // nothing.
    fromCongen.forceField = "gromos";
    c = RunMga(fromCongen);
    // An unknown force field makes the command fail with status 1, and the protocol file is never
    // written.
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_TRUE(has(c, "  > `gromos' is none of amber or charmm\n")) << c.out;
    EXPECT_FALSE(c.exists("mga_0.inp"));
}

TEST(CongenJob, AProtocolTemplateOfTheUsersOwn) {
    RunOptions o;
    o.texts = {{"mga.pdb", MetGlyAla()},
               {"noes.cgn", kNoes},
               {"mine.inp", "# a note\n! MOLECULAUSUARIO in MOLE_ID\nREAD CONS UNIT 14 SUM-AVE\n"}};
    Dialogue d;
    d.protocol = "mine.inp";
    d.sum = "a";
    RunResult r = RunQuillon("read pdb mga.pdb\n" + Answers("mga", "R", d) + "quit\n", o);
    EXPECT_EQ(r.status, 0) << r.out;
    // The '#' line is dropped, MOLECULAUSUARIO becomes mga, MOLE_ID becomes R, and SUM-AVE becomes
    // AVERAGE for the answer "a".
    EXPECT_EQ(r.file("mga_0.inp"), "! mga in R\nREAD CONS UNIT 14 AVERAGE\n");
    // A template of the user's own still gets the extended-chain driver script.
    EXPECT_TRUE(r.exists("run_auto_mga.csh"));
}

TEST(CongenJob, NamesThatCouldReachAShellAreRefused) {
    // The refused names contain a slash, a semicolon, backticks, a dollar sign, a leading dash or
    // a space; each is refused before any file is written.
    for (const char* base : {"a/b", "x;rm", "`id`", "$HOME", "-rf", "a b"}) {
        RunOptions o;
        o.texts = {{"mga.pdb", MetGlyAla()}};
        RunResult r = RunQuillon("read pdb mga.pdb\ncongen\n" + std::string(base) + "\nR\nquit\n", o);
        EXPECT_EQ(r.status, 1) << base;
        EXPECT_TRUE(has(r, "cannot name the job")) << base;
        EXPECT_EQ(FilesIn(r.dir), std::set<std::string>{"mga.pdb"}) << base;
    }
    // A chain must be exactly one character and not a quote; "RR", "'" and an empty line are all
    // refused.
    for (const char* chain : {"RR", "'", ""}) {
        RunOptions o;
        o.texts = {{"mga.pdb", MetGlyAla()}};
        RunResult r = RunQuillon("read pdb mga.pdb\ncongen\nmga\n" + std::string(chain) + "\n", o);
        EXPECT_EQ(r.status, 1) << chain;
        EXPECT_EQ(FilesIn(r.dir), std::set<std::string>{"mga.pdb"}) << chain;
    }
}

TEST(CongenJob, WithoutAModelNothingIsWritten) {
    RunResult r = RunQuillon("congen\nmga\nR\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "** No molecule read **"));
    // The directory stays empty: nothing was read in and nothing was written.
    EXPECT_TRUE(FilesIn(r.dir).empty());
}

TEST(CongenJob, AMissingTemplateEndsOnlyTheCommand) {
    RunOptions o;
    o.texts = {{"mga.pdb", MetGlyAla()}};
    const std::string& lib = DirUntilExit("congenlib");
    // The library is copied without sa_fromext_0.inp, so the "ext" protocol cannot find its
    // template.
    for (const auto& entry : std::filesystem::directory_iterator(QUILLON_LIB_DIR))
        if (entry.path().filename() != "sa_fromext_0.inp")
            std::filesystem::copy_file(entry.path(), lib + "/" + entry.path().filename().string());
    o.libDir = lib;
    // The "which" line after "ext" is read as the next command once congen fails.
    RunResult r = RunQuillon("read pdb mga.pdb\ncongen\nmga\nR\nno\nn\next\nwhich\n", o);
    // Status is 1 because one command failed, even though the script went on to run "which".
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r, "\n  -> PREP_CGEN:  ** Something went wrong opening TEMPLATE SA input file " + lib +
                           "/sa_fromext_0.inp **"))
        << r.out;
    EXPECT_EQ(FilesIn(r.dir), std::set<std::string>{"mga.pdb"});  // nothing written
    EXPECT_TRUE(has(r, "models are in memory"));                  // the next command ran
}

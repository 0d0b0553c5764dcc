// Every reader of a file takes its lines ended by a line feed, a carriage
// return and a line feed, or a carriage return alone (old Mac editors), and
// files that mix them; each form of a real file reads as the file does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"

using namespace quillon_test;

namespace {

enum class Ends { Lf, CrLf, Cr, Mixed };

const char* NameOf(Ends ends) {
    switch (ends) {
        case Ends::Lf: return "LF";
        case Ends::CrLf: return "CR LF";
        case Ends::Cr: return "CR";
        case Ends::Mixed: return "LF and CR by turns";
    }
    return "";
}

// The text with its line feeds made the line ends asked for.
std::string WithLineEnds(const std::string& text, Ends ends) {
    std::string out;
    out.reserve(text.size() * 2);
    bool odd = false;
    for (char c : text) {
        if (c != '\n') {
            out += c;
            continue;
        }
        switch (ends) {
            case Ends::Lf: out += '\n'; break;
            case Ends::CrLf: out += "\r\n"; break;
            case Ends::Cr: out += '\r'; break;
            case Ends::Mixed: out += odd ? '\r' : '\n'; break;
        }
        odd = !odd;
    }
    return out;
}

// Two AMBER restraint namelists, the first over two lines.
const char* const kAmberNamelists = " &rst iat=19,41, r1=1.8, r2=1.8, r3=5.0, r4=5.5,\n      rk2=20.0, rk3=20.0, /\n"
                                    " &rst iat=23,48, r1=1.8, r2=1.8, r3=3.5, r4=4.0, rk2=20.0, rk3=20.0, /\n";

struct ReaderCase {
    const char* data;    // the file of tests/data, or kAmberNamelists
    const char* script;  // the commands; the file is read as "f"
    std::vector<const char*> said;
};

}  // namespace

// The counts are the deposited files' own: 48 models of 262 atoms, 261
// assign statements, 538 and 340 shifts, 303 shift rows of which 159 hold
// 999 (unassigned), 1189 atoms of the model.
TEST(LineEnds, EveryReaderTakesEveryLineEnd) {
    const ReaderCase cases[] = {
        {"pdb1brv.ent", "read pdb f\n", {"ReadCoordsPdb(): --> 12576 ATOM records read from file\n"}},
        {"1brv_noe.tbl",
         "read pdb pdb1brv.ent\nread constraints xplor f\n",
         {"     261 NOE-distance constraints (0 Ambiguous descriptions) read \n"}},
        {"star/6qeu_shifts.str", "read shifts f\n", {"        538 Chemical shifts read \n"}},
        {"1brv.prot",
         "read shifts f\n",
         {"        144 Chemical shifts read \n",
          "        159 rows without a shift value (unassigned atoms) passed over \n"}},
        {"star/bmr15000_v3.1.str",
         "read star f\n",
         {"         35 residues read \n", "    > NMR-STAR parser:   340 Chemical shifts read \n"}},
        {"nef/2l9r_docr.nef", "read nef f shifts\n", {"        748 Chemical shifts read"}},
        {"2l9r_model1.cif", "read mmcif f\n", {"   1 models, each has  1 chains,   69 residues,    1189 atoms"}},
        {kAmberNamelists,
         "read pdb pdb1brv.ent\nread constraints amber f\n",
         {"    1 &rst iat 19 41  r1 1.8  r2 1.8  r3 5.0  r4 5.5       rk2 20.0  rk3 20.0  /\n",
          "    2 &rst iat 23 48  r1 1.8  r2 1.8  r3 3.5  r4 4.0  rk2 20.0  rk3 20.0  /\n"}},
    };
    for (const ReaderCase& c : cases) {
        const bool isText = c.data == kAmberNamelists;
        const std::string text = isText ? c.data : ReadFile(DataFile(c.data));
        for (Ends ends : {Ends::Lf, Ends::CrLf, Ends::Cr, Ends::Mixed}) {
            SCOPED_TRACE(std::string(isText ? "AMBER namelists" : c.data) + " with " + NameOf(ends));
            RunResult r = run(std::string(c.script) + "quit\n", {"pdb1brv.ent"},
                              WithText("f", WithLineEnds(text, ends)));
            EXPECT_EQ(r.status, 0) << r.out;
            for (const char* said : c.said) EXPECT_TRUE(has(r, said)) << r.out;
        }
    }
}

// A file read a piece at a time: a CR LF whose CR ends one piece and whose LF
// begins the next is one line end, not a line end and an empty line.
TEST(LineEnds, ACrLfAcrossTwoPiecesOfAPdbFileIsOneLineEnd) {
    const size_t kPiece = size_t{1} << 20;
    std::string crlf = WithLineEnds(ReadFile(DataFile("pdb1brv.ent")), Ends::CrLf);
    ASSERT_GT(crlf.size(), kPiece + 100);
    // A first line of the length that puts a CR last in the first piece.
    size_t cr = crlf.rfind('\r', kPiece - 1);
    if (kPiece - 1 - cr < 12) cr = crlf.rfind('\r', cr - 1);
    const size_t pad = kPiece - 1 - cr;
    const std::string remark = "REMARK " + std::string(pad - 9, 'x') + "\r\n";
    ASSERT_EQ(remark.size(), pad);
    crlf.insert(0, remark);
    ASSERT_EQ(crlf[kPiece - 1], '\r');
    ASSERT_EQ(crlf[kPiece], '\n');
    RunResult r = run("read pdb f\nquit\n", {}, WithText("f", crlf));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "ReadCoordsPdb(): --> 12576 ATOM records read from file\n")) << r.out;
    EXPECT_FALSE(has(r, "blank line(s) skipped")) << r.out;
}

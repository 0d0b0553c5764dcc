// A PDB file cut short by another process while `read coordinates pdb`
// reads it. The read asks which models to read between its scan of the file
// and the reading of the models: the test cuts the file while the program
// waits for that answer, so the cut falls between the two passes every time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/e2e.h"
#include "support/scratch_dir.h"

using namespace quillon_test;

namespace {

// `quillon -s` in a directory, its input and output through pipes.
class PipedSession {
public:
    explicit PipedSession(const std::string& dir) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
            if (::chdir(dir.c_str()) != 0) ::_exit(127);
            ::setenv("OrvelPATH", QUILLON_LIB_DIR, 1);
            ::execl(QUILLON_BINARY, QUILLON_BINARY, "-s", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toProgram_ = in[1];
        fromProgram_ = out[0];
    }
    ~PipedSession() {
        if (toProgram_ >= 0) ::close(toProgram_);
        if (fromProgram_ >= 0) ::close(fromProgram_);
        if (pid_ > 0 && !reaped_) ::waitpid(pid_, nullptr, 0);
    }
    PipedSession(const PipedSession&) = delete;
    PipedSession& operator=(const PipedSession&) = delete;

    bool type(const std::string& text) {
        return ::write(toProgram_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // Reads the output until `text` appears; false when the output ends first.
    bool waitFor(const std::string& text) {
        while (out_.find(text) == std::string::npos)
            if (!readSome()) return false;
        return true;
    }
    // Ends the input, reads the rest of the output and waits for the program.
    int finish() {
        ::close(toProgram_);
        toProgram_ = -1;
        while (readSome()) {
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& out() const { return out_; }

private:
    bool readSome() {
        char buf[4096];
        const ssize_t n = ::read(fromProgram_, buf, sizeof buf);
        if (n <= 0) return false;
        out_.append(buf, static_cast<size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int toProgram_ = -1, fromProgram_ = -1;
    bool reaped_ = false;
    std::string out_;
};

// Where the text of pdb1brv.ent ends when it is cut after `atoms` atom lines
// of model `model` (0: just after the model's ENDMDL line).
size_t cutAt(const std::string& pdb, int model, int atoms) {
    char record[16];
    std::snprintf(record, sizeof record, "\nMODEL %8d", model);
    size_t at = pdb.find(record);
    if (atoms == 0) return pdb.find('\n', pdb.find("\nENDMDL", at) + 1) + 1;
    for (int k = 0; k < atoms; ++k) at = pdb.find("\nATOM ", at + 1);
    return pdb.find('\n', at + 1) + 1;
}

// The output of a session that reads cut.pdb (pdb1brv.ent whole when the
// scan runs) and is cut at `length` before it reads the models, then runs
// `version`; its exit status in `status`.
std::string readWhileCut(size_t length, int& status) {
    TempDir dir("cut-while-read");
    const std::string path = dir.path() + "/cut.pdb";
    const std::string pdb = ReadFile(DataFile("pdb1brv.ent"));
    {
        FILE* f = std::fopen(path.c_str(), "w");
        std::fwrite(pdb.data(), 1, pdb.size(), f);
        std::fclose(f);
    }
    PipedSession session(dir.path());
    EXPECT_TRUE(session.type("read coordinates pdb cut.pdb\n"));
    EXPECT_TRUE(session.waitFor("what model do you want [(1 to 48) or all] ?_ ")) << session.out();
    EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(length)), 0);
    EXPECT_TRUE(session.type("all\nversion\nquit\n"));
    status = session.finish();
    return session.out();
}

}  // namespace

// A file cut while it is read adds no model: what was read of it is let go,
// with where the file ends, the read fails the command and the session goes
// on. tests/py/test_emptied_model.py checks that the models held before stay.
TEST(ReadChangingFile, AFileCutWhileReadAddsNoModel) {
    const std::string pdb = ReadFile(DataFile("pdb1brv.ent"));
    struct Case {
        int model, atoms;
        const char* said;
    } cases[] = {
        {24, 100,
         "ReadCoordsPdb(): ** File `cut.pdb' changed while it was read: it ends inside model 24, after 100 of its "
         "atoms; nothing read, the models in memory stay as they were\n"},
        {10, 0,
         "ReadCoordsPdb(): ** File `cut.pdb' changed while it was read: it ends after model 10; nothing read, the "
         "models in memory stay as they were\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        int status = -1;
        const std::string out = readWhileCut(cutAt(pdb, c.model, c.atoms), status);
        EXPECT_TRUE(has(out, c.said)) << out;
        EXPECT_FALSE(has(out, "ATOM records read from file")) << out;
        EXPECT_TRUE(has(out, "Max. Number of models")) << "the next command ran";
        EXPECT_TRUE(has(out, "1 command failed, the first at line 1 of the script"));
        EXPECT_EQ(status, 1);
    }
}

namespace {

// An mmCIF file of one model with a second model, a copy of the first.
std::string WithSecondModel(const std::string& file) {
    const std::string cif = ReadFile(DataFile(file));
    const size_t first = cif.find("\nATOM ") + 1;
    const size_t tail = cif.find("\n#", first) + 1;
    std::string secondModel;
    for (size_t at = first; at < tail;) {
        const size_t end = cif.find('\n', at);
        std::string row = cif.substr(at, end - at);
        const size_t last = row.find_last_not_of(' ');
        row.replace(last, 1, "2");  // pdbx_PDB_model_num, the last column
        secondModel += row + "\n";
        at = end + 1;
    }
    return cif.substr(0, tail) + secondModel;
}

// 2l9r_model1.cif with a second model cut after `rows` of its atom rows (at
// a line end, or `midRow` inside the next row).
std::string TwoModelsCut(int rows, bool midRow) {
    const std::string cif = ReadFile(DataFile("2l9r_model1.cif"));
    const size_t tail = cif.find("\n#", cif.find("\nATOM ")) + 1;  // where the second model begins
    const std::string twoModels = WithSecondModel("2l9r_model1.cif");
    const std::string secondModel = twoModels.substr(tail);
    size_t cut = 0;
    for (int k = 0; k < rows; ++k) cut = secondModel.find('\n', cut) + 1;
    if (midRow) cut += 30;
    return twoModels.substr(0, tail + cut);
}

}  // namespace

// A copy of an mmCIF file that stopped inside a model, at a line end: the
// models are read, the one cut short named with the atoms it has; the
// first model's atoms are measured on the first model, not on the cut one.
// One that stopped inside a row is refused whole, as a PDB file cut inside
// a line is: the models held before stay as they were, the command fails.
TEST(ReadChangingFile, AnMmcifFileCutInsideAModelNamesTheModel) {
    RunResult r = run("read mmcif cut.cif\nquit\n", {}, WithText("cut.cif", TwoModelsCut(100, false)));
    EXPECT_TRUE(has(r, "      2 models, each has")) << r.out;
    EXPECT_TRUE(has(r, "** Warning: the last model of the mmCIF file, model 2, is incomplete: 100 atoms against 1189 "
                       "in the first model, and the file ends inside it\n"))
        << r.out;
    EXPECT_FALSE(has(r, "Error in atom numbers")) << r.out;
    EXPECT_EQ(r.status, 0);
    RunResult row = run("read pdb 1l2y_3models.pdb\nread mmcif cut.cif\nwrite coordinates pdb all held.pdb\nquit\n",
                        {"1l2y_3models.pdb"}, WithText("cut.cif", TwoModelsCut(100, true)));
    EXPECT_TRUE(has(row, "** The atom-site loop of the mmCIF file is cut inside a row (line 2103: loop row has 9 of "
                         "its 25 values when the loop ends): nothing read, the models held stay as they were"))
        << row.out;
    EXPECT_FALSE(has(row, "is incomplete"));
    EXPECT_EQ(CountOf(row.file("held.pdb"), "\nMODEL "), 3);
    EXPECT_EQ(row.status, 1);
    RunResult whole = run("read mmcif cut.cif\nquit\n", {}, WithText("cut.cif", TwoModelsCut(1189, false)));
    EXPECT_TRUE(has(whole, "      2 models, each has  1 chains,   69 residues,    1189 atoms")) << whole.out;
    EXPECT_FALSE(has(whole, "is incomplete")) << whole.out;
}

// A copy that stopped inside a value in quotes (an atom name with a prime,
// "O5'") is refused whole as one that stopped between two values of the
// row: the value is cut, not the row's last.
TEST(ReadChangingFile, AnMmcifFileCutInsideAQuotedValueIsRefusedWhole) {
    const std::string twoModels = WithSecondModel("dna_two_chains.cif");
    const size_t quoted = twoModels.find("\"O5'\"", twoModels.find(" 2\n", twoModels.find("\nATOM ")));
    const struct {
        size_t cut;
        const char* said;
    } cases[] = {
        {quoted + 3, "broken (line 157: quote \" is not closed before the end of the text)"},
        {quoted - 2, "cut inside a row (line 157: loop row has 2 of its 21 values when the loop ends)"},
    };
    for (const auto& c : cases) {
        RunResult r = run("read pdb 1l2y_3models.pdb\nread mmcif cut.cif\nwrite coordinates pdb all held.pdb\nquit\n",
                          {"1l2y_3models.pdb"}, WithText("cut.cif", twoModels.substr(0, c.cut)));
        EXPECT_TRUE(has(r, std::string("** The atom-site loop of the mmCIF file is ") + c.said +
                               ": nothing read, the models held stay as they were"))
            << r.out;
        EXPECT_EQ(CountOf(r.file("held.pdb"), "\nMODEL "), 3);
        EXPECT_EQ(r.status, 1);
    }
}

namespace {

enum class Cut { QuoteThenLineEnd, QuoteAtTextEnd, InsideRow };

// `text` up to the 100th row of the loop that `tag` opens (the file's first
// shift loop), that row cut: its last value opened by a quote and cut after
// its first character, with or without the line end after, or the row cut
// in the middle of its values, outside any quote.
std::string CutInShiftRow(const std::string& text, const std::string& tag, Cut how) {
    size_t at = text.find('\n', text.find(tag)) + 1;
    for (int rows = 0;; at = text.find('\n', at) + 1) {
        const size_t first = text.find_first_not_of(' ', at);
        const bool isRow = text[first] != '\n' && text[first] != '_';
        if (isRow && ++rows == 100) break;
    }
    const std::string row = text.substr(at, text.find('\n', at) - at);
    const size_t last = row.find_last_of(' ', row.find_last_not_of(' ')) + 1;
    switch (how) {
        case Cut::QuoteThenLineEnd: return text.substr(0, at) + row.substr(0, last) + "\"" + row[last] + "\n";
        case Cut::QuoteAtTextEnd: return text.substr(0, at) + row.substr(0, last) + "\"" + row[last];
        case Cut::InsideRow:
        default: return text.substr(0, at) + row.substr(0, row.size() / 2) + "\n";
    }
}

}  // namespace

// A NEF or NMR-STAR file that stops inside a value in quotes, the last of
// its row, is refused whole by every reader of it, as one that stops inside
// a row is and as an mmCIF file is (before, what the cut left of the value
// was read as the value, and the read was a success; read shifts took the
// rows before a row cut short too). The shifts held before stay as they
// were, the command fails.
TEST(ReadChangingFile, ANefOrStarFileCutInsideAQuotedValueIsRefusedWhole) {
    const struct {
        const char* file;
        const char* tag;
        const char* read;
    } readers[] = {
        {"nef/2l9r_docr.nef", "_nef_chemical_shift.chain_code", "read nef cut shifts"},
        {"star/bmr15000_v3.1.str", "_Atom_chem_shift.ID", "read star cut shifts"},
        {"star/bmr15000_v3.1.str", "_Atom_chem_shift.ID", "read shifts cut"},
        {"star/bmr15381_v3.0.str", "_Atom_chem_shift.ID", "read shifts cut"},
    };
    const std::string held = "read shifts xeasy 1brv.prot\n";
    const RunResult before = run(held + "write shifts nef held.nef\nquit\n", {"1brv.prot"});
    const std::string heldShifts = before.file("held.nef")
                                       .substr(before.file("held.nef").find("save_nef_chemical_shift_list"));
    for (const auto& r : readers) {
        const std::string text = ReadFile(DataFile(r.file));
        for (Cut how : {Cut::QuoteThenLineEnd, Cut::QuoteAtTextEnd, Cut::InsideRow}) {
            SCOPED_TRACE(std::string(r.read) + " of " + r.file + ", cut " + std::to_string(static_cast<int>(how)));
            RunOptions options = WithText("cut", CutInShiftRow(text, r.tag, how));
            options.inputs.push_back(DataFile("1brv.prot"));
            const RunResult cut = RunQuillon(held + r.read + "\nwrite shifts nef held.nef\nquit\n", options);
            EXPECT_TRUE(has(cut, "the file is refused, what was held stays as it was")) << cut.out;
            EXPECT_EQ(cut.file("held.nef").substr(cut.file("held.nef").find("save_nef_chemical_shift_list")),
                      heldShifts);
            EXPECT_EQ(cut.status, 1);
        }
    }
}

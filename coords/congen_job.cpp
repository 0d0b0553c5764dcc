/*
 * Prepares the set of CONGEN input files for the molecule in memory, driven by prepare_congen. It
 * checks the job's base name and chain id, then asks a fixed series of questions into a
 * JobAnswers, opening the protocol template and the NOE restraint file along the way. Only after
 * that does it write, in order: the sequence card, three dihedral restraint files, the annealing
 * protocol, a shell driver, a weight-1.0 NOE file and the NOE-check driver and input. Library
 * templates are copied line by line with their markers replaced, by TemplateFiller for CONGEN
 * inputs and by inline scans for shell drivers. Each failure prints through Fail, marks the
 * command failed and stops the chain at that step.
 */
#include "coords/congen_job.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "coords/sequence_writer.h"
#include "core/failure.h"
#include "core/fileio.h"
#include "model/library.h"
#include "core/number_words.h"
#include "core/owned_file.h"
#include "core/prompts.h"
#include "model/state.h"
#include "core/text.h"
#include "core/words.h"

namespace quillon {

namespace {

// Every message of the job starts with this; its leading line end puts each message on a new
// console line.
const char* const kPrefix = "\n  -> PREP_CGEN:  ";

// Selects the annealing template (UserTemplate means the user's own file) and, in WriteDriver, the
// shell driver; Extended and UserTemplate share run_auto_cgen.csh.
enum class Protocol { Extended, FromDisman, FromCongen, UserTemplate };

// What the dialogue decided.
struct JobAnswers {
    // Set by a yes answer; only then does the #DIH marker stream base.dihe into the protocol and
    // check inputs.
    bool dihedralFile = false;
    // Stays true after a yes answer even when the count asked next is 0; #DISU then still writes a
    // DISULPHIDE block with a count of 0.
    bool disulfides = false;
    // Residue pairs numbered from 1, kept in the order answered; written to the sequence card and
    // to each #DISU block.
    std::vector<std::pair<int, int>> disulfidePairs;
    Protocol protocol = Protocol::Extended;
    // A library path for the three named protocols, or the user's answer exactly as typed.
    std::string protocolTemplate;
    // Replaces SUM-AVE in the protocol input only; always SUM or AVERAGE.
    std::string sumOrAverage = "SUM";
    // Chooses between the AMBER and CHARMM lines of every #FFIELD_* marker, and turns on the HT*
    // to H+ renaming in WeightOneLine.
    bool amber = true;
};

// base names every output file and replaces MOLECULAUSUARIO; chain, a single letter or digit,
// replaces MOLE_ID and leads each atom selection in the restraint files.
struct JobNames {
    std::string base, chain;
};

// Returns false so that callers can return its result directly; Fail("") marks the failure without
// printing anything.
bool Fail(const std::string& message) {
    std::printf("%s", message.c_str());
    MarkCommandFailed();
    return false;
}

// Opens a job file, runs `body` on it and closes it; false (after
// `openFailure`, or the close's own message) when it cannot be written.
bool WriteJobFile(const std::string& name, const std::string& openFailure,
                  const std::function<void(std::FILE*)>& body) {
    OwnedFile out = OpenOutput(name, OnExisting::Replace);
    if (!out) return Fail(openFailure);
    body(out.get());
    if (CloseWritten(out)) return true;
    MarkCommandFailed();
    return false;
}

// Reads a template line by line into `each`, which gets the line with its
// line end; false when the file cannot be read to its end.
bool ForEachTemplateLine(std::FILE* in, const std::function<void(std::string&)>& each) {
    // The line is handed over with a line end added, so the copy keeps line for line; ferror
    // afterwards tells a read error apart from the end of the file.
    std::string line;
    while (ReadWholeLine(in, line)) {
        line += '\n';
        each(line);
    }
    return !std::ferror(in);
}

// Replaces the marker at p by `text`; p moves to the last character put
// in, so that a scan goes on after it (a base name may itself hold a
// marker's text).
void ReplaceAt(std::string& line, size_t& p, size_t markerLength, const std::string& text) {
    // Example: line "xMOLE_IDy", p 1, marker length 7, text "A" gives "xAy" with p left at 1. The
    // loop's ++p then resumes at y and never rescans the inserted text.
    line.replace(p, markerLength, text);
    p += text.size();
    --p;  // the scan's step follows
}

// When fewer characters than the marker remain after p, compare clips the length and this returns
// false; callers keep p below the line's size.
bool At(const std::string& line, size_t p, const char* marker) {
    return line.compare(p, std::strlen(marker), marker) == 0;
}

// Each byte is cast to unsigned char before std::tolower, so bytes above 127 are valid arguments.
std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// ------------------------------------------------------ restraint files ---

// The sequence card, with the job's disulfides in the job's numbering.
bool WriteSequenceFile(const JobNames& names, const JobAnswers& a) {
    // Writes base.seq; the blank line printed afterwards goes to the console, not to the file.
    const bool written = WriteJobFile(names.base + ".seq",
                                      std::string(kPrefix) + "** Something went wrong opening output SEQ file ",
                                      [&a](std::FILE* out) {
                                          WriteCongenSequence(out, a.disulfidePairs);
                                          std::printf("\n");
                                      });
    if (!written) return false;
    std::printf("%s--- Sequence file done!!!", kPrefix);
    return true;
}

bool IsResidue(int i, const char* name) {
    // Accepts only indexes 1 up to SeqRes.size()-1, matching the job's numbering. A number outside
    // that range matches no name, so such a residue counts as neither GLY nor ILE/THR.
    return i >= 1 && static_cast<size_t>(i) < SeqRes.size() && StartsWithNoCase(SeqRes[i].c_str(), name);
}

// A dihedral restraint file: its header, the lines `rows` writes for each
// residue i = 1..residues, and RETURN.
bool WriteDihedralFile(const std::string& name, const std::string& openFailure,
                       std::initializer_list<const char*> header, int residues,
                       const std::function<void(std::FILE*, int)>& rows, const char* done) {
    // Header, the rows for residues 1..residues, then RETURN, all inside one WriteJobFile. A
    // failed open therefore writes nothing and prints the caller's openFailure.
    const bool written = WriteJobFile(name, openFailure, [&](std::FILE* out) {
        for (const char* line : header) std::fputs(line, out);
        for (int i = 1; i <= residues; ++i) rows(out, i);
        std::fprintf(out, "RETURN\n");
    });
    if (!written) return false;
    std::printf("%s%s", kPrefix, done);
    return true;
}

// CA chirality, every residue but GLY.
bool WriteChiralFile(const JobNames& n, int residues) {
    const char* c = n.chain.c_str();
    return WriteDihedralFile(
        n.base + "_chiral.inp", std::string(kPrefix) + "** Something went wrong opening output file **",
        {"!  ==============> CHIRAL ANGLE CONSTRAINT FILE <=================\n",
         "! THIS SHOULD MAINTAIN RIGHT CHIRALITY IN THE CALUCLATIONS AT HIGH TEMPERATURES. \n\n",
         "! REMEMBER TO REMOVE (OR COMMENT OUT) ALL GLY RESIDUES IN THIS FILE\n",
         "! CURRENTLY IT COVERS UP TO 70 RESIDUES. ADDING MORE RESIDUES SHOULD BE\n",
         "! REMEMBER ALSO TO CHANGE THE ONE LETTER IDENTIFICATION \n\n",
         "!  This file has been produced by *QUILLON* remember to check it before use. \n\n",
         "! Happy calculations, Ilvar Dossen, Jul., 1995 (ZQV)\n",
         "! ZQV, KELT-Halvern University and University of Castrel\n", "!*\n"},
        residues,
        [&](std::FILE* out, int i) {
            // Example for residue 5 of chain A: "CONS DIHE A  5 CA : A  5  N : A  5  C : A  5 CB :
            // FORCE 500.0 MIN 32.0 MAX 36.0". %2d and %2s right-align to two columns.
            if (IsResidue(i, "GLY")) return;
            std::fprintf(out,
                         "CONS DIHE %s %2d CA : %s %2d %2s : %s %2d  C : %s %2d CB : FORCE 500.0 MIN 32.0 MAX 36.0 \n",
                         c, i, c, i, "N", c, i, c, i);
        },
        "--- Chiral constraint file done!!!");
}

// CB chirality of ILE and THR.
bool WriteSideChainChiralFile(const JobNames& n, int residues) {
    const char* c = n.chain.c_str();
    return WriteDihedralFile(
        n.base + "_sidechain_chiral.inp",
        std::string(kPrefix) + "** Something went wrong opening CHIRAL output file **",
        {"!  ==============> SIDE CHAIN CHIRAL ANGLE CONSTRAINT FILE <=================\n",
         "!  THIS SHOULD MAINTAIN RIGHT SIDE CHAIN CHIRALITY IN THE CALCS AT HIGH TEMPERATURES.\n",
         "!  YOU NEED TO CHECK WHAT THE RESIDUE NUMBER FOR THE ILE AND THR ARE IN YOUR STRUCTURE AND\n",
         "!  ADD THEM IN THIS FILE. \n",
         "!  This file has been produced by *QUILLON* remember to check it before use.\n\n",
         "!  Happy calculations, Ilvar Dossen, Jul., 1995 (ZQV)\n",
         "!  ZQV, KELT-Halvern University and University of Castrel\n", "!*\n"},
        residues,
        [&](std::FILE* out, int i) {
            // ILE restrains CG1 and THR restrains OG1, each against CG2 and CA; residues with any
            // other name, or outside SeqRes, get no line.
            const char* branch = IsResidue(i, "ILE") ? "CG1" : IsResidue(i, "THR") ? "OG1" : nullptr;
            if (!branch) return;
            std::fprintf(out,
                         "CONS DIHE %s %2d CB : %s %2d %s : %s %2d CG2 : %s %2d CA : FORCE 500.0 MIN 32.0 MAX 36.0 \n",
                         c, i, c, i, branch, c, i, c, i);
        },
        "--- Sidechain_hiral constraint file done!!!");
}

// Peptide-bond planarity between each residue and the next.
bool WriteOmegaFile(const JobNames& n, int residues) {
    const char* c = n.chain.c_str();
    const std::string name = n.base + "_omega.inp";
    return WriteDihedralFile(
        name, std::string(kPrefix) + "** Something went wrong opening OMEGA output file " + name + " **",
        {"!  ==============> OMEGA ANGLE CONSTRAINT FILE <=================\n",
         "!   THIS SHOULD MAINTAIN PLANARITY OF PEPTIDE BOND (180 degrees)\n",
         "!   This file has been produced by QUILLON. Remember to check it.\n\n",
         "!   Happy calculations. Ilvar Dossen, Jul., 1995 (ZQV)\n",
         "!   ZQV, KELT-Halvern University and University of Castrel\n", "!*\n"},
        residues,
        [&](std::FILE* out, int i) {
            // The last residue has no successor, so n residues give n-1 lines; with 3 residues the
            // pairs are 1-2 and 2-3, and with 0 or 1 residue there are none.
            if (i == residues) return;
            std::fprintf(out,
                         "CONS DIHE %s %2d CA : %s %2d C : %s %2d N : %s %2d CA : FORCE 500.0 MIN 178.0 MAX -178.0 \n",
                         c, i, c, i, c, i + 1, c, i + 1);
        },
        "--- Omega constraint file done!!!");
}

// ----------------------------------------------------------- questions ---

bool AskDihedralFile(const JobNames& n, JobAnswers& a) {
    std::string answer;
    // A false from AskChoice ends the command with no further message and no files.
    if (!AskChoice({"\n\n > Do you have DIHEDRAL constraints file (", {"yes", "no"}, "/", ") ?_ : "}, answer))
        return Fail("");
    // One test decides both the note and the protocol's stream of the file.
    a.dihedralFile = answer == "yes";
    if (a.dihedralFile)
        std::printf("\n > Please NOTE that a file called `%s.dihe' *MUST* be present in order to run CONGEN",
                    n.base.c_str());
    return true;
}

// Two residues of the job, numbered 1 to `count` as every file of it
// numbers them.
bool ParsePair(const std::string& text, int count, std::pair<int, int>& pair) {
    // Exactly two words, each a whole number from 1 to count. With count 10, "3 10" is accepted
    // and "3 40" or "3" is refused.
    const std::vector<std::string> words = LineWords(text);
    const NumberRange residues{"residue number", 1, static_cast<double>(count)};
    const std::optional<int> first = words.size() == 2 ? WholeNumberIn(words[0], residues) : std::nullopt;
    const std::optional<int> second = words.size() == 2 ? WholeNumberIn(words[1], residues) : std::nullopt;
    if (!first || !second) return false;
    pair = {*first, *second};
    return true;
}

// Two residues make a disulfide, so a molecule of n residues has at most
// n/2 of them.
bool AskDisulfides(int residues, JobAnswers& a) {
    std::string answer;
    if (!AskChoice({"\n\n > Are there disulfides your molecule (", {{"yes", "y"}, {"no", "n"}}, "/", ") ?_ :  "},
                   answer))
        return Fail("");
    a.disulfides = answer == "yes";
    a.disulfidePairs.clear();
    if (!a.disulfides) return true;
    // Example: 7 residues allow at most 3 disulfides. A count of 0 is accepted and leaves the pair
    // list empty.
    const int most = residues / 2;
    int count = 0;
    const bool counted = AskAccepted(" > How many disulfides ?_ :  ", answer, [&](std::string& text) {
        const NumberRange disulfides{"number of disulfides", 0, static_cast<double>(most)};
        if (const std::optional<int> n = WholeNumberIn(text, disulfides)) {
            count = *n;
            return true;
        }
        std::printf("  > %s\n", NumberRefusal(text, disulfides, true).c_str());
        return false;
    });
    if (!counted) return Fail("");
    // Pairs are appended in the order answered. Ending the command at any pair fails the whole
    // dialogue, so the caller writes no file.
    for (int p = 0; p < count; ++p) {
        std::pair<int, int> pair;
        const bool read = AskAccepted(" > From residue# to residue# (integer space integer) ?_ :  ", answer,
                                      [&](std::string& text) {
                                          if (ParsePair(text, residues, pair)) return true;
                                          std::printf("  > `%.80s' is not two residue numbers from 1 to %d\n",
                                                      text.c_str(), residues);
                                          return false;
                                      });
        if (!read) return Fail("");
        a.disulfidePairs.push_back(pair);
    }
    return true;
}

bool AskProtocol(JobAnswers& a) {
    // Besides the three protocols, the name of a template of the user's own.
    std::string answer;
    // The answer is either one of the three choices or any other name, which is then taken as a
    // template path.
    if (!AskChoiceOrName({"\n > Do you want SA protocol from DISMAN (or prev. CONGEN) or EXTENDED (",
                          {{"disman", "dis"}, {"congen", "cong"}, {"extended", "ext"}},
                          "/",
                          ") ?_: "},
                         answer))
        return Fail("");
    // Tested by case-insensitive prefix in this order. An answer starting with ex, di or co picks
    // that protocol's library template; anything else is used as a path.
    if (StartsWithNoCase(answer, "ex")) {
        a.protocol = Protocol::Extended;
        a.protocolTemplate = LibraryFilePath("sa_fromext_0.inp");
    } else if (StartsWithNoCase(answer, "di")) {
        a.protocol = Protocol::FromDisman;
        a.protocolTemplate = LibraryFilePath("sa_fromdis_0.inp");
    } else if (StartsWithNoCase(answer, "co")) {
        a.protocol = Protocol::FromCongen;
        a.protocolTemplate = LibraryFilePath("sa_fromcgn_0.inp");
    } else {
        // A template of the user's own: opened as a file, never written
        // into a script.
        a.protocol = Protocol::UserTemplate;
        a.protocolTemplate = answer;
    }
    return true;
}

bool AskSumAndForceField(JobAnswers& a) {
    std::string answer;
    if (!AskChoice(
            {"\n > Do you want SUM or AVERAGE for the constraints (", {"sum", {"average", "ave"}}, "/", ") ?_: "},
            answer))
        return Fail("");
    // Only the answer average gives AVERAGE; sum keeps SUM.
    a.sumOrAverage = answer == "average" ? "AVERAGE" : "SUM";
    if (!AskChoice({"\n > Which force field (", {"amber", "charmm"}, "/", ") should I use [amber] ?_: ", "amber"},
                   answer))
        return Fail("");
    // amber stays true only for the answer amber; charmm clears it, switching every force-field
    // marker to its CHARMM lines.
    a.amber = answer == "amber";
    return true;
}

// ------------------------------------------------- protocol templates ---

// Fills the annealing protocol or the NOE-check input from its template.
// A line beginning with "#" is a note or a marker of the template and is
// not copied; markers write their blocks as they are met.
class TemplateFiller {
public:
    // Protocol honours SUM-AVE and adds the high-temperature DYNA after the disulfides. NoeCheck
    // honours #FFIELD_TBL and changes the case of the molecule's name between its first and later
    // uses.
    enum class Kind { Protocol, NoeCheck };
    TemplateFiller(const JobNames& names, const JobAnswers& answers, Kind kind)
        : names_(names), answers_(answers), kind_(kind) {}

    void fill(std::string& line, std::FILE* out) {
        // Markers are sought at every position, and fillAt may rewrite, clear or move past the
        // line. Marker blocks are written before the line itself, and a line whose first character
        // is # when the scan ends is never copied.
        for (size_t p = 0; p < line.size(); ++p) fillAt(line, p, out);
        if (!line.empty() && line[0] != '#') std::fputs(line.c_str(), out);
    }

private:
    void fillAt(std::string& line, size_t& p, std::FILE* out) {
        const bool amber = answers_.amber;
        // Tried as one else-if chain per position. A marker whose condition fails, such as #DIH
        // without a dihedral file, matches nothing later and is dropped with its # line.
        if (At(line, p, "#DIH") && answers_.dihedralFile) {
            std::fprintf(out, "\n");
            std::fprintf(out, "OPEN UNIT 12 NAME TOPOL:%s.dihe FORM READ\n", names_.base.c_str());
            std::fprintf(out, "STREAM UNIT 12 \nCLOSE UNIT 12\n");
        } else if (At(line, p, "#FFIELD_TOP")) {
            // Each force-field marker writes its AMBER or CHARMM lines to out at once; the
            // marker's own # line is not copied.
            std::fprintf(out, "\n%s",
                         amber ? "OPEN UNIT 01 NAME CGDATA:AMBER94RTF.MOD READ UNFORM \n"
                               : "OPEN UNIT 01 NAME CGDATA:RTOPALLH8.MOD READ UNFORM \n");
            std::fprintf(out, "READ RTF FILE UNIT 01 \nCLOSE UNIT 01 \n");
        } else if (At(line, p, "#FFIELD_PRM")) {
            std::fprintf(out, "\n%s",
                         amber ? "OPEN UNIT 02 NAME CGDATA:AMBER94PARM.MOD READ UNFORM \n"
                               : "OPEN UNIT 02 NAME CGDATA:REFINE_PAR.MOD READ UNFORM \n");
            std::fprintf(out, "READ PARA FILE UNIT 02 \nCLOSE UNIT 02 \n");
        } else if (At(line, p, "#FFIELD_SPC")) {
            std::fprintf(out, "\n%s",
                         amber ? "OPEN UNIT 02 NAME CGDATA:SPECIAL_AMBER94.MOD READ UNFORM \n"
                               : "OPEN UNIT 02 NAME CGDATA:SPECIAL.MOD READ UNFORM \n");
            std::fprintf(out, "READ PARA FILE UNIT 02 \nCLOSE UNIT 02 \n");
        } else if (At(line, p, "#FFIELD_SEQ")) {
            std::fprintf(out, "\n%s", amber ? "READ SEQU CARD UNIT 03 A94P \n" : "READ SEQU CARD UNIT 03 ALLH \n");
        } else if (At(line, p, "#FFIELD_IC")) {
            std::fprintf(out, "\n%s", amber ? "IC SEED 1 N 1 CA 1 C \n" : "IC SEED 2 NT 2 CA 2 C \n");
        } else if (At(line, p, "#FFIELD_GEN")) {
            // No line end: the next template line goes on with the
            // statement, and the scan goes on in the new text for its
            // MOLE_ID.
            line = amber ? "GENERATE MOLE_ID ANGLES TORSIONS ALL DONORS ACCEPTORS" : "GENERATE MOLE_ID";
            p = std::string::npos;  // the scan's step brings it to 0
        } else if (At(line, p, "#DISU") && answers_.disulfides) {
            // Clearing ends the scan and leaves nothing to copy; the DISULPHIDE block takes the
            // line's place.
            line.clear();
            writeDisulfides(out);
        } else if (At(line, p, "MOLECULAUSUARIO")) {
            // ReplaceAt leaves the scan after the inserted name, so a base name containing MOLE_ID
            // is not replaced again.
            ReplaceAt(line, p, std::strlen("MOLECULAUSUARIO"), nameAtThisUse());
        } else if (At(line, p, "MOLE_ID")) {
            ReplaceAt(line, p, std::strlen("MOLE_ID"), names_.chain);
        } else if (kind_ == Kind::Protocol && At(line, p, "SUM-AVE")) {
            ReplaceAt(line, p, std::strlen("SUM-AVE"), answers_.sumOrAverage);
        } else if (kind_ == Kind::NoeCheck && At(line, p, "#FFIELD_TBL")) {
            // The marker's whole line becomes the table statement. p set to its last character
            // ends the scan, so no marker in the new text is sought.
            line = amber ? "       PRINT TABLE PRETTY SYSTEM AMBER FORCE FIELD $ \n "
                         : "       PRINT TABLE PRETTY SYSTEM CHARMM FORCE FIELD $ \n ";
            p = line.size() - 1;
        }
    }

    // The check input names the molecule in upper case in its title, its
    // first use, and its files in lower case after.
    std::string nameAtThisUse() {
        // Example for base "prot1" in the check input: the first occurrence met in scan order
        // across all lines gives "PROT1", each later one "prot1".
        if (kind_ == Kind::Protocol) return names_.base;
        const bool first = !nameUsed_;
        nameUsed_ = true;
        return first ? UpperCased(names_.base) : LowerCase(names_.base);
    }

    void writeDisulfides(std::FILE* out) const {
        // Example with pairs (3,40) and (12,28): "DISULPHIDE", "    2", "    3   40", "   12
        // 28", then a blank line; every number is right-aligned in five columns.
        std::fprintf(out, "DISULPHIDE\n");
        std::fprintf(out, "%5d\n", static_cast<int>(answers_.disulfidePairs.size()));
        for (const auto& [from, to] : answers_.disulfidePairs) std::fprintf(out, "%5d%5d\n", from, to);
        std::fprintf(out, "\n");
        if (kind_ == Kind::NoeCheck) return;
        // The dynamics that closes the bonds at high temperature.
        std::fputs("DYNA - \n"
                   "   VERL STRT NSTEP  4000 TIMESTP 0.001 TLIMIT 5000.0 -\n"
                   "        FIRSTT 1000.0 FINALT 1000.0 TSTRUC 1000.0 -\n"
                   "        ATOM EPS 1.0 CUTNB 10.0 WRNMXD 3.0 -\n"
                   "        IHBFRQ 50 INBFRQ 50 -\n"
                   "        IUNWRI 16 IASORS 1  IASVEL 1 - \n"
                   "        IEQFRQ 100 TWINDL -50.0 TWINDH 50.0 -\n"
                   "\tNPRINT 500 IPRFRQ 500 NTRFRQ 100\n"
                   "REWIND UNIT 16\n",
                   out);
    }

    // These are references: a filler must not outlive the names and answers it was given. Here
    // each filler is a local of a function that received them from prepare_congen.
    const JobNames& names_;
    const JobAnswers& answers_;
    Kind kind_;
    // Set at the first MOLECULAUSUARIO of a NoeCheck input and never reset, so each filler serves
    // exactly one file.
    bool nameUsed_ = false;
};

// Opens a template; nothing open, after `failure`, when it cannot be. A
// template is opened before its output, so that a missing one leaves no
// empty file behind.
OwnedFile OpenTemplate(const std::string& path, const std::string& failure) {
    OwnedFile in = OpenInput(path);
    if (!in) Fail(failure);
    return in;
}

// Writes `output` from the open template line by line through `fill`;
// false after a message when a file cannot be read or written.
bool FillFromTemplate(OwnedFile& in, const std::string& output, const std::string& outputFailure,
                      const std::function<void(std::string&, std::FILE*)>& fill) {
    // Starts true, so a failed open, which never runs the body, is reported only by the open's
    // message. A read error is reported after the output has been closed.
    bool read = true;
    const bool written = WriteJobFile(output, outputFailure, [&](std::FILE* out) {
        read = ForEachTemplateLine(in.get(), [&](std::string& line) { fill(line, out); });
    });
    if (!written) return false;
    if (!read) return Fail(std::string(kPrefix) + "** Something went wrong reading template " + in.name() + " **");
    return true;
}

bool WriteFromTemplate(const std::string& templatePath, const std::string& templateFailure, const std::string& output,
                       const std::string& outputFailure, const std::function<void(std::string&, std::FILE*)>& fill) {
    OwnedFile in = OpenTemplate(templatePath, templateFailure);
    // The template is opened first; the output is created only if it opened.
    return in && FillFromTemplate(in, output, outputFailure, fill);
}

// The template of the protocol, opened before the last questions are asked,
// as they only concern the protocol it gives.
OwnedFile OpenProtocolTemplate(const JobAnswers& a) {
    return OpenTemplate(a.protocolTemplate, Formatted("%s** Something went wrong opening TEMPLATE SA input file %s **",
                                                      kPrefix, a.protocolTemplate.c_str()));
}

bool WriteProtocol(const JobNames& n, const JobAnswers& a, OwnedFile& in) {
    TemplateFiller filler(n, a, TemplateFiller::Kind::Protocol);
    // Writes base_0.inp from the template that OpenProtocolTemplate already opened during the
    // questions.
    const bool written = FillFromTemplate(in, n.base + "_0.inp",
                                          std::string(kPrefix) +
                                              "** Something went wrong opening PROTOCOL output file **",
                                          [&](std::string& line, std::FILE* out) { filler.fill(line, out); });
    if (!written) return false;
    std::printf("%s--- Input for CONGEN done !!!", kPrefix);
    return true;
}

// ------------------------------------------------------------- drivers ---

void CopyLine(const std::string& line, std::FILE* out) { std::fputs(line.c_str(), out); }

bool WriteDriver(const JobNames& n, const JobAnswers& a) {
    const char* templ = "run_auto_cgen.csh";
    std::string output = "run_auto_" + n.base + ".csh";
    // The two from-protocols each have their own template and output name, and only they get
    // MOLE_ID replaced; Extended and UserTemplate keep the defaults above.
    if (a.protocol == Protocol::FromCongen) {
        templ = "run_fromcgn_cgen.csh";
        output = "run_auto_fromcgen_" + n.base + ".csh";
    } else if (a.protocol == Protocol::FromDisman) {
        templ = "run_fromdisman_cgen.csh";
        output = "run_auto_fromdism_" + n.base + ".csh";
    }
    const bool chainToo = a.protocol == Protocol::FromCongen || a.protocol == Protocol::FromDisman;
    const std::string dirPrefix = "dire=`pwd`/";
    const bool written = WriteFromTemplate(
        LibraryFilePath(templ),
        std::string(kPrefix) + "** Something went wrong opening SHELL DRIVER input file file ****", output,
        std::string(kPrefix) + "** Something went wrong opening DRIVER output file **",
        [&](std::string& line, std::FILE* out) {
            for (size_t p = 0; p < line.size(); ++p) {
                if (At(line, p, "MOLECULAUSUARIO")) {
                    // The run's folder is named in upper case, its files in lower.
                    const bool folder = p >= dirPrefix.size() && At(line, p - dirPrefix.size(), dirPrefix.c_str());
                    ReplaceAt(line, p, std::strlen("MOLECULAUSUARIO"), folder ? UpperCased(n.base) : LowerCase(n.base));
                } else if (chainToo && At(line, p, "MOLE_ID")) {
                    ReplaceAt(line, p, std::strlen("MOLE_ID"), n.chain);
                }
            }
            // Unlike TemplateFiller, this copies every line, # lines included.
            CopyLine(line, out);
        });
    if (!written) return false;
    std::printf("%s--- Shell to run auto CONGEN done !!! \n", kPrefix);
    return true;
}

// ---------------------------------------------------------- NOE files ---

// A restraint line with its weight set to 1.0 (what follows the weight is
// dropped) and, for AMBER, the N-terminal protons HT* named H+.
std::string WeightOneLine(std::string line, bool amber) {
    const std::string weight = "WEIGHT";
    for (size_t p = 0; p < line.size(); ++p) {
        // Example: "ASSIGN ... WEIGHT 2.5 ! x" becomes "ASSIGN ... WEIGHT 1.0". The line is cut
        // after WEIGHT, keeping the next character as separator, or a space if WEIGHT ends the
        // line. The scan stops at the first WEIGHT, so HT* is renamed only before it.
        if (At(line, p, weight.c_str())) {
            const size_t after = p + weight.size();
            const char gap = after < line.size() ? line[after] : ' ';
            return line.substr(0, after) + gap + "1.0";
        }
        // "H+ " has the same length as HT*, so the positions after it stay where the scan expects
        // them.
        if (amber && At(line, p, "HT*")) line.replace(p, 3, "H+ ");
    }
    return line;
}

// The CONGEN restraint file of the job, asked for and opened; nothing open
// when the command ends.
OwnedFile AskNoeFile() {
    std::string name;
    // Ending the command at the name prompt gives an empty file, which stops the question chain in
    // prepare_congen.
    if (!AskName("\n > Name for the file with CONSTRAINTS CONGEN formatted ?_: ", name)) {
        Fail("");
        return OwnedFile();
    }
    OwnedFile in = OpenInput(name);
    if (!in) Fail(std::string(kPrefix) + "** Something wrong opening NOE input file file **");
    return in;
}

bool WriteWeightOneNoes(const JobNames& n, const JobAnswers& a, OwnedFile& in) {
    bool read = true;
    const bool written = WriteJobFile(n.base + ".w1.noe",
                                      std::string(kPrefix) + "** Something went wrong opening NOE input file **",
                                      [&](std::FILE* out) {
                                          std::string line;
                                          // The input is read to its end inside the output's body,
                                          // with a line end added to each line; ferror afterwards
                                          // tells a read error apart from the end of the file.
                                          while (ReadWholeLine(in.get(), line))
                                              std::fprintf(out, "%s\n", WeightOneLine(line, a.amber).c_str());
                                          read = !std::ferror(in.get());
                                      });
    if (!written) return false;
    if (!read) return Fail(std::string(kPrefix) + "** Something went wrong reading " + in.name() + " **");
    std::printf("%s... done weight   1.0 ", kPrefix);
    return true;
}

bool WriteNoeCheck(const JobNames& n, const JobAnswers& a) {
    // Unlike WriteDriver, this keeps the base name's case and replaces MOLE_ID for every protocol.
    const bool driver = WriteFromTemplate(LibraryFilePath("run_checknoes.csh"),
                                          std::string(kPrefix) +
                                              "** Something went wrong opening SHELL DRIVER input file **",
                                          "run_checknoes_" + n.base + ".csh",
                                          std::string(kPrefix) +
                                              "** Something went wrong opening DRIVER output file **",
                                          [&](std::string& line, std::FILE* out) {
                                              for (size_t p = 0; p < line.size(); ++p) {
                                                  if (At(line, p, "MOLECULAUSUARIO"))
                                                      ReplaceAt(line, p, std::strlen("MOLECULAUSUARIO"), n.base);
                                                  else if (At(line, p, "MOLE_ID"))
                                                      ReplaceAt(line, p, std::strlen("MOLE_ID"), n.chain);
                                              }
                                              CopyLine(line, out);
                                          });
    if (!driver) return false;
    std::printf("%s... done run_chknoes.csh. ", kPrefix);
    // A fresh filler, so the first MOLECULAUSUARIO of the check input is upper-cased whatever the
    // protocol file did.
    TemplateFiller filler(n, a, TemplateFiller::Kind::NoeCheck);
    // Reached only after the driver is written; a driver failure leaves no check input.
    const bool input = WriteFromTemplate(LibraryFilePath("chk_0.inp"),
                                         std::string(kPrefix) +
                                             "** Something went wrong opening template chk input file **",
                                         "chk_" + n.base + "_0.inp",
                                         std::string(kPrefix) + "** Something went wrong opening chk_0.inp file **",
                                         [&](std::string& line, std::FILE* out) { filler.fill(line, out); });
    if (!input) return false;
    std::printf("%s... chk_0.inp done \n", kPrefix);
    return true;
}

// Console notice only; it writes no file.
void PrintClosingLines() {
    const char* p = "\n  -> PREP_CGEN:";
    const char* rule = "     >>>>>>>>>>>>>>>>>>>>>>><<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<";
    std::printf("%s --- All done preparing set of files for CONGEN. ", p);
    std::printf("%s --- You *MUST* check before use, You have been *WARNED* ", p);
    std::printf("%s --- In any case will be responsible for any loss caused by using ", p);
    std::printf("%s --- this software, even if you lost the love of your partner \n", p);
    std::printf("%s%s", p, rule);
    std::printf("%s     >>>  Remember, you *MUST* check the files           <<<", p);
    std::printf("%s     >>>  Mainly the sequence file as I have no created  <<<", p);
    std::printf("%s     >>>  the needed INFO for disulfides                 <<<", p);
    std::printf("%s%s\n", p, rule);
    std::printf("%s --- Now you can *QUIT*  QUILLON.", p);
    std::printf("%s --- Have fun running CONGEN \n", p);
}

}  // namespace

bool CheckJobBaseName(const std::string& base) {
    // Example: "prot_1.a" passes, while "", "-x" and "my prot" are refused. The name becomes part
    // of every output file name and of the shell driver lines.
    const auto plain = [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.' || ch == '-';
    };
    if (!base.empty() && base[0] != '-' && std::all_of(base.begin(), base.end(), plain)) return true;
    std::printf("  > PREP_CGEN: `%s' cannot name the job: letters, digits, _ . and - only, not beginning with -\n",
                Excerpt(base).c_str());
    return false;
}

bool CheckJobChainId(const std::string& chain) {
    // Exactly one letter or digit, such as "A"; "AB" and "" are refused.
    if (chain.size() == 1 && std::isalnum(static_cast<unsigned char>(chain[0]))) return true;
    std::printf("  > PREP_CGEN: `%s' is no chain identifier: one letter or digit\n", Excerpt(chain).c_str());
    return false;
}

bool prepare_congen(const std::string& base, const std::string& chain) {
    // Both checks print their own reason, so Fail only adds the failed mark.
    if (!CheckJobBaseName(base) || !CheckJobChainId(chain)) return Fail("");
    const char* dir = std::getenv("OrvelPATH");
    // Only checked for being set and non-empty here; the job stops before any question when it is
    // not.
    if (!dir || !*dir)
        return Fail(std::string(kPrefix) + "** OrvelPATH is unset: the CONGEN templates cannot be found **\n");
    if (!IsThereSequence()) return Fail(std::string(kPrefix) + "** No molecule read **\n");
    const JobNames names{base, chain};
    // The current model's residue count bounds the disulfide questions and sets the rows of every
    // restraint file.
    const int residues = MODELS[key_model].nres;
    // Every question is answered, and the files the job reads are open,
    // before a file is written: a question left unanswered leaves none.
    JobAnswers answers;
    OwnedFile protocol, noes;
    // Short-circuit order: the protocol template is opened right after the protocol is chosen,
    // before the sum and force-field questions. The NOE file is asked for last, and the first
    // false stops the chain.
    const bool asked = AskDihedralFile(names, answers) && AskDisulfides(residues, answers) && AskProtocol(answers) &&
                       (protocol = OpenProtocolTemplate(answers)) && AskSumAndForceField(answers) &&
                       (noes = AskNoeFile());
    // Files are written in this order and the chain stops at the first failure; files already
    // written are not removed here.
    const bool done = asked && WriteSequenceFile(names, answers) && WriteChiralFile(names, residues) &&
                      WriteSideChainChiralFile(names, residues) && WriteOmegaFile(names, residues) &&
                      WriteProtocol(names, answers, protocol) && WriteDriver(names, answers) &&
                      WriteWeightOneNoes(names, answers, noes) && WriteNoeCheck(names, answers);
    // The line end closes the failing message on the console; the closing notice is printed only
    // on success.
    if (!done) {
        std::printf("\n");
        return false;
    }
    PrintClosingLines();
    return true;
}

}  // namespace quillon

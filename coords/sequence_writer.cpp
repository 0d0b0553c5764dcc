/*
 * Writes the residues of a held model as sequence text. write_sequence and WriteCongenSequence
 * write model 1's sequence as a CONGEN card or as DISMAN lines, and echo it on the terminal; both
 * first pass modelToWrite, which refuses a model 1 without residue records. WriteSeqs walks a
 * model's chains and hands each one to WriteChain, which lays out every residue in the chosen form
 * and then closes the chain's text. Disulfides come from the coordinate file's pairs (infodisu);
 * each is turned into a place in the card by matching the number, chain and insertion its residue
 * was read under.
 */
#include "coords/sequence_writer.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/failure.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/cyana_numbering.h"

namespace quillon {

namespace {

// Writes to the stream and echoes on the terminal.
void Both(std::FILE* out, const char* form, ...) __attribute__((format(printf, 2, 3)));
void Both(std::FILE* out, const char* form, ...) {
    // vfprintf uses up a va_list, so the terminal echo needs its own copy made with va_copy before
    // the file write; each list is ended separately.
    std::va_list toFile, toTerminal;
    va_start(toFile, form);
    va_copy(toTerminal, toFile);
    std::vfprintf(out, form, toFile);
    std::vprintf(form, toTerminal);
    va_end(toTerminal);
    va_end(toFile);
}

void WriteCongenCard(std::FILE* out, const ModelRecord& m, const std::string& title,
                     const std::vector<std::pair<int, int>>& disulfides) {
    // The terminal gets the card with every line prefixed by the WRITE_seq prompt. The file gets
    // the title line, a line holding only '*', then the residue count in five columns.
    std::printf("  > WRITE_seq: ==== SEQUENCE DATA FOR  `%s' === \n", title.c_str());
    std::printf("  > WRITE_seq: *\n");
    std::printf("  > WRITE_seq:%5d\n", m.nres);
    std::printf("  > WRITE_seq:");
    std::fprintf(out, "\n ==== SEQUENCE DATA FOR  `%s' === \n*\n", title.c_str());
    std::fprintf(out, "%5d\n", m.nres);
    // Names are written five columns wide and thirteen to a line: after the 13th, 26th and later
    // names the file breaks its line and the terminal starts a new prompt line. Residue records
    // run from 1 to nres.
    for (int i = 1; i <= m.nres; ++i) {
        Both(out, "%-5s", m.DIH[i].resName.c_str());
        if (i % 13 == 0) {
            std::fprintf(out, "\n");
            std::printf("\n  > WRITE_seq:");
        }
    }
    // With pairs, the block is the word DISULFIDE, the pair count, then one pair of card places a
    // line; with none, a single remark line takes its place.
    if (!disulfides.empty()) {
        std::fprintf(out, "\nDISULFIDE\n");
        std::fprintf(out, " %4d\n", static_cast<int>(disulfides.size()));
        for (const auto& [first, second] : disulfides) std::fprintf(out, "%5d%5d \n", first, second);
    } else {
        std::fprintf(out, "\n! DISULFIDE: ** NO INFO FOR DISULFIDES IN FILE \n");
    }
    Both(out, "\n");
}

// The place (1 to nres) of the residue a file names, by the number and code
// it was read under, in its chain; 0 when the model holds none.
int placeOfResidue(const ModelRecord& m, const ResidueKey& residue) {
    // A linear search in which each record is keyed by the number and insertion code it was read
    // under and the first letter of its chain. A renumbered model therefore still finds the
    // residue the coordinate file named; the first match wins.
    for (int i = 1; i <= m.nres; ++i) {
        const DihedralRecord& d = m.DIH[i];
        if (MakeResidueKey(d.resNumRead, d.chain[0], d.insertionRead) == residue) return i;
    }
    return 0;
}

void WriteDismanLines(std::FILE* out, const ModelRecord& m, const std::string& style) {
    // Only the first two letters of the style count, in any case. "th" writes three-letter names
    // and "fu" full names, one a line; "on" writes the one-letter codes run together on one line.
    // Any other style writes nothing.
    if (StartsWithNoCase(style, "th")) {
        for (int i = 1; i <= m.nres; ++i) Both(out, "%-4s\n", m.DIH[i].resName.c_str());
    } else if (StartsWithNoCase(style, "fu")) {
        for (int i = 1; i <= m.nres; ++i) Both(out, "%-4s\n", m.DIH[i].fullName.c_str());
    } else if (StartsWithNoCase(style, "on")) {
        for (int i = 1; i <= m.nres; ++i) Both(out, "%s", m.DIH[i].oneLetter.c_str());
        Both(out, "\n");
    }
}

// A residue of the DIANA/DYANA list, numbered as the family's restraint
// files number it (FamilyNumber); one no number places back on it (a later
// chain's number at the offset that an earlier chain holds) keeps the number
// at its chain's offset, counted in `unplaced`.
void writeFamilyResidue(std::FILE* out, const DihedralRecord& r, int offset, std::vector<std::string>& unplaced) {
    // FamilyNumber gives the number when one maps back to this residue. Otherwise the residue
    // number plus its chain's offset is written, and the chain, the number read and the number
    // written are recorded for WriteSeqs' warning.
    const std::optional<int> number = FamilyNumber(r);
    const int written = number.value_or(r.resNum + offset);
    if (!number) unplaced.push_back(Trimmed(r.chain.c_str()) + " " + r.numberText() + " as " + std::to_string(written));
    std::fprintf(out, "%3s %5d\n", r.resName.c_str(), written);
}

void WriteChain(std::FILE* out, const ModelRecord& m, int k, SequenceForm form, int offset,
                std::vector<std::string>& unplaced) {
    // n counts 1 to count within the chain, while residues[n - 1] is the residue record's place in
    // the whole model.
    const std::vector<int> residues = ResiduesOfChain(m, k);
    const int count = static_cast<int>(residues.size());
    for (int n = 1; n <= count; ++n) {
        const DihedralRecord& r = m.DIH[residues[n - 1]];
        const bool lastOne = n == count;
        switch (form) {
            case SequenceForm::Seqres:
                // SEQRES-like: a header with chain id and residue count comes before the first
                // name, then ten names a line. There is no break after the last name, so the chain
                // ends on the newline added after the loop.
                if (n == 1) std::fprintf(out, "!SEQRES  %1s %4d\n", m.chains[k].chain.c_str(), count);
                std::fprintf(out, "%3s ", r.resName.c_str());
                if (n % 10 == 0 && !lastOne) std::fprintf(out, "\n");
                break;
            case SequenceForm::Dyana: writeFamilyResidue(out, r, offset, unplaced); break;
            case SequenceForm::FullNames: std::fprintf(out, "%3s\n", r.fullName.c_str()); break;
            case SequenceForm::Fasta:
                // FASTA-like: one header line, then one-letter codes in lines of 100.
                if (n == 1) std::fprintf(out, ">Name zqv, , %d residues|\n", count);
                std::fprintf(out, "%s", r.oneLetter.c_str());
                if (n % 100 == 0 && !lastOne) std::fprintf(out, "\n");
                break;
            case SequenceForm::Pir:
                // PIR: a header and a title line, then codes in lines of 70 indented by two
                // blanks, with a blank after every tenth code. With 150 residues the line breaks
                // at n = 70, a blank follows n = 80, and at n = 150, the last, a blank comes
                // before the closing '*'.
                if (n == 1) std::fprintf(out, ">P1;XXXX_XXXXX \nSEQUENCE PRODUCED BY QUILLON\n  ");
                std::fprintf(out, "%s", r.oneLetter.c_str());
                if (n % 70 == 0 && !lastOne) std::fprintf(out, "\n  ");
                else if (n % 10 == 0)
                    std::fprintf(out, " ");
                break;
            case SequenceForm::Asdp:
                // ASDP: each residue as its number, '@' and its name, five to a line.
                std::fprintf(out, " %3d @ %s ", r.resNum, r.resName.c_str());
                if (n % 5 == 0 && !lastOne) std::fprintf(out, "\n");
                break;
        }
    }
    // Closes the chain: a newline for the forms whose last line is still open, '*' and a newline
    // for PIR. The DIANA/DYANA and full-name forms already end each residue with a newline.
    switch (form) {
        case SequenceForm::Seqres:
        case SequenceForm::Fasta:
        case SequenceForm::Asdp: std::fprintf(out, "\n"); break;
        case SequenceForm::Pir: std::fprintf(out, "*\n"); break;
        default: break;
    }
}

// Model 1 when it holds a sequence to write; null, after the line that says
// so, when it does not.
const ModelRecord* modelToWrite() {
    std::printf("\n");
    // Residue records are indexed 1 to nres, so DIH needs at least nres + 1 entries before the
    // model is written.
    const ModelRecord* m = MODELS.size() > 1 ? &MODELS[1] : nullptr;
    if (m && m->nres >= 1 && static_cast<int>(m->DIH.size()) > m->nres) return m;
    std::printf("  > WRITE_sequence: ** No data about sequence to write ** \n");
    return nullptr;
}

}  // namespace

// Slot 0 is used when no model is held, since that is where a sequence read on its own is kept.
const ModelRecord& SequenceModel() { return IsThereAModel() ? MODELS[1] : MODELS[0]; }

bool SequenceHeldToWrite() {
    if (!MODELS.empty() && SequenceModel().nres >= 1) return true;
    std::printf("  > WRITER_seq: ** Warning: NO sequence held (read coordinates or a sequence first): nothing "
                "written\n");
    MarkCommandFailed();
    return false;
}

std::vector<std::pair<int, int>> DisulfidesByPlace() {
    std::vector<std::pair<int, int>> pairs;
    // Nothing is matched unless model 1 exists with its residue records. infodisu is read from
    // entry 1, and the loop stops at disulfide_bonds or at the end of infodisu, whichever comes
    // first.
    if (MODELS.size() < 2 || static_cast<int>(MODELS[1].DIH.size()) <= MODELS[1].nres) return pairs;
    const ModelRecord& m = MODELS[1];
    for (int p = 1; p <= disulfide_bonds && p < static_cast<int>(infodisu.size()); ++p) {
        const DisulfidePair& d = infodisu[p];
        const int first = placeOfResidue(m, d.residue1), second = placeOfResidue(m, d.residue2);
        if (first && second) pairs.emplace_back(first, second);
        else
            std::printf("  > WRITE_seq: ** the disulfide %s-%s names a residue the sequence lacks: left out\n",
                        d.residue1.numberText().c_str(), d.residue2.numberText().c_str());
    }
    return pairs;
}

void write_sequence(std::FILE* out, const std::string& format, const std::string& style) {
    // CONGEN is matched as a whole word with case ignored, and before modelToWrite, because
    // WriteCongenSequence makes that check itself.
    if (strcasecmp(format.c_str(), "congen") == 0) return WriteCongenSequence(out, DisulfidesByPlace());
    const ModelRecord* m = modelToWrite();
    if (!m) return;
    if (DEBUG > 5)
        std::printf(" DEBUG: write_sequence(), writing %4d residues, starting at %2d (%3d)\n", m->nres, m->firstResNum,
                    m->firstResNum + m->nres - 1);
    // Only a format beginning "dis" writes anything from here on; any other word leaves the stream
    // as it was apart from the flush.
    if (StartsWithNoCase(format, "dis")) WriteDismanLines(out, *m, style);
    std::fflush(out);
}

void WriteCongenSequence(std::FILE* out, const std::vector<std::pair<int, int>>& disulfides) {
    const ModelRecord* m = modelToWrite();
    if (!m) return;
    // The card's title is the sequence file's name, or the coordinate file's name when no sequence
    // file was named; it is written in capitals.
    if (NoF_seq.empty()) NoF_seq = NoF_crd;
    WriteCongenCard(out, *m, UpperCased(NoF_seq), disulfides);
    std::fflush(out);
}

void WriteSeqs(std::FILE* out, const ModelRecord& model, SequenceForm form) {
    if (static_cast<int>(model.DIH.size()) <= model.nres) return;
    // DIANA/DYANA: each chain whose id differs from the one before it moves
    // its residue numbers one CyanaOffset further.
    int offset = 0;
    // At least one chain is written even when nchains is 0, and k never passes the last entry of
    // chains.
    const int chains = std::max(1, model.nchains);
    std::vector<std::string> unplaced;
    for (int k = 1; k <= chains && k < static_cast<int>(model.chains.size()); ++k) {
        if (k >= 2 && model.chains[k - 1].chain != model.chains[k - 2].chain) offset += CyanaOffset;
        WriteChain(out, model, k, form, offset, unplaced);
    }
    // Residues are gathered over all chains, so one warning gives the count and names only the
    // first.
    if (!unplaced.empty())
        std::printf("  > WRITE_seq: *WARN* %d residues of later chains numbered at the CYANA offset as residues "
                    "another chain holds (the first %s): the family's restraint files leave their restraints "
                    "out; `set offset N', N past every residue number, keeps the chains apart\n",
                    static_cast<int>(unplaced.size()), unplaced.front().c_str());
    std::fflush(out);
}

}  // namespace quillon

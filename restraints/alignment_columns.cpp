/*
 * Writes and reads alignment columns, one aligned residue pair a line. The writer prints only the
 * positions marked used, in the four-column form. The reader checks each line's word count and
 * numbers against the requested form. It converts one-letter names to three-letter names and
 * collects the records that pass, warning about each line it drops.
 */
#include "restraints/alignment_columns.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "model/residues.h"
#include "core/text.h"
#include "restraints/cyana_lines.h"

namespace quillon {

namespace {

constexpr size_t kShortestLine = 6;

std::string residueName(const std::string& word) {
    // "*" stays as the gap name; every other single letter goes through OneToThree; longer words
    // are kept as given.
    if (word.size() == 1 && word != "*") return OneToThree(word.c_str());
    return word;
}

// A residue number: "*" is a gap (0).
bool residueNumber(const std::string& word, int& number) {
    if (word == "*") {
        number = 0;
        return true;
    }
    return IntField(word, number);
}

}  // namespace

void WriteAlignmentColumns(std::FILE* out, const std::vector<AlignedLetters>& positions) {
    // Unused positions are skipped; each counter is right-aligned in four characters.
    for (const AlignedLetters& p : positions)
        if (p.used)
            std::fprintf(out, "  %s %4s       %s %4s\n", p.letter[0].c_str(), p.counter[0].c_str(), p.letter[1].c_str(),
                         p.counter[1].c_str());
}

bool KnownAlignmentColumns(int columns) { return columns == 4 || columns == 6; }

std::vector<AlignedResidues> ReadAlignmentColumns(std::FILE* in, int columns) {
    std::vector<AlignedResidues> records;
    const bool chains = columns == 6;
    std::string line;
    // number counts every line read, skipped ones included, so the warning gives the line's place
    // in the file.
    for (int number = 1; ReadWholeLine(in, line); ++number) {
        // Lines this short are skipped without a warning.
        if (line.size() < kShortestLine) continue;
        const std::vector<std::string> w = Fields(line);
        if (w.empty() || w[0][0] == '#') continue;
        // Six columns are name, chain, number for the template, then the same for the target
        // (fields 0 to 5); four columns drop the chains (fields 0 to 3).
        const size_t templateNumber = chains ? 2 : 1, targetName = chains ? 3 : 2, targetNumber = chains ? 5 : 3;
        AlignedResidues r;
        // The word count is checked before any field is indexed.
        if (w.size() < static_cast<size_t>(columns) || !residueNumber(w[templateNumber], r.templateNumber) ||
            !residueNumber(w[targetNumber], r.targetNumber)) {
            std::printf("  > alignment: line %d is no record of %d columns, left out: %s\n", number, columns,
                        Excerpt(line).c_str());
            continue;
        }
        r.templateName = residueName(w[0]);
        r.targetName = residueName(w[targetName]);
        if (chains) {
            r.templateChain = w[1];
            r.targetChain = w[4];
        }
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace quillon

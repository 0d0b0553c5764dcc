// The sequence writers: the residues of a model in the text forms that
// structure programs and sequence tools read. write_sequence writes model
// 1's sequence as a CONGEN sequence card (with its disulfide block) or one
// residue a line for DISMAN, echoing it on the terminal; WriteSeqs writes
// the chains of a model as SEQRES-like, DIANA/DYANA, full-name, FASTA-like,
// PIR or ASDP text, each chain with its own residues. The NEF and NMR-STAR
// sequence frames are written by their own writers in star/.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "model/records.h"

namespace quillon {

// "congen" (any case) or a word beginning "dis" (DISMAN) with the style
// "three", "full" or "one" (their first two letters). Any other word
// writes nothing. The CONGEN card holds the disulfides the coordinate file
// names (DisulfidesByPlace).
void write_sequence(std::FILE* out, const std::string& format, const std::string& style);

// Model 1's sequence as a CONGEN sequence card whose disulfide block holds
// the pairs given, each residue by its place in the card (1 to n): CONGEN
// numbers a card's residues so, and so does every file of a CONGEN job.
void WriteCongenSequence(std::FILE* out, const std::vector<std::pair<int, int>>& disulfides);

// The disulfides the coordinate file names (its SSBOND records), each
// residue by its place in model 1's sequence; a pair naming a residue the
// sequence lacks is said and left out.
std::vector<std::pair<int, int>> DisulfidesByPlace();

// The forms of WriteSeqs: SEQRES-like lines, the DIANA/DYANA list (residues
// numbered as the family's restraint files number them, FamilyNumber), full names, FASTA-like, PIR and ASDP
// text. The words that pick them are rows of core/formats.
enum class SequenceForm { Seqres, Dyana, FullNames, Fasta, Pir, Asdp };

// Writes the chains of the model in the form.
void WriteSeqs(std::FILE* out, const ModelRecord& model, SequenceForm form);

// The model whose sequence is written: model 1, or the working slot that a
// sequence read alone fills.
const ModelRecord& SequenceModel();

// True when a sequence is held to write; else false, with the command
// failed, after the line that says nothing is written, so that no file is
// opened for it.
bool SequenceHeldToWrite();

}  // namespace quillon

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

#include "core/records.h"

namespace quillon {

// "congen" (any case) or a word beginning "dis" (DISMAN) with the style
// "three", "full" or "one" (their first two letters). Any other word
// writes nothing.
void write_sequence(std::FILE* out, const std::string& format, const std::string& style);

// The forms of WriteSeqs, the first test passed winning: a word containing
// "con", "thr", "cns" or "xpl" SEQRES-like lines; "di" or "ya" the
// DIANA/DYANA list (later chains shifted by CyanaOffset); "full" full
// names; "one" or "fas" FASTA-like; "pir" PIR; "asdp" ASDP.
enum class SequenceForm { None, Seqres, Dyana, FullNames, Fasta, Pir, Asdp };
SequenceForm SequenceFormOfWord(const std::string& word);

// Writes the chains of the model in the form the word names; nothing for a
// word of no form.
void WriteSeqs(std::FILE* out, const ModelRecord& model, const std::string& format);

}  // namespace quillon

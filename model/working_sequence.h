// The sequence held without models, in the working slot (model 0): the
// sequence readers (a sequence file, the sequence frames of NEF and
// NMR-STAR) fill it one residue at a time, each with its chain.
#pragma once

#include <string>

#include "core/fixed_string.h"

namespace quillon {

// The sequence of the working slot (model 0), as the sequence readers give
// it without models: emptied, one residue appended at a time (index 1..n)
// with its insertion code (a blank for none) and chain, then closed with
// its count, its one-letter codes and HaveSequence. A change of chain
// letter starts the next chain number, or the number of the chain that
// letter named before (a ligand of chain A listed after chain B);
// `chainNumber` counts the chains.
void StartSequence();
void AddSequenceResidue(int index, int resNum, char insertion, const std::string& resName, const FixedStr<2>& chain,
                        int& chainNumber);
void EndSequence(int residues, int chains);

}  // namespace quillon

// align A B [GAP]: the local alignment of two models' sequences and their
// superposition on the aligned backbone.
#pragma once

namespace quillon {

void AlignCommand(int token);

}  // namespace quillon

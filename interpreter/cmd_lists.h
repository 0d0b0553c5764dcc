// The list commands that hand their work on: rdc, shifts and aco (a name
// switch, or their renumber and restore lines re-issued), swap ar, and split
// (one PDB file and one tensor-axis file per model).
#pragma once

namespace quillon {

// rdc to CONVENTION | rdc renumber|restore WORDS
void RdcCommand(int token);
// shifts renumber|restore WORDS
void ShiftsCommand(int token);
// aco to CONVENTION | aco renumber|restore WORDS | aco iat
void AcoCommand(int token);
// swap ar: the aromatic rings flipped where the coordinates say so.
void SwapCommand(int token);
// split [PREFIX]
void SplitCommand(int token);

}  // namespace quillon

// Peak lists that Sparky reads, simulated from the expected NOEs (ExpNOE)
// and the chemical shifts (CS): every expected NOE as a mirrored pair of 2D
// peaks, a 15N-edited NOESY with one strip per backbone amide, and a
// 13C-edited NOESY with one strip per carbon and its attached protons.
#pragma once
#include <cstdio>

namespace quillon {

enum class PeakList { Expected2D, N15Noesy, C13Noesy };

// Whether the shifts and expected NOEs the list needs are held; when not, the
// list's own message is printed and false returned.
bool PeakListReady(PeakList kind);

// The list's header lines (program version and build date).
void WritePeakListHeader(PeakList kind, std::FILE* out);

// The peak lines. The NOESY lists also say on the terminal which amide pairs
// and which carbons with their protons they found. A peak counts for an
// amide (or a carbon's proton) only when the expected NOE's first atom is
// that very proton: its name, residue number and chain. An atom without a
// shift shows 999.000.
void WritePeakListBody(PeakList kind, std::FILE* out);

}  // namespace quillon

// The Ramachandran plot: a one-page PostScript drawing of the phi and psi
// angles stored in the residue records of a range of models, one labelled
// point per chosen residue, in a frame of -180 to 180 degrees.
#pragma once
#include <cstdio>
#include <string>

#include "core/owned_file.h"

namespace quillon {

// What the plot shows, as the user answered.
struct RamachandranPlot {
    int firstModel = 1, lastModel = 1;
    std::string title;     // empty: the input file's name
    std::string symbol;    // the label of a point: resname, resnum, or model (also st...)
    std::string residues;  // a residue name (ALA, PRO ...) or all
};

// Asks the title (empty: the file's name), the symbol and the residues.
// False when the command ends on an answer (none, exit, or one refused).
bool AskPlotLabels(RamachandranPlot& plot);

// The header comments and the prologue (the procedures of psdefs.ps, then
// the frame's limits and the drawdot procedure).
void ps_fileinit(std::FILE* out, OwnedFile& prologue);
// The frame, its grid, ticks and numbers.
void ps_initgraph(std::FILE* out);
// The whole page: header, frame, the points of residues 2 to n - 1 of each
// model of the range, and the trailer.
void ps_drawgraph(std::FILE* out, OwnedFile& prologue, const RamachandranPlot& plot);

// The residues a plot takes: every one for a word beginning "al" (but not
// the residue name "ala"), else those whose name begins as the word's first
// three letters do (any case).
bool PlotTakesResidue(const std::string& residues, const std::string& name);

}  // namespace quillon

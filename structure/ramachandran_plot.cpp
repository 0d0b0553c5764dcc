/*
 * Writes a one-page PostScript Ramachandran plot. ps_drawgraph fixes the order: first the header
 * comments and the copied prologue, then the framed and gridded axes, then one text label per
 * chosen residue at that residue's stored (phi, psi), then the title and trailer. The page body
 * calls procedures by name, such as DoScaleTranslate, XGL, M and S, so the prologue section is
 * written before any of them. AskPlotLabels fills the RamachandranPlot that decides the title, the
 * label of each point and which residues are drawn.
 */
#include "structure/ramachandran_plot.h"

#include <algorithm>

#include "core/fileio.h"
#include "core/postscript.h"
#include "core/prompts.h"
#include "model/input_name.h"
#include "model/state.h"

namespace quillon {

namespace {

// Lowers a copy and leaves the caller's string unchanged, so symbol and residue words compare in
// any case.
std::string lowerCased(std::string text) {
    do_lower_case(text);
    return text;
}

// A prefix test: rfind anchored at position 0 can only match at the start.
bool startsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// The label of one point by the symbol word; false for a word that labels
// nothing.
bool pointLabel(const std::string& symbol, int model, int residue, std::string& label) {
    const ModelRecord& m = MODELS[model];
    // Five letters are needed to tell "resnum" from "resname", while "mo" is enough to pick
    // "model", so "ResNum" labels a point with the residue number and "res" alone labels nothing.
    if (startsWith(symbol, "resnu")) {
        label = std::to_string(residue);
    } else if (startsWith(symbol, "resna")) {
        label = m.DIH[residue].resName.c_str();
    } else if (startsWith(symbol, "mo")) {
        label = std::to_string(model);
    } else {
        // The caller skips the point, so an unrecognised symbol gives a plot with no points at
        // all.
        return false;
    }
    return true;
}

void drawPoints(std::FILE* out, const RamachandranPlot& plot) {
    std::fprintf(out, "definemedfont\n");
    const std::string symbol = lowerCased(plot.symbol);
    for (int model = plot.firstModel; model <= plot.lastModel; ++model) {
        const ModelRecord& m = MODELS[model];
        // Stops at nres - 1 and never goes past the last DIH entry: with nres 10 and 11 entries,
        // last is 9; with nres 10 and only 8 entries, last is 6.
        const int last = std::min(m.nres, static_cast<int>(m.DIH.size()) - 1) - 1;
        for (int r = 2; r <= last; ++r) {
            const DihedralRecord& d = m.DIH[r];
            std::string label;
            if (!PlotTakesResidue(plot.residues, d.resName.c_str()) || !pointLabel(symbol, model, r, label)) continue;
            // The angles themselves serve as coordinates in the -180..180 frame, and the label is
            // escaped through PostScriptText before it goes between parentheses.
            std::fprintf(out, "%.2f %.2f M (%s) S\n", d.phi, d.psi, PostScriptText(label).c_str());
        }
    }
}

void writeTrailer(std::FILE* out, const RamachandranPlot& plot) {
    const std::string title = plot.title.empty() ? NameOfInput() : plot.title;
    std::fprintf(out, "definemedlargefont\n");
    std::fprintf(out, "-110 290 moveto\n");
    std::fprintf(out, "(File: %s) show\n", PostScriptText(title).c_str());
    std::fprintf(out, "-110 280 moveto\n");
    // The range printed comes from the last model's nres, not from the plot's model range.
    std::fprintf(out, "(Residue Range: %d to %d ) show\n", 2, MODELS[total_models].nres - 1);
    std::fprintf(out, "stroke\nshowpage\n%%%%Trailer\n%%%%EOF\n");
}

}  // namespace

bool PlotTakesResidue(const std::string& residues, const std::string& name) {
    const std::string word = lowerCased(residues.substr(0, 3));
    const std::string residue = lowerCased(name.substr(0, 3));
    // Any word that starts with "al" other than "ala", such as "all", takes every residue;
    // otherwise only the first three letters are compared, so "Proline" matches "PRO".
    if (startsWith(word, "al") && word != "ala") return true;
    return word == residue;
}

bool AskPlotLabels(RamachandranPlot& plot) {
    // Short-circuits: a false answer to the title returns before the symbol or the residues are
    // asked.
    return AskText("  > RAMA: Title for PostScript drawing : ?_ ", plot.title) &&
           AskChoice(
               {"  > RAMA: Select symbol for plots [", {"resname", "resnum", "model"}, ", ", "]:?_ ", nullptr, " or "},
               plot.symbol) &&
           AskName("  > RAMA: Select residues (ALA, PRO, ... or all) :?_ ", plot.residues);
}

void ps_fileinit(std::FILE* out, OwnedFile& prologue) {
    std::fprintf(out, "%%!PS-Adobe-1.0\n");
    std::fprintf(out, "%%%%Title: (Ramachandran Plot of file %s)\n", NameOfInput().c_str());
    std::fprintf(out, "%%%%Creator: %s\n", NameOfInput().c_str());
    std::fprintf(out, "%%%%DocumentNeededResources:font Helvetica Symbol\n");
    std::fprintf(out, "%%%%For: %s\n", PostScriptUser().c_str());
    std::fprintf(out, "%%%%BoundingBox: 10 10 610 610\n");
    std::fprintf(out, "%%%%Page: 1 1 \n");
    std::fprintf(out, "%%%%EndComments\n");
    CopyPrologue(prologue, out);
    std::fprintf(out, "/xmin {-180} def /xmax {180} def\n");
    std::fprintf(out, "/ymin {-180} def /ymax {180} def\n");
    // \267 is the bullet of the standard encoding.
    std::fprintf(out, "/drawdot {(\\267) stringwidth pop -1 mul dup 2 div exch rmoveto (\\267) S } def\n");
    std::fprintf(out, "%%%%EndProlog\n");
}

void ps_initgraph(std::FILE* out) {
    std::fprintf(out, "95.0 DoScaleTranslate\nnewpath\ndefinelargefont\nplotframe\n");
    std::fprintf(out, "(Dihedral Angles) (degrees) (degrees) textlabels\n");
    // Grid lines and short ticks every 45 degrees from -135 to 135, seven values; the numbered,
    // longer ticks at -180, -90, 0, 90 and 180 come next.
    for (int v = -135; v <= 135; v += 45) std::fprintf(out, "%d XGL\n%d 2.0 Xtick\n%d YGL\n%d 2.0 Ytick\n", v, v, v, v);
    for (int v = -180; v <= 180; v += 90)
        std::fprintf(out, "%d (%d) Xnumber\n%d 3.0 Xtick\n%d (%d) Ynumber\n%d 3.0 Ytick\n", v, v, v, v, v, v);
    std::fprintf(out, "stroke\nnewpath\n");
}

void ps_drawgraph(std::FILE* out, OwnedFile& prologue, const RamachandranPlot& plot) {
    ps_fileinit(out, prologue);
    ps_initgraph(out);
    drawPoints(out, plot);
    writeTrailer(out, plot);
}

}  // namespace quillon

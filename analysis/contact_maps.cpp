/*
 * Draws a one-page PostScript contact map of the current model. It writes a header with titles and
 * axis captions, then shape procedures, an optional legend, a frame, ticks and an optional grid,
 * residue labels, and finally one symbol per kept record at (i, j) and at its mirror (j, i). The
 * order matters because each stage changes the PostScript coordinate state the next one relies on.
 * The frame moves the origin and scales by 0.2, the labels then scale so that one unit is one
 * residue position, and the symbols are drawn in those units. AskMapTitles is called before
 * DrawMaps, which only reads the titles.
 */
#include "analysis/contact_maps.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "core/failure.h"
#include "core/fileio.h"
#include "model/library.h"
#include "model/residues.h"
#include "core/owned_file.h"
#include "core/postscript.h"
#include "core/prompts.h"
#include "model/state.h"
#include "restraints/classify.h"

namespace quillon {

namespace {

// The frame is 486 points wide, drawn before the 0.2 scale, so later coordinates see it as 486 /
// 0.2 = 2430 units.
constexpr double kFrame = 2430.0;  // the frame's width in the scaled units

// The offset of the axes: the first residue number when above 1 in size.
struct Axes {
    // First residue number when it is above 1, else 0; ticks count residue numbers from it.
    int offset = 0;     // o
    // Last residue number on the axis: n + f - 1 when the first number f is above 1, else n.
    int positions = 0;  // n'
    int step = 5;       // s
    // Tick positions run 0..cells, so the frame holds cells + 1 slots.
    int cells = 0;      // m
    // Width of one residue slot in frame units.
    double unit = 0;    // u
};

// Example with firstResNum 10 and n = 50: offset 10, positions 59, step 5, cells 49, unit 2430 /
// 50 = 48.6. With firstResNum 1 and n = 50: offset 0, cells 50, unit 2430 / 51.
Axes axesFor(const ModelRecord& model, int n) {
    Axes a;
    const int f = std::abs(model.firstResNum);
    a.offset = f > 1 ? f : 0;
    a.positions = f > 1 ? n + f - 1 : n;
    a.step = AxisStep(a.positions);
    a.cells = a.positions - a.offset;
    a.unit = kFrame / (a.cells + 1);
    return a;
}

void writeHeader(std::FILE* out, const std::string& base, const MapTitles& titles) {
    std::fprintf(out, "%%! Header file \n");
    std::fprintf(out, "%%%% Creator: QUILLON %s %s -- Ilvar Dossen \n", kVersionText, kBuildDateText);
    std::fprintf(out, "%%%% For user: %s\n", PostScriptUser().c_str());
    std::fprintf(out, "%%%% Title: %s\n", base.c_str());
    std::fprintf(out, "gsave\n");
    std::fprintf(out, "newpath\n");
    std::fprintf(out, "/Helvetica-Bold findfont %d scalefont setfont \n", 12);
    // The four title lines sit 12 points apart, from y 724 down to 688, and are drawn only when
    // TitleExpl is set.
    if (TitleExpl) {
        const double y[4] = {724, 712, 700, 688};
        for (int k = 0; k < 4; ++k)
            std::fprintf(out, "%.2f %.2f moveto (%s) show \n", 86.0, y[k], PostScriptText(titles[k]).c_str());
    }
    std::fprintf(out, "/Courier findfont %d scalefont setfont\n", 20);
    std::fprintf(out, "%.2f %.2f moveto (Residue number) show\n", 252.0, 40.0);
    // The y-axis caption is rotated by 90 degrees and then rotated back, so later text stays
    // horizontal.
    std::fprintf(out, "%.2f %.2f moveto 90.00 rotate (Residue number) show -90.00 rotate\n", 45.0, 252.0);
}

void writeProcedures(std::FILE* out) {
    const char* const close = "   closepath  } def\n";
    // Shapes are 0.70 wide with no size argument. They take their size from the residue scale set
    // in writeLabels, so each symbol is about one slot wide.
    std::fprintf(out, "/circle\n { %.2f %.2f %.2f %.2f %.2f arc\n%s", 0.0, 0.0, 0.35, 0.0, 360.0, close);
    std::fprintf(out, "/square\n { %.2f %.2f rlineto\n   %.2f %.2f rlineto\n   %.2f %.2f rlineto\n%s", -0.70, 0.0, 0.0,
                 -0.70, 0.70, 0.0, close);
    std::fprintf(out, "/triangle\n { %.2f %.2f rmoveto\n   %.2f %.2f rlineto\n   %.2f %.2f rlineto\n%s", -0.35, 0.0,
                 -0.35, -0.70, 0.70, 0.0, close);
    std::fprintf(out, "/equis\n { %.2f %.2f rlineto\n   %.2f %.2f rmoveto\n   %.2f %.2f rlineto\n%s", -0.70, -0.70,
                 0.70, 0.0, -0.70, 0.70, close);
    std::fprintf(out,
                 "/diamond\n { %.2f %.2f rmoveto\n   %.2f %.2f rlineto\n   %.2f %.2f rlineto\n   %.2f %.2f "
                 "rlineto\n%s",
                 -0.35, 0.0, -0.35, -0.35, 0.35, -0.35, 0.35, 0.35, close);
    std::fprintf(out, "/sq { moveto square } def \n");
    std::fprintf(out, "/eq { moveto equis } def \n");
    std::fprintf(out, "/di { moveto diamond } def \n");
}

// Each sample shape is drawn at 10x scale and then scaled back by 0.1, so a 0.70 shape shows 7
// points wide next to its caption.
void writeLegend(std::FILE* out) {
    const char* const scaled = "%.2f %.2f scale\n %s\n %.2f %.2f scale\n";
    std::fprintf(out, "%.2f %.2f moveto \n", 94.0, 647.0);
    std::fprintf(out, scaled, 10.0, 10.0, "equis", 0.1, 0.1);
    std::fprintf(out, " stroke\n%.2f setgray\n%.2f %.2f moveto\n", 0.0, 100.0, 640.0);
    std::fprintf(out, "/Courier-Bold findfont %d scalefont setfont\n", 12);
    std::fprintf(out, "(%s) show\n", " backbone - backbone (filled diamond if intraresidue) ");
    std::fprintf(out, "%.2f %.2f moveto \n%.2f %.2f moveto \n", 94.0, 632.0, 94.0, 628.5);
    // The circle procedure draws its arc around the origin, so the origin is moved to the sample's
    // place and moved back after the stroke.
    std::fprintf(out, "%.2f %.2f translate \n", 90.5, 628.5);
    std::fprintf(out, scaled, 10.0, 10.0, "circle", 0.1, 0.1);
    std::fprintf(out, "stroke\n%.2f %.2f translate\n%.2f setgray\n%.2f %.2f moveto\n", -90.5, -628.5, 0.0, 100.0,
                 625.0);
    std::fprintf(out, "/Courier-Bold findfont %d scalefont setfont \n", 12);
    std::fprintf(out, "(%s) show\n", " backbone - side chain (filled if intraresidue)");
    std::fprintf(out, "%.2f %.2f moveto\n", 94.0, 617.0);
    std::fprintf(out, scaled, 10.0, 10.0, "square", 0.1, 0.1);
    std::fprintf(out, "stroke\n%.2f setgray\n%.2f %.2f moveto\n", 0.0, 100.0, 610.0);
    std::fprintf(out, "/Courier-Bold findfont %d scalefont setfont\n", 12);
    std::fprintf(out, "(%s) show\n", " side chain - side chain (filled if intraresidue)");
}

void writeFrame(std::FILE* out) {
    // Moves the origin to (90, 90) and strokes a 486-point square. The closing 0.2 scale is the
    // one kFrame is based on.
    std::fprintf(out, "newpath\n%.2f %.2f translate\n%.2f %.2f moveto\n", 90.0, 90.0, 0.0, 0.0);
    const double sides[4][2] = {{0, 486}, {486, 0}, {0, -486}, {-486, 0}};
    for (const auto& s : sides) std::fprintf(out, "%.2f %.2f rlineto\n", s[0], s[1]);
    std::fprintf(out, "%.2f setlinewidth\nstroke\nclosepath\n%.2f %.2f scale\n", 1.0, 0.2, 0.2);
}

// Each slot k gets ticks on all four sides, outward from the frame, at x = (k + 0.5) * unit for
// residue number offset + k.
void writeTicks(std::FILE* out, const Axes& a) {
    const bool halves = a.step >= 10;
    for (int k = 0; k <= a.cells; ++k) {
        const double x = (k + 0.5) * a.unit;
        const int r = a.offset + k;
        const bool major = r % a.step == 0;
        // Half-step ticks exist only for a step of 10 or more. Example with step 20: residue 40
        // gets length 40, residue 30 gets 30, and residue 33 gets 20.
        const bool medium = !major && halves && r % (a.step / 2) == 0;
        const double length = major ? 40 : medium ? 30 : 20;
        const double end = kFrame + length;
        std::fprintf(out, "%.2f %.2f moveto\n%.2f %.2f lineto\n", x, -length, x, 0.0);
        std::fprintf(out, "%.2f %.2f moveto\n%.2f %.2f lineto\n", -length, x, 0.0, x);
        std::fprintf(out, "%.2f %.2f moveto\n%.2f %.2f lineto\n", x, kFrame, x, end);
        std::fprintf(out, "%.2f %.2f moveto\n%.2f %.2f lineto\n", kFrame, x, end, x);
        std::fprintf(out, "0.0 setgray\n%.2f setlinewidth\nstroke\n", 1.0);
        if (!WantGrid) continue;
        // Grid lines at major ticks are wider and darker, except at slot 0.
        const bool strong = k > 0 && major;
        const double w = strong ? 0.5 : 0.2, g = strong ? 0.4 : 0.7;
        std::fprintf(out, "%.2f %.2f moveto\n%.2f %.2f lineto\n%.2f setlinewidth\n%.2f setgray\nstroke\n", kFrame, x,
                     0.0, x, w, g);
        std::fprintf(out, "%.2f %.2f moveto\n%.2f %.2f lineto\n%.2f setlinewidth\n%.2f setgray\nstroke\n", x, kFrame, x,
                     0.0, w, g);
    }
    // Sets a 70-unit font for the labels, which is 14 points under the 0.2 scale.
    std::fprintf(out, "%.2f setgray\nstroke\nnewpath\n/Courier findfont\n %.2f scalefont setfont\n", 0.0, 70.0);
}

// The residue at a position of the axis (the last one beyond the model's
// residues), or the one before it along the chain (ResidueBeside: 9 before
// 9A, one less than the first); none (number 0) for a position the model
// lacks.
ResidueKey residueAt(const ModelRecord& model, int position, int step = 0) {
    // Positions past the model's residues fall back to its last residue.
    position = std::min(position, model.nres);
    if (position < 1 || static_cast<size_t>(position) >= model.DIH.size()) return {};
    return step == 0 ? ResidueKeyOf(model.DIH[position]) : ResidueBeside(model, position, step);
}

// Labels are placed at every step-th tick. Position p is one more than the slot index, so x = (p -
// 0.5) * unit lines up with tick p - 1. Example with offset 12 and step 5: p = 5 - 2 + 1 = 4,
// which is slot 3, residue 15.
void writeLabels(std::FILE* out, const ModelRecord& model, int n, const Axes& a) {
    for (int i = 1; i <= a.cells / a.step; ++i) {
        const int p = a.step - a.offset % a.step + (i - 1) * a.step + 1;
        const double x = (p - 0.5) * a.unit;
        int v;
        // With offset 0, the label at position p shows the residue before it (slot p - 1). Past n
        // it shows the last residue instead.
        if (a.offset == 0) v = p <= n ? residueAt(model, p, -1).resNum : residueAt(model, n).resNum;
        else
            v = residueAt(model, std::min(p, a.positions)).resNum;
        if (DEBUG > 2) std::printf(" DRAW_maps(): ResPos: %4d\n", p);
        // Shifts grow with the number of digits, centering the x-axis label under its tick and
        // right-aligning the y-axis label against the frame.
        const double shift = v < 0 ? 85 : v < 10 ? 17.5 : v < 100 ? 35 : v < 1000 ? 52.5 : 70;
        const double left = v < 0 ? -188 : v < 10 ? -100 : v < 100 ? -138 : v < 1000 ? -180 : -222;
        std::fprintf(out, " %.2f %.2f  moveto (%d) show\n", x - shift, -105.0, v);
        std::fprintf(out, " %.2f %.2f moveto (%d) show\n", left, x - 17.5, v);
    }
    // Scales so that one unit is one residue position. A line width of 1 / unit keeps strokes at
    // the previous width.
    std::fprintf(out, "stroke\n %.2f %.2f scale\n newpath\n%.4f setlinewidth \n", a.unit, a.unit, 1.0 / a.unit);
}

void writeSymbol(std::FILE* out, const MapSymbol& s) {
    // Symbols are drawn twice, at (i, j) and mirrored at (j, i), so the map is symmetric.
    const double X = s.i - 0.15, Y = s.j - 0.15;
    switch (s.code) {
        case 'a': {
            const char* shape = s.i == s.j ? "di" : "eq";
            std::fprintf(out, " %.2f %.2f %s \n %.2f %.2f %s ", X, Y, shape, Y, X, shape);
            break;
        }
        case 'c': std::fprintf(out, " %.2f %.2f sq \n %.2f %.2f sq ", X, Y, Y, X); break;
        case 'b':
            // Arcs are centered on (i - 0.5, j - 0.5) with radius 0.35. The moveto to the arc's
            // start point (center + 0.35) keeps a line from joining the current point to the
            // circle.
            std::fprintf(out, " %.2f %.2f moveto  %.2f %.2f %.2f 0 360 arc \n", s.i - 0.15, s.j - 0.5, s.i - 0.5,
                         s.j - 0.5, 0.35);
            std::fprintf(out, " %.2f %.2f moveto  %.2f %.2f %.2f 0 360 arc \n", s.j - 0.15, s.i - 0.5, s.j - 0.5,
                         s.i - 0.5, 0.35);
            break;
        // An unknown code, such as '?' from an empty class, draws nothing and skips the fill or
        // stroke below.
        default: std::printf(" **WARNING**  CalcMaps() detected some unassigned contstraint"); return;
    }
    // Records within one residue (i == j) lie on the diagonal and are filled black; other symbols
    // are outlined.
    if (s.i == s.j) std::fprintf(out, " %.2f setgray fill stroke\n", 0.0);
    else
        std::fprintf(out, " stroke \n");
}

// The page name: the base name without its directory, then ".ps".
std::string pageBase(const std::string& base) {
    // Example: "runs/x/map1" gives "map1"; callers append ".ps".
    const size_t slash = base.rfind('/');
    return slash == std::string::npos ? base : base.substr(slash + 1);
}

}  // namespace

int AxisStep(int positions) {
    if (positions <= 80) return 5;
    if (positions <= 100) return 10;
    if (positions <= 300) return 20;
    if (positions <= 500) return 50;
    return 100;
}

std::vector<MapSymbol> MapSymbols(const std::vector<NoeRecord>& list, int count, int lastPosition) {
    std::vector<MapSymbol> symbols;
    const NoeRecord* before = nullptr;
    // The scan stops at the first record that is not present, as well as at count or the end of
    // the list. Slot 0 is never read.
    for (int k = 1; k <= count && static_cast<size_t>(k) < list.size() && list[k].present; ++k) {
        const NoeRecord& r = list[k];
        const NoeRecord* previous = before;
        // The previous record is set before the skip tests, so the duplicate test compares with
        // the record just before in the list, even one skipped here.
        before = &r;
        if (!r.active || IsAmbiguous(r) || r.atom1.empty() || r.atom2.empty()) continue;
        const int i = r.atom1[0].resOrder, j = r.atom2[0].resOrder;
        if (i <= 0 || j <= 0) {
            std::fprintf(stderr, "  > DRAW_maps: ** Warning indices .le. 0 for CONSTR %d\n", k);
            continue;
        }
        if (previous && !previous->atom1.empty() && !previous->atom2.empty() && previous->bbCode == r.bbCode &&
            previous->atom1[0].resOrder == i && previous->atom2[0].resOrder == j)
            continue;
        // Records naming a position past lastPosition (nres + offset from DrawMaps) are dropped
        // without a message.
        if (std::max(i, j) > lastPosition) continue;
        // An empty class gives '?', which writeSymbol reports and does not draw.
        symbols.push_back({i, j, r.bbCode.empty() ? '?' : r.bbCode.c_str()[0]});
    }
    return symbols;
}

bool AskMapTitles(const std::string& base, MapTitles& titles) {
    std::printf("  > DRAW_cntct: Making PS file for `%s' \n", (pageBase(base) + ".ps").c_str());
    if (MODELS[key_model].nres < 1) {
        std::fprintf(stderr, "   ** DrawMaps():  Trying to allocate _ZERO_ residues (no residues) \n");
        std::fprintf(stderr, "   ** DrawMaps():  Try reading a sequence (or coords) file first \n");
        MarkCommandFailed();
        return false;
    }
    std::printf("  > DRAW_maps: Please enter title for plot (up to 4 lines) \n");
    std::printf("  > DRAW_maps: To finish just type an asterisk '*' by itself\n");
    // Lines are filled in order. After "*" the remaining lines keep what the array already held.
    for (std::string& line : titles) {
        std::string answer;
        if (!AskText("", answer)) {
            MarkCommandFailed();
            return false;
        }
        if (answer == "*") break;
        line = answer;
    }
    return true;
}

bool DrawMaps(const std::string& base, int n, const std::vector<NoeRecord>& list, int count, const MapTitles& titles) {
    if (DEBUG > 0) std::printf("  > DrawMaps(): entering\n");
    const std::string name = pageBase(base);
    const std::string file = name + ".ps";
    const ModelRecord& model = MODELS[key_model];
    if (DEBUG > 2) std::printf("  > DRAW_maps(): Residues starting at: %d\n", model.firstResNum);
    // Axes and symbols are computed before the file is opened, so a failed open leaves nothing
    // half-built.
    const Axes axes = axesFor(model, n);
    const std::vector<MapSymbol> symbols = MapSymbols(list, count, model.nres + axes.offset);
    OwnedFile out = OpenOutput(file, OnExisting::Replace);
    if (!out) {
        std::printf("\n  > DRAW_cntct: *** Error opening post-script file ");
        return false;
    }
    writeHeader(out.get(), name, titles);
    writeProcedures(out.get());
    if (TitleExpl) writeLegend(out.get());
    writeFrame(out.get());
    writeTicks(out.get(), axes);
    writeLabels(out.get(), model, n, axes);
    for (const MapSymbol& s : symbols) writeSymbol(out.get(), s);
    std::fprintf(out.get(), " showpage\n grestore\n%%%%EOF\n");
    if (DEBUG > 0) std::printf("   DrawMaps(): leaving \n");
    // The result is that of closing the written file, so a failed final write also returns false.
    return CloseWritten(out);
}

}  // namespace quillon

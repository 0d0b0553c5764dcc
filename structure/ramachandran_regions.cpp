/*
 * Sorts each residue's phi and psi into one of 36 by 36 ten-degree bins and counts the residue in
 * the class that a character grid gives that bin. CountRamachandranRegions runs countModel for
 * each model. countModel first recomputes the angles, then picks a grid for each residue: one of
 * four, chosen by the residue and the residue after it, or the single kProcheck grid. It finds the
 * code through RamaBinOf and RamaMapRows and tallies it with countFourMaps or countOneMap.
 * eval_procheck_rama sums the per-model tallies and prints them as percentages of the residues
 * counted, with the global ProCheck choosing the scheme.
 */
#include "structure/ramachandran_regions.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <strings.h>

#include "core/coordinate_math.h"
#include "core/failure.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"
#include "model/name_words.h"
#include "core/words.h"
#include "structure/dihedrals.h"

namespace quillon {

namespace {

using Grid = std::array<const char*, 36>;

// clang-format off
// The general map: residues other than GLY and PRO that do not precede a PRO.
const Grid kGeneral{{
    "FFFFFFFFFFFFa         aaaa        aa",
    "FFFFFFFFFFFFFa         aaa        aa",
    "FFFFFFFFFFFFFa          aaa       aa",
    "aFFFFFFFFFFFFFa          a        aa",
    "aaFFFFFFFFFFFFaa                   a",
    "aaFFFFFFFFFFFFaa                    ",
    "aaFFFFFFFFFFFFaa                    ",
    "aaaFFFFFFFFFaaaa                    ",
    "aaaFFFFFFFFa                        ",
    "aaaaaaaFFFFa          aaa           ",
    "aaaaaaaFFFFa         aaaaa          ",
    " aaaaaaFFFaa        aaaaaa          ",
    " aaaaaaFFFaa       aaFFFaa          ",
    " aaaFaaaFaa        aaFFFFFa         ",
    " aaFFFFFaaaa        aFFFFFa         ",
    " aaFFFFFFaaa         aFFFFa         ",
    " aaFFFFFFFa          aFFFFFa        ",
    " aaFFFFFFFFa          aFFFaa        ",
    " aaaFFFFFFFFa         aaFFaa        ",
    " aaFFFFFFFFFa          aaaaa        ",
    "  aaFFFFFFFFFa         aaaa         ",
    "  aaFFFFFFFFFFaa       aaaa         ",
    "  aaFFFFFFFFFFaa      aaaaa         ",
    "  aaFFFFFFFFFFaa      aaaaa         ",
    "  aaaFFFFFFFFFaa      aaaaa         ",
    "  aaaaaaaaaaaaa        aaaa         ",
    "   aaaaaaaaaaaa         aa          ",
    "   aaaaaaa                          ",
    "   aaaaaaa             aa           ",
    "   aaaaaa             aaaa          ",
    "   aaaaaa           aaaaaa          ",
    "  aaaaaaa           aaaaaa          ",
    " aaaaaaaaaa          aaaaa          ",
    "aaaaaaaaaaaa          aaaa          ",
    "aaFFFaaaaFFaa          aaa         a",
    "aFFFFFFFFFFaa           aa         a",
}};

// The glycine map.
const Grid kGlycine{{
    "FFFFFFFFFFFFFa       aFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFa        aFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFa         aFFFFFFFFFFFF",
    "FFFFFFFFFFFFFFa         aFFFFFFFFFFF",
    "FFFFFFFFFFFFFFa         aFFFFFFFFFaa",
    "aFFFFFFFFFFFFFFa        aaFFFFFFFaaF",
    "aaaaaFFFFFFFFFFa        aaaFFFFFaaaa",
    "aaaaaFFFFFFFFFa         aaaFFFaaaa  ",
    "   aaaaFFFFaa           aaaaFFaaaa  ",
    "     aaaaaaa           aaaaaaaaaa   ",
    "      aaaaaa        aaaaaaaaaaaa    ",
    "     aaaaaaa       aaaFFFaaaaaa     ",
    " aaaaaaaFFaa       aFFFFFFaaaaa     ",
    " aaaaaaFFFaa        aFFFFFFFaaaa    ",
    " aaaFFFFFFaa         aFFFFFFFaaaa   ",
    " aaFFFFFFFFa          aFFFFFFFaaa   ",
    " aaFFFFFFFFa          aFFFFFFFFaaa  ",
    " aaFFFFFFFFFa         aaFFFFFFFFaa  ",
    "  aaFFFFFFFFa          aaFFFFFFFFa  ",
    "  aaFFFFFFFFFa         aaFFFFFFFFa  ",
    "  aaaFFFFFFFFa         aaFFFFFFFFaa ",
    "   aaaFFFFFFFFa        aaFFFFFFFFaa ",
    "   aaaaFFFFFFFFa       aaaFFFFFFFaa ",
    "    aaaaFFFFFFFa       aaaFFFFaaaaa ",
    "    aaaaaFFFFFFa       aaaFFaaaaaaa ",
    "     aaaaaFFFFFa       aaaaaaaaaaa  ",
    "     aaaaaaaaa         aaaaaaa      ",
    "    aaaaaaaa           aaaaaaa      ",
    "aaaaFFFFaaaa          aaFFFFaaaaaaaa",
    "aaaaFFFFFaaa         aFFFFFFFaaaaaaa",
    "aaaFFFFFFFaa        aaFFFFFFFFFFFaaa",
    "FaFFFFFFFFFa        aFFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFa       aaFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFa        aFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFa        aFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFa         aFFFFFFFFFFFF",
}};

// The proline map.
const Grid kProline{{
    "      aFFFFFa                       ",
    "      aFFFFFFa                      ",
    "      aFFFFFFF                      ",
    "      aFFFFFFFa                     ",
    "      aFFFFFFFa                     ",
    "       aFFFFFFa                     ",
    "       aaFFFFa                      ",
    "        aaaa                        ",
    "        aaaa                        ",
    "       aFFFa                        ",
    "       aFFFa                        ",
    "       aFFFa                        ",
    "       aFFFa                        ",
    "       aaFFa                        ",
    "      aaaaa                         ",
    "      aaaaa                         ",
    "      aaFaa                         ",
    "      aFFFFFa                       ",
    "      aFFFFFa                       ",
    "       aFFFFFa                      ",
    "       aFFFFFa                      ",
    "        aFFFFFa                     ",
    "         aFFFFa                     ",
    "          aFFFa                     ",
    "            aa                      ",
    "                                    ",
    "                                    ",
    "                                    ",
    "                                    ",
    "                                    ",
    "                                    ",
    "                                    ",
    "                                    ",
    "        aaa                         ",
    "       aaFFa                        ",
    "      aFFFFFa                       ",
}};

// The pre-proline map: residues other than GLY and PRO followed by a PRO.
const Grid kPreProline{{
    "aaFFFFFFFFFaa                      a",
    "aFFFFFFFFFFFa                     aa",
    "aFFFFFFFFFFFFa                    aa",
    "aFFFFFFFFFFFFFa                   aa",
    "aFFFFFFFFFFFFFa                   aa",
    "aaFFFFFFFFFFFFa                   aa",
    "aaFFFFFFFFFFFFa                    a",
    "aaaFFFFFFFFFFaa                     ",
    "aaaFFFFFFFaaa                      a",
    "aaFFFFFFaa           aaa           a",
    "aaFFFFFaa           aaaaa          a",
    "aaFFFFFa           aaFFFaa         a",
    " aaFFFFa           aFFFFaa          ",
    "  aFFFFa            aaFaa           ",
    "   aaaa             aaaaa           ",
    "    aa               aaa            ",
    "                                    ",
    "                                    ",
    "                                    ",
    "          aa                        ",
    "        aaaaaa                      ",
    "       aaaFFFaa                     ",
    "       aaFFFFFaa                    ",
    "       aaFFFFFFa                    ",
    "        aFFFFFaa                    ",
    "        aaFFFFaa                    ",
    "          aaaa                      ",
    "                                    ",
    "                                    ",
    "                                    ",
    "                                    ",
    "                                    ",
    "                                    ",
    "                                    ",
    " aaaaaaaaaaa                        ",
    "aaaaaaaaFFFaa                      a",
}};

// The one map of the other scheme: A, B, L core; a, b, e, l additionally allowed;
// w, x, y, z generously allowed; anything else disallowed.
const Grid kProcheck{{
    "bBBBBBBBBBBbbbxxooooowwwwwoooooxxxxb",
    "bBBBBBBBBBBBbbbxxooooooooooooooxxxbb",
    "bBBBBBBBBBBBbbbxxxxooooooooooooxxbbb",
    "bbBBBBBBBBBBBbbbbxxooooooooooooxxxbb",
    "bbBBBBBBBBBBBBbbxxxooooooooooooxxxxb",
    "bbBBBBBBBBBBBbbbxxxoooooooooooooxxxb",
    "bbbBBBBBBBBBbbbbxxxooozzzzzzoooooxxb",
    "bbbbBBBBBBBbbbbbbxxzzzzzzzzzoooooxxb",
    "bbbbbBbbBbbbbbbbbxxzzzzzllzzoooooxxb",
    "bbbbbbbbbbbbbbxxxxxzzllllzzzoooooxxx",
    "bbbbbbbbbbbbxxxxxxxzzllllzzzoooooxxx",
    "xbbbbbbbbbbbbxxoooozzzlllzzzzooooxxx",
    "xxbbbbbbbbbbbxxoooozzllllllzzooooxxx",
    "yyaaaaaaaaaayyyoooozzllLllzzzooooxxx",
    "yaaaaaaaaaaayyyoooozzzlLLlzzzooooxxx",
    "yaaaaaaAaaaaayyyooozzzlllllzzooooxxx",
    "yaaaaaAAAAaaayyyyooozzzlllzzzooooxxx",
    "yaaaaaAAAAAaaayyyooozzzzlllzzooooxxx",
    "yaaaaAAAAAAAaaayyyoozzzlzllzzooooxxx",
    "yaaaaaAAAAAAAaayyyyozzzzzzzzzooooxxx",
    "yyaaaaAAAAAAAAaayyyozzzzzzzzzooooxxx",
    "yyaaaaaAAAAAAAaaayyyoooooooooooooxxx",
    "yyyaaaaaAAAAAAAaayyyoooooooooooooxxx",
    "yaaaaaaaaAAAAAAaaayyyooooooooooooxxx",
    "aayaaaaaaaaAAAAaaayyyooooooooooooxxx",
    "yyyaaaaaaaaaaaaaaaayyooooooooooooxxx",
    "yyyyyaaaaaaaaaaaaayyyooooooooooooxxx",
    "oyyyyaaaaaaaaaayyyyyyooooooooooooooo",
    "oooyyyyyyyyayyyyyyyyoooooooooooooooo",
    "oooxxxxbbxxxxxxxxooooooooooooooooooo",
    "xxxxxbbxxxxxxxooooooowwwwwoooooooooo",
    "xxxxxxbbbbxxxxooooooowwwwwoooooooooo",
    "xbbbxbbbbbxxxxxoooooowwewwwooooooooo",
    "xbbbbbbbbbbxxxxoooooowwewwwooooooxxx",
    "xbbbbbbbbbbbbxxoooooowweewwooooooxxx",
    "bbbbbbbbbbbbbxxoooooowwwwwwooooooxxb",
}};
// clang-format on

bool named(const char* resName, const char* three) { return strncasecmp(resName, three, 3) == 0; }

// The bin of an angle: 0..35 from -180 on.
int binOf(double degrees) {
    // An angle of 180 or more is shifted down once by 360, so 180 lands in the first bin together
    // with -180.
    if (degrees >= 180.0) degrees -= 360.0;
    // Truncates to ten-degree steps: -60 gives 120 / 10 = 12, and 179.9 gives 35.
    const int bin = static_cast<int>((degrees + 180.0) / 10.0);
    // Clamping keeps any out-of-range angle inside the 36 columns of a grid row.
    return bin < 0 ? 0 : bin > 35 ? 35 : bin;
}

// Codes other than F, f, a, A and space add to no class, although the caller has already counted
// the residue.
void countFourMaps(char code, RamaCounts& c) {
    if (code == 'F' || code == 'f') ++c.favored;
    else if (code == 'a' || code == 'A')
        ++c.allowed;
    else if (code == ' ')
        ++c.outliers;
}

// Any code outside the eleven listed here, such as 'o', is disallowed: that share is counted minus
// the three tallies.
void countOneMap(char code, RamaCounts& c) {
    switch (code) {
        case 'A':
        case 'B':
        case 'L': ++c.core; break;
        case 'a':
        case 'b':
        case 'e':
        case 'l': ++c.additional; break;
        case 'w':
        case 'x':
        case 'y':
        case 'z': ++c.generous; break;
        default: break;
    }
}

// The scheme decides which of the two sets of fields is filled; the other set stays zero.
RamaCounts countModel(int model, RamaScheme scheme, bool selectedOnly) {
    RamaCounts c;
    c.model = model;
    // Recomputes the model's phi and psi into its DIH records before the loop reads them.
    StorePhiPsiByName(model);
    const ModelRecord& m = MODELS[model];
    // Only residues 2 to nres - 1; the second bound keeps DIH[r + 1], read for the next residue's
    // name, inside the vector.
    for (int r = 2; r <= m.nres - 1 && static_cast<size_t>(r + 1) < m.DIH.size(); ++r) {
        const DihedralRecord& d = m.DIH[r];
        const char* name = d.resName.c_str();
        // In the one-map scheme GLY and PRO are skipped before counting, so they add nothing to
        // counted and take no share of the percentages.
        if (scheme == RamaScheme::OneMap && (named(name, "GLY") || named(name, "PRO"))) continue;
        if (!IsResidueName(name) || (selectedOnly && !d.selected)) continue;
        const std::optional<RamaBin> bin = RamaBinOf(d.phi, d.psi);
        // A residue with an undefined angle is skipped rather than counted as an outlier.
        if (!bin) continue;
        // counted is raised before the class is known, so it is the denominator of every
        // percentage printed.
        ++c.counted;
        const RamaMap map = scheme == RamaScheme::OneMap ? RamaMap::OneMap
                                                         : FourMapsMapOf(name, m.DIH[r + 1].resName.c_str());
        // Bins are 1-based, hence the -1 on both: phi -60 and psi -45 give column 13 and row 36 -
        // 13 = 23, that is rows[22][12].
        const char code = RamaMapRows(map)[bin->row - 1][bin->column - 1];
        // With DEBUG above 0, each counted residue's bins and region code are printed; phibin is
        // the column and psibin the row.
        if (DEBUG > 0)
            std::printf(
                "    RAMA   model %3d res %3d phi: %8.2f  psi: %8.2f --  phibin: %2d  psibin: %2d   -- region %c \n",
                model, r, d.phi, d.psi, bin->column, bin->row, code);
        if (scheme == RamaScheme::OneMap) countOneMap(code, c);
        else
            countFourMaps(code, c);
    }
    return c;
}

// Only called with a nonzero whole, because printCounts returns earlier when nothing was counted.
double percent(int part, int whole) { return part * 100.0 / whole; }

// Favored and cumulative allowed and the outliers; or core, additionally
// and generously allowed, each of the residues counted. A model in which no
// residue was counted has no share of anything: it says so.
void printCounts(const char* label, const RamaCounts& c, bool oneMap, const char* what, bool summary) {
    if (c.counted == 0) {
        // Only a per-model line gets here, because eval_procheck_rama returns before the summary
        // when the total is zero.
        std::printf(" %s for model %s    no residue counted\n", label, what);
        return;
    }
    // In the one-map scheme the three shares are separate classes, not cumulative; their sum falls
    // below 100 when some residues lie in disallowed bins.
    if (oneMap) {
        std::printf(summary ? " %s for %s models  Favorable: %6.2f%c    Allowed: %6.2f%c   Generous: %6.2f%c \n"
                            : " %s for model %s   Favorable: %6.2f%c    Allowed: %6.2f%c   Generous: %6.2f%c \n",
                    label, what, percent(c.core, c.counted), '%', percent(c.additional, c.counted), '%',
                    percent(c.generous, c.counted), '%');
        return;
    }
    // Here Allowed is cumulative, favored plus allowed, and the bracket holds the raw outlier
    // count: 8 favored, 1 allowed and 1 outlier of 10 print 80.00, 90.00, 10.00 and [ 1].
    std::printf(summary ? " %s for %s models   Favored : %6.2f%c    Allowed: %6.2f%c   Outliers: %6.2f%c [%2d]\n"
                        : " %s for model %s    Favored : %6.2f%c    Allowed: %6.2f%c   Outliers: %6.2f%c [%2d] \n",
                label, what, percent(c.favored, c.counted), '%', percent(c.favored + c.allowed, c.counted), '%',
                percent(c.outliers, c.counted), '%', c.outliers);
}

}  // namespace

// Each four-map value returns its own grid; OneMap, and any value outside the enumerators, falls
// through to kProcheck.
const std::array<const char*, 36>& RamaMapRows(RamaMap map) {
    switch (map) {
        case RamaMap::General: return kGeneral;
        case RamaMap::Glycine: return kGlycine;
        case RamaMap::Proline: return kProline;
        case RamaMap::PreProline: return kPreProline;
        case RamaMap::OneMap: break;
    }
    return kProcheck;
}

std::optional<RamaBin> RamaBinOf(float phi, float psi) {
    // AngleDefined decides which values are usable; if either angle fails, there is no bin.
    if (!AngleDefined(phi) || !AngleDefined(psi)) return std::nullopt;
    RamaBin b;
    // The column is 1-based by phi, so phi -180 (and 180) is column 1 and phi in [170, 180) is
    // column 36.
    b.column = binOf(phi) + 1;
    // The row is flipped so that high psi is row 1, matching the grids written top to bottom: psi
    // 175 has bin 35 and row 1, psi -180 has bin 0 and row 36.
    b.row = 36 - binOf(psi);
    return b;
}

RamaMap FourMapsMapOf(const char* resName, const char* nextResName) {
    // The order settles overlaps: a PRO always takes the proline map and a GLY the glycine map,
    // even when a PRO follows; only other residues before a PRO take the pre-proline map.
    if (named(resName, "PRO")) return RamaMap::Proline;
    if (named(resName, "GLY")) return RamaMap::Glycine;
    if (named(nextResName, "PRO")) return RamaMap::PreProline;
    return RamaMap::General;
}

std::vector<RamaCounts> CountRamachandranRegions(int first, int last, RamaScheme scheme, bool selectedOnly) {
    std::vector<RamaCounts> counts;
    // One RamaCounts per model that ModelsMeasuredIn yields for first..last, in that order; each
    // model recomputes its own angles.
    for (int model : ModelsMeasuredIn(first, last, "EVAL_RAMA"))
        counts.push_back(countModel(model, scheme, selectedOnly));
    return counts;
}

void eval_procheck_rama(bool selectedOnly, int first, int last, const std::string& modelText) {
    // Any nonzero ProCheck picks the one-map scheme; zero picks the four maps.
    const bool oneMap = ProCheck != 0;
    const char* label = oneMap ? "   ProCheck " : " Richardson ";
    const std::vector<RamaCounts> counts = CountRamachandranRegions(first, last,
                                                                    oneMap ? RamaScheme::OneMap : RamaScheme::FourMaps,
                                                                    selectedOnly);
    // Sums every field; total.model stays 0 and is never printed, since printCounts shows the text
    // it is given instead.
    RamaCounts total;
    for (const RamaCounts& c : counts) {
        total.counted += c.counted;
        total.favored += c.favored;
        total.allowed += c.allowed;
        total.outliers += c.outliers;
        total.core += c.core;
        total.additional += c.additional;
        total.generous += c.generous;
    }
    // A nucleic acid, a ligand alone: there is nothing to take a share of.
    if (total.counted == 0) {
        std::printf("Quillon>  EVAL_RAMA  ** no residue to count: none of residues 2 to N-1%s has phi and psi (amino "
                    "acids%s): no statistics\n",
                    selectedOnly ? " selected" : "", oneMap ? " other than GLY and PRO" : "");
        // The command is marked failed and nothing more is printed, so no percentage is computed
        // over zero residues.
        MarkCommandFailed();
        return;
    }
    // Per-model lines appear only when more than one model was measured; a model without a counted
    // residue gets its own no-residue line among them.
    if (counts.size() > 1)
        for (const RamaCounts& c : counts) printCounts(label, c, oneMap, Formatted("%3d", c.model).c_str(), false);
    // A rule of 94 dashes separates the model lines from the summary; a single model gets just a
    // blank line before it.
    if (counts.size() > 1) std::printf("  %s\n", std::string(94, '-').c_str());
    else
        std::printf("\n");
    // The summary is labelled with modelText as given, and its percentages weigh every counted
    // residue of every model equally rather than averaging the models.
    printCounts(label, total, oneMap, modelText.c_str(), true);
    std::printf("\n");
}

}  // namespace quillon

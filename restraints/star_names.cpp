#include "restraints/star_names.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "core/prochiral.h"
#include "core/state.h"
#include "core/text.h"
#include "restraints/nef_blocks.h"

namespace quillon {

namespace {

struct PseudoAtom {
    const char* name;
    const char* iupac;
};

struct ResiduePseudoAtoms {
    const char* residue;
    std::initializer_list<PseudoAtom> atoms;
};

// CYANA pseudo-atoms whose IUPAC group is not the plain "Q/M -> H" reading.
const ResiduePseudoAtoms kPseudoAtoms[] = {
    {"ALA", {{"MB", "HB*"}, {"QB", "HB*"}}},
    {"ARG", {{"QH1", "HH1*"}, {"QH2", "HH2*"}, {"QB", "HB*"}, {"QG", "HG*"}, {"QD", "HD*"}, {"QH", "HH*"}}},
    {"ASN", {{"QB", "HB*"}, {"QD", "HD*"}}},
    {"ASP", {{"QB", "HB*"}}},
    {"CYS", {{"QB", "HB*"}}},
    {"GLU", {{"QB", "HB*"}, {"QG", "HG*"}}},
    {"GLN", {{"QB", "HB*"}, {"QG", "HG*"}, {"QE", "HE2*"}}},
    {"GLY", {{"QA", "HA*"}}},
    {"HIS", {{"QB", "HB*"}}},
    {"ILE", {{"MG", "HG2*"}, {"MD", "HD1*"}, {"QG", "HG1*"}, {"HG11", "HG13"}}},
    {"LEU", {{"MD1", "HD1*"}, {"MD2", "HD2*"}, {"QB", "HB*"}, {"QD", "HD*"}}},
    {"LYS", {{"QB", "HB*"}, {"QG", "HG*"}, {"QD", "HD*"}, {"QE", "HE*"}, {"QZ", "HZ*"}}},
    {"MET", {{"QB", "HB*"}, {"QG", "HG*"}, {"ME", "HE*"}}},
    {"PHE", {{"QB", "HB*"}, {"QD", "HD*"}, {"QE", "HE*"}}},
    {"PRO", {{"QB", "HB*"}, {"QG", "HG*"}, {"QD", "HD*"}}},
    {"SER", {{"QB", "HB*"}}},
    {"THR", {{"MG", "HG2*"}}},
    {"TRP", {{"QB", "HB*"}}},
    {"TYR", {{"QB", "HB*"}, {"QD", "HD*"}, {"QE", "HE*"}}},
    {"VAL", {{"MG1", "HG1*"}, {"MG2", "HG2*"}, {"QG", "HG*"}}},
};

// Old names of a methylene pair: proton 1 is proton 3 in IUPAC names; only
// where the residue has that pair (ALA HB1 and ILE HD1 are other atoms).
bool OldMethyleneName(const std::string& res, const std::string& name, std::string& result) {
    static const char* const kGroups[] = {"HA", "HB", "HG", "HD", "HE"};
    for (const char* g : kGroups) {
        if (name == std::string(g) + "1" && HasProchiralMethylene(res.c_str(), g)) {
            result = std::string(g) + "3";
            return true;
        }
    }
    return false;
}

// Whole names, so that QH1 or QG2 never fall under QH or QG.
bool TablePseudoAtom(const std::string& res, const std::string& name, std::string& result) {
    for (const ResiduePseudoAtoms& row : kPseudoAtoms) {
        if (res.find(row.residue) == std::string::npos) continue;
        for (const PseudoAtom& a : row.atoms) {
            if (name == a.name) {
                result = a.iupac;
                return true;
            }
        }
    }
    return false;
}

// Any other pseudo-atom: QQD -> HD*, QD1 -> HD1*, MG -> HG*.
void PlainPseudoAtom(std::string& result) {
    if (result.empty() || (result[0] != 'M' && result[0] != 'Q')) return;
    size_t stem = result.compare(0, 2, "QQ") == 0 ? 2 : 1;
    result = "H" + result.substr(stem) + "*";
}

}  // namespace

std::string convertnoestar2iupac(const AtomDesc& atom) {
    const std::string name = Trimmed(atom.atomName).substr(0, 5);
    const std::string res = Trimmed(atom.resName);
    std::string result = name;
    if (name == "HN") {
        result = "H";
    } else if (!OldMethyleneName(res, name, result) && !TablePseudoAtom(res, name, result)) {
        PlainPseudoAtom(result);
    }
    for (char& c : result)
        if (c == '#' || c == '+' || c == '%') c = '*';
    return result.substr(0, 5);
}

namespace {

void fillStarTorsionRow(NefDesc& row, const DihedralRow& v) {
    row.add("_Torsion_angle_constraint.Index_ID", Formatted("%d", v.index));
    row.add("_Torsion_angle_constraint.ID", Formatted("%d", v.id));
    row.add("_Torsion_angle_constraint.Combination_ID", ".");
    row.add("_Torsion_angle_constraint.Torsion_angle_name", v.angle);
    for (int g = 1; g <= 4; ++g) {
        const AtomDesc& a = *v.atoms[g - 1];
        row.add(Formatted("_Torsion_angle_constraint.Auth_asym_ID_%d", g), NefChainCode(a.chain));
        row.add(Formatted("_Torsion_angle_constraint.Auth_seq_ID_%d", g), Formatted("%d", a.resNum));
        row.add(Formatted("_Torsion_angle_constraint.Auth_comp_ID_%d", g), Trimmed(a.resName));
        row.add(Formatted("_Torsion_angle_constraint.Auth_atom_ID_%d", g), Trimmed(a.atomName));
    }
    row.add("_Torsion_angle_constraint.Angle_lower_bound_val", v.lower);
    row.add("_Torsion_angle_constraint.Angle_upper_bound_val", v.upper);
    row.add("_Torsion_angle_constraint.Angle_target_val", v.target);
    row.add("_Torsion_angle_constraint.Angle_target_val_err", v.uncertainty);
    row.add("_Torsion_angle_constraint.Weight", v.weight);
}

}  // namespace

// The list name and frame code were given by BuildNEFacorecords; the rows
// are numbered through every list.
void BuildNMRStar_aco_rec(int first) { BuildDihedralRows(first, &AcoRecord::star, false, fillStarTorsionRow); }

}  // namespace quillon

/*
 * Converts names between naming systems and NEF restraint and sequence rows into NMR-STAR rows. It
 * maps entity-assembly numbers to chain letters and back, and turns CYANA-style and older atom
 * names into IUPAC or NEF names. Tables drive each conversion: residue rows listing pseudo-atoms,
 * fixed torsion tags, and the RDC value columns. The row builders copy one NEF column at a time
 * into a new NefDesc under its NMR-STAR tag, writing "." for an empty value so every column the
 * builder names appears in the row.
 */
#include "restraints/star_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "core/prochiral.h"
#include "model/chain_codes.h"
#include "model/residues.h"
#include "model/state.h"
#include "core/text.h"
#include "restraints/nef_blocks.h"

namespace quillon {

namespace {

// The chains entity-assembly numbers name, from 1 on.
constexpr std::string_view kNumberedChains = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

// A chain from an entity-assembly value: "1" gives 'A', "27" gives 'a', "62" gives '9'. "0", "63",
// an empty value or a value with a non-digit gives a blank chain.
char ChainOfEntity(std::string_view value) {
    if (value.empty()) return ' ';
    // A value that begins with a letter is a chain code, not a number, and is resolved by
    // ChainOfCode.
    if (std::isalpha(static_cast<unsigned char>(value[0]))) return ChainOfCode(value);
    size_t n = 0;
    for (char c : value) {
        // Stopping once n passes the table size (62) keeps n small, so a long digit string cannot
        // overflow before it is refused.
        if (!std::isdigit(static_cast<unsigned char>(c)) || n > kNumberedChains.size()) return ' ';
        n = 10 * n + (c - '0');
    }
    return n >= 1 && n <= kNumberedChains.size() ? kNumberedChains[n - 1] : ' ';
}

// The inverse of ChainOfEntity for numbered chains: 'C' gives "3" and '0' gives "53". A chain
// outside the table, or '\0', gives an empty string, which callers must handle.
std::string EntityOfChain(char chain) {
    const size_t at = chain == '\0' ? std::string_view::npos : kNumberedChains.find(chain);
    return at == std::string_view::npos ? "" : std::to_string(at + 1);
}

namespace {

// One atom name and its replacement name, in IUPAC in kPseudoAtoms and in NEF in kNefNames.
struct PseudoAtom {
    const char* name;
    const char* iupac;
};

// A row applies to every residue whose name contains `residue`, because lookups use find, not
// equality. An empty residue therefore matches all residues.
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
    // Only the exact names "HA1" to "HE1" are renamed. For example, HB1 becomes HB3 when
    // HasProchiralMethylene reports an HB pair for the residue.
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
    // Stops at the first matching table entry. ILE "MD" gives "HD1*", while an ILE name that no
    // row lists, such as "QD1", falls through to PlainPseudoAtom.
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
    // Leaves names that are empty or do not start with M or Q unchanged. A leading "QQ" removes
    // two characters, and any other M or Q removes one.
    if (result.empty() || (result[0] != 'M' && result[0] != 'Q')) return;
    size_t stem = result.compare(0, 2, "QQ") == 0 ? 2 : 1;
    result = "H" + result.substr(stem) + "*";
}

}  // namespace

// The name is trimmed and cut to five characters, then tried in a fixed order: HN, an old
// methylene name, the residue table, and finally the plain M/Q rule. The first rule that applies
// decides the result.
std::string convertnoestar2iupac(const AtomDesc& atom) {
    const std::string name = Trimmed(atom.atomName).substr(0, 5);
    const std::string res = Trimmed(atom.resName);
    std::string result = name;
    if (name == "HN") {
        result = "H";
    } else if (!OldMethyleneName(res, name, result) && !TablePseudoAtom(res, name, result)) {
        PlainPseudoAtom(result);
    }
    // This runs after the renaming, so names already written with "#", "+" or "%" (e.g. "HB#")
    // also end in "*".
    for (char& c : result)
        if (c == '#' || c == '+' || c == '%') c = '*';
    // Rules that add "H" and "*" can lengthen a name, so the result is cut back to five
    // characters.
    return result.substr(0, 5);
}

namespace {

// The NEF names of NMR-STAR (often CYANA) atom names, by residue; a later
// match replaces an earlier one, "*" stands for the NEF "%".
const ResiduePseudoAtoms kNefNames[] = {
    {"ALA", {{"MB", "HB*"}}},
    {"ARG",
     {{"QH1", "HH1%"},
      {"QH2", "HH2%"},
      {"QH", "HH%"},
      {"HB2", "HBx"},
      {"HB3", "HBy"},
      {"HG2", "HGx"},
      {"HG3", "HGy"},
      {"HD2", "HDx"},
      {"HD3", "HDy"}}},
    {"ASN", {{"QD", "HD2%"}, {"HB2", "HBx"}, {"HB3", "HBy"}}},
    {"ASP", {{"HB2", "HBx"}, {"HB3", "HBy"}}},
    {"CYS", {{"HB2", "HBx"}, {"HB3", "HBy"}}},
    {"HIS", {{"HB2", "HBx"}, {"HB3", "HBy"}}},
    {"GLU", {{"HB2", "HBx"}, {"HB3", "HBy"}, {"HG2", "HGx"}, {"HG3", "HGy"}}},
    {"GLN", {{"QE", "HE2%"}, {"HB2", "HBx"}, {"HB3", "HBy"}, {"HG2", "HGx"}, {"HG3", "HGy"}}},
    {"GLY", {{"HA2", "HAx"}, {"HA3", "HAy"}}},
    {"ILE", {{"MG", "HG2%"}, {"MD", "HD1%"}, {"QG1", "HG1%"}, {"HG12", "HG1x"}, {"HG13", "HG1y"}}},
    {"LEU", {{"MD1", "HD1*"}, {"MD2", "HD2*"}, {"HB2", "HBx"}, {"HB3", "HBy"}}},
    {"LYS",
     {{"HB2", "HBx"},
      {"HB3", "HBy"},
      {"HG2", "HGx"},
      {"HG3", "HGy"},
      {"HD2", "HDx"},
      {"HD3", "HDy"},
      {"HE2", "HEx"},
      {"HE3", "HEy"}}},
    {"MET",
     {{"QB", "HB%"}, {"QG", "HG%"}, {"ME", "HE%"}, {"HB2", "HBx"}, {"HB3", "HBy"}, {"HG2", "HGx"}, {"HG3", "HGy"}}},
    {"THR", {{"MG", "HG2%"}}},
    {"VAL", {{"MG1", "HG1%"}, {"MG2", "HG2%"}}},
    {"", {{"QA", "HA*"}, {"QB", "HB*"}, {"QG", "HG*"}, {"QD", "HD*"}, {"QE", "HE*"}, {"QZ", "HZ*"}}},
};

}  // namespace

// Unlike the IUPAC conversion, names match by substring and no match stops the search. Every
// matching entry of every matching row overwrites the result, so later entries and the
// residue-independent last row decide. For example, GLY "HA2" gives "HAx", and LEU "MD1" gives
// "HD1*".
std::string convertnoestar2nef(const AtomDesc& atom) {
    const std::string name = Trimmed(atom.atomName).substr(0, 5);
    const std::string res = Trimmed(atom.resName);
    std::string result = name;
    for (const ResiduePseudoAtoms& row : kNefNames) {
        if (res.find(row.residue) == std::string::npos) continue;
        for (const PseudoAtom& a : row.atoms)
            if (name.find(a.name) != std::string::npos) result = a.iupac;
    }
    return result.substr(0, 5);
}

// When OwnResidueNefName gives a name for the residue, that name is used as it stands. Otherwise
// names beginning with M go through the NEF table, and all others go through BaseNefName and
// PseudoAtomName.
std::string NefNameOfShiftAtom(const std::string& resName, const std::string& name) {
    std::string work = OwnResidueNefName(resName, name);
    if (!work.empty()) return work;
    if (!name.empty() && name[0] == 'M') {
        AtomDesc atom;
        atom.resName = resName;
        atom.atomName = name;
        work = convertnoestar2nef(atom);
    } else {
        work = BaseNefName(name);
        PseudoAtomName(work);
    }
    // Any other methyl or pseudo-atom name still names a group.
    if (!work.empty() && (work[0] == 'M' || work[0] == 'Q')) {
        PlainPseudoAtom(work);
        // Cut to four characters, so the "*" added by PlainPseudoAtom survives only for stems of
        // at most two characters.
        work = work.substr(0, 4);
    }
    // NEF writes a group wildcard as "%", so any "*" left by the tables or the plain rule is
    // turned into "%".
    for (char& c : work)
        if (c == '*') c = '%';
    return work;
}

namespace {

// The atom columns have no tag of their own; the four patterns with a %d place give the per-atom
// author tags.
const DihedralForm kStarTorsionRows{{{"_Torsion_angle_constraint.Index_ID", DihedralField::Index},
                                     {"_Torsion_angle_constraint.ID", DihedralField::Id},
                                     {"_Torsion_angle_constraint.Combination_ID", DihedralField::Combination},
                                     {"_Torsion_angle_constraint.Torsion_angle_name", DihedralField::Angle},
                                     {"", DihedralField::Atoms},
                                     {"_Torsion_angle_constraint.Angle_lower_bound_val", DihedralField::Lower},
                                     {"_Torsion_angle_constraint.Angle_upper_bound_val", DihedralField::Upper},
                                     {"_Torsion_angle_constraint.Angle_target_val", DihedralField::Target},
                                     {"_Torsion_angle_constraint.Angle_target_val_err", DihedralField::Uncertainty},
                                     {"_Torsion_angle_constraint.Weight", DihedralField::Weight}},
                                    {"_Torsion_angle_constraint.Auth_asym_ID_%d",
                                     "_Torsion_angle_constraint.Auth_seq_ID_%d",
                                     "_Torsion_angle_constraint.Auth_comp_ID_%d",
                                     "_Torsion_angle_constraint.Auth_atom_ID_%d"}};

}  // namespace

// The list name and frame code were given by BuildNEFacorecords; the rows
// are numbered through every list.
void BuildNMRStar_aco_rec(int first) { BuildDihedralRows(first, &AcoRecord::star, false, kStarTorsionRows); }

namespace {

// An NMR-STAR tag and the NEF tag it takes its value from, each after its
// category's ".".
struct TagSource {
    const char* star;
    const char* nef;
};

// An empty NEF value is written as ".", so the column still appears in the NMR-STAR row.
void CopyColumn(const NefDesc& from, const std::string& nefTag, const std::string& starTag, NefDesc& to) {
    const std::string& value = from.valueOf(nefTag);
    to.add(starTag, value.empty() ? "." : value);
}

// The number of a restraint: its restraint_id, else (the Xplor-NIH form of
// NEF) its restraint_index.
void CopyRestraintNumber(const NefDesc& from, const char* nefCategory, const char* starCategory, NefDesc& to) {
    // For example, restraint_id "." with restraint_index "7" gives ID 7. When both are empty, the
    // ID is ".".
    std::string value = from.valueOf(Formatted("%s.restraint_id", nefCategory));
    if (value.empty() || value == ".") value = from.valueOf(Formatted("%s.restraint_index", nefCategory));
    to.add(Formatted("%s.ID", starCategory), value.empty() ? "." : value);
}

// Each tag is the category, ".", and the column name. For example, target_value in
// "_nef_distance_restraint" is copied to "_Gen_dist_constraint.Target_val".
void CopyColumns(const NefDesc& from, const char* nefCategory, const char* starCategory,
                 std::initializer_list<TagSource> columns, NefDesc& to) {
    for (const TagSource& c : columns)
        CopyColumn(from, Formatted("%s.%s", nefCategory, c.nef), Formatted("%s.%s", starCategory, c.star), to);
}

// A row's index and its restraint's number.
void CopyRowNumbers(const NefDesc& from, const char* nefCategory, const char* starCategory, NefDesc& to) {
    CopyColumns(from, nefCategory, starCategory, {{"Index_ID", "index"}}, to);
    CopyRestraintNumber(from, nefCategory, starCategory, to);
}

// Chain, residue number, residue name and atom name of atom n.
void CopyAtomColumns(const NefDesc& from, const char* nefCategory, const char* starCategory, int n, NefDesc& to) {
    // With n = 2, "_nef_..._restraint.chain_code_2" is copied to "<star category>.Auth_asym_ID_2".
    static const TagSource kAtom[] = {{"Auth_asym_ID", "chain_code"},
                                      {"Auth_seq_ID", "sequence_code"},
                                      {"Auth_comp_ID", "residue_name"},
                                      {"Auth_atom_ID", "atom_name"}};
    for (const TagSource& c : kAtom)
        CopyColumn(from, Formatted("%s.%s_%d", nefCategory, c.nef, n), Formatted("%s.%s_%d", starCategory, c.star, n),
                   to);
}

}  // namespace

// Member_logic_code "OR" marks a restraint with several alternative atom pairs, as the caller
// decides through oneOfSeveral.
NefDesc NMRStarDistanceRow(const NefDesc& nefRow, bool oneOfSeveral) {
    const char* nef = "_nef_distance_restraint";
    const char* star = "_Gen_dist_constraint";
    NefDesc row;
    CopyRowNumbers(nefRow, nef, star, row);
    CopyColumns(nefRow, nef, star, {{"Combination_ID", "restraint_combination_id"}}, row);
    row.add("_Gen_dist_constraint.Member_logic_code", oneOfSeveral ? "OR" : ".");
    for (int n = 1; n <= 2; ++n) CopyAtomColumns(nefRow, nef, star, n, row);
    CopyColumns(nefRow, nef, star,
                {{"Target_val", "target_value"},
                 {"Target_val_uncertainty", "target_value_uncertainty"},
                 {"Distance_lower_bound_val", "lower_limit"},
                 {"Distance_upper_bound_val", "upper_limit"},
                 {"Weight", "weight"}},
                row);
    // Only the distance rows carry over the kept and duplicate marks of their NEF row; the torsion
    // and RDC builders leave them at their defaults.
    row.kept = nefRow.kept;
    row.duplicate = nefRow.duplicate;
    return row;
}

// Same as the distance row, with a torsion name and four atoms, and no member logic code.
NefDesc NMRStarTorsionRow(const NefDesc& nefRow) {
    const char* nef = "_nef_dihedral_restraint";
    const char* star = "_Torsion_angle_constraint";
    NefDesc row;
    CopyRowNumbers(nefRow, nef, star, row);
    CopyColumns(nefRow, nef, star, {{"Combination_ID", "restraint_combination_id"}, {"Torsion_angle_name", "name"}},
                row);
    for (int n = 1; n <= 4; ++n) CopyAtomColumns(nefRow, nef, star, n, row);
    CopyColumns(nefRow, nef, star,
                {{"Angle_lower_bound_val", "lower_limit"},
                 {"Angle_upper_bound_val", "upper_limit"},
                 {"Angle_target_val", "target_value"},
                 {"Angle_target_val_err", "target_value_uncertainty"},
                 {"Weight", "weight"}},
                row);
    return row;
}

// Each value column is written under the first of its NMR-STAR names. The other names only matter
// when reading, in RdcValueOf.
NefDesc NMRStarRdcRow(const NefDesc& nefRow) {
    const char* nef = "_nef_rdc_restraint";
    const char* star = "_RDC_constraint";
    NefDesc row;
    CopyRowNumbers(nefRow, nef, star, row);
    CopyColumns(nefRow, nef, star, {{"Combination_ID", "restraint_combination_id"}}, row);
    for (int n = 1; n <= 2; ++n) CopyAtomColumns(nefRow, nef, star, n, row);
    for (const RdcValueColumn& c : RdcValueColumns())
        CopyColumn(nefRow, Formatted("%s.%s", nef, c.nef), Formatted("%s.%s", star, c.star[0]), row);
    return row;
}

// Each entry pairs a NEF column with up to three NMR-STAR names, filled from the front; unused
// names are null.
const std::array<RdcValueColumn, kRdcValueColumnCount>& RdcValueColumns() {
    // NMR-STAR 3.0 and 3.1 files name the value and its error RDC_val and
    // RDC_val_err, or Val and Val_err.
    static const std::array<RdcValueColumn, kRdcValueColumnCount> kColumns{{
        {"weight", {"Weight", nullptr, nullptr}},
        {"target_value", {"Target_value", "RDC_val", "Val"}},
        {"target_value_uncertainty", {"Target_value_uncertainty", "RDC_val_err", "Val_err"}},
        {"lower_linear_limit", {"RDC_lower_linear_limit", nullptr, nullptr}},
        {"lower_limit", {"RDC_lower_bound", nullptr, nullptr}},
        {"upper_limit", {"RDC_upper_bound", nullptr, nullptr}},
        {"upper_linear_limit", {"RDC_upper_linear_limit", nullptr, nullptr}},
        {"scale", {"RDC_val_scale_factor", nullptr, nullptr}},
        {"distance_dependent", {"RDC_distant_dependent", nullptr, nullptr}},
    }};
    return kColumns;
}

// Compares the part of each tag after its first "." with the NEF name and then each NMR-STAR name,
// ignoring case. The first matching tag decides. For example, "_RDC_constraint.RDC_val" gives the
// target value. Tags without "." are skipped, and no match gives "".
std::string RdcValueOf(const TagBlock& row, const RdcValueColumn& column) {
    for (int i = 0; i < row.ntags; ++i) {
        const std::string& tag = row.tag(i);
        const size_t dot = tag.find('.');
        if (dot == std::string::npos) continue;
        const char* item = tag.c_str() + dot + 1;
        if (strcasecmp(item, column.nef) == 0) return row.value(i);
        for (const char* star : column.star)
            if (star && strcasecmp(item, star) == 0) return row.value(i);
    }
    return "";
}

namespace {

// The entity of a NEF sequence row's chain, numbered as its entity
// assembly: a chain code of several characters by the chain it is held as;
// entity 1 for a code that names no chain.
std::string EntityOfSequenceRow(const NefDesc& nefRow) {
    // For example, chain code "B" gives entity "2". A code that names no numbered chain gives
    // entity "1", so the row never lacks an entity.
    const std::string entity = EntityOfChain(ChainOfCode(nefRow.valueOf("_nef_sequence.chain_code")));
    return entity.empty() ? "1" : entity;
}

}  // namespace

// Num takes the sequence code without its insertion code, and the insertion code itself is not
// written.
NefDesc NMRStarSequenceRow(const NefDesc& nefRow) {
    NefDesc row;
    row.add("_Entity_poly_seq.Entity_ID", EntityOfSequenceRow(nefRow));
    const std::string code = nefRow.valueOf("_nef_sequence.sequence_code");
    const std::string_view insertion = InsertionCodeOf(code);
    // When InsertionCodeOf returns "B", "24B" gives Num "24". An empty code gives ".".
    row.add("_Entity_poly_seq.Num", code.empty() ? "." : code.substr(0, code.size() - insertion.size()));
    CopyColumns(nefRow, "_nef_sequence", "_Entity_poly_seq", {{"Comp_index_ID", "index"}, {"Mon_ID", "residue_name"}},
                row);
    return row;
}

// Unlike Num, Auth_seq_ID copies the whole sequence code, insertion code included. The entity
// comes from the same chain rule as the sequence row.
NefDesc NMRStarCompIndexRow(const NefDesc& nefRow) {
    NefDesc row;
    CopyColumns(nefRow, "_nef_sequence", "_Entity_comp_index",
                {{"ID", "index"}, {"Auth_seq_ID", "sequence_code"}, {"Comp_ID", "residue_name"}}, row);
    row.add("_Entity_comp_index.Entity_ID", EntityOfSequenceRow(nefRow));
    return row;
}

}  // namespace quillon

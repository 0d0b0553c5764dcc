// Atom names of NMR-STAR restraint rows, and the NMR-STAR rows of dihedral
// restraints read from other formats.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "model/records.h"

namespace quillon {

// The chain letter an entity or entity-assembly ID names: a number 1 ... 26
// is A ... Z, 27 ... 52 a ... z and 53 ... 62 0 ... 9, a code (the IDs of
// uploads that name their molecules A, B, or aaa) the chain it is held as
// (ChainOfCode()); a blank for any other value.
char ChainOfEntity(std::string_view value);
// The entity-assembly number that names a chain letter so: A 1 ... Z 26,
// a 27 ... 9 62; empty for any other chain.
std::string EntityOfChain(char chain);

// The IUPAC name, with "*" wildcards, of a restraint atom named as in an
// NMR-STAR distance row (often CYANA names: QB, MG1, QQD). Reads the atom's
// residue and atom names and changes nothing.
std::string convertnoestar2iupac(const AtomDesc& atom);

// The NEF name, with "*" wildcards, of an atom named as in an NMR-STAR row:
// CYANA methyls and pseudo-atoms (MB, MG1, QE ...) become their groups and
// the geminal pairs x/y names. Reads the atom's residue and atom names.
std::string convertnoestar2nef(const AtomDesc& atom);

// The NEF form of an atom name of a chemical-shift list: HN is H, CYANA
// methyls (MB, MD1, ME ...) and pseudo-atoms (QB, QQD, QG2) and wildcard
// names (HD1*, HD#) become "%" groups. Other names stay as they are.
std::string NefNameOfShiftAtom(const std::string& resName, const std::string& name);

// Fills the NMR-STAR torsion row of every alternative of ACO[first] onwards.
void BuildNMRStar_aco_rec(int first = 1);

// NMR-STAR rows made from NEF rows, for what was read without them. Values
// are taken as the NEF row holds them; a tag the NEF row lacks gives ".".

// A distance row with the NMR-STAR 3.2 tags of the wwPDB's NEF converter;
// `oneOfSeveral` when its restraint has more rows (Member_logic_code "OR").
NefDesc NMRStarDistanceRow(const NefDesc& nefRow, bool oneOfSeveral);

// A torsion row with the tags (and their order) of BuildNMRStar_aco_rec.
NefDesc NMRStarTorsionRow(const NefDesc& nefRow);

// An RDC row: the restraint's atoms by their author columns, and every
// value column of RdcValueColumns().
NefDesc NMRStarRdcRow(const NefDesc& nefRow);

// A value column of an RDC row: its NEF item and the NMR-STAR items that
// hold it (the first is the one written; the others are read too).
struct RdcValueColumn {
    const char* nef;
    std::array<const char*, 3> star;
};
enum RdcValueColumnIndex {
    kRdcWeight,
    kRdcTarget,
    kRdcUncertainty,
    kRdcLowerLinear,
    kRdcLower,
    kRdcUpper,
    kRdcUpperLinear,
    kRdcScale,
    kRdcDistanceDependent,
    kRdcValueColumnCount
};
// The value columns in the order NEF lists them, indexed by
// RdcValueColumnIndex.
const std::array<RdcValueColumn, kRdcValueColumnCount>& RdcValueColumns();

// The value a NEF or NMR-STAR RDC row gives in the column, as the row holds
// it; "" when the row has no such column.
std::string RdcValueOf(const TagBlock& row, const RdcValueColumn& column);

// An _Entity_poly_seq row of a NEF sequence row: the entity of its chain
// code (A 1, B 2 ...), the residue number as Num (an integer: 24 of 24B)
// and its place as Comp_index_ID, as the NMR-STAR reader takes them back.
NefDesc NMRStarSequenceRow(const NefDesc& nefRow);
// The _Entity_comp_index row of a NEF sequence row: its place as ID and
// the author's code, with its insertion code (24B), as Auth_seq_ID.
NefDesc NMRStarCompIndexRow(const NefDesc& nefRow);

}  // namespace quillon

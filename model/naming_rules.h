// The naming rules of restraint atoms, with one owner below the two that
// ask them: the library checks and assignments (model/libnames) and the
// resolution of restraints on the models (model/resolve). Neither includes
// the other; both include this.
// - The atom-name library looked up by residue and name: which record names
//   an atom in which program's convention, and the IUPAC names of a residue.
// - XPLOR's wildcards and what a name written with them selects.
// - How a restraint's atom name is compared with an atom's name in a residue
//   of each kind: an amino acid of the library, a nucleotide, a residue the
//   library does not know.
// - The names of a chain's ends: XPLOR's HT1-HT3 of an N-terminal NH3+
//   group and OT1, OT2 of a carboxyl C-terminus.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/formats.h"
#include "model/records.h"

namespace quillon {

// ------------------------------------------------ the atom-name library ---

// A name as the library index compares it: letters upper-cased, its
// characters packed into one word. A name longer than a word holds (`fits`
// false) is longer than any library name and matches none.
struct PackedName {
    uint64_t word = 0;
    bool fits = true;

    bool operator==(const PackedName& o) const { return word == o.word && fits == o.fits; }
};
PackedName PackedLibraryName(std::string_view text);
// A name of a restraint or of a residue as compared: blanks around it do not count.
PackedName PackedBareName(std::string_view text);

// A set of the atom-name fields of a library record, a bit per field.
using LibraryFieldMask = uint16_t;
LibraryFieldMask MaskOfFields(const std::vector<LibraryField>& fields);
// Every atom-name field of the library.
LibraryFieldMask EveryNameField();

// The routine a format code is asked for: the library fields that a code
// compares differ between the checks and the assignments.
enum class LibUse { NoeCheck, RdcCheck, NoeAssign, RdcAssign };
// The library fields compared with a restraint atom name of a source format
// (format code), in the order they are tried, as the code's row of
// model/formats.h gives them; empty when the code compares none for that use.
const std::vector<LibraryField>& LibraryFieldsFor(int code, LibUse use);

// The first library record (up to `limit` when above 0) of the residue or
// of residue ANY whose fields of the mask name the atom, in library order,
// as a walk over the library would find it; 0 when none does. The index
// behind it is built again whenever the library is loaded or forgotten.
int FirstLibraryRecord(const PackedName& residue, const PackedName& name, LibraryFieldMask fields, int limit = 0);
// The records of a residue, and those of residue ANY, in library order.
const std::vector<int>& LibraryRecordsOf(const PackedName& residue);
const std::vector<int>& AnyResidueLibraryRecords();
// The names of a record in every nomenclature, as CopyAtomNames gives them.
const std::array<AtomName, NOM_COUNT>& LibraryNameColumns(int record);

// The IUPAC names of the atoms of a residue of the library (its ATOM
// records, each atom once, a proton's number last: HB2, HD21, H5''), in
// library order; empty for a residue the library lacks.
const std::vector<std::string>& IupacAtomsOfResidue(std::string_view resName);
// The name of a residue's atom, given by its IUPAC name, in a convention:
// that of the first library record with that IUPAC name (CYANA's HN for
// H); the IUPAC name where the library has no other.
std::string NameOfIupacAtom(std::string_view resName, std::string_view iupac, Nomenclature nom);
// The IUPAC name of the library record of a residue that names the atom or
// group `name` in any program's convention (HN, CYANA QD1, XPLOR HB1): an
// IUPAC name first, then a name of the convention of `code` (that of the
// restraints held), then any other; empty when no record names it.
std::string IupacNameOfAnyName(std::string_view resName, std::string_view name, int code);
// DISMAN numbers methylene protons 1/2 where IUPAC numbers them 2/3; the
// library's DISMAN word gives the IUPAC name after '='. The name a DISMAN
// restraint's atom is held under: `name`, or that IUPAC name.
std::string DismanNameAsHeld(const std::string& residue, const std::string& name);

// ---------------------------------------------------- XPLOR's wildcards ---

// Whether an atom name matches a name written with XPLOR's wildcards, case
// ignored: '*' any text, '%' one character, '#' a run of digits (none too),
// '+' one digit; every other character itself.
bool XplorWildcardMatch(std::string_view pattern, std::string_view name);
// Whether a name holds any of those wildcards.
bool HoldsXplorWildcard(std::string_view name);

// The names a restraint may give a model's atom, without blanks: its name
// in the model, the same with the digit its column form puts first written
// last (1HB is HB1), its XPLOR and IUPAC names where a command assigned the
// library's names, and in a residue of the library its XPLOR name there (HN
// for the amide H). Held in place: they are made for each atom a wildcard
// name is matched against.
class RestraintNamesOfAtom {
public:
    explicit RestraintNamesOfAtom(const PDBRecord& atom);
    // The names of a library atom: its XPLOR and IUPAC names.
    RestraintNamesOfAtom(const char* xplor, const char* iupac);
    template <typename Fn>
    bool any(Fn fn) const {
        for (int k = 0; k < count_; ++k)
            if (fn(std::string_view(names_[k].data(), lengths_[k]))) return true;
        return false;
    }

private:
    void add(const char* name);
    std::array<std::array<char, 6>, 6> names_{};
    std::array<int, 6> lengths_{};
    int count_ = 0;
};

// The IUPAC names of a library residue's atoms that a name with XPLOR's
// wildcards selects by XPLOR's rule, by their IUPAC or XPLOR names (a
// guanine's H2* and H2% are H2', H21 and H22).
std::vector<std::string> XplorSelectedAtoms(std::string_view resName, std::string_view name);
// The names of the atoms of the description's residue and chain in the
// model that its name, with XPLOR's wildcards, selects by XPLOR's rule: each
// atom once, in model order.
std::vector<std::string> ModelAtomsSelected(int model, const AtomDesc& d);

// ------------------------------------------- names compared with atoms ---

// Whether the model holds atoms (slot 0 is the working slot).
bool ModelHoldsAtoms(int model);
// Blank or "*" in a description means any chain.
bool ChainPasses(const FixedStr<2>& wanted, const FixedStr<2>& actual);
// Whether an atom found by the residue number a description names lies in
// that residue: of its chain (a blank or "*" for any) and insertion code.
bool InResidueNamed(const AtomDesc& d, const PDBRecord& a);

// How the names of a residue are compared with restraint names: by the
// library's rules of each convention (amino acids), as whole names
// (nucleotides, whose names no reader renumbers), or as the atoms' own
// names (residues the library does not know).
enum class ResidueNaming { Library, Nucleotide, Own };
// The naming of the model's residue that the description's number and chain
// name: the chain counts, as a complex numbers its protein and its RNA alike
// (residue 1 of chain A an amino acid, of chain B a nucleotide).
ResidueNaming ModelResidueNaming(int model, const AtomDesc& d);
// Whether the model's residue that the description's number and chain name
// is a residue of another kind than the one the description names.
bool NamesOtherResidue(int model, const AtomDesc& d);

// Column i of a stored name; a short name counts as padded with blanks.
char NameColumn(const char* name, int i);

// A converted name and how it is compared with the atoms' names.
struct NamePattern {
    char text[6] = {0, 0, 0, 0, 0, 0};
    int length = 0;              // characters compared
    bool firstFromAtom = false;  // the first character is not compared
    bool namesAtom = false;      // false: the name matches no atom
    bool wholeName = false;      // text is a bare name, compared with the atom's name without blanks
    bool stem = false;           // a whole name that ended at a wildcard: the atom's name begins with it

    bool xplorGlob = false;  // text is a name with XPLOR's wildcards, matched as XPLOR matches it

    bool matches(const char* atomName) const;
    // The same for an atom of a model, whose other names an XPLOR
    // wildcard name may match too (H% takes the amide H, XPLOR's HN).
    bool matches(const PDBRecord& atom) const;

private:
    bool matchesWholeName(const char* atomName) const;
};

// The common rule: the prefix ends at the first terminator or wildcard; the
// first column is not compared when columns 3 to 5 hold either.
NamePattern CommonNamePattern(const char* converted);
// A name of a residue that the atom library does not know (a ligand, a cap,
// a beta-amino acid) or of a nucleotide, whose names keep the form they are
// written in: it names the atom of exactly that name, or with a wildcard the
// atoms whose names begin with what comes before it, wherever the reader
// placed the name in its columns (a PDB file's H2'' from column 13, an
// mmCIF file's from 14).
NamePattern WholeNamePattern(const char* name);
// A name written with XPLOR's wildcards, which names what XPLOR would select
// by it in any kind of residue: H% the names of two characters that begin
// with H, HD1# HD1 and the names that add digits to it, C%' the primed
// carbons of a sugar, * every atom.
NamePattern XplorNamePattern(const char* name);

// The converted form of a restraint name (6 bytes). A name that begins with
// a digit is already in the models' column form and is taken as it is; any
// other goes through FromDianaToIUPAC, which also pads and upper-cases it in
// place.
void ConvertRestraintName(char* converted, char* name, const char* resName);
// The pattern of a restraint name (converted in place as
// ConvertRestraintName does) in a residue of the given naming.
NamePattern PatternOfName(char* name, const char* resName, ResidueNaming naming);
// The pattern of the name a description holds as read: a name with
// XPLOR's wildcards matches as XPLOR matches it (the names the library
// gives a group, HB# or a base's H4%, have been looked up before), any
// other as PatternOfName gives it, or in a residue the library does not
// know as the atom's own name.
NamePattern StoredNamePattern(AtomDesc& d, ResidueNaming naming);

// Whether a restraint's atom name (in any program's convention, a
// pseudo-atom or a wildcard name too) stands for the atom the library calls
// `libraryName` in a residue `resName`, by the rules that find a
// restraint's atoms in a model.
bool NameStandsFor(const char* name, const char* resName, const char* libraryName);
// The same by the library's rule alone: a group name of the library (the
// IUPAC name of a pseudo-atom's record, HB*, a base's H2*) stands for the
// atoms of its group, any other name for the atom so named.
bool LibraryNameStandsFor(const char* name, const char* resName, const char* libraryName);
// Whether the model holds an atom of that name, whole or up to a wildcard,
// in the description's residue and chain: how a residue the atom library
// does not know (a ligand, a cap) finds its atoms.
bool ResidueHoldsAtomNamed(int model, const AtomDesc& d);

// ------------------------------------------------------- a chain's ends ---
// XPLOR's names of a chain's ends, HT1-HT3 and OT1-OT2, name atoms of that
// end alone, and on any other residue no atom, as the read says; a
// C-terminal amide's NT, HT1 and HT2 are its own atoms, and NT never names
// the residue's N.

// The proton an XPLOR/CHARMM name of an N-terminal NH3+ group names: '1',
// '2' or '3' for HT1..HT3, '*' for the group (HT#, HT*, HT%); 0 for any
// other name. A description in any program's names counts: ROSETTA's and
// the old PDB's 1H-3H are the protons the library calls HT1-HT3 in XPLOR.
char TerminalProtonOf(const AtomDesc& d);
// Whether the description's residue holds the names a read gives the
// protons of an NH3+ group, whatever the file called them (H1 or 1H is read
// as H, the amide H): H2 and H3 in either column form.
bool HoldsAmmonium(int model, const AtomDesc& d);
// Whether the description's residue starts a chain of amino acids in the
// model (0: the working slot's sequence): the N-terminal residue, whose
// nitrogen carries the HT protons. A ligand or a sugar first in its chain
// does not, nor a nucleotide.
bool StartsPeptideChain(int model, const AtomDesc& d);
// Whether a description names an atom of a chain's end (XPLOR's HT1-HT3 and
// HT# of an N-terminus, OT1 and OT2 of a carboxyl C-terminus) on an amino
// acid of the model that is not that end of its chain and holds no atom of
// that name of its own (as a C-terminal amide holds HT1 and HT2): a name
// that names no atom.
bool NamesChainEndElsewhere(int model, const AtomDesc& d);
// The same for a description of a residue of the naming given, whose name
// is converted in place as its resolution converts it.
bool NamesChainEndElsewhere(int model, AtomDesc& d, ResidueNaming naming);

}  // namespace quillon

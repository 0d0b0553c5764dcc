// The chemical shifts held, written out. The NEF form prints one
// nef_chemical_shift_list frame per shift list from the NEF rows of the
// shifts; rows marked duplicate or not to be written are left out. The
// other forms write every shift, but for one rule: a form that names no
// chain (NMR-STAR 2.1, XEASY, the table, the plain list) leaves out, and
// counts, the rows of a later chain that its reader would place on an
// earlier chain holding their residue too. The forms other than NEF write
// the shifts of a NEF list under the names of the atoms its NEF names stand
// for (IupacNamesOfNef(), star/nef_rows.h), a methyl as a row per proton, in
// IUPAC names or the form's program's (CYANA's in XEASY lists,
// NameOfIupacAtom() of model/naming_rules.h); the NMR-STAR rows keep the NEF
// name in Auth_atom_ID, by which both NMR-STAR shift readers name the rows
// of such a twin of a NEF list as the NEF list did (KeepNefNamesOfTwin(),
// restraints/nef_shift_rows.h), and the NMR-STAR 3 forms name the chain of
// each row by its entity assembly. Every form says the shifts the reads
// held aside and it does not write.
#pragma once
#include <cstdio>

namespace quillon {

// The forms of a shift list: NEF frames; an XEASY .prot list; a
// comma-separated table; a plain list (read back as an ASDP list); an
// NMR-STAR 3 file of fixed columns, or with the columns the shifts were
// read with; an NMR-STAR 2.1 file; the NMR-STAR 3 shift frame alone (inside
// a text that has its data block and entity frame). The words that pick
// them are rows of core/formats.
enum class ShiftForm { Nef, Xeasy, Table, List, NmrStarFixed, NmrStar, NmrStar21, NmrStarFrame };

// Before a shift list is opened for writing: false, after a line saying
// so, when no shift is held.
bool ShiftsHeldToWrite();

// Writes the shift list in the form. The NMR-STAR forms change no record:
// entity and list numbers 1 and the numbers of unnumbered shifts are made
// in the output.
void write_shifts(std::FILE* out, ShiftForm form);

}  // namespace quillon

// Writing the results of the well-defined-core analysis back into the
// program's models: coordinates, the domain number of every atom (in its
// occupancy), the B factors and the atom lines; and the domain tables that
// the selections and the expanded core read afterwards (FirsD, LastD, ChD,
// Ndomains, Multidomain).
#pragma once
#include <cstddef>

#include "Kernwell/pdb.h"

namespace quillon {

// Empties the domain tables, Ndomains and Multidomain, before a run writes
// its models back.
void ClearDomainTables();

// Writes p into the model it was built from (Pdb::slot). A model other than
// `first` (the first model its ensemble writes back, already written) then
// takes the domain numbers and B factors of the same atoms (by key) there,
// so that every model of a run carries the same; an atom without a
// counterpart keeps its own. The domain tables follow the atoms of the model.
void BackToQuillon(const Pdb& p, const Pdb& first);

}  // namespace quillon

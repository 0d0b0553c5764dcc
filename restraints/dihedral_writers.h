// Writers of the dihedral-angle restraints held in ACO, in the forms of the
// structure-calculation programs. Each writes to an open stream, flushes it
// and leaves it open; the records are never changed by a write.
#pragma once
#include <cstdio>

namespace quillon {

// The dihedral writer's own numbering of the formats (the write driver maps
// the words of "write aco FORMAT FILE" to these).
enum AcoFormatCode : int {
    ACO_CONGEN = 1,
    ACO_DISMAN = 2,
    ACO_CYANA = 3,  // also DYANA and DIANA
    ACO_IMPACT = 4,
    ACO_XPLOR_5 = 5,  // the same form as 6
    ACO_XPLOR = 6,    // also CNS
    ACO_CHARMM = 7,
    ACO_ECEPP = 8,  // appended by the ECEPP distance writer
    ACO_ROSETTA = 9,
    ACO_DISCOVER = 10,
    ACO_NEF = 2016,
    ACO_STAR = 2019,
    ACO_AMBER = 2020,
    ACO_GROMACS = 2023,
};

// False, after a warning, when the form of the code cannot be written now:
// the AMBER and GROMACS forms number the atoms by their place in model 1
// and need a model. The write driver asks before it opens (and so empties)
// the output file.
bool AcoWriterReady(int code);

// Writes every dihedral restraint, from the first record to the end of the
// list or to the first whose number exceeds acocount, in the form of the
// code. Restraints whose values the form prints are unset (+-999.9,
// 9999.1) are left out, and so are those of the AMBER and GROMACS forms
// whose atoms are not all found in model 1; one warning line gives each
// number. A code outside the table prints an error on standard error and
// writes nothing.
void write_aco(std::FILE* out, int code);

// The AMBER &rst namelists of the restraints (code 2020 of write_aco).
void write_aco_amber(std::FILE* out);

}  // namespace quillon

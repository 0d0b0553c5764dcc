// Writers of the residual dipolar couplings held in RDC, in the forms of the
// structure-calculation programs: XPLOR/CNS SANI statements, CYANA and
// PALES tables, GROMACS orientation restraints, ROSETTA 3 and ROSETTA 2 RDC
// files and AMBER &align input. Each writes the active RDCs of one medium
// (0: every medium) to an open stream, flushes it and leaves it open; no
// writer changes a record. The NEF form is star/nef_writer.h's.
#pragma once
#include <cstdio>

namespace quillon {

// The side file of the AMBER form: angle restraints that keep the coupled
// bonds in ideal geometry. It is written in the current directory.
extern const char* const kRdcAngleFile;

void write_rdc_xplor(std::FILE* out, int medium);
void write_rdc_cyana(std::FILE* out, int medium);
void write_rdc_pales(std::FILE* out, int medium);
// Every medium, whatever `medium` asks: GROMACS numbers the experiments.
void write_rdc_gromacs(std::FILE* out, int medium);
void write_rdc_rosetta(std::FILE* out, int medium);
void write_rdc_rosetta2(std::FILE* out, int medium);
// Also writes kRdcAngleFile; when that cannot be written it says so and
// marks the command failed, and the main file is written all the same.
void write_rdc_amber(std::FILE* out, int medium);

}  // namespace quillon

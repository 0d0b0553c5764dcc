// The spectra and peaks read from NEF files, written out: as
// nef_nmr_spectrum frames of a NEF text, and as plain peak tables (the
// dimensions of a spectrum, then one line per peak). The writers change no
// record.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "star/star_output.h"

namespace quillon {

// The numbers of the spectra a selection picks: "*" or "" every spectrum; a
// number that spectrum, whatever its number of digits; any other text the
// spectra whose frame name contains it.
std::vector<int> SelectedSpectra(const std::string& selection);

// The selected spectra as NEF frames: the header, the dimension and
// transfer loops and the peak loop, every row of every peak. Each frame and
// its peaks go into `targets` when given.
void write_spectra(std::FILE* out, const std::string& selection, LinkTargets* targets = nullptr);

// Before a peak table is written: says when no spectrum is held, else lists
// the spectra held on the terminal; true when the selection picks one.
bool PeakTablesReady(const std::string& selection);

// The peak table of each selected spectrum.
void write_peaklist(std::FILE* out, const std::string& selection);

}  // namespace quillon

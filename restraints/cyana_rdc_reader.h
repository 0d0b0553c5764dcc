// Reader of the RDC tables of CYANA and PALES: two atoms, the coupling, its
// error and weight, and a tenth column that CYANA fills with the medium
// number and PALES with the maximum coupling.
#pragma once
#include <cstdio>

namespace quillon {

// Reads the stream into RDC after the couplings held. A file starts a new
// medium after those held; with format code 302 (CYANA) a coupling lies in
// that medium plus its tenth column less one, with 306 (PALES) in that
// medium, the tenth column being its maximum coupling. Media stop at 39.
// Returns sanicount, or 0 when no RDC is held.
int read_rdc_cyana(std::FILE* in, int code);

}  // namespace quillon

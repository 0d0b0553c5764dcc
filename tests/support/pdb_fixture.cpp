/*
 * Provides helpers for PDB reader tests. AtomLine formats one fixed-column ATOM or HETATM line.
 * LoadPdbKeywordsForTests fills the keyword table from the shipped library. StdinFrom points
 * descriptor 0 at an unlinked temporary file holding the answers, and its destructor puts the
 * saved descriptor back.
 */
#include "support/pdb_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "core/fileio.h"
#include "model/library.h"

namespace quillon_test {

std::string AtomLine(int serial, const char* name, const char* res, char chain, int resNum, double x, double y,
                     double z, const char* tail, const char* record, char altLoc) {
    char buf[160];
    // Name and residue are cut to 4 and 3 characters, and coordinates are printed with 8.3 width,
    // so 1.2 becomes "   1.200".
    std::snprintf(buf, sizeof buf, "%-6s%5d %-4.4s%c%-3.3s %c%4d    %8.3f%8.3f%8.3f%6.2f%6.2f      %s", record, serial,
                  name, altLoc, res, chain, resNum, x, y, z, 1.0, 0.0, tail);
    return std::string(buf) + "\n";
}

void LoadPdbKeywordsForTests() {
    std::FILE* f = std::fopen(QUILLON_LIB_DIR "/PDBKeywords", "r");
    // If the library is missing, the keyword table is left as it was.
    if (!f) return;
    std::fflush(stdout);
    quillon::PDBrecords = quillon::GetPDBkeywords(f);
    std::fclose(f);
}

StdinFrom::StdinFrom(const std::string& answers) {
    char path[] = "/tmp/quillon-stdin-XXXXXX";
    int fd = ::mkstemp(path);
    // On any failure `saved_` stays -1, standard input is untouched and the destructor does
    // nothing.
    if (fd < 0) return;
    if (::write(fd, answers.data(), answers.size()) != static_cast<ssize_t>(answers.size())) {
        ::close(fd);
        return;
    }
    ::lseek(fd, 0, SEEK_SET);
    ::unlink(path);
    std::fflush(stdin);
    saved_ = ::dup(0);
    ::dup2(fd, 0);
    ::close(fd);
    // Unbuffered, so that no answer is left over for the next test.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::clearerr(stdin);
}

StdinFrom::~StdinFrom() {
    // The guard keeps a failed constructor from having descriptor 0 overwritten by -1.
    if (saved_ < 0) return;
    ::dup2(saved_, 0);
    ::close(saved_);
    std::clearerr(stdin);
}

}  // namespace quillon_test

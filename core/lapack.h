// The LAPACK routines the program calls, in the Fortran calling convention:
// every argument by address, the length of each character argument after
// the others. Where the build can (a shared LAPACK whose name it knows, and
// dlopen), the library is loaded at the first call instead of at start, so
// that a script that diagonalises nothing neither maps it nor binds its
// symbols: LAPACK, BLAS and the Fortran run-time are a third of what a
// bare start of the program used to load. The routines of the fits come
// from LAPACK's static archive where the build finds one (see
// CMakeLists.txt), so that the first fit after a read loads nothing.
// Where the library cannot be loaded (absent, or a file that is no
// library), the call that needed it throws NotLoaded, which names the
// library and the loader's reason: the command that called it ends there
// (`runGuarded()` in interpreter/menu.cpp) and the session goes on; the
// next call tries to load it again.
#pragma once
#include <cstddef>
#include <stdexcept>

namespace quillon::lapack {

class NotLoaded : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void dsytrd(const char* uplo, const int* n, double* a, const int* lda, double* d, double* e, double* tau, double* work,
            const int* lwork, int* info, size_t uploLength);
void dorgtr(const char* uplo, const int* n, double* a, const int* lda, const double* tau, double* work,
            const int* lwork, int* info, size_t uploLength);
void dsteqr(const char* compz, const int* n, double* d, double* e, double* z, const int* ldz, double* work, int* info,
            size_t compzLength);
void dgesvd(const char* jobu, const char* jobvt, const int* m, const int* n, double* a, const int* lda, double* s,
            double* u, const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* info,
            size_t jobuLength, size_t jobvtLength);

}  // namespace quillon::lapack

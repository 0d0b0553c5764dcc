#include "core/lapack.h"

#if defined(QUILLON_LAPACK_SONAMES)
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

using Dsytrd = void(const char*, const int*, double*, const int*, double*, double*, double*, double*, const int*, int*,
                    size_t);
using Dorgtr = void(const char*, const int*, double*, const int*, const double*, double*, const int*, int*, size_t);
using Dsteqr = void(const char*, const int*, double*, double*, double*, const int*, double*, int*, size_t);
using Dgesvd = void(const char*, const char*, const int*, const int*, double*, const int*, double*, double*, const int*,
                    double*, const int*, double*, const int*, int*, size_t, size_t);

#if !defined(QUILLON_LAPACK_SONAMES)
extern "C" {
Dsytrd dsytrd_;
Dorgtr dorgtr_;
Dsteqr dsteqr_;
Dgesvd dgesvd_;
}
#endif

namespace quillon::lapack {

namespace {

struct Routines {
    Dsytrd* dsytrd;
    Dorgtr* dorgtr;
    Dsteqr* dsteqr;
    Dgesvd* dgesvd;
};

#if defined(QUILLON_LAPACK_SONAMES)

[[noreturn]] void cannotLoad(const char* what, const char* why) {
    std::fflush(stdout);
    std::fprintf(stderr, "quillon: LAPACK could not be loaded (%s): %s\n", what, why ? why : "");
    std::exit(127);
}

// The libraries, BLAS after LAPACK as the linker takes them, are opened in
// the reverse order with their symbols global, so that a LAPACK that does
// not name its BLAS finds it; a routine is looked for in each.
void* routine(void* const* handles, size_t count, const char* name) {
    for (size_t i = 0; i < count; ++i)
        if (void* found = dlsym(handles[i], name)) return found;
    cannotLoad(name, dlerror());
}

Routines load() {
    static const char* const kLibraries[] = {QUILLON_LAPACK_SONAMES};
    constexpr size_t kCount = sizeof kLibraries / sizeof kLibraries[0];
    void* handles[kCount];
    for (size_t i = kCount; i-- > 0;) {
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_GLOBAL);
        if (!handles[i]) cannotLoad(kLibraries[i], dlerror());
    }
    return {reinterpret_cast<Dsytrd*>(routine(handles, kCount, "dsytrd_")),
            reinterpret_cast<Dorgtr*>(routine(handles, kCount, "dorgtr_")),
            reinterpret_cast<Dsteqr*>(routine(handles, kCount, "dsteqr_")),
            reinterpret_cast<Dgesvd*>(routine(handles, kCount, "dgesvd_"))};
}

const Routines& routines() {
    static const Routines bound = load();
    return bound;
}

#else

const Routines& routines() {
    static const Routines linked = {dsytrd_, dorgtr_, dsteqr_, dgesvd_};
    return linked;
}

#endif

}  // namespace

void dsytrd(const char* uplo, const int* n, double* a, const int* lda, double* d, double* e, double* tau, double* work,
            const int* lwork, int* info, size_t uploLength) {
    routines().dsytrd(uplo, n, a, lda, d, e, tau, work, lwork, info, uploLength);
}

void dorgtr(const char* uplo, const int* n, double* a, const int* lda, const double* tau, double* work,
            const int* lwork, int* info, size_t uploLength) {
    routines().dorgtr(uplo, n, a, lda, tau, work, lwork, info, uploLength);
}

void dsteqr(const char* compz, const int* n, double* d, double* e, double* z, const int* ldz, double* work, int* info,
            size_t compzLength) {
    routines().dsteqr(compz, n, d, e, z, ldz, work, info, compzLength);
}

void dgesvd(const char* jobu, const char* jobvt, const int* m, const int* n, double* a, const int* lda, double* s,
            double* u, const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* info,
            size_t jobuLength, size_t jobvtLength) {
    routines().dgesvd(jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, info, jobuLength, jobvtLength);
}

}  // namespace quillon::lapack

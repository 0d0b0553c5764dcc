#include "core/lapack.h"

#include <cstdio>

#if defined(QUILLON_LAPACK_SONAMES)
#include <dlfcn.h>

#include <string>
#endif

using Dsytrd = void(const char*, const int*, double*, const int*, double*, double*, double*, double*, const int*, int*,
                    size_t);
using Dorgtr = void(const char*, const int*, double*, const int*, const double*, double*, const int*, int*, size_t);
using Dsteqr = void(const char*, const int*, double*, double*, double*, const int*, double*, int*, size_t);
using Dgesvd = void(const char*, const char*, const int*, const int*, double*, const int*, double*, double*, const int*,
                    double*, const int*, double*, const int*, int*, size_t, size_t);

#if defined(QUILLON_LAPACK_EIGEN_LINKED) || !defined(QUILLON_LAPACK_SONAMES)
extern "C" {
Dsytrd dsytrd_;
Dorgtr dorgtr_;
Dsteqr dsteqr_;
}
#endif
#if !defined(QUILLON_LAPACK_SONAMES)
extern "C" Dgesvd dgesvd_;
#endif

#if defined(QUILLON_LAPACK_EIGEN_LINKED)
// The routines linked from LAPACK's static archive report an illegal
// argument here instead of through the archive's own XERBLA, which would
// bring the Fortran run-time with it and stop the program; the routine
// then returns with INFO negative, which its caller reports.
extern "C" void xerbla_(const char* routine, const int* argument, size_t routineLength) {
    std::fprintf(stderr, "LAPACK: argument %d of %.*s has an illegal value\n", *argument,
                 static_cast<int>(routineLength), routine);
}
#endif

namespace quillon::lapack {

namespace {

struct EigenRoutines {
    Dsytrd* dsytrd;
    Dorgtr* dorgtr;
    Dsteqr* dsteqr;
};

#if defined(QUILLON_LAPACK_SONAMES)

struct Loaded {
    EigenRoutines eigen;
    Dgesvd* dgesvd;
};

[[noreturn]] void cannotLoad(const char* what, const char* why) {
    throw NotLoaded(std::string("LAPACK could not be loaded (") + what + "): " + (why ? why : ""));
}

// The libraries, BLAS after LAPACK as the linker takes them, are opened in
// the reverse order with their symbols global, so that a LAPACK that does
// not name its BLAS finds it; a routine is looked for in each.
void* routine(void* const* handles, size_t count, const char* name) {
    for (size_t i = 0; i < count; ++i)
        if (void* found = dlsym(handles[i], name)) return found;
    cannotLoad(name, dlerror());
}

Loaded load() {
    static const char* const kLibraries[] = {QUILLON_LAPACK_SONAMES};
    constexpr size_t kCount = sizeof kLibraries / sizeof kLibraries[0];
    void* handles[kCount];
    for (size_t i = kCount; i-- > 0;) {
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_GLOBAL);
        if (!handles[i]) cannotLoad(kLibraries[i], dlerror());
    }
    return {{reinterpret_cast<Dsytrd*>(routine(handles, kCount, "dsytrd_")),
             reinterpret_cast<Dorgtr*>(routine(handles, kCount, "dorgtr_")),
             reinterpret_cast<Dsteqr*>(routine(handles, kCount, "dsteqr_"))},
            reinterpret_cast<Dgesvd*>(routine(handles, kCount, "dgesvd_"))};
}

const Loaded& loaded() {
    static const Loaded bound = load();
    return bound;
}

Dgesvd* svdRoutine() { return loaded().dgesvd; }

#else

Dgesvd* svdRoutine() { return dgesvd_; }

#endif

// The routines of every fit, radius of gyration and order tensor: linked
// from the static archive where the build found one, so that the first fit
// after a read loads no library.
const EigenRoutines& eigenRoutines() {
#if defined(QUILLON_LAPACK_EIGEN_LINKED) || !defined(QUILLON_LAPACK_SONAMES)
    static const EigenRoutines linked = {dsytrd_, dorgtr_, dsteqr_};
    return linked;
#else
    return loaded().eigen;
#endif
}

}  // namespace

void dsytrd(const char* uplo, const int* n, double* a, const int* lda, double* d, double* e, double* tau, double* work,
            const int* lwork, int* info, size_t uploLength) {
    eigenRoutines().dsytrd(uplo, n, a, lda, d, e, tau, work, lwork, info, uploLength);
}

void dorgtr(const char* uplo, const int* n, double* a, const int* lda, const double* tau, double* work,
            const int* lwork, int* info, size_t uploLength) {
    eigenRoutines().dorgtr(uplo, n, a, lda, tau, work, lwork, info, uploLength);
}

void dsteqr(const char* compz, const int* n, double* d, double* e, double* z, const int* ldz, double* work, int* info,
            size_t compzLength) {
    eigenRoutines().dsteqr(compz, n, d, e, z, ldz, work, info, compzLength);
}

void dgesvd(const char* jobu, const char* jobvt, const int* m, const int* n, double* a, const int* lda, double* s,
            double* u, const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* info,
            size_t jobuLength, size_t jobvtLength) {
    svdRoutine()(jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, info, jobuLength, jobvtLength);
}

}  // namespace quillon::lapack

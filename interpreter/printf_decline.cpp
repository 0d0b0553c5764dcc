// Linked into the program beside main (and into the benchmarks, which time
// its reports as it runs them), never into the libraries.
#include <cstdio>  // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <printf.h>

// The Fortran runtime LAPACK brings in loads libquadmath, whose constructor
// registers a printf type for __float128. Once any type is registered, glibc
// formats every printf of the process on its slow path (a third dearer per
// call, the better part of the dearest reports). The program prints no
// __float128, so the registration is declined and libquadmath gives up its
// other printf hooks with it. The link exports this definition, so that
// libquadmath's call binds to it rather than to glibc's.
extern "C" int register_printf_type(printf_va_arg_function*) { return -1; }
#endif

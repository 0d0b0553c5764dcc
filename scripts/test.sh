#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a release build (the system's
# C++ compiler, GCC on Debian) and once in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer compiled with clang, so that a construct only
# one of the two compilers takes fails here. Each phase and
# the builds' progress are said on standard error; standard output holds the
# tests' results.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/build_steps.sh"
jobs="$(build_jobs)"

phase() { say "== $* =="; }

# Runs the tests of a build; after CTest's summary, names each skipped test
# with its reason. The status is CTest's.
run_tests() {
  local build="$1" status=0
  (cd "$build" && ctest --output-on-failure -j "$jobs" --output-junit "$build/Testing/results.xml") || status=$?
  python3 "$here/scripts/skipped_tests.py" "$build/Testing/results.xml" || true
  return "$status"
}

phase "release build: $here/build"
"$here/scripts/setup.sh" "$here/build"
phase "release tests"
run_tests "$here/build"

phase "sanitizer build (clang): $here/build-sanitize"
"$here/scripts/setup.sh" "$here/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_SANITIZE=ON \
  -DCMAKE_CXX_COMPILER=clang++
phase "sanitizer tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_tests "$here/build-sanitize"
phase "done"

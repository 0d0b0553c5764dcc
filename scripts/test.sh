#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a release build and once in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer. Each phase and
# the builds' progress are said on standard error; standard output holds the
# tests' results.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/build_steps.sh"
jobs="$(build_jobs)"

phase() { say "== $* =="; }

phase "release build: $here/build"
"$here/scripts/setup.sh" "$here/build"
phase "release tests"
(cd "$here/build" && ctest --output-on-failure -j "$jobs")

phase "sanitizer build: $here/build-sanitize"
"$here/scripts/setup.sh" "$here/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_SANITIZE=ON
phase "sanitizer tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$here/build-sanitize" && ctest --output-on-failure -j "$jobs")
phase "done"

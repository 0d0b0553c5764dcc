#!/usr/bin/env bash
# Fuzzes every reader: builds the fuzz targets of fuzz/ with clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, runs each for
# SECONDS (600 by default) from the real files of tests/data and the shared
# data folder, then reports the inputs run and the line coverage of each
# reader. Ends non-zero on any finding (a crash, a sanitizer report, an exit,
# an input that runs over 10 s); the input is left in build-fuzz/findings/.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
jobs="${JOBS:-3}"
build="$here/build-fuzz"
coverage="$here/build-fuzz-coverage"
shared="$here/../shared/data"
[ -d "$shared" ] || shared="$here/../../shared/data"

if ! command -v clang++ >/dev/null 2>&1 || ! command -v llvm-cov >/dev/null 2>&1; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang llvm >/dev/null
fi
"$here/scripts/setup.sh" "$here/build" >/dev/null   # the packages the program builds with

# Each target of fuzz/targets.txt: the suffixes of its seed files, and the
# source files of its reader whose line coverage is reported.
targets=()
declare -A suffixes sources
while read -r target suffix_list source_list; do
  [[ -z "$target" || "$target" == \#* ]] && continue
  targets+=("$target")
  suffixes[$target]="${suffix_list//,/ }"
  sources[$target]="${source_list//,/|}"
done <"$here/fuzz/targets.txt"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_FUZZ=ON -DQUILLON_TESTS=OFF \
      -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}" >/dev/null

# The seeds of a target: the files of tests/data and of the shared data
# folder whose names end in one of the suffixes, and its regression inputs.
seed() {
  local target="$1" dir="$build/seeds/$1"
  shift
  rm -rf "$dir" && mkdir -p "$dir"
  local folders=("$here/tests/data")
  [ -d "$shared" ] && folders+=("$shared")
  for suffix in "$@"; do
    find "${folders[@]}" -type f -name "*.$suffix" -exec cp --backup=numbered -t "$dir" {} +
  done
  cp "$here/fuzz/regressions/$target"/* "$dir"
  echo "$dir"
}

status=0
declare -A runs
for target in "${targets[@]}"; do
  # shellcheck disable=SC2086  # the suffixes are words
  seeds="$(seed "$target" ${suffixes[$target]})"
  corpus="$build/corpus/$target" findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  log="$build/$target.log"
  echo "fuzzing the $target reader for $seconds s ($(ls "$seeds" | wc -l) seed files)"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
       "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=262144 \
       -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds" >"$log" 2>&1; then
    echo "  FINDING: see $log and $findings/"
    status=1
  fi
  runs[$target]="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)"
  echo "  inputs run: ${runs[$target]}, corpus: $(ls "$corpus" | wc -l) files"
done

# Line coverage: the corpus replayed by the targets built for coverage.
cmake -S "$here" -B "$coverage" -DCMAKE_BUILD_TYPE=Debug -DQUILLON_TESTS=ON -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build "$coverage" -j "$jobs" --target "${targets[@]/#/fuzz_replay_}" >/dev/null
for target in "${targets[@]}"; do
  profiles="$coverage/profiles/$target"
  rm -rf "$profiles" && mkdir -p "$profiles"
  find "$build/corpus/$target" "$build/seeds/$target" -type f -print0 |
    LLVM_PROFILE_FILE="$profiles/%p.profraw" xargs -0 -n 200 "$coverage/fuzz/fuzz_replay_$target" 2>/dev/null || true
  llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/merged.profdata"
  echo "line coverage of the $target reader:"
  llvm-cov report "$coverage/fuzz/fuzz_replay_$target" -instr-profile="$profiles/merged.profdata" |
    awk -v files="/(${sources[$target]}) " 'NR==1 || $0 ~ files {print "  " $0}'
done
exit "$status"

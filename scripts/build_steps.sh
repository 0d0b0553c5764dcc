# The steps of setting up and building Quillon, shared by setup.sh, run.sh
# and test.sh (sourced, not run). Each step says what it does on standard
# error, so that standard output stays the program's and the tests'.

quillon_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What building and testing needs, as Debian packages.
quillon_packages=(g++ clang lld cmake make liblapack-dev libblas-dev libreadline-dev libncurses-dev libgtest-dev
                  gnuplot-nox clang-format python3 python3-numpy python3-gemmi python3-mdanalysis python3-networkx dssp
                  ghostscript valgrind)
# What a build of the benchmarks (-DQUILLON_BENCH=ON) needs besides: the
# headers of the C++ peer (and the PEGTL headers its CIF parser needs) and
# the library of a Python one.
quillon_bench_packages=(gemmi-dev tao-pegtl-dev python3-mdtraj)

# The packages a build configured with these CMake arguments needs.
packages_for() {
  local arg packages=("${quillon_packages[@]}")
  for arg in "$@"; do
    [ "$arg" = -DQUILLON_BENCH=ON ] && packages+=("${quillon_bench_packages[@]}")
  done
  echo "${packages[@]}"
}

say() { echo "$*" >&2; }

# Installs the packages a build configured with the given CMake arguments
# needs that are missing (Debian, as root); one query for all of them.
# Elsewhere (no dpkg) the packages are the user's to provide.
install_missing_packages() {
  command -v dpkg-query >/dev/null 2>&1 || return 0
  local installed missing=() p wanted
  read -r -a wanted <<<"$(packages_for "$@")"
  # dpkg-query fails when a package is unknown to it (never installed): that
  # is the case this step is for, so its status is not the step's.
  installed="$( (dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null || true) |
               awk '$NF == "installed" {print $1}')"
  for p in "${wanted[@]}"; do
    grep -qx "$p" <<<"$installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing packages: ${missing[*]} ..."
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Configures the build folder: always when CMake arguments are given, else
# only a folder not configured yet (a build configures itself again when a
# CMakeLists.txt changes).
configure_build() {
  local build="$1"
  shift
  if [ $# -gt 0 ] || [ ! -f "$build/CMakeCache.txt" ]; then
    say "configuring $build ..."
    cmake -S "$quillon_root" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  fi
}

# The object files of a configured folder not built yet: of the program's
# libraries and the program for the target quillon, else of every target.
objects_to_compile() {
  local build="$1" target="$2" rules
  if [ "$target" = quillon ]; then
    rules=("$build"/CMakeFiles/quillon*.dir/build.make)
  else
    mapfile -t rules < <(find "$build" -path '*/CMakeFiles/*.dir/build.make')
  fi
  local rule object
  for rule in "${rules[@]}"; do
    [ -f "$rule" ] || continue
    # Objects are named relative to the build folder.
    for object in $(grep -o '^[^ :#]*\.o:' "$rule" | sort -u); do
      [ -e "$build/${object%:}" ] || echo "$object"
    done
  done | wc -l
}

# Builds a target of a configured folder, saying how far it got: one line
# per tenth of the sources to compile (one updated line on a terminal).
# Compiler messages pass through on standard error.
build_target() {
  local build="$1" target="$2" what="$3" status=0
  cmake --build "$build" --target "$target" -j "$(build_jobs)" |
    build_progress "$what" "$(objects_to_compile "$build" "$target")" || status=$?
  return "$status"
}

build_jobs() { echo "${JOBS:-$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)}"; }

# Reads the build's lines and says "building WHAT (n/TOTAL) ..."; a total
# of 0 (objects that are there already but out of date) grows with n.
build_progress() {
  local what="$1" total="$2" n=0 shown=-1 line
  if [ "$total" -gt 0 ]; then say "building $what ($total sources to compile) ..."; else say "building $what ..."; fi
  while IFS= read -r line; do
    case "$line" in
      *"Building C"*) n=$((n + 1)) ;;
      *) continue ;;
    esac
    [ "$n" -le "$total" ] || total="$n"
    if [ -t 2 ]; then
      printf '\rbuilding %s (%d/%d) ...' "$what" "$n" "$total" >&2
    elif [ $((n * 10 / total)) -ne "$shown" ]; then
      shown=$((n * 10 / total))
      say "building $what ($n/$total) ..."
    fi
  done
  if [ -t 2 ] && [ "$n" -gt 0 ]; then printf '\n' >&2; fi
  return 0
}

#!/usr/bin/env bash
# Starts Quillon; arguments (such as -s) pass through. The first start
# installs what is missing and builds the program, saying each step on
# standard error; later starts of a built, unchanged tree go straight to the
# program. Standard output is the program's alone.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
stamp="$build/.run-stamp"

# The program is up to date when it was built after every change to its
# sources, to the build files and to the installed packages.
up_to_date() {
  [ -x "$build/quillon" ] && [ -f "$stamp" ] || return 1
  local newer
  newer="$(find "$here/CMakeLists.txt" "$here/cmake" "$here/core" "$here/model" "$here/restraints" "$here/structure" \
                "$here/coords" "$here/analysis" "$here/star" "$here/Kernwell" "$here/interpreter" \
                /var/lib/dpkg/status -newer "$stamp" -print -quit 2>/dev/null || true)"
  [ -z "$newer" ]
}

if ! up_to_date; then
  . "$here/scripts/build_steps.sh"
  install_missing_packages
  configure_build "$build"
  build_target "$build" quillon quillon
  touch "$stamp"
fi
export OrvelPATH="${OrvelPATH:-$here/lib}"
exec "$build/quillon" "$@"

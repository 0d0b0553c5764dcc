#!/usr/bin/env bash
# Sets up, builds and starts Quillon. Arguments (such as -s) pass through.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build"
export OrvelPATH="${OrvelPATH:-$here/lib}"
exec "$here/build/quillon" "$@"

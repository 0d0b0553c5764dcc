#!/usr/bin/env bash
# Formats the C++ sources with the tree's .clang-format.
#
#   scripts/format.sh [COMMIT]          format the files changed since COMMIT (default: every file)
#   scripts/format.sh --check [COMMIT]  list the files that differ from the format; exit 1 if any
#
# Formatting never blocks a build: the test command does not run this; CI
# (.ci/run) runs the check and fails when it lists a file.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

check=false
if [ "${1:-}" = "--check" ]; then
  check=true
  shift
fi
if [ $# -gt 1 ] || [[ "${1:-}" == -* ]]; then
  sed -n 's/^#   //p' "$0" >&2
  exit 2
fi
since="${1:-}"
if [ -n "$since" ] && ! git rev-parse --verify --quiet "$since^{commit}" >/dev/null; then
  echo "format.sh: no commit '$since'" >&2
  exit 2
fi

if ! command -v clang-format >/dev/null 2>&1; then
  echo "Installing clang-format"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang-format >/dev/null
fi

# The C++ files of the tree, or those changed since the commit (new files
# too). A branch is compared from where it left the commit, so that what
# others changed there since is not taken for one's own.
cpp_files() {
  if [ -z "$since" ]; then
    git ls-files -- '*.cpp' '*.h'
  else
    { git diff --name-only --diff-filter=d "$(git merge-base "$since" HEAD)" -- '*.cpp' '*.h'
      git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u
  fi
}

files=()
while IFS= read -r f; do files+=("$f"); done < <(cpp_files)
[ ${#files[@]} -gt 0 ] || exit 0

# The files are shared out among parallel clang-format runs, a batch to
# each: a run starts in a tenth of a second or so, about what it takes to
# format a file, so each checks many.
jobs="${JOBS:-$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)}"
each_file() { printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 16 "$@"; }

if ! $check; then
  # A second pass settles the lines around trailing comments that the first
  # one wrapped, so that what is applied once passes the check.
  each_file clang-format -i --style=file
  each_file clang-format -i --style=file
  exit 0
fi
echo "format check: ${#files[@]} C++ files against .clang-format, $jobs clang-format runs at once ..." >&2
# A file that differs gets one message (the first change it needs) on the
# runs' standard error, which starts with its name.
if ! said="$(each_file clang-format --style=file --dry-run --ferror-limit=1 2>&1)"; then
  echo "$said" >&2
  echo "format check: clang-format failed" >&2
  exit 2
fi
differ="$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: [a-z]*: code should be clang-formatted.*/\1/p' <<<"$said" | sort -u)"
if [ -z "$differ" ]; then
  echo "format check: every file as .clang-format has it" >&2
  exit 0
fi
echo "format check: $(wc -l <<<"$differ") of ${#files[@]} files differ" >&2
echo "$differ"
exit 1

#!/usr/bin/env bash
# Installs what building and testing Quillon needs (Debian, as root) and
# builds the program and its tests, saying each step on standard error.
# Usage: scripts/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail
. "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/build_steps.sh"
build="${1:-$quillon_root/build}"
shift || true

install_missing_packages "$@"
configure_build "$build" "$@"
build_target "$build" all "quillon and its tests"

#!/usr/bin/env bash
# Fails when a C++ source of the repository differs from what clang-format makes of it.
# Usage: scripts/check-format.sh   (to format a file in place: clang-format -i FILE)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/common.sh"
cd "$root"

vantrix_ensure_packages
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"
echo "format: ${#sources[@]} files as clang-format writes them"

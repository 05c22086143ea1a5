#!/usr/bin/env bash
# Lays out every C++ source file by .clang-format (needs clang-format 14 or later).
# Usage: scripts/format.sh [--check]   (--check: list the files that differ, change nothing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
  status=0
  for f in "${files[@]}"; do
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then echo "$f"; status=1; fi
  done
  exit $status
fi
clang-format --style=file -i "${files[@]}"

#!/usr/bin/env bash
# Builds the project and runs every test: the Release build, then the sanitizer build.
# Usage: scripts/test.sh [release|sanitize]   (default: both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavours=("$@")
if [ ${#flavours[@]} -eq 0 ]; then flavours=(release sanitize); fi

for flavour in "${flavours[@]}"; do
  echo "== $flavour build"
  "$root/scripts/build.sh" "$flavour"
  echo "== $flavour tests"
  ctest --test-dir "$root/build/$flavour" --output-on-failure -j "$(nproc)"
done

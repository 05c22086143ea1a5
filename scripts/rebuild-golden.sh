#!/usr/bin/env bash
# Rebuilds golden-image baselines on purpose: runs each named case (or every case) and writes its
# picture over tests/golden/CASE/expected.png. Look at every picture before committing it.
# Usage: scripts/rebuild-golden.sh [CASE...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" release >/dev/null
build="$root/build/release"

cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  for dir in "$root"/tests/golden/*/; do
    [ -f "$dir/frames" ] && cases+=("$(basename "$dir")")
  done
fi

for case in "${cases[@]}"; do
  dir="$root/tests/golden/$case"
  if [ ! -f "$dir/frames" ]; then echo "rebuild-golden: no case $case (tests/golden/$case/frames)" >&2; exit 1; fi
  cart=$case
  [ -f "$dir/cart" ] && cart=$(head -n 1 "$dir/cart")
  args=(--frames "$(head -n 1 "$dir/frames")" --screenshot "$dir/expected.png")
  [ -f "$dir/input.txt" ] && args+=(--input "$dir/input.txt")
  if [ -f "$dir/options" ]; then
    read -r -a options < "$dir/options" || true
    args+=("${options[@]}")
  fi
  "$build/tools/console-run" "${args[@]}" "$build/carts/$cart.rom"
  echo "wrote $dir/expected.png: look at it before committing"
done

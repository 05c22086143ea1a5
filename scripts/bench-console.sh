#!/usr/bin/env bash
# Console benchmark: frames per second of the demo cartridge with do-nothing front-end hooks
# (console-run --bench), Release build. Prints each run and the median.
# Usage: scripts/bench-console.sh [runs] [frames]   (defaults 5 and 20000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
frames=${2:-20000}
"$root/scripts/build.sh" release >/dev/null

rates=()
for ((i = 1; i <= runs; i++)); do
  line=$("$root/build/release/tools/console-run" --bench --frames "$frames" "$root/build/release/carts/demo.rom" | tail -n 1)
  echo "run $i: $line"
  rate=${line#*fps=}
  rates+=("${rate%% *}")
done
median=$(printf '%s\n' "${rates[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "median fps=$median over $runs runs"

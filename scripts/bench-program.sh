#!/usr/bin/env bash
# Whole-program benchmark: pelkor-run --bench on the benchmark cartridge (graphics II, four moving
# 16 x 16 sprites, a tone, the processor busy every cycle), Release build, with the front end's
# frame output and sound rendering every frame. Prints each run, the median, and peak memory.
# Usage: scripts/bench-program.sh [runs] [frames]   (defaults 5 and 20000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
frames=${2:-20000}
"$root/scripts/deps.sh" time
"$root/scripts/build.sh" release >/dev/null
profile=$(mktemp)
trap 'rm -f "$profile"' EXIT

rates=()
for ((i = 1; i <= runs; i++)); do
  line=$(/usr/bin/time -f 'peak_kb=%M' "$root/build/release/tools/pelkor-run" --profile "$profile" --bench \
    --frames "$frames" "$root/build/release/carts/bench.rom" 2>&1 | grep -E 'fps=|peak_kb=' | tr '\n' ' ')
  echo "run $i: $line"
  rate=${line#*fps=}
  rates+=("${rate%% *}")
done
median=$(printf '%s\n' "${rates[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "median fps=$median over $runs runs"

#!/usr/bin/env bash
# Processor benchmark: the documented-flags exerciser through cpm-run, Release build.
# Prints each run's figures line and the median speed.
# Usage: scripts/bench-cpu.sh [runs]   (default 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
"$root/scripts/build.sh" release >/dev/null
program="$root/tests/cpu/zexdoc/zexdoc.com"

speeds=()
for ((i = 1; i <= runs; i++)); do
  line=$("$root/build/release/tools/cpm-run" "$program" | tail -n 1)
  echo "run $i: $line"
  speeds+=("${line##*mhz=}")
done
median=$(printf '%s\n' "${speeds[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "median mhz=$median over $runs runs"

#!/usr/bin/env bash
# Fuzzes the console with arbitrary cartridge images under the address and undefined-behaviour
# sanitizers (libFuzzer, clang). Seeds: the built cartridges. Prints libFuzzer's final figures.
# Usage: scripts/fuzz.sh [seconds]   (default 600)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
"$root/scripts/deps.sh" clang libclang-rt-14-dev
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELKOR_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target cart_fuzz

corpus="$build/corpus"
mkdir -p "$corpus"
# Seed with the release build's cartridges, each behind a flags byte of 0 (image taken as is).
for rom in "$root"/build/release/carts/*.rom; do
  [ -f "$rom" ] || continue
  { printf '\0'; cat "$rom"; } > "$corpus/seed-$(basename "$rom")"
done
"$build/tests/fuzz/cart_fuzz" "$corpus" -max_total_time="$seconds" -max_len=40000 -timeout=10 \
  -print_final_stats=1 2>&1 | tail -n 25

#!/usr/bin/env bash
# Fuzzes the console under the address and undefined-behaviour sanitizers (libFuzzer, clang):
# arbitrary cartridge images (cart_fuzz, seeded with the built cartridges), then arbitrary
# save-state files loaded into a running console (state_fuzz, seeded with real states of a plain
# cartridge, the MegaCart and the module cartridge, saved by the release build's pelkor-run).
# Prints libFuzzer's final figures for each.
# Then cartridges' zip files (zip_fuzz, seeded with zips of the built cartridges, stored and
# deflated).
# Usage: scripts/fuzz.sh [seconds] [cart|state|zip|both]   (default 600 seconds each; both: all three)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
which=${2:-both}
"$root/scripts/deps.sh" clang libclang-rt-14-dev
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELKOR_FUZZ=ON >/dev/null

if [ "$which" = cart ] || [ "$which" = both ]; then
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
fi

if [ "$which" = state ] || [ "$which" = both ]; then
  cmake --build "$build" -j "$(nproc)" --target state_fuzz
  corpus="$build/state-corpus"
  mkdir -p "$corpus"
  # Seeds: a state of each cartridge at a few moments, behind the byte that picks the cartridge
  # (the order of the target's list). A MegaCart state with a full sound queue is about 140 KB.
  run="$root/build/release/tools/pelkor-run"
  if [ -x "$run" ]; then
    seeds=$(mktemp -d)
    index=0
    for cart in demo megacart game_module; do
      script="$seeds/$cart.txt"
      : > "$script"
      for frame in 30 90 200; do echo "$frame save $seeds/$cart-$frame.state" >> "$script"; done
      "$run" --profile "$seeds/pelkor.ini" --frames 210 --script "$script" "$root/build/release/carts/$cart.rom" \
        >/dev/null 2>&1 || true
      for state in "$seeds/$cart"-*.state; do
        [ -f "$state" ] || continue
        { printf "\\x$(printf %02x "$index")"; cat "$state"; } > "$corpus/seed-$(basename "$state")"
      done
      index=$((index + 1))
    done
    rm -rf "$seeds"
  else
    echo "fuzz.sh: no $run to save seed states with (scripts/build.sh release builds it)" >&2
  fi
  "$build/tests/fuzz/state_fuzz" "$corpus" -max_total_time="$seconds" -max_len=160000 -timeout=10 \
    -print_final_stats=1 2>&1 | tail -n 25
fi

if [ "$which" = zip ] || [ "$which" = both ]; then
  cmake --build "$build" -j "$(nproc)" --target zip_fuzz
  corpus="$build/zip-corpus"
  mkdir -p "$corpus"
  for rom in "$root"/build/release/carts/demo.rom "$root"/build/release/carts/sprites.rom; do
    [ -f "$rom" ] || continue
    (cd "$(dirname "$rom")" && zip -q -0 "$corpus/seed-stored-$(basename "$rom").zip" "$(basename "$rom")" &&
      zip -q -9 "$corpus/seed-deflated-$(basename "$rom").zip" "$(basename "$rom")") || true
  done
  "$build/tests/fuzz/zip_fuzz" "$corpus" -max_total_time="$seconds" -max_len=40000 -timeout=10 \
    -print_final_stats=1 2>&1 | tail -n 25
fi

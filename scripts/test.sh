#!/usr/bin/env bash
# Builds the project and runs every test: the Release build, the sanitizer build (address and
# undefined behaviour), then the tests where threads meet under the thread sanitizer.
# Usage: scripts/test.sh [release|sanitize|thread ...]   (default: all three)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavours=("$@")
if [ ${#flavours[@]} -eq 0 ]; then flavours=(release sanitize thread); fi

# What only the tests use: RetroArch and a D-Bus session for the libretro core's end-to-end case,
# and an independent Z80 disassembler for the disassembler's table test.
"$root/scripts/deps.sh" retroarch dbus-daemon z80dasm

for flavour in "${flavours[@]}"; do
  echo "== $flavour build"
  "$root/scripts/build.sh" "$flavour"
  echo "== $flavour tests"
  label=()
  if [ "$flavour" = thread ]; then label=(-L threads); fi
  ctest --test-dir "$root/build/$flavour" --output-on-failure -j "$(nproc)" "${label[@]}"
done

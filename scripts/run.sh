#!/usr/bin/env bash
# Builds what the window needs (the program, the free BIOS beside it, the cartridges and the help
# file) in the Release flavour and starts Pelkor on the demo cartridge. The test and benchmark
# targets are left to scripts/test.sh, so a fresh clone opens its window after a few minutes.
# Usage: scripts/run.sh [program options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target pelkor bios_place_tools carts help_file
tools="$build/tools"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display to open a window on; $tools/pelkor-run runs the demo without one (see README)." >&2
  exit 1
fi
exec "$tools/pelkor" "$@" "$build/carts/demo.rom"

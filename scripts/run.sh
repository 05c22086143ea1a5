#!/usr/bin/env bash
# Builds the Release flavour and starts Pelkor in a window on the demo cartridge with the free BIOS.
# Usage: scripts/run.sh [program options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" release
tools="$root/build/release/tools"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display to open a window on; $tools/pelkor-run runs the demo without one (see README)." >&2
  exit 1
fi
exec "$tools/pelkor" "$@" "$root/build/release/carts/demo.rom"

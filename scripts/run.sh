#!/usr/bin/env bash
# Builds the Release flavour and runs the demo cartridge on the free BIOS.
# Until the window front end exists this runs the console headless for five seconds of play and
# writes the last picture to build/demo.png.
# Usage: scripts/run.sh [frames]   (default 300)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" release
frames=${1:-300}
"$root/build/release/tools/console-run" --frames "$frames" --verbose 1 --screenshot "$root/build/demo.png" \
  "$root/build/release/carts/demo.rom"
echo "The demo's picture after $frames frames: $root/build/demo.png"

#!/usr/bin/env bash
# Builds the Release flavour and runs Pelkor on the demo cartridge with the free BIOS.
# Until the window front end exists, the program runs on the headless backend for five seconds of
# play and writes the last picture to build/demo.png and the sound to build/demo.wav.
# Usage: scripts/run.sh [frames]   (default 300)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" release
frames=${1:-300}
"$root/build/release/tools/pelkor-run" --frames "$frames" --screenshot "$root/build/demo.png" \
  --wav "$root/build/demo.wav" "$root/build/release/carts/demo.rom"
echo "The demo after $frames frames: picture $root/build/demo.png, sound $root/build/demo.wav"

#!/usr/bin/env bash
# Measures what the desktop program costs: pelkor runs the demo cartridge in a window on a virtual
# X server (Xvfb) for a warm-up, then its processor time is sampled over the measuring period.
# Prints the share of one core, and leaves a screenshot of the window (its status bar shows the
# frames per second) in build/bench-desktop.png.
# Usage: scripts/bench-desktop.sh [seconds]   (default 30)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
warmup=5
"$root/scripts/build.sh" release >/dev/null
"$root/scripts/deps.sh" xvfb xdotool imagemagick
tools="$root/build/release/tools"
work=$(mktemp -d)
trap 'kill $pelkor $xserver 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((200 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xserver=$!
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=dummy "$tools/pelkor" --profile "$work/pelkor.ini" \
  "$root/build/release/carts/demo.rom" >/dev/null 2>&1 &
pelkor=$!
sleep "$warmup"

ticks=$(getconf CLK_TCK)
cpu_time() { awk '{print $14 + $15}' "/proc/$pelkor/stat"; }
before=$(cpu_time)
start=$(date +%s.%N)
sleep "$seconds"
after=$(cpu_time)
end=$(date +%s.%N)
window=$(DISPLAY=$display xdotool search --name "Pelkor" | head -1)
DISPLAY=$display import -window "$window" "$root/build/bench-desktop.png"
awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v t="$ticks" \
  'BEGIN { printf "cpu=%.1f%% of one core over %.1f s (pelkor on the demo under Xvfb)\n", 100 * (a - b) / t / (e - s), e - s }'
echo "window: $root/build/bench-desktop.png"

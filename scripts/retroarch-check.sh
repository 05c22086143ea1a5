#!/usr/bin/env bash
# Runs the libretro core in a real RetroArch, headless (Xvfb, no audio device, no menu): once
# plainly and once with run-ahead of one frame, each for a number of frames ending in a
# screenshot, and checks what RetroArch logged. RetroArch only runs ahead for a core whose
# information file says its states are deterministic, and only finds that file for a core in its
# core folder, so both are copied into a scratch folder of their own.
# Usage: scripts/retroarch-check.sh [build dir] [cartridge]
#   defaults: build/release and its carts/demo.rom; PELKOR_RA_OUT (default /tmp/pelkor-retroarch)
#   receives the screenshots and the logs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" 2>/dev/null && pwd) || { echo "no build folder ${1:-build/release}" >&2; exit 2; }
cart=${2:-$build/carts/demo.rom}
out=${PELKOR_RA_OUT:-/tmp/pelkor-retroarch}
frames=120

"$root/scripts/deps.sh" retroarch dbus-daemon gdb >/dev/null
cmake --build "$build" --target pelkor_libretro carts >/dev/null

rm -rf "$out"
mkdir -p "$out/home" "$out/cores" "$out/system" "$out/states" "$out/saves"
cp "$build/libretro/pelkor_libretro.so" "$build/libretro/pelkor_libretro.info" "$out/cores/"

# Null audio and menu, no notifications drawn over the picture the screenshot reads back.
base_config() {
  cat <<EOF
audio_driver = "null"
menu_driver = "null"
gamemode_enable = "false"
video_driver = "${PELKOR_RA_VIDEO:-gl}"
menu_enable_widgets = "false"
video_font_enable = "false"
log_verbosity = "true"
libretro_log_level = "0"
libretro_directory = "$out/cores"
libretro_info_path = "$out/cores"
core_info_cache_enable = "false"
system_directory = "$out/system"
savestate_directory = "$out/states"
savefile_directory = "$out/saves"
config_save_on_exit = "false"
EOF
}
base_config > "$out/plain.cfg"
{ base_config; printf 'run_ahead_enabled = "true"\nrun_ahead_frames = "1"\nrun_ahead_secondary_instance = "false"\n'; } \
  > "$out/ahead.cfg"

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# run NAME [wrapper...]: RetroArch on the cartridge with NAME.cfg, its log in NAME.log.
run() {
  local name=$1; shift
  HOME="$out/home" timeout 300 xvfb-run -a dbus-run-session "$@" retroarch -v -L "$out/cores/pelkor_libretro.so" \
    "$cart" --config "$out/$name.cfg" --max-frames=$frames --max-frames-ss \
    --max-frames-ss-path="$out/$name.png" >"$out/$name.log" 2>&1 || fail "$name: RetroArch ended with $?"
  [ -s "$out/$name.png" ] || fail "$name: no screenshot"
  if [ -s "$out/$name.png" ]; then
    colours=$(identify -format %k "$out/$name.png")
    [ "$colours" -gt 2 ] || fail "$name: the screenshot has $colours colours"
  fi
  grep -q 'SET_PIXEL_FORMAT: XRGB8888' "$out/$name.log" || fail "$name: no XRGB8888 picture"
  if grep -E '^\[libretro (ERROR|WARN)\]' "$out/$name.log"; then fail "$name: the core complained"; fi
}

run plain
# gdb counts the core's calls, so that run-ahead is seen working, not only not refused.
gdb_commands="$out/count.gdb"
printf '%s\n' 'set breakpoint pending on' 'set pagination off' 'dprintf retro_run,"CALL run\n"' \
  'dprintf retro_unserialize,"CALL unserialize\n"' run > "$gdb_commands"
run ahead gdb -batch -x "$gdb_commands" --args
if grep -E 'Run-Ahead (unavailable|has been disabled)|Failed to (save|load) state' "$out/ahead.log"; then
  fail "ahead: RetroArch refused run-ahead"
fi
runs=$(grep -c 'CALL run' "$out/ahead.log" || true)
loads=$(grep -c 'CALL unserialize' "$out/ahead.log" || true)
[ "$loads" -ge "$frames" ] || fail "ahead: $loads state loads in $frames frames"

echo "plain:  $out/plain.png ($out/plain.log)"
echo "ahead:  $out/ahead.png ($out/ahead.log): $runs frames run, $loads states loaded for $frames frames shown"
[ "$failed" -eq 0 ] && echo "RetroArch check passed"
exit "$failed"

#!/usr/bin/env bash
# The libretro core in a real RetroArch, headless: its screenshot after N frames is pelkor-run's
# picture after N frames, pixel for pixel, with no BIOS file in RetroArch's system folder (so the
# core's built-in free BIOS runs, and pelkor-run is given that same free BIOS), and with run-ahead
# of two frames it is pelkor-run's picture two frames further on.
#
# Each RetroArch runs in an X server of its own (xvfb-run -a), in a D-Bus session of its own (it
# asks D-Bus for the screensaver and GameMode), with null audio and no menu. It reads our core's
# information file, without which it refuses run-ahead, only for a core in its cores folder, so
# the core and the file are copied into a scratch folder of the case's own.
#
# Environment (ctest sets it): RETROARCH_CORE the built core (its .info beside it),
# RETROARCH_PRELOAD the libraries RetroArch must load first to take the core (the sanitizer
# build's runtime; empty otherwise), PELKOR_RUN the headless program, PELKOR_BIOS the free BIOS
# image, CARTS our cartridges, E2E_OUTPUT a folder for the case's configurations, logs and
# screenshots (emptied at the start, kept afterwards).
set -euo pipefail

die() {
  echo "FAIL - $*" >&2
  exit 1
}

for variable in RETROARCH_CORE PELKOR_RUN PELKOR_BIOS CARTS E2E_OUTPUT; do
  [ -n "${!variable:-}" ] || die "$variable is not set (run the case through ctest)"
done
for tool in retroarch xvfb-run Xvfb xauth dbus-run-session identify compare; do
  command -v "$tool" >/dev/null 2>&1 || die "missing $tool: install it with scripts/deps.sh"
done

# Deadlines for a loaded machine; they cost nothing when all goes well.
RunTimeout=300                   # seconds for one RetroArch or pelkor-run run
StopTimeout=10                   # seconds a process has to end after SIGTERM before SIGKILL
Frames=300
AheadFrames=2

rm -rf "$E2E_OUTPUT"
mkdir -p "$E2E_OUTPUT"
scratch=

# Every process of a run carries this in its environment, also those that leave its process group
# (a D-Bus service started for RetroArch), so that all of them are found and ended by their ids.
Tag="PELKOR_RETROARCH_CASE=$$.$RANDOM"

tagged_processes() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" != "$$" ] || continue
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "$Tag" && echo "$pid"
  done
  return 0
}

# end_tagged: SIGTERM to whatever of the case's is still running, SIGKILL at the deadline.
end_tagged() {
  local pids deadline=$((SECONDS + StopTimeout))
  pids=$(tagged_processes)
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086
  kill -TERM $pids 2>/dev/null || true
  while pids=$(tagged_processes) && [ -n "$pids" ]; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "FAIL - processes $pids outlived SIGTERM by $StopTimeout s: killed" >&2
      # shellcheck disable=SC2086
      kill -KILL $pids 2>/dev/null || true
      return 0
    fi
    sleep 0.1
  done
}

cleanup() {
  end_tagged
  [ -z "$scratch" ] || rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP     # so that the EXIT trap runs

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelkor-retroarch.XXXXXX")
mkdir -p "$scratch/cores" "$scratch/system" "$scratch/home" "$scratch/states" "$scratch/saves"
cp "$RETROARCH_CORE" "${RETROARCH_CORE%.so}.info" "$scratch/cores/" || die "no core $RETROARCH_CORE and its .info"
core="$scratch/cores/$(basename "$RETROARCH_CORE")"
# Only RetroArch: the X server and the bus are left as they are.
preload=()
if [ -n "${RETROARCH_PRELOAD:-}" ]; then preload=(env LD_PRELOAD="$RETROARCH_PRELOAD"); fi

Failures=0
pass() { echo "ok - $*"; }
fail() {
  echo "FAIL - $*" >&2
  Failures=$((Failures + 1))
}

# run_tagged SECONDS LOG COMMAND...: the command, tagged, its output in LOG; its status, or 124
# when it is still running at the deadline (then it is ended).
run_tagged() {
  local seconds=$1 log=$2 pid status=0 deadline
  shift 2
  deadline=$((SECONDS + seconds))
  env "$Tag" "$@" >"$log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      end_tagged
      wait "$pid" 2>/dev/null || true
      return 124
    fi
    sleep 0.1
  done
  wait "$pid" || status=$?
  return "$status"
}

# reference CART N: pelkor-run's picture of the cartridge after N frames; prints its file name.
reference() {
  local name shot status=0
  name=$(basename "$1" .rom)
  shot="$E2E_OUTPUT/$name.pelkor-run.$2.png"
  run_tagged "$RunTimeout" "$E2E_OUTPUT/$name.pelkor-run.$2.log" "$PELKOR_RUN" --profile "$scratch/pelkor.ini" \
    --bios "$PELKOR_BIOS" --frames "$2" --screenshot "$shot" "$1" || status=$?
  if [ "$status" -ne 0 ] || [ ! -s "$shot" ]; then
    die "pelkor-run $1 --frames $2 ended with $status and no picture"
  fi
  echo "$shot"
}

# differing A B: how many pixels of two pictures of one size differ in colour.
differing() {
  local count
  # compare prints the count on its error output and ends with 1 when pictures differ.
  count=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  echo "$count"
}

config() {
  cat <<EOF
audio_driver = "null"
menu_driver = "null"
gamemode_enable = "false"
video_driver = "gl"
menu_enable_widgets = "false"
video_font_enable = "false"
video_gpu_screenshot = "false"
log_verbosity = "true"
libretro_log_level = "0"
libretro_directory = "$scratch/cores"
libretro_info_path = "$scratch/cores"
core_info_cache_enable = "false"
system_directory = "$scratch/system"
savestate_directory = "$scratch/states"
savefile_directory = "$scratch/saves"
history_list_enable = "false"
config_save_on_exit = "false"
EOF
  if [ "$1" = ahead ]; then
    printf 'run_ahead_enabled = "true"\nrun_ahead_frames = "%s"\n' "$AheadFrames"
  fi
}

# retroarch CART MODE EXPECTED: RetroArch on the cartridge (MODE plain or ahead) for Frames
# frames; its screenshot must be the picture in EXPECTED.
retroarch() {
  local cart=$1 mode=$2 expected=$3 name run status=0 count
  name=$(basename "$cart" .rom)
  run="$E2E_OUTPUT/$name.$mode"
  config "$mode" >"$run.cfg"
  # Server numbers from 150 up: below are people's own sessions and the window cases' servers.
  run_tagged "$RunTimeout" "$run.log" env HOME="$scratch/home" xvfb-run -n 150 -a -e "$run.xvfb.log" \
    dbus-run-session "${preload[@]}" retroarch -v -L "$core" --config "$run.cfg" --max-frames="$Frames" --max-frames-ss \
    --max-frames-ss-path="$run.png" "$cart" || status=$?
  if [ "$status" -ne 0 ]; then
    fail "$name $mode: RetroArch ended with $status (124: still running after $RunTimeout s); see $run.log"
    return
  fi
  pass "$name $mode: RetroArch ended by itself after $Frames frames"
  if grep -qF 'BIOS: the built-in free BIOS' "$run.log"; then
    pass "$name $mode: the built-in BIOS ran"
  else
    fail "$name $mode: the core did not log the built-in BIOS"
  fi
  if grep -E '^\[libretro (ERROR|WARN)\]' "$run.log"; then fail "$name $mode: the core complained"; fi
  if [ "$mode" = ahead ]; then
    if grep -E 'Run-Ahead (unavailable|has been disabled)|Failed to (save|load) state' "$run.log"; then
      fail "$name $mode: RetroArch refused run-ahead"
    else
      pass "$name $mode: RetroArch took the core for run-ahead"
    fi
  fi
  [ -s "$run.png" ] || { fail "$name $mode: no screenshot"; return; }
  # With video_gpu_screenshot off, RetroArch writes the frame the core gave, unscaled.
  local size
  size=$(identify -format '%wx%h' "$run.png")
  if [ "$size" != 256x192 ]; then
    fail "$name $mode: the screenshot is $size, not the core's 256x192"
    return
  fi
  count=$(differing "$run.png" "$expected")
  if [ "$count" = 0 ]; then
    pass "$name $mode: the screenshot is $(basename "$expected")"
  else
    fail "$name $mode: $count pixels of the screenshot differ from $(basename "$expected")"
  fi
}

# RetroArch's frame count is the number of frames it has shown, each one call of retro_run, and
# the screenshot is taken after the last: frame N is pelkor-run's --frames N. With run-ahead of
# k frames, the frame shown at RetroArch's frame N is the one the core reaches k frames later
# (each shown frame is run k frames ahead of the kept state), so it is pelkor-run's N + k.
# The bench cartridge changes its picture every frame, so that both these counts are seen; the
# demo's still picture checks the colours of a whole drawn screen.
demo=$(reference "$CARTS/demo.rom" "$Frames")
bench=$(reference "$CARTS/bench.rom" "$Frames")
bench_ahead=$(reference "$CARTS/bench.rom" $((Frames + AheadFrames)))
count=$(differing "$bench" "$bench_ahead")
[ "$count" != 0 ] || die "the bench cartridge shows the same picture at frames $Frames and $((Frames + AheadFrames))"

retroarch "$CARTS/demo.rom" plain "$demo"
retroarch "$CARTS/demo.rom" ahead "$demo"
retroarch "$CARTS/bench.rom" plain "$bench"
retroarch "$CARTS/bench.rom" ahead "$bench_ahead"

# What a run started ends with it (the X server with xvfb-run, the bus with its session); a process
# still there once the deadline has passed was left behind.
nothing_left() { [ -z "$(tagged_processes)" ]; }
deadline=$((SECONDS + StopTimeout))
until nothing_left || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
if nothing_left; then
  pass "no process of the runs left running"
else
  fail "processes left running after the runs: $(tagged_processes | tr '\n' ' ')"
fi

if [ "$Failures" -ne 0 ]; then
  echo "$Failures check(s) failed; files in $E2E_OUTPUT" >&2
  exit 1
fi
echo "all checks passed"

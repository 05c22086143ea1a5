#!/usr/bin/env bash
# Builds what the window needs (the program, the free BIOS beside it, the cartridges and the help
# file) in the Release flavour and starts Pelkor, on the demo cartridge unless the arguments name
# one. The test and benchmark targets are left to scripts/test.sh, so a fresh clone opens its
# window after a few minutes. Without a display it builds the headless program instead (with the
# BIOS and the cartridges) and says how to run the demo on it.
# Usage: scripts/run.sh [program options] [CARTRIDGE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
tools="$build/tools"
demo="$build/carts/demo.rom"

# True when the arguments name a cartridge: the program takes one, and refuses a second as an
# excessive file name, so the demo is added only when none is given. The values of the options
# that take one are not cartridges.
names_cartridge() {
  local skip=false optional=false arg
  for arg in "$@"; do
    if $skip; then
      skip=false
      continue
    fi
    if $optional; then
      optional=false
      # -sound takes a quality number when one follows.
      if [[ $arg =~ ^[[:space:]]*[+-]?[0-9] ]]; then continue; fi
    fi
    case "$arg" in
      --bios | --profile | -verbose | -hperiod | -vperiod | -uperiod | -logsnd) skip=true ;;
      -sound) optional=true ;;
      -*) ;;
      *) return 0 ;;
    esac
  done
  return 1
}

headless=false
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=true
fi

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
if $headless; then
  cmake --build "$build" -j "$(nproc)" --target pelkor-run bios_place_tools carts
  echo "run.sh: no display to open a window on; $tools/pelkor-run runs the demo without one, for example" >&2
  echo "  $tools/pelkor-run --frames 300 --screenshot demo.png --wav demo.wav $demo" >&2
  exit 0
fi
cmake --build "$build" -j "$(nproc)" --target pelkor bios_place_tools carts help_file
if names_cartridge "$@"; then
  exec "$tools/pelkor" "$@"
fi
exec "$tools/pelkor" "$@" "$demo"

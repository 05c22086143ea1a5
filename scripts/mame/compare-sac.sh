#!/usr/bin/env bash
# Compares the Super Action Controller's buttons with MAME 0.251 (not run by the tests: MAME is
# not among the project's dependencies). For each button, on port 1 and on port 2, MAME's coleco
# (its SAC chosen in the controller configuration, the button held through Lua) and pelkor-run
# (controller PORT sac, press PORT NAME) run the controllers cartridge; the two pictures are
# compared by colour number. Prints one line a button: differing pixels and their cells.
#
#   scripts/mame/compare-sac.sh BUILD_DIR [WORK_DIR]
# BUILD_DIR holds tools/pelkor-run, bios/coleco.rom (our BIOS, MAME's boot ROM here) and
# carts/controllers.rom. Needs mame (apt-get install mame; /usr/games is searched) and convert.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: compare-sac.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
export PATH=$PATH:/usr/games
. "$here/mame_setup.sh"

# name, MAME input port suffix and field mask
buttons=(
  "yellow JOY 40" "orange KEYPAD 4000" "purple KEYPAD 2000" "blue KEYPAD 1000"
  "0 KEYPAD 1" "1 KEYPAD 2" "2 KEYPAD 4" "3 KEYPAD 8" "4 KEYPAD 10" "5 KEYPAD 20" "6 KEYPAD 40"
  "7 KEYPAD 80" "8 KEYPAD 100" "9 KEYPAD 200" "star KEYPAD 800" "hash KEYPAD 400")

failed=0
for port in 1 2; do
  plan="$work/sac$port.plan"
  # The configuration's value for "Super Action Controller" on this port (hex).
  sac=$([ "$port" = 1 ] && echo 02 || echo 20)
  echo "2 select Port $port Controller $sac" > "$plan"
  frame=10
  for b in "${buttons[@]}"; do
    read -r name kind mask <<< "$b"
    echo "$frame press :SAC_${kind}$port $mask" >> "$plan"
    echo "$((frame + 12)) snap mame_sac${port}_$name" >> "$plan"
    echo "$((frame + 13)) release :SAC_${kind}$port $mask" >> "$plan"
    frame=$((frame + 20))
    printf '0 controller %d sac\n10 press %d %s\n' "$port" "$port" "$name" > "$work/pel_sac${port}_$name.txt"
    "$build/tools/pelkor-run" --frames 24 --profile "$work/pelkor.ini" --script "$work/pel_sac${port}_$name.txt" \
      --screenshot "$work/pel_sac${port}_$name.png" "$build/carts/controllers.rom" > /dev/null
  done
  echo "$frame quit" >> "$plan"
  run_mame "$plan" "$build/carts/controllers.rom"
  for b in "${buttons[@]}"; do
    read -r name kind mask <<< "$b"
    printf 'port %d %-7s ' "$port" "$name"
    python3 "$here/tmscompare.py" "$work/pel_sac${port}_$name.png" "$work/snap/mame_sac${port}_$name.png" || failed=1
  done
done
echo "pictures in $work"
exit $failed

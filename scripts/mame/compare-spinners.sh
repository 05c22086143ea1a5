#!/usr/bin/env bash
# Compares the spinners with MAME 0.251 on the spinner cartridge (not run by the tests: MAME is
# not among the project's dependencies). For each controller MAME's coleco has (Super Action
# Controller's speed roller and driving wheel on either port, roller controller's two axes, and
# both ports at once), MAME (its analog field set through Lua) and pelkor-run (spin) turn the
# spinner forwards, stop, backwards, stop; the cartridge's counts (port 1, port 2, interrupts
# taken) are read from RAM after each phase. Speeds: MAME's field value 90 (a pulse every
# 500/90 ms in 0.251, about 3 a frame), ours 3 steps a frame; negative as the byte 256-90.
#
#   scripts/mame/compare-spinners.sh BUILD_DIR [WORK_DIR]
# Prints per case and phase the change of each count in both, and whether the signs, the port
# and the interrupts (one a step; one a pair when both ports step together) agree. Exit status 1
# when the directions or ports differ or ours break the interrupt rule. Each phase is counted
# from the start of its turning to the end of the stop after it: a reading can fall inside the
# cartridge's handler, between its count of interrupts and its count of steps (seen in MAME as
# one interrupt more than steps at the end of a turning phase, one fewer in the stop after it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: compare-spinners.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
export PATH=$PATH:/usr/games
. "$here/mame_setup.sh"

speed=3
mame_speed=90
# case | MAME configuration (field=hex value, comma-separated) | MAME analog ports turned (port 1's
# direction, port 2's: + or -) | our controllers | our turned ports with directions
cases=(
  "sac1|Port 1 Controller=02|:SAC_SLIDE1+|sac hand|1+"
  "sac2|Port 2 Controller=20|:SAC_SLIDE2+|hand sac|2+"
  "wheel1|Port 1 Controller=03|:DRIV_WHEEL1+|wheel hand|1+"
  "wheel2|Port 2 Controller=30|:DRIV_WHEEL2+|hand wheel|2+"
  "rollerx|Extra Controller=80|:ROLLER_X+|roller roller|1+"
  "rollery|Extra Controller=80|:ROLLER_Y+|roller roller|2+"
  "sac_both_same|Port 1 Controller=02,Port 2 Controller=20|:SAC_SLIDE1+ :SAC_SLIDE2+|sac sac|1+ 2+"
  "sac_both_opposite|Port 1 Controller=02,Port 2 Controller=20|:SAC_SLIDE1+ :SAC_SLIDE2-|sac sac|1+ 2-"
)
# Phases: the frames at which the counts are read, and each phase's direction (0 = stopped).
marks=(20 80 100 160 180)
dirs=(1 0 -1 0)

counts_of() {  # RAM dump -> "count1 count2 taken" as signed numbers
  python3 -c '
import sys
b = open(sys.argv[1], "rb").read(6)
w = lambda i: int.from_bytes(b[i:i+2], "little", signed=True)
print(w(0), w(2), w(4))' "$1"
}

mame_value() {  # direction sign, +/- of the port -> the field value
  local d=$1 s=$2
  [ "$s" = "-" ] && d=$(( -d ))
  if [ "$d" -gt 0 ]; then echo $mame_speed; elif [ "$d" -lt 0 ]; then echo $(( 256 - mame_speed )); else echo 0; fi
}

status=0
for c in "${cases[@]}"; do
  IFS='|' read -r name configs analogs kinds ours <<< "$c"
  plan="$work/$name.plan"
  : > "$plan"
  IFS=',' read -ra fields <<< "$configs"
  for f in "${fields[@]}"; do echo "2 select ${f%=*} ${f#*=}" >> "$plan"; done
  read -r kind1 kind2 <<< "$kinds"
  script="$work/$name.txt"
  printf '0 controller 1 %s\n0 controller 2 %s\n' "$kind1" "$kind2" > "$script"
  for i in "${!marks[@]}"; do
    frame=${marks[$i]}
    echo "$frame peek 7000 6" >> "$plan"
    echo "$frame dump ram $work/${name}_$i.ram" >> "$script"
    [ "$i" -lt "${#dirs[@]}" ] || continue
    d=${dirs[$i]}
    for a in $analogs; do
      echo "$((frame + 1)) analog ${a%[+-]} ff $(mame_value "$d" "${a: -1}")" >> "$plan"
    done
    steps=(0 0)
    for o in $ours; do
      p=${o:0:1}
      if [ "${o:1:1}" = "-" ]; then steps[$((p - 1))]=$(( -d * speed )); else steps[$((p - 1))]=$(( d * speed )); fi
    done
    echo "$((frame + 1)) spin 1 ${steps[0]} ${steps[1]}" >> "$script"
  done
  echo "$((${marks[-1]} + 1)) quit" >> "$plan"
  run_mame "$plan" "$build/carts/spinner.rom" | grep '^peek' | awk '{print $4, $5, $6, $7, $8, $9}' > "$work/$name.mame"
  "$build/tools/pelkor-run" --frames $((${marks[-1]} + 2)) --profile "$work/pelkor.ini" --script "$script" \
    "$build/carts/spinner.rom" > /dev/null
  # MAME's counts, as signed numbers
  mapfile -t mame_rows < <(python3 -c '
import sys
for line in open(sys.argv[1]):
    b = bytes(int(x, 16) for x in line.split())
    w = lambda i: int.from_bytes(b[i:i+2], "little", signed=True)
    print(w(0), w(2), w(4))' "$work/$name.mame")
  if [ "${#mame_rows[@]}" -ne "${#marks[@]}" ]; then
    echo "$name: MAME gave ${#mame_rows[@]} readings, wanted ${#marks[@]}"; status=1; continue
  fi
  for i in "${!dirs[@]}"; do
    [ "${dirs[$i]}" -ne 0 ] || continue
    read -r m1 m2 mt <<< "${mame_rows[$i]}"
    read -r n1 n2 nt <<< "${mame_rows[$((i + 2))]}"
    read -r p1 p2 pt <<< "$(counts_of "$work/${name}_$i.ram")"
    read -r q1 q2 qt <<< "$(counts_of "$work/${name}_$((i + 2)).ram")"
    verdict=$(python3 -c '
import sys
m = [int(x) for x in sys.argv[1:4]]; p = [int(x) for x in sys.argv[4:7]]
sign = lambda v: (v > 0) - (v < 0)
notes = []
if [sign(v) for v in m[:2]] != [sign(v) for v in p[:2]]: notes.append("directions or ports differ")
for who, (a, b, t) in (("MAME", m), ("ours", p)):
    if a and b:
        # Both ports turn at one speed here: each must count every step.
        if abs(a) != abs(b): notes.append("%s: the ports counted %d and %d steps" % (who, a, b))
        if t != max(abs(a), abs(b)): notes.append("%s: %d interrupts for %d pairs of steps" % (who, t, max(abs(a), abs(b))))
    elif t != abs(a) + abs(b): notes.append("%s: %d interrupts for %d steps" % (who, t, abs(a) + abs(b)))
print("; ".join(notes) or "agree")' $((n1 - m1)) $((n2 - m2)) $((nt - mt)) $((q1 - p1)) $((q2 - p2)) $((qt - pt)))
    printf '%-18s %-9s MAME %5d %5d taken %4d | ours %5d %5d taken %4d | %s\n' "$name" \
      "$([ "${dirs[$i]}" -gt 0 ] && echo forwards || echo backwards)" \
      $((n1 - m1)) $((n2 - m2)) $((nt - mt)) $((q1 - p1)) $((q2 - p2)) $((qt - pt)) "$verdict"
    [ "$verdict" = agree ] || status=1
  done
done
echo "files in $work"
exit $status

#!/usr/bin/env bash
# Pads plugged in and pulled out while the demo runs: a pad plugged in after the start flies the
# balloon with its stick at once, and its buttons press the keypad keys they are bound to; each
# plug and pull is noted in the status line; a pad pulled out with its stick and a button held
# lets go of both.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/pads.sh"

# The stick's axis and value, and the way the balloon must go, x and y (y grows downwards).
moves=(
  "leftx 32767 1 0"
  "lefty 32767 0 1"
  "leftx -32768 -1 0"
  "lefty -32768 0 -1"
)
KeyCell="8x8+248+$((176 + MenuBarHeight))"     # the demo's key cell, last of its first help line
BalloonMaxX=240                                 # the balloon stops at the edges by itself there

# balloon NAME: the balloon's envelope as "LEFT TOP" in picture pixels (medium red is its alone).
balloon() {
  "$Convert" "$(shot "$1")" -crop "$(picture_area 1)" +repage txt:- |
    awk -F'[,:]' '/#FC5554/ { if (n++ == 0 || $1 < x) x = $1; if (n == 1 || $2 < y) y = $2 } END { if (n) print x, y }'
}
sign() { if [ "$1" -gt 0 ]; then echo 1; elif [ "$1" -lt 0 ]; then echo -1; else echo 0; fi; }
balloon_left() { [ "$(balloon "$1")" != "$x $y" ]; }
key_cell_is() { [ "$(digest "$(shot cell)" "$KeyCell")" = "$1" ]; }
key_cell_is_not() { ! key_cell_is "$1"; }

start_pelkor "$CARTS/demo.rom"
wait_for_picture
picture_stops start || die "the demo's picture never held still"
activate "$Win" || die "pelkor's window could not be activated"
idle=$(digest "$(shot idle)" "$KeyCell")
read -r x y <<<"$(balloon start)"
[ -n "${y:-}" ] || die "no balloon in the demo's picture"
check "no pad is noted before one is plugged in" test "$(grep -c -E '^status .*pad [0-9]' "$PadAnswers" || true)" -eq 0

# Plugged in after the start, the pad flies the balloon.
mark=$(status_mark)
pad plug first || die "no virtual pad could be plugged in"
check "the status line notes 'pad 1 plugged in'" wait_until "$ChangeTimeout" status_shown "$mark" "pad 1 plugged in"
# The joystick driver's calibration widens with the counts it sees, so the stick is first swung to
# each end of both axes, as a player does with a new stick; each end is held until the balloon
# moved, so that the driver has read it. Until then the centre is not yet the middle of the range:
# an axis not yet swung reads as up or left, so the balloon rises while X is swung, and Y is swung
# down first.
for end in "leftx -32768" "leftx 32767" "leftx 0" "lefty 32767" "lefty -32768" "lefty 0"; do
  read -r axis value <<<"$end"
  read -r x y <<<"$(balloon "before_swing_${axis}_$value")"
  pad axis first "$axis" "$value" || die "the stick could not be moved"
  [ "$value" != 0 ] || continue
  wait_until "$ChangeTimeout" balloon_left "swing_${axis}_$value" ||
    die "the balloon did not move while the stick was swung to $axis $value"
done
picture_stops swung || fail "the balloon did not come to rest with the stick in the centre"
read -r x y <<<"$(balloon swung)"
# The swing may have taken the balloon near an edge, where it could not go on: it is flown back
# into the middle first, each axis held until the balloon is there.
balloon_x_within() { read -r x y <<<"$(balloon steer)"; [ "${x:-0}" -ge 90 ] && [ "${x:-0}" -le 150 ]; }
balloon_y_within() { read -r x y <<<"$(balloon steer)"; [ "${y:-0}" -ge 60 ] && [ "${y:-0}" -le 110 ]; }
if ! balloon_x_within; then
  pad axis first leftx "$([ "$x" -gt 150 ] && echo -32768 || echo 32767)" || die "the stick could not be moved"
  wait_until "$ChangeTimeout" balloon_x_within || fail "the balloon could not be flown back to the middle"
  pad axis first leftx 0 || die "the stick could not be centred"
fi
if ! balloon_y_within; then
  pad axis first lefty "$([ "$y" -gt 110 ] && echo -32768 || echo 32767)" || die "the stick could not be moved"
  wait_until "$ChangeTimeout" balloon_y_within || fail "the balloon could not be flown back to the middle"
  pad axis first lefty 0 || die "the stick could not be centred"
fi
picture_stops steered || fail "the balloon did not come to rest in the middle"
read -r x y <<<"$(balloon steered)"
for move in "${moves[@]}"; do
  read -r axis value wantX wantY <<<"$move"
  pad axis first "$axis" "$value" || die "the stick could not be moved"
  wait_until "$ChangeTimeout" balloon_left "held_${axis}_$value" || fail "the balloon did not move on $axis $value"
  pad axis first "$axis" 0 || die "the stick could not be centred"
  picture_stops "after_${axis}_$value" || fail "the balloon did not come to rest after $axis $value"
  read -r newX newY <<<"$(balloon "after_${axis}_$value")"
  expect "balloon's way on $axis $value (from $x,$y to ${newX:-?},${newY:-?})" \
    "$(sign $((${newX:-$x} - x))) $(sign $((${newY:-$y} - y)))" "$wantX $wantY"
  x=${newX:-$x}
  y=${newY:-$y}
done

# Its buttons are bound as the defaults say: the right shoulder is keypad 3.
pad button first rightshoulder down || die "the pad's button could not be pressed"
check "the right shoulder shows a key in the key cell" wait_until "$ChangeTimeout" key_cell_is_not "$idle"
pad button first rightshoulder up || die "the pad's button could not be let go"
check "the key cell shows '-' again once it is let go" wait_until "$ChangeTimeout" key_cell_is "$idle"

# A second pad is noted too, and pulled out again leaves the first as it was.
mark=$(status_mark)
pad plug second || die "a second virtual pad could not be plugged in"
check "the status line notes 'pad 2 plugged in'" wait_until "$ChangeTimeout" status_shown "$mark" "pad 2 plugged in"
mark=$(status_mark)
pad unplug second || die "the second pad could not be pulled out"
check "the status line notes 'pad 2 unplugged'" wait_until "$ChangeTimeout" status_shown "$mark" "pad 2 unplugged"

# Pulled out with the stick pushed and a button held: the balloon stops short of the edge and
# the key cell goes back to '-'. The stick pushes towards the farther edge, so that the balloon
# cannot reach it in the moment between its first step and the pull.
if [ "$x" -lt $((BalloonMaxX / 2)) ]; then push=32767; else push=-32768; fi
pad button first rightshoulder down || die "the pad's button could not be pressed"
wait_until "$ChangeTimeout" key_cell_is_not "$idle" || fail "the right shoulder showed no key before the pull"
pad axis first leftx "$push" || die "the stick could not be moved"
wait_until "$ChangeTimeout" balloon_left held_at_pull || fail "the balloon did not move before the pull"
mark=$(status_mark)
pad unplug first || die "the pad could not be pulled out"
check "the status line notes 'pad 1 unplugged'" wait_until "$ChangeTimeout" status_shown "$mark" "pad 1 unplugged"
check "the balloon comes to rest once the pad is pulled out" picture_stops after_pull
read -r x y <<<"$(balloon after_pull)"
check "...short of the edge, so the pull stopped it (x $x)" test "$x" -gt 0 -a "$x" -lt "$BalloonMaxX"
check "the key cell shows '-' once the pad is pulled out" key_cell_is "$idle"

quit_pelkor
finish

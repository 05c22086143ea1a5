#!/usr/bin/env bash
# Controller 1's stick on the arrow keys: each steers the demo's balloon its way.
source "$(dirname "$0")/lib.sh"

# The arrow key held and the way the balloon must go, x and y (-1, 0 or 1; y grows downwards).
moves=(
  "Right 1 0"
  "Down 0 1"
  "Left -1 0"
  "Up 0 -1"
)

# balloon NAME: the balloon's envelope as "LEFT TOP" in picture pixels; medium red is the
# balloon's alone.
balloon() {
  "$Convert" "$(shot "$1")" -crop "$(picture_area 1)" +repage txt:- |
    awk -F'[,:]' '/#FC5554/ { if (n++ == 0 || $1 < x) x = $1; if (n == 1 || $2 < y) y = $2 } END { if (n) print x, y }'
}

sign() { if [ "$1" -gt 0 ]; then echo 1; elif [ "$1" -lt 0 ]; then echo -1; else echo 0; fi; }

start_pelkor "$CARTS/demo.rom"
wait_for_picture
picture_stops start || die "the demo's picture never held still"
activate "$Win" || die "pelkor's window could not be activated"

read -r x y <<<"$(balloon start)"
[ -n "${y:-}" ] || die "no balloon in the demo's picture"
balloon_left() { [ "$(balloon "held_$key")" != "$x $y" ]; }
for move in "${moves[@]}"; do
  read -r key wantX wantY <<<"$move"
  # Held until the balloon has left its place; then it comes to rest where it was steered.
  hold "$key" balloon_left || fail "the balloon did not move while $key was held"
  picture_stops "after_$key" || fail "the balloon did not come to rest after $key"
  read -r newX newY <<<"$(balloon "after_$key")"
  expect "balloon's way on $key (from $x,$y to ${newX:-?},${newY:-?})" \
    "$(sign $((${newX:-$x} - x))) $(sign $((${newY:-$y} - y)))" "$wantX $wantY"
  x=${newX:-$x}
  y=${newY:-$y}
done

quit_pelkor
finish

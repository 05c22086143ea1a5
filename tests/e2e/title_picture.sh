#!/usr/bin/env bash
# The window's title names the cartridge; the demo's picture fills the area under the menu bar at
# zoom 1, exactly in the palette's colours.
source "$(dirname "$0")/lib.sh"

# The cartridge file as the command line names it, and the name the title shows for it. A relative
# name is found from the folder pelkor starts in, which has no ROMS folder here.
cartridges=(
  "demo.rom|demo"
  "My Game.ROM|My Game"
)
cp "$CARTS/demo.rom" "$Home/My Game.ROM"

# Known places of the demo's landscape, in picture pixels, with their palette colours.
landmarks=(
  "0 0 5455ED night sky (dark blue)"
  "204 42 D4C154 centre of the sun (dark yellow)"
  "40 81 FFFFFF snow on the first peak (white)"
  "40 100 CCCCCC rock under the snow (grey)"
  "100 120 21B03B hills (dark green)"
  "2 140 21C842 meadow (medium green)"
  "250 186 21B03B ground of the help lines (dark green)"
  "125 97 FC5554 balloon envelope at its start (medium red)"
  "127 97 FFFFFF balloon stripe, a sprite over the envelope (white)"
)

# The 17 colours of the screen palette: the chip's 16 (transparent shows black) and the scope's.
palette="000000 21C842 5EDC78 5455ED 7D76FC D4524C 42ECF5 FC5554 FF7978 D4C154 E6CE80 21B03B C95BBA CCCCCC FFFFFF 00FF00"

for entry in "${cartridges[@]}"; do
  file=${entry%%|*}
  name=${entry#*|}
  if [ "$file" = demo.rom ]; then start_pelkor "$CARTS/$file"; else start_pelkor "$file"; fi
  check "title for $file is 'Pelkor/2- $name' (got '$(title)')" title_matches "^Pelkor/2- $name *$"

  if [ "$file" = demo.rom ]; then
    size=$(window_size)
    status_bar=$(( ${size#*x} - MenuBarHeight - PictureHeight ))
    expect "window width at zoom 1" "${size%x*}" "$PictureWidth"
    check "a status bar under the picture ($status_bar lines)" test "$status_bar" -gt 0

    wait_for_picture
    check "the demo's picture holds still" picture_stops demo
    picture=$(shot demo)
    for landmark in "${landmarks[@]}"; do
      read -r x y colour what <<<"$landmark"
      expect "$what at $x,$y" "$(pixel "$picture" "$x" $((y + MenuBarHeight)))" "$colour"
    done
    strays=$("$Convert" "$picture" -crop "$(picture_area 1)" +repage -unique-colors txt:- |
      grep -o '#[0-9A-F]\{6\}' | tr -d '#' | grep -v -x -F -f <(tr ' ' '\n' <<<"$palette") || true)
    expect "colours of the picture outside the palette" "${strays:-none}" none
  fi

  quit_pelkor
done

finish

#!/usr/bin/env bash
# The picture options of the profile, as the window draws them at zoom 3: sharp pixels, smooth
# ones (colours between the demo's), CRT scanlines and mask, the television's 4:3 shape and the
# border.
source "$(dirname "$0")/lib.sh"

Zoom=3
# Around the balloon's red and white stripes, in picture pixels: WIDTHxHEIGHT+X+Y.
Balloon="16x16+120+90"
# A line of the demo's sky, all of one colour, and a column on it.
SkyLine=80 SkyColumn=30

balloon_area() {
  read -r size x y <<<"$(echo "$Balloon" | tr '+' ' ')"
  echo "$((${size%x*} * Zoom))x$((${size#*x} * Zoom))+$((x * Zoom))+$((MenuBarHeight + y * Zoom))"
}
colours() { "$Convert" "$1" -crop "$(balloon_area)" +repage -format %k info:; }
channel_sum() { local c=$1; echo $((16#${c:0:2} + 16#${c:2:2} + 16#${c:4:2})); }

# run_with PROFILE_LINES...: starts pelkor on the demo with these settings, at zoom 3, and waits
# for its picture.
run_with() {
  printf '[pelkor]\nwindowsize=03000000\n' >"$Profile"
  local line
  for line in "$@"; do echo "$line" >>"$Profile"; done
  start_pelkor "$CARTS/demo.rom"
  wait_for_picture "$Zoom"
  activate "$Win" || die "the window could not be activated"
  tap p
  wait_until "$ChangeTimeout" title_matches ' - Paused$' || die "P did not pause"
}

run_with filter=00000000
sharp=$(shot sharp)
sharp_colours=$(colours "$sharp")
sky=$(pixel "$sharp" $((SkyColumn * Zoom)) $((MenuBarHeight + SkyLine * Zoom)))
expect "sharp: each line's three rows alike" \
  "$(pixel "$sharp" $((SkyColumn * Zoom + 2)) $((MenuBarHeight + SkyLine * Zoom + 2)))" "$sky"
expect "sharp: the balloon's stripe" "$(pixel "$sharp" $((127 * Zoom + 1)) $((MenuBarHeight + 97 * Zoom + 1)))" FFFFFF
size=$(window_size)
quit_pelkor

run_with filter=01000000
smooth=$(shot smooth)
check "smooth: colours between the pixels' ($sharp_colours sharp, $(colours "$smooth") smooth)" \
  test "$(colours "$smooth")" -gt "$sharp_colours"
expect "smooth: the window's size" "$(window_size)" "$size"
quit_pelkor

run_with filter=02000000
crt=$(shot crt)
top=$((MenuBarHeight + SkyLine * Zoom))
expect "CRT: a line's first row as sharp" "$(pixel "$crt" $((SkyColumn * Zoom)) "$top")" "$sky"
scanline=$(pixel "$crt" $((SkyColumn * Zoom)) $((top + 2)))
check "CRT: its last row a darker scanline ($scanline against $sky)" \
  test "$(channel_sum "$scanline")" -lt $(($(channel_sum "$sky") * 70 / 100))
masked=$(pixel "$crt" $((SkyColumn * Zoom + 2)) "$top")
check "CRT: every third column a little darker ($masked against $sky)" \
  test "$(channel_sum "$masked")" -lt "$(channel_sum "$sky")" -a "$(channel_sum "$masked")" -gt "$(channel_sum "$scanline")"
quit_pelkor

# The television's pixels are 8/7 as wide: 256 columns take 878 of the window's at zoom 3.
run_with aspect=01000000
expect "4:3: the window's width" "$(window_size | cut -dx -f1)" $(((256 * Zoom * 8 + 3) / 7))
quit_pelkor

# With the border: 272x208 at zoom 3, the picture 8 pixels in.
run_with border=01000000
expect "border: the window's width" "$(window_size | cut -dx -f1)" $((272 * Zoom))
bordered=$(shot border)
expect "border: the sky moved 8 pixels in" \
  "$(pixel "$bordered" $(((SkyColumn + 8) * Zoom)) $((MenuBarHeight + (SkyLine + 8) * Zoom)))" "$sky"
check "border: the corner is not the picture's" \
  test "$(pixel "$bordered" 1 $((MenuBarHeight + 1)))" != "$(pixel "$sharp" 1 $((MenuBarHeight + 1)))"
quit_pelkor
finish

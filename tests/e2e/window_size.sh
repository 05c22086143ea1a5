#!/usr/bin/env bash
# Ctrl+1..Ctrl+3 set the zoom and O turns the sound scope on and off: the window's inside is the
# menu bar, the picture (192 lines, 200 with the scope, times the zoom) and the status bar, and
# the picture is drawn at that zoom.
source "$(dirname "$0")/lib.sh"

# Key, then the zoom and whether the scope shows.
steps=(
  "start 1 off"
  "ctrl+2 2 off"
  "o 2 on"
  "ctrl+3 3 on"
  "o 3 off"
  "ctrl+1 1 off"
  "o 1 on"
  "o 1 off"
)
# Places of the demo's picture, in picture pixels, with their colours: the balloon's red and white
# neighbours catch a picture that is scaled or placed even one pixel wrong.
landmarks=(
  "204 42 D4C154 centre of the sun"
  "125 97 FC5554 balloon envelope"
  "127 97 FFFFFF balloon stripe"
)
ScopeLines=8              # picture lines the sound scope adds
ScopeGreen=00FF00

start_pelkor "$CARTS/demo.rom"
wait_for_picture
size=$(window_size)
StatusBar=$(( ${size#*x} - MenuBarHeight - PictureHeight ))
[ "$StatusBar" -gt 0 ] || die "no room for the status bar in a ${size} window"

for step in "${steps[@]}"; do
  read -r key zoom scope <<<"$step"
  [ "$key" = start ] || tap "$key"
  lines=$PictureHeight
  [ "$scope" = off ] || lines=$((lines + ScopeLines))
  want="$((PictureWidth * zoom))x$((MenuBarHeight + lines * zoom + StatusBar))"
  wait_until "$ChangeTimeout" size_is "$want" || true
  expect "window after $key (zoom $zoom, scope $scope)" "$(window_size)" "$want"

  wait_until "$ChangeTimeout" picture_shown "$zoom" || true
  picture=$(shot "$key-$zoom-$scope")
  for landmark in "${landmarks[@]}"; do
    read -r x y colour what <<<"$landmark"
    expect "$what at zoom $zoom" \
      "$(pixel "$picture" $((x * zoom + zoom / 2)) $((MenuBarHeight + y * zoom + zoom / 2)))" "$colour"
  done
  scope_area="$((PictureWidth * zoom))x$((ScopeLines * zoom))+0+$((MenuBarHeight + PictureHeight * zoom))"
  if [ "$scope" = on ]; then
    check "the scope's line under the picture" test "$(colour_count "$picture" "$scope_area" "$ScopeGreen")" -gt 0
  fi
done

quit_pelkor
finish

#!/usr/bin/env bash
# Esc and the window's close box end the program with status 0 and write the profile: the
# settings in force under [pelkor], entries of others kept. Without a profile the first window
# has the largest zoom that fits in two thirds of the 1280 x 1024 screen: 3.
source "$(dirname "$0")/lib.sh"

# How the program is ended, the profile it starts with, the zoom it must then open at and the
# window size the written profile must hold.
endings=(
  "Escape|none|3|03000000"
  "close box|seeded|3|03000000"
)
settings_keys="frt maxskip minskip initskip volume buflen AUDIOfreq"

for ending in "${endings[@]}"; do
  IFS='|' read -r how profile zoom size <<<"$ending"
  rm -f "$Profile"
  if [ "$profile" = seeded ]; then
    printf '[elsewhere]\nkept=01020304\n\n[pelkor]\nwindowsize=%s\n' "$size" >"$Profile"
  fi
  FirstStart=1
  [ "$profile" = none ] || FirstStart=0
  start_pelkor "$CARTS/demo.rom"
  wait_for_picture "$zoom"
  expect "window width at the profile's size" "$(window_size | cut -dx -f1)" $((PictureWidth * zoom))
  case $how in
    Escape) tap Escape ;;
    "close box")
      # openbox closes the focused window on Alt+F4, as a click on its close box would.
      activate "$Win" || fail "pelkor's window could not be activated"
      xdo key alt+F4
      ;;
  esac
  wait_for_exit "$ChangeTimeout"
  expect "status after $how" "$ExitStatus" 0
  [ -f "$Profile" ] || { fail "no profile written after $how"; continue; }
  section=$(awk '/^\[/ { inside = ($0 == "[pelkor]") } inside' "$Profile")
  for key in $settings_keys; do
    check "profile after $how holds $key" grep -q -E "^$key=[0-9a-f]{8}\$" <<<"$section"
  done
  check "profile after $how keeps window size $size" grep -q -x "windowsize=$size" <<<"$section"
  if [ "$profile" = seeded ]; then
    check "profile after $how keeps the other program's entry" grep -q -x 'kept=01020304' "$Profile"
  fi
done

finish

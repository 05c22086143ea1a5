#!/usr/bin/env bash
# Another cartridge through the file dialog: the N key and the menu bar's first button both ask
# while the game waits; with no zenity on PATH the question is our own chooser window, which opens in
# the running cartridge's folder (here ROMS, the cartridge being named by its bare name) with that
# cartridge selected, and lists the folders and the .rom files. The choice starts that cartridge
# and names it in the title; Cancel goes back to the game.
source "$(dirname "$0")/lib.sh"

ChooserTitle="Select Cartridge for Pelkor/2"
CartridgesItem="18 18"    # the menu bar's first button
# The chooser's list: one row per entry, the first ("[..]") with its middle at y 56, 17 apart.
RowX=60
FirstRowY=56
RowStep=17
OpenButton="53 402"
CancelButton="151 402"

# How the question is asked, the rows the list must have, the row picked and the title that must
# follow. The first list is "[..]", modes_text.rom and sprites.rom: notes.txt does not match
# *.ROM. The next one starts from that choice and must still offer the other cartridge in row 3
# (it may show notes.txt too).
picks=(
  "key|3|2|modes_text"
  "menu|3+|3|sprites"
)
mkdir -p "$Home/ROMS"
cp "$CARTS/sprites.rom" "$CARTS/modes_text.rom" "$Home/ROMS/"
echo "not a cartridge" >"$Home/ROMS/notes.txt"

chooser_open() { Chooser=$(find_window "^$ChooserTitle\$") && [ -n "$Chooser" ]; }
chooser_closed() { ! chooser_open; }
ask() {
  activate "$Win" || fail "pelkor's window could not be activated"
  case $1 in
    key) tap n ;;
    menu) click "$Win" "${CartridgesItem% *}" "${CartridgesItem#* }" ;;
  esac
  wait_until "$WindowTimeout" chooser_open || die "no window titled '$ChooserTitle' after $1"
  window_ready "$Chooser" "chooser_$1"
}
row_y() { echo $((FirstRowY + ($1 - 1) * RowStep)); }
# ink FILE GEOMETRY: how many dark pixels the area holds.
ink() { "$Convert" "$1" -crop "$2" +repage -colorspace gray -threshold 50% -format '%[fx:round((1-mean)*w*h)]' info:; }

start_pelkor sprites.rom
wait_for_picture
sleep 1   # the cartridge draws its screen
before=$(picture_digest first)

for pick in "${picks[@]}"; do
  IFS='|' read -r how rows row name <<<"$pick"
  ask "$how"
  list="$E2E_OUTPUT/chooser_$how.png"
  third=$(ink "$list" "300x$RowStep+10+$(($(row_y 3) - RowStep / 2))")
  fourth=$(ink "$list" "300x$RowStep+10+$(($(row_y 4) - RowStep / 2))")
  case $rows in
    3) check "the chooser after $how lists three rows" test "$third" -gt 0 -a "$fourth" -eq 0 ;;
    3+) check "the chooser after $how lists three rows or more" test "$third" -gt 0 ;;
  esac
  picked_row="300x$RowStep+10+$(($(row_y "$row") - RowStep / 2))"
  unpicked=$(digest "$list" "$picked_row")
  click "$Chooser" "$RowX" "$(row_y "$row")"
  check "row $row shows as selected" wait_until "$ChangeTimeout" area_is_not "$Chooser" "picked_$how" "$picked_row" "$unpicked"
  click "$Chooser" "${OpenButton% *}" "${OpenButton#* }"
  check "Open closes the chooser" wait_until "$ChangeTimeout" chooser_closed
  wait_until "$ChangeTimeout" title_matches "^Pelkor/2- $name *\$" || true
  check "the title names $name (got '$(title)')" title_matches "^Pelkor/2- $name *\$"
  wait_for_picture
  check "the picture is no longer the one before" wait_until "$ChangeTimeout" picture_differs "$name" "$before"
  picture_stops "$name" || true  # a cartridge that keeps moving has no one picture to keep
  before=$(picture_digest "$name")
done

was=$(title)
ask key
click "$Chooser" "${CancelButton% *}" "${CancelButton#* }"
check "Cancel closes the chooser" wait_until "$ChangeTimeout" chooser_closed
check "pelkor runs on after Cancel in the chooser" pelkor_running
expect "title after Cancel in the chooser" "$(title)" "$was"
quit_pelkor
finish

#!/usr/bin/env bash
# The settings dialog from the menu bar: it opens as a window of its own showing the settings in
# force, and while it is open the menu bar opens no second one; Cancel leaves the settings; OK
# applies a new initial window size at once, and Esc then writes it to the profile. Alt+F4 (the
# window manager's close, as the close box) and Esc in the dialog act as Cancel.
source "$(dirname "$0")/lib.sh"

DialogTitle="Pelkor/2 Settings"
Unit=2                    # window pixels per dialog unit
DialogHeight=228          # dialog units; controls are placed from the lower left
SettingsItem="53 18"      # the menu bar's second button: buttons are 34 pixels wide, 1 apart
RadioCentre=9             # the radio circle, one text line high, at the control's left
Checked=4296FA            # the dialog's colours for a checked and an unchecked radio button
Unchecked=FFFFFF
GlyphAdvance=7            # the dialog font's character width, in pixels
# The window size slider's arm places: ImGui puts value 1 at x 390 and each next one 15 to the right.
SizeSliderFirst=390
SizeSliderStep=15

# Controls used, as the dialog template places them: x y cx cy in dialog units.
OkButton="24 3 40 14"
CancelButton="130 3 40 14"
SizeSlider="190 28 70 12"
SizeText="275 30 10 8"
InitText="275 88 10 8"
MaxText="275 64 10 8"

# Radio buttons with the state they must show for the default settings.
radios=(
  "Off|12 78 27 10|$Unchecked"
  "On|12 69 30 10|$Checked"
  "8000|84 88 39 10|$Unchecked"
  "11025|84 79 39 10|$Unchecked"
  "22050|84 70 39 10|$Checked"
  "33075|84 61 39 10|$Unchecked"
  "44100|84 52 39 10|$Unchecked"
  "NTSC|165 123 69 10|$Checked"
  "PAL|165 114 60 10|$Unchecked"
)
# Texts with the default settings they show.
texts=(
  "Init|$InitText|30"
  "Min|275 76 10 8|4"
  "Max|$MaxText|60"
  "size|$SizeText|1"
  "buffer|18 39 30 8|768"
)

# A control's place is "X Y CX CY" in dialog units.
# box PLACE: the control's area in the dialog window as a crop geometry.
box() {
  local x y cx cy
  read -r x y cx cy <<<"$1"
  echo "$((cx * Unit))x$((cy * Unit))+$((x * Unit))+$(((DialogHeight - y - cy) * Unit))"
}
# click_control WINDOW PLACE: a click in the control's middle.
click_control() {
  local x y cx cy
  read -r x y cx cy <<<"$2"
  click "$1" $(((x + cx / 2) * Unit)) $(((DialogHeight - y - cy / 2) * Unit))
}
# characters FILE PLACE: how many characters wide the ink in the control is.
characters() {
  local width
  width=$("$Convert" "$1" -crop "$(box "$2")" +repage -colorspace gray -threshold 50% -format '%@' info: | cut -dx -f1)
  echo $(((2 * (width + 1) + GlyphAdvance) / (2 * GlyphAdvance)))
}
# last_glyph FILE PLACE: the pixels of a right-aligned text's last character.
last_glyph() {
  local x y cx cy
  read -r x y cx cy <<<"$2"
  digest "$1" "${GlyphAdvance}x$((cy * Unit))+$(((x + cx) * Unit - GlyphAdvance))+$(((DialogHeight - y - cy) * Unit))"
}
# slide_size VALUE: a click on the window size slider's arm place for that value.
slide_size() {
  local x y cx cy
  read -r x y cx cy <<<"$SizeSlider"
  click "$Dialog" $((SizeSliderFirst + (${1} - 1) * SizeSliderStep)) $(((DialogHeight - y - cy / 2) * Unit))
}

dialog_open() { Dialog=$(find_window "^$DialogTitle\$") && [ -n "$Dialog" ]; }
dialog_closed() { ! dialog_open; }

open_dialog() {
  activate "$Win" || fail "pelkor's window could not be activated"
  click "$Win" "${SettingsItem% *}" "${SettingsItem#* }"
  wait_until "$WindowTimeout" dialog_open || die "no window titled '$DialogTitle' after the menu's settings item"
  window_ready "$Dialog" dialog
}

start_pelkor "$CARTS/demo.rom"
wait_for_picture
size=$(window_size)
StatusBar=$(( ${size#*x} - MenuBarHeight - PictureHeight ))

open_dialog
expect "dialog window size" "$(window_size "$Dialog")" "$((300 * Unit))x$((DialogHeight * Unit))"
opened=$(shot dialog "$Dialog")
for radio in "${radios[@]}"; do
  IFS='|' read -r name place colour <<<"$radio"
  read -r x y cx cy <<<"$place"
  expect "radio button $name" \
    "$(pixel "$opened" $((x * Unit + RadioCentre)) $(((DialogHeight - y - cy) * Unit + RadioCentre)))" "$colour"
done
for text in "${texts[@]}"; do
  IFS='|' read -r name place value <<<"$text"
  expect "characters of the $name text (\"$value\")" "$(characters "$opened" "$place")" "${#value}"
done
expect "\"30\" and \"60\" end in the same digit" "$(last_glyph "$opened" "$InitText")" "$(last_glyph "$opened" "$MaxText")"
check "\"30\" and \"60\" differ" test "$(digest "$opened" "$(box "$InitText")")" != "$(digest "$opened" "$(box "$MaxText")")"

# The window size slider to 2, then Cancel: nothing changes.
size_one=$(digest "$opened" "$(box "$SizeText")")
slide_size 2
check "the size text follows the slider" wait_until "$ChangeTimeout" area_is_not "$Dialog" slid "$(box "$SizeText")" "$size_one"
size_two=$(digest "$E2E_OUTPUT/slid.png" "$(box "$SizeText")")
click_control "$Dialog" "$CancelButton"
check "Cancel closes the dialog" wait_until "$ChangeTimeout" dialog_closed
sleep "$QuietSeconds"   # a size that Cancel wrongly applied would show by now
expect "window after Cancel" "$(window_size)" "$size"

# Again, with OK: the window takes size 2 at once. While the dialog is open the main window's menu
# does nothing: a second dialog would start from the settings in force and undo this one's edits.
open_dialog
click "$Win" "${SettingsItem% *}" "${SettingsItem#* }"
sleep "$QuietSeconds"   # a second dialog would have opened by now
dialogs=$(xdo search --all --onlyvisible --pid "$PelkorPid" --name "^$DialogTitle\$" 2>/dev/null | wc -l)
expect "dialog windows after the menu's settings item with the dialog open" "$dialogs" 1
window_ready "$Dialog" dialog_again
check "the size text shows 1 again after Cancel" area_is "$Dialog" reopened "$(box "$SizeText")" "$size_one"
slide_size 2
check "the size text shows 2 again" wait_until "$ChangeTimeout" area_is "$Dialog" slid_again "$(box "$SizeText")" "$size_two"
click_control "$Dialog" "$OkButton"
check "OK closes the dialog" wait_until "$ChangeTimeout" dialog_closed
want="$((2 * PictureWidth))x$((MenuBarHeight + 2 * PictureHeight + StatusBar))"
wait_until "$ChangeTimeout" size_is "$want" || true
expect "window after OK with size 2" "$(window_size)" "$want"

# Alt+F4 reaches the window manager, which closes the dialog as its close box does; then Esc. Each
# is Cancel: the size 3 slid to is not applied.
for closer in alt+F4 Escape; do
  open_dialog
  activate "$Dialog" || fail "the dialog could not be activated"
  slide_size 3
  check "the size text follows the slider before $closer" \
    wait_until "$ChangeTimeout" area_is_not "$Dialog" slid_$closer "$(box "$SizeText")" "$size_two"
  xdo key "$closer"
  check "$closer closes the dialog" wait_until "$ChangeTimeout" dialog_closed
  sleep "$QuietSeconds"   # a size wrongly applied would show by now
  expect "window after $closer" "$(window_size)" "$want"
done

quit_pelkor
check "the profile keeps window size 2" grep -q -x 'windowsize=02000000' "$Profile"
finish

#!/usr/bin/env bash
# The controls dialog binds keypad 9 of controller 1 to a pad button: its pad button is clicked,
# then the pad's right shoulder (keypad 3 until then) is pressed. The demo then shows 9 in its key
# cell while the shoulder is held, as it does for the numeric keypad's 9, and the profile keeps the
# binding in its readable form.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/pads.sh"
source "$(dirname "$0")/controls_dialog.sh"
NinePad="350 60 46 11"    # the pad button of keypad 9: second column, ninth row

start_pelkor "$CARTS/demo.rom"
wait_for_picture
picture_stops start || die "the demo's picture never held still"
activate "$Win" || die "pelkor's window could not be activated"

idle=$(digest "$(shot idle)" "$KeyCell")
cell_shows_key() {
  held=$(digest "$(shot held)" "$KeyCell")
  [ "$held" != "$idle" ]
}
key_cell_is() { [ "$(digest "$(shot released)" "$KeyCell")" = "$1" ]; }
# shoulder_shows: the key cell's pixels while the pad's right shoulder is held, in held.
shoulder_shows() {
  pad button first rightshoulder down || die "the pad's button could not be pressed"
  wait_until "$ChangeTimeout" cell_shows_key || fail "the right shoulder never showed a key in the key cell"
  pad button first rightshoulder up || die "the pad's button could not be let go"
  check "the key cell shows '-' again once the shoulder is let go" wait_until "$ChangeTimeout" key_cell_is "$idle"
}

# The cells of the numeric keypad's 3 and 9 to compare with.
hold KP_Next cell_shows_key || die "the numeric keypad's 3 never showed in the key cell"
three=$held
wait_until "$ChangeTimeout" key_cell_is "$idle" || die "the key cell never showed '-' again"
hold KP_Prior cell_shows_key || die "the numeric keypad's 9 never showed in the key cell"
nine=$held
wait_until "$ChangeTimeout" key_cell_is "$idle" || die "the key cell never showed '-' again"

# Before: the shoulder is keypad 3.
pad plug first || die "no virtual pad could be plugged in"
shoulder_shows
expect "the right shoulder shows what the numeric keypad's 3 shows" "$held" "$three"

# Settings, then Controls..., the 9's pad button, then the shoulder.
click "$Win" "${SettingsItem% *}" "${SettingsItem#* }"
wait_until "$WindowTimeout" settings_open || die "no window titled '$SettingsTitle' after the menu's settings item"
window_ready "$Settings" settings
click_control "$Settings" "$SettingsHeight" "$ControlsButton"
wait_until "$WindowTimeout" controls_open || die "no window titled '$ControlsTitle' after Controls..."
window_ready "$Controls" controls
before=$(digest "$(shot controls_before "$Controls")" "$(box "$ControlsHeight" "$NinePad")")
click_control "$Controls" "$ControlsHeight" "$NinePad"
check "the 9's pad button waits for a button" \
  wait_until "$ChangeTimeout" area_is_not "$Controls" controls_waiting "$(box "$ControlsHeight" "$NinePad")" "$before"
waiting=$(digest "$E2E_OUTPUT/controls_waiting.png" "$(box "$ControlsHeight" "$NinePad")")
pad button first rightshoulder down || die "the pad's button could not be pressed"
check "the 9's pad button shows the button pressed" \
  wait_until "$ChangeTimeout" area_is_not "$Controls" controls_bound "$(box "$ControlsHeight" "$NinePad")" "$waiting"
check "...and not what it showed before" \
  area_is_not "$Controls" controls_bound "$(box "$ControlsHeight" "$NinePad")" "$before"
pad button first rightshoulder up || die "the pad's button could not be let go"
click_control "$Controls" "$ControlsHeight" "$ControlsOk"
check "OK closes the controls dialog" wait_until "$ChangeTimeout" controls_closed
window_ready "$Settings" settings_again
click_control "$Settings" "$SettingsHeight" "$SettingsOk"
check "OK closes the settings dialog" wait_until "$ChangeTimeout" settings_closed

# After: the shoulder is keypad 9, and the numeric keypad's 9 still is too.
activate "$Win" || die "pelkor's window could not be activated again"
shoulder_shows
expect "the right shoulder shows what the numeric keypad's 9 shows" "$held" "$nine"
hold KP_Prior cell_shows_key || fail "the numeric keypad's 9 no longer shows in the key cell"
expect "the numeric keypad's 9 keeps its key" "$held" "$nine"
wait_until "$ChangeTimeout" key_cell_is "$idle" || fail "the key cell never showed '-' again"

quit_pelkor
check "the profile keeps controller 1's 9 on the right shoulder" grep -q -i -E '^pads1=".*9:RightShoulder( |")' "$Profile"
check "...and the 3 on no pad button now" test "$(grep -c -i -E '^pads1=".*3:RightShoulder( |")' "$Profile" || true)" -eq 0
finish

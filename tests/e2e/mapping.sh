#!/usr/bin/env bash
# The controls dialog, from the settings dialog's Controls... button: keypad 9 of controller 1
# bound to the K key by pressing it in the dialog. The demo then shows 9 in its key cell while K
# is held, the numeric keypad's 9 (which the binding replaced) shows nothing, and the profile
# keeps the binding in its readable form.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/controls_dialog.sh"
NineKey="278 60 70 11"    # the key button of keypad 9: second column, ninth row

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

# Before: the numeric keypad's 9 shows 9, K shows nothing.
hold KP_Prior cell_shows_key || fail "the numeric keypad's 9 never showed in the key cell"
nine=$held
check "the key cell shows '-' again" wait_until "$ChangeTimeout" key_cell_is "$idle"
xdo keydown --window "$Win" k
sleep "$QuietSeconds"
held=$(digest "$(shot held_k)" "$KeyCell")
xdo keyup --window "$Win" k
expect "K, not bound yet, leaves the key cell at '-'" "$held" "$idle"

# Settings, then Controls...
click "$Win" "${SettingsItem% *}" "${SettingsItem#* }"
wait_until "$WindowTimeout" settings_open || die "no window titled '$SettingsTitle' after the menu's settings item"
window_ready "$Settings" settings
click_control "$Settings" "$SettingsHeight" "$ControlsButton"
wait_until "$WindowTimeout" controls_open || die "no window titled '$ControlsTitle' after Controls..."
window_ready "$Controls" controls
expect "controls dialog size" "$(window_size "$Controls")" "$((400 * Unit))x$((ControlsHeight * Unit))"
before=$(digest "$(shot controls_before "$Controls")" "$(box "$ControlsHeight" "$NineKey")")

# The 9's key button, then K: the button shows the new key.
click_control "$Controls" "$ControlsHeight" "$NineKey"
check "the 9's key button waits for a key" \
  wait_until "$ChangeTimeout" area_is_not "$Controls" controls_waiting "$(box "$ControlsHeight" "$NineKey")" "$before"
waiting=$(digest "$E2E_OUTPUT/controls_waiting.png" "$(box "$ControlsHeight" "$NineKey")")
xdo key --window "$Controls" k
check "the 9's key button shows the key pressed" \
  wait_until "$ChangeTimeout" area_is_not "$Controls" controls_bound "$(box "$ControlsHeight" "$NineKey")" "$waiting"
check "...and not what it showed before" \
  area_is_not "$Controls" controls_bound "$(box "$ControlsHeight" "$NineKey")" "$before"
click_control "$Controls" "$ControlsHeight" "$ControlsOk"
check "OK closes the controls dialog" wait_until "$ChangeTimeout" controls_closed
window_ready "$Settings" settings_again
click_control "$Settings" "$SettingsHeight" "$SettingsOk"
check "OK closes the settings dialog" wait_until "$ChangeTimeout" settings_closed

# After: K is keypad 9, the numeric keypad's 9 nothing.
activate "$Win" || die "pelkor's window could not be activated again"
hold k cell_shows_key || fail "K never showed a key in the key cell"
expect "K shows what the numeric keypad's 9 showed" "$held" "$nine"
check "the key cell shows '-' again once K is let go" wait_until "$ChangeTimeout" key_cell_is "$idle"
xdo keydown --window "$Win" KP_Prior
sleep "$QuietSeconds"
held=$(digest "$(shot held_kp9)" "$KeyCell")
xdo keyup --window "$Win" KP_Prior
expect "the numeric keypad's 9, unbound now, leaves the key cell at '-'" "$held" "$idle"

quit_pelkor
check "the profile keeps controller 1's 9 on K" grep -q -E '^keys1=".* 9:K( |")' "$Profile"
check "...and the rest of its keys" grep -q -E '^keys1="up:Up down:Down left:Left right:Right ' "$Profile"
finish

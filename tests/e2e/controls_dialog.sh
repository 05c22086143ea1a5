# The settings and controls dialogs for the mapping cases: their titles, the places of the
# controls used (x y cx cy in dialog units, as the templates place them, from the lower left),
# and clicks and crops by those places. Sourced after lib.sh.
SettingsTitle="Pelkor/2 Settings"
ControlsTitle="Pelkor/2 Controls"
Unit=2                    # window pixels per dialog unit
SettingsHeight=228        # dialog units; controls are placed from the lower left
ControlsHeight=200
SettingsItem="53 18"      # the menu bar's second button
# Controls used, as the dialog templates place them: x y cx cy in dialog units.
ControlsButton="68 125 71 14"
SettingsOk="24 3 40 14"
ControlsOk="254 3 40 14"
KeyCell="8x8+248+$((176 + MenuBarHeight))"     # the demo's key cell, last of its first help line

# click_control WINDOW DIALOG_HEIGHT PLACE: a click in the control's middle.
click_control() {
  local x y cx cy
  read -r x y cx cy <<<"$3"
  click "$1" $(((x + cx / 2) * Unit)) $((($2 - y - cy / 2) * Unit))
}
box() {
  local x y cx cy
  read -r x y cx cy <<<"$2"
  echo "$((cx * Unit))x$((cy * Unit))+$((x * Unit))+$((($1 - y - cy) * Unit))"
}

settings_open() { Settings=$(find_window "^$SettingsTitle\$") && [ -n "$Settings" ]; }
settings_closed() { ! settings_open; }
controls_open() { Controls=$(find_window "^$ControlsTitle\$") && [ -n "$Controls" ]; }
controls_closed() { ! controls_open; }

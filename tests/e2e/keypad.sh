#!/usr/bin/env bash
# Controller 1's keypad on the numeric keypad and Return: the demo shows the key held in its key
# cell, the last of its first help line.
source "$(dirname "$0")/lib.sh"

# Keys held and the keypad key the demo then shows. Keypad digits are sent with NumLock off under
# their navigation names (xdotool's KP_0... would switch NumLock on). The main-row 1 is
# controller 2's, which the demo does not read: its cell keeps showing "-".
keypad=(
  "KP_Insert 0" "KP_End 1" "KP_Down 2" "KP_Next 3" "KP_Left 4"
  "KP_Begin 5" "KP_Right 6" "KP_Home 7" "KP_Up 8" "KP_Prior 9"
  "KP_Multiply *" "KP_Delete *" "KP_Enter #" "Return #" "KP_Subtract #"
  "1 -"
)
KeyCell="8x8+248+$((176 + MenuBarHeight))"     # last cell of the first help line
HelpOne="8x8+56+$((176 + MenuBarHeight))"      # the "1" of " STICK 1 FLIES ..." on the same line

start_pelkor "$CARTS/demo.rom"
wait_for_picture
picture_stops start || die "the demo's picture never held still"
activate "$Win" || die "pelkor's window could not be activated"

start=$(shot idle)
idle=$(digest "$start" "$KeyCell")
one=$(digest "$start" "$HelpOne")
key_cell_is() { [ "$(digest "$(shot released)" "$KeyCell")" = "$1" ]; }
# cell_shows_key: the cell has left '-'; its pixels are then in held.
cell_shows_key() {
  held=$(digest "$(shot "held_$key")" "$KeyCell")
  [ "$held" != "$idle" ]
}
declare -A shown=()    # keypad key -> the cell's pixels while it is held
for entry in "${keypad[@]}"; do
  read -r key symbol <<<"$entry"
  if [ "$symbol" = - ]; then
    # A key the demo does not read: watched for a while, the cell must stay '-'.
    xdo keydown --window "$Win" "$key"
    sleep "$QuietSeconds"
    held=$(digest "$(shot "held_$key")" "$KeyCell")
    xdo keyup --window "$Win" "$key"
  else
    hold "$key" cell_shows_key || true
  fi

  if [ "$symbol" = - ]; then
    expect "$key leaves the key cell at '-'" "$held" "$idle"
  elif [ -n "${shown[$symbol]:-}" ]; then
    expect "$key shows the same key as before for '$symbol'" "$held" "${shown[$symbol]}"
  else
    others=$(printf '%s\n' "$idle" "${shown[@]}" | grep -c -x -F "$held" || true)
    check "$key shows a key cell unlike '-' and the other keys" test "$others" -eq 0
    shown[$symbol]=$held
  fi
  if [ "$symbol" = 1 ]; then
    expect "$key shows the font's '1'" "$held" "$one"
  fi
  # The next key starts from '-', so that its own change can be seen.
  check "the key cell shows '-' again once $key is let go" wait_until "$ChangeTimeout" key_cell_is "$idle"
done

quit_pelkor
finish

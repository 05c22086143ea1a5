#!/usr/bin/env bash
# The help viewer (pelkor in its viewer role) is read from the keyboard: PgDn and PgUp move a page,
# the arrows a line, End and Home to the ends, and Ctrl+F opens a find field where Enter finds and
# marks the next line holding the words typed, scrolling it into view; Esc closes the field, then
# the viewer.
source "$(dirname "$0")/lib.sh"

Text="$E2E_OUTPUT/manual.txt"
Found=FFE678      # the found line's mark
for ((i = 1; i <= 400; i++)); do
  if [ "$i" = 300 ]; then echo "Line $i holds the needle"; else echo "Line $i of the manual"; fi
done >"$Text"

"$PELKOR" --view -- "$Text" >>"$E2E_OUTPUT/viewer.out" 2>&1 &
ViewerPid=$!
Children+=("$ViewerPid")
viewer_open() { Viewer=$(xdo search --all --onlyvisible --pid "$ViewerPid" --name '^Pelkor Help - manual.txt$' 2>/dev/null | head -n 1) && [ -n "$Viewer" ]; }
wait_until "$WindowTimeout" viewer_open || die "no viewer window: $(cat "$E2E_OUTPUT/viewer.out")"
activate "$Viewer" || die "the viewer could not be activated"

text_area() { echo "600x400+0+0"; }
view_digest() { digest "$(shot "$1" "$Viewer")" "$(text_area)"; }
view_is() { [ "$(view_digest "$1")" = "$2" ]; }
view_is_not() { ! view_is "$@"; }
marked() { [ "$(colour_count "$(shot found "$Viewer")" "$(text_area)" "$Found")" -gt 100 ]; }
viewer_gone() { ! kill -0 "$ViewerPid" 2>/dev/null; }

wait_until "$ChangeTimeout" view_is_not blank "$(digest "$(shot blank "$Viewer")" 1x1+0+0)" || true
sleep "$SettleSeconds"
top=$(view_digest top)
# key NAME: a key to the viewer, which has the focus (XTEST, as a person types).
key() { xdo key --delay 80 "$1"; }

key Next
check "PgDn moves the text" wait_until "$ChangeTimeout" view_is_not page_down "$top"
paged=$(view_digest page_down)
key Prior
check "PgUp brings the top back" wait_until "$ChangeTimeout" view_is page_up "$top"
key Down
check "Down moves the text a line" wait_until "$ChangeTimeout" view_is_not line_down "$top"
check "a line is less than a page" view_is_not line_down_again "$paged"
key End
check "End moves the text" wait_until "$ChangeTimeout" view_is_not end "$top"
key Home
check "Home brings the top back" wait_until "$ChangeTimeout" view_is home "$top"

key ctrl+f
sleep "$QuietSeconds"   # the field takes the keyboard at its first frame
xdo type --delay 60 "NEEDLE"
key Return
check "Enter in the find field marks the line found" wait_until "$ChangeTimeout" marked
check "the found line is scrolled into view" view_is_not found_view "$top"

key Escape
sleep "$QuietSeconds"
check "the first Esc closes only the find field" kill -0 "$ViewerPid"
key Escape
check "the second Esc closes the viewer" wait_until "$ChangeTimeout" viewer_gone
finish

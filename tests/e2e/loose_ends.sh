#!/usr/bin/env bash
# Loose ends of the desktop program. A damaged profile is reported once. The documentation of a
# cartridge opened by its bare name is found in the docs folder beside ROMS and, with no opener on
# PATH, shown in our own viewer, which is collected once it is closed (no zombie). SIGINT ends a
# running game as Esc does. The documentation of a cartridge without any is a box wide enough for
# its whole title, and SIGTERM while that box is open ends the program at once, settings saved;
# so does SIGTERM while the settings dialog is open.
source "$(dirname "$0")/lib.sh"

DocsItem="118 18"   # the documentation button, after the settings button and a blank place
NoDocsTitle="No helpfile found for this game!"
SettingsItem="53 18"
DialogTitle="Pelkor/2 Settings"

mkdir -p "$Home/ROMS" "$Home/docs"
cp "$CARTS/sprites.rom" "$CARTS/modes_text.rom" "$Home/ROMS/"
printf 'How to play the sprites cartridge.\n' >"$Home/docs/sprites.doc"

viewer_open() { Viewer=$(xdo search --name '^Pelkor Help - sprites.doc$' 2>/dev/null | head -n 1) && [ -n "$Viewer" ]; }
viewer_gone() { [ -z "$(ps -p "$ViewerPid" -o stat= 2>/dev/null)" ]; }
dialog_open() { Dialog=$(find_window "^$DialogTitle\$") && [ -n "$Dialog" ]; }
box_open() { Box=$(find_window "^$NoDocsTitle\$") && [ -n "$Box" ]; }
profile_saved() { grep -q -x 'windowsize=01000000' "$Profile" && grep -q -E '^initskip=[0-9a-f]{8}$' "$Profile"; }

printf '[pelkor]\nthis line is damage\nwindowsize=01000000\n' >"$Profile"
start_pelkor sprites.rom
wait_for_picture
expect "warnings about the damaged profile" "$(grep -c '^profile: ' "$E2E_OUTPUT/pelkor.out" || true)" 1
activate "$Win" || fail "pelkor's window could not be activated"
click "$Win" "${DocsItem% *}" "${DocsItem#* }"
if wait_until "$WindowTimeout" viewer_open; then
  pass "the bare-named cartridge's documentation opens in our viewer"
  ViewerPid=$(xdo getwindowpid "$Viewer")
  activate "$Viewer" || fail "the viewer could not be activated"
  # The viewer closes on the key's press, so xdotool may find no window to send its release to;
  # whether it closed is what the next check asks.
  xdo key --window "$Viewer" Escape 2>/dev/null || true
  check "the closed viewer is collected, not left a zombie" wait_until "$ChangeTimeout" viewer_gone
else
  fail "no viewer showed docs/sprites.doc; pelkor said: $(tail -n 3 "$E2E_OUTPUT/pelkor.out")"
fi
kill -INT "$PelkorPid"
wait_for_exit "$ChangeTimeout"
expect "status after SIGINT" "$ExitStatus" 0
check "the settings are saved after SIGINT" profile_saved

rm -f "$Profile"
printf '[pelkor]\nwindowsize=01000000\n' >"$Profile"
start_pelkor modes_text.rom
wait_for_picture
activate "$Win" || fail "pelkor's window could not be activated"
click "$Win" "${DocsItem% *}" "${DocsItem#* }"
wait_until "$WindowTimeout" box_open || die "no box titled '$NoDocsTitle'"
width=$(window_size "$Box" | cut -dx -f1)
check "the box ($width pixels) has room for its title" test "$width" -ge $((${#NoDocsTitle} * 8))
kill -TERM "$PelkorPid"
wait_for_exit "$ChangeTimeout"
expect "status after SIGTERM with the box open" "$ExitStatus" 0
check "the settings are saved after SIGTERM" profile_saved

rm -f "$Profile"
printf '[pelkor]\nwindowsize=01000000\n' >"$Profile"
start_pelkor modes_text.rom
wait_for_picture
activate "$Win" || fail "pelkor's window could not be activated"
click "$Win" "${SettingsItem% *}" "${SettingsItem#* }"
wait_until "$WindowTimeout" dialog_open || die "no window titled '$DialogTitle'"
kill -TERM "$PelkorPid"
wait_for_exit "$ChangeTimeout"
expect "status after SIGTERM with the settings dialog open" "$ExitStatus" 0
check "the settings are saved after SIGTERM in the dialog" profile_saved

finish

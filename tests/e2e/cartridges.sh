#!/usr/bin/env bash
# Cartridge files of every kind: a .col from the command line, a .zip dropped on the running game,
# drops that are refused (not a cartridge, a zip of two images) with the game running on and the
# reason in the status line, and the Recent menu, kept in the profile, loading a cartridge again.
source "$(dirname "$0")/lib.sh"

RecentItem="195 18"   # the menu bar's last item, after the help button
# The drop-down opens under it: its first entry's middle at y 44, the next ones 13 apart.
RecentX=215
FirstRecentRow=44
RecentStep=13

mkdir -p "$Home/games/zipped" "$Home/games/other"
cp "$CARTS/demo.rom" "$Home/games/demo.col"
cp "$CARTS/sprites.rom" "$Home/games/zipped/sprites.rom"
(cd "$Home/games/zipped" && zip -q ../sprites.zip sprites.rom) || die "zip is missing: install it with scripts/deps.sh"
cp "$CARTS/modes_text.rom" "$Home/games/other/modes.rom"
(cd "$Home/games" && zip -q two.zip zipped/sprites.rom other/modes.rom)
echo "not a cartridge" >"$Home/games/notes.txt"

said() { grep -qF "$1" "$E2E_OUTPUT/pelkor.out"; }

# Our chooser (no zenity on PATH): one row per entry from y 56, 17 apart.
ChooserTitle="Select Cartridge for Pelkor/2"
FirstRowY=56
RowStep=17
CancelButton="151 402"
chooser_open() { Chooser=$(find_window "^$ChooserTitle\$") && [ -n "$Chooser" ]; }
chooser_closed() { ! chooser_open; }
ink() { "$Convert" "$1" -crop "300x$RowStep+10+$((FirstRowY + ($2 - 1) * RowStep - RowStep / 2))" +repage \
  -colorspace gray -threshold 50% -format '%[fx:round((1-mean)*w*h)]' info:; }

start_pelkor "$Home/games/demo.col"
check "a .col cartridge from the command line is named in the title" title_matches '^Pelkor/2- demo *$'
wait_for_picture
picture_stops rest || die "the demo's picture never held still"
activate "$Win" || die "pelkor's window could not be activated"

# The chooser opens in the running cartridge's folder and lists [..], the two folders, demo.col,
# sprites.zip and two.zip: six rows, notes.txt left out.
tap n
wait_until "$WindowTimeout" chooser_open || die "no chooser after N"
window_ready "$Chooser" chooser
check "the chooser lists six rows: folders, .col and .zip files" \
  test "$(ink "$E2E_OUTPUT/chooser.png" 6)" -gt 0 -a "$(ink "$E2E_OUTPUT/chooser.png" 7)" -eq 0
click "$Chooser" "${CancelButton% *}" "${CancelButton#* }"
check "Cancel closes the chooser" wait_until "$ChangeTimeout" chooser_closed
activate "$Win" || die "pelkor's window could not be activated"

# Refused drops: the title, the game and its picture stay; the reason is said.
for entry in "notes.txt|not a cartridge (.rom, .col, .bin or .zip)" \
             "two.zip|the zip holds more than one cartridge image"; do
  IFS='|' read -r file reason <<<"$entry"
  "$XDND_DROP" "$Win" "$Home/games/$file" 2>"$E2E_OUTPUT/drop.err" || fail "drop of $file: $(cat "$E2E_OUTPUT/drop.err")"
  check "dropping $file is refused with the reason ($reason)" wait_until "$ChangeTimeout" said "pelkor: $file: $reason"
  check "the title still names demo after $file" title_matches '^Pelkor/2- demo *$'
  check "pelkor runs on after $file" pelkor_running
done
rest=$(picture_digest rest)
moved() { picture_differs moving "$rest"; }
check "the game still answers its keys after the refused drops" hold Right moved

# A zip holding one image loads it.
"$XDND_DROP" "$Win" "$Home/games/sprites.zip" 2>"$E2E_OUTPUT/drop.err" || fail "drop of sprites.zip: $(cat "$E2E_OUTPUT/drop.err")"
check "a dropped .zip starts the image inside it" wait_until "$ChangeTimeout" title_matches '^Pelkor/2- sprites *$'
wait_for_picture
sprites=$(picture_digest sprites)

# The recent list, newest first: sprites.zip, then demo.col. Its second entry loads demo again.
in_profile() { grep -qi '^\[recent\]' "$Profile"; }
check "the recent list is in the profile" in_profile
activate "$Win" || fail "pelkor's window could not be activated"
click "$Win" "${RecentItem% *}" "${RecentItem#* }"
menu_open() { picture_differs recent_menu "$sprites"; }
check "the Recent menu opens over the picture" wait_until "$ChangeTimeout" menu_open
click "$Win" "$RecentX" $((FirstRecentRow + RecentStep))
check "the Recent menu's second entry loads demo.col again" wait_until "$ChangeTimeout" title_matches '^Pelkor/2- demo *$'

quit_pelkor

# A second start finds the list in the profile: its first entry is now demo.col.
start_pelkor "$Home/games/other/modes.rom"
wait_for_picture
activate "$Win" || fail "pelkor's window could not be activated"
click "$Win" "${RecentItem% *}" "${RecentItem#* }"
sleep "$QuietSeconds"
shot recent_second_start >/dev/null
# Rows: modes.rom (just started), demo.col, sprites.zip.
click "$Win" "$RecentX" $((FirstRecentRow + 2 * RecentStep))
check "after a restart the list's third entry loads sprites.zip" wait_until "$ChangeTimeout" title_matches '^Pelkor/2- sprites *$'
# A file that is gone leaves the list, with the reason; the game goes on.
rm "$Home/games/demo.col"
wait_for_picture
activate "$Win" || fail "pelkor's window could not be activated"
click "$Win" "${RecentItem% *}" "${RecentItem#* }"
sleep "$QuietSeconds"
# Rows now: sprites.zip, modes.rom, demo.col.
click "$Win" "$RecentX" $((FirstRecentRow + 2 * RecentStep))
check "a recent entry whose file is gone is refused with the reason" \
  wait_until "$ChangeTimeout" said "pelkor: demo.col: the file is gone; taken off the recent list"
check "the game runs on after the gone entry" title_matches '^Pelkor/2- sprites *$'
gone_from_profile() { ! grep -q "$(printf '%s' "$Home/games/demo.col" | od -An -tx1 | tr -d ' \n')" "$Profile"; }
check "the gone entry left the profile" wait_until "$ChangeTimeout" gone_from_profile

quit_pelkor
finish

#!/usr/bin/env bash
# Save-state slots belong to the cartridge, not to its file name: two cartridges called game.rom
# in two folders keep slots of their own. F7 while paused shows the loaded picture at once, and
# the pause goes on.
source "$(dirname "$0")/lib.sh"

mkdir -p "$Home/one" "$Home/two"
cp "$CARTS/demo.rom" "$Home/one/game.rom"
cp "$CARTS/sprites.rom" "$Home/two/game.rom"

slot_files() { compgen -G "$E2E_OUTPUT/states/game-*.0.state" | wc -l; }
slot_files_are() { [ "$(slot_files)" -eq "$1" ]; }

start_pelkor "$Home/one/game.rom"
wait_for_picture
picture_stops rest || die "the demo's picture never held still"
activate "$Win" || die "pelkor's window could not be activated"
rest=$(picture_digest rest)
tap F5
check "F5 in the first game.rom writes one slot file" wait_until "$ChangeTimeout" slot_files_are 1

# F7 while paused: the balloon moved, the game paused, F7 brings the saved picture back at once.
moved() { picture_differs moving "$rest"; }
hold Right moved || die "the balloon did not move while Right was held"
picture_stops moved || fail "the balloon did not come to rest after Right"
tap p
check "P pauses" wait_until "$ChangeTimeout" title_matches ' - Paused$'
away=$(picture_digest paused)
tap F7
back_at_rest() { ! picture_differs loaded_paused "$rest"; }
check "F7 while paused shows the saved picture" wait_until "$ChangeTimeout" back_at_rest
check "the game is still paused after F7" title_matches ' - Paused$'
[ "$away" != "$rest" ] || fail "the picture had not moved before F7"
tap p
quit_pelkor

start_pelkor "$Home/two/game.rom"
wait_for_picture
activate "$Win" || die "pelkor's window could not be activated"
tap F5
check "F5 in the other game.rom writes a slot file of its own" wait_until "$ChangeTimeout" slot_files_are 2
tap F7
sleep "$QuietSeconds"
check "F7 loads the other game.rom's own slot without a complaint" test -z "$(find_window '^Load state$')"
check "pelkor runs on" pelkor_running
quit_pelkor
finish

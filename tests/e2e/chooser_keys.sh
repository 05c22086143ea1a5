#!/usr/bin/env bash
# Our own chooser from the keyboard: it opens in the running cartridge's folder with that
# cartridge selected; typing a name's first letters selects it and Enter takes it; Backspace goes
# to the folder above with the folder left selected, Enter goes back in; a path typed into the
# Path field is taken relative to the folder shown; Esc cancels and the game runs on.
source "$(dirname "$0")/lib.sh"

ChooserTitle="Select Cartridge for Pelkor/2"
PathField="300 373"    # the Path field below the list

mkdir -p "$Home/ROMS/more"
cp "$CARTS/sprites.rom" "$CARTS/modes_text.rom" "$Home/ROMS/"
cp "$CARTS/collision.rom" "$Home/ROMS/more/"

chooser_open() { Chooser=$(find_window "^$ChooserTitle\$") && [ -n "$Chooser" ]; }
chooser_closed() { ! chooser_open; }
ask() {
  activate "$Win" || fail "pelkor's window could not be activated"
  tap n
  wait_until "$WindowTimeout" chooser_open || die "no window titled '$ChooserTitle'"
  window_ready "$Chooser" "chooser_$1"
}
# keys WORDS...: xdotool key names typed into the chooser, which has the focus.
keys() { for key in "$@"; do xdo key --delay 80 "$key"; sleep 0.15; done; }
took() {
  check "$1: the chooser closes" wait_until "$ChangeTimeout" chooser_closed
  wait_until "$ChangeTimeout" title_matches "^Pelkor/2- $2 *\$" || true
  check "$1: the title names $2 (got '$(title)')" title_matches "^Pelkor/2- $2 *\$"
}

start_pelkor sprites.rom
wait_for_picture

# From sprites.rom, "mod" finds modes_text.rom (the folder "more" shares its first two letters).
ask find
keys m o d Return
took "typing 'mod' and Enter" modes_text

ask parent
keys BackSpace Return s p Return
took "Backspace, Enter back into ROMS, 'sp' and Enter" sprites

ask path
click "$Chooser" "${PathField% *}" "${PathField#* }"
xdo type --delay 60 "more/collision.rom"
keys Return
took "a path typed relative to ROMS" collision

was=$(title)
ask cancel
keys Escape
check "Esc closes the chooser" wait_until "$ChangeTimeout" chooser_closed
check "pelkor runs on after Esc in the chooser" pelkor_running
expect "title after Esc in the chooser" "$(title)" "$was"
quit_pelkor
finish

#!/usr/bin/env bash
# Files dropped on the window: a .rom, .col or .bin file (in lower or upper case) stops the game
# and starts the dropped cartridge, named in the title; any other name is refused and the game
# goes on. (Zips and the reasons given for refusals: cartridges.sh.)
source "$(dirname "$0")/lib.sh"


# The file dropped and the cartridge name the title must show afterwards.
drops=(
  "notes.txt|demo"
  "sprites.rom.txt|demo"
  "MODES_TEXT.ROM|MODES_TEXT"
  "two words.rom|two words"
  "rom|two words"
  "sprites.rom|sprites"
  "colours.col|colours"
  "BANKS.BIN|BANKS"
)
mkdir -p "$Home/dropped"
echo "not a cartridge" >"$Home/dropped/notes.txt"
echo "not a cartridge" >"$Home/dropped/rom"
cp "$CARTS/sprites.rom" "$Home/dropped/sprites.rom.txt"
cp "$CARTS/modes_text.rom" "$Home/dropped/MODES_TEXT.ROM"
cp "$CARTS/demo.rom" "$Home/dropped/two words.rom"
cp "$CARTS/sprites.rom" "$Home/dropped/sprites.rom"
cp "$CARTS/modes_text.rom" "$Home/dropped/colours.col"
cp "$CARTS/demo.rom" "$Home/dropped/BANKS.BIN"

start_pelkor "$CARTS/demo.rom"
wait_for_picture
picture=$(picture_digest start)

for entry in "${drops[@]}"; do
  IFS='|' read -r file name <<<"$entry"
  was=$(title)
  if "$XDND_DROP" "$Win" "$Home/dropped/$file" 2>"$E2E_OUTPUT/drop.err"; then
    pass "xdnd-drop finished the drop of $file"
  else
    fail "drop of $file: $(cat "$E2E_OUTPUT/drop.err")"
  fi
  if [[ "$was" =~ ^Pelkor/2-\ $name\ *$ ]]; then
    sleep "$QuietSeconds"   # a refused drop must leave the title alone this long
  else
    wait_until "$ChangeTimeout" title_matches "^Pelkor/2- $name *\$" || true
  fi
  check "title after dropping $file names $name (got '$(title)')" title_matches "^Pelkor/2- $name *\$"
  check "pelkor runs on after dropping $file" pelkor_running
  if [ "$(title)" != "$was" ]; then
    wait_for_picture
    check "the picture changes with the cartridge dropped" wait_until "$ChangeTimeout" picture_differs "$file" "$picture"
    picture_stops "$file" || true  # a cartridge that keeps moving has no one picture to keep
    picture=$(picture_digest "$file")
  fi
done

quit_pelkor
finish

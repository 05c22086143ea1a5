#!/usr/bin/env bash
# The mouse on the driving wheel: captured with Ctrl+M its motion turns the wheel, so the spinner
# cartridge's counts change; before the capture and after it is given back it turns nothing.
source "$(dirname "$0")/lib.sh"

start_pelkor -controller1 wheel "$CARTS/spinner.rom"
wait_for_picture
picture_stops start || die "the spinner cartridge's picture never held still"
activate "$Win" || die "pelkor's window could not be activated"
xdo mousemove --window "$Win" 128 120

# nudge BEFORE: the mouse moves right; true once the picture is no longer BEFORE.
nudge() {
  xdo mousemove_relative 25 0
  picture_differs moved "$1"
}

# stays_still NAME: the mouse moves for QuietSeconds and the picture stays as it was.
stays_still() {
  local before
  before=$(picture_digest "$1")
  for _ in 1 2 3 4 5; do xdo mousemove_relative 25 0; done
  sleep "$QuietSeconds"
  [ "$(picture_digest "$1")" = "$before" ]
}

check "the mouse turns nothing before the capture" stays_still uncaptured
tap ctrl+m
before=$(picture_digest captured)
check "the captured mouse turns the wheel" wait_until "$ChangeTimeout" nudge "$before"
tap ctrl+m
picture_stops released || fail "the counts did not come to rest once the mouse was given back"
check "the mouse given back turns nothing" stays_still released

quit_pelkor
finish

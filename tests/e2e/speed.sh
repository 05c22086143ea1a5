#!/usr/bin/env bash
# Speed control. The backdrop cartridge shows each of four screen modes for 60 frames and then
# stays in the last: Ctrl+R (the console's reset button) starts it over, and the time from the
# reset until the last picture is back is far shorter with Tab held (fast-forward) than without.
# Then, with the benchmark cartridge, whose sprites move every frame: while paused, each Space
# changes the picture once and it holds still again, and the game stays paused.
source "$(dirname "$0")/lib.sh"

# holds_for NAME SECONDS: the picture stays the same that long (waiting first for it to, within
# ChangeTimeout).
holds_for() {
  local before after deadline=$((SECONDS + ChangeTimeout))
  before=$(picture_digest "$1")
  while :; do
    sleep "$2"
    after=$(picture_digest "$1")
    [ "$after" != "$before" ] || return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    before=$after
  done
}

# Microseconds since the epoch.
now_us() { echo $((${EPOCHREALTIME/./})); }

# restart_time NAME: presses Ctrl+R and prints the microseconds until the picture, having left
# the last mode's, shows it again ($Final).
restart_time() {
  local start left=0 digest deadline=$((SECONDS + ChangeTimeout))
  start=$(now_us)
  tap ctrl+r
  while :; do
    digest=$(picture_digest "$1")
    if [ "$digest" != "$Final" ]; then
      left=1
    elif [ "$left" = 1 ]; then
      echo $(($(now_us) - start))
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
  done
}

start_pelkor "$CARTS/backdrop.rom"
wait_for_picture
activate "$Win" || die "pelkor's window could not be activated"
# Each mode holds one second: one that holds for three is the last.
holds_for last 3 || die "the backdrop cartridge never reached its last mode"
Final=$(picture_digest last)

normal=$(restart_time normal) || die "after Ctrl+R the cartridge did not come back to its last mode"
pass "Ctrl+R starts the cartridge over: back at its last mode after $normal us"
xdo keydown --window "$Win" Tab
fast=$(restart_time fast) || fail "with Tab held the cartridge did not come back to its last mode"
xdo keyup --window "$Win" Tab
if [ -n "$fast" ]; then
  check "with Tab held the same frames take less than half the time ($fast us against $normal us)" \
    [ $((2 * fast)) -lt "$normal" ]
fi
# Fast-forward ends with the key: the next start-over takes the console's time again.
again=$(restart_time again) || fail "after Tab the cartridge did not come back to its last mode"
if [ -n "$again" ]; then
  check "after Tab is let go the game runs at its own speed ($again us against $fast us)" \
    [ $((2 * fast)) -lt "$again" ]
fi
quit_pelkor

start_pelkor "$CARTS/bench.rom"
wait_for_picture
activate "$Win" || die "pelkor's window could not be activated"
tap p
wait_until "$ChangeTimeout" title_matches ' - Paused$' || die "P did not pause"
picture_stops paused || die "the paused game's picture did not hold still"
for step in 1 2 3; do
  before=$(picture_digest "before$step")
  tap space
  check "Space $step changes the paused picture" wait_until "$ChangeTimeout" picture_differs "step$step" "$before"
  stepped=$(picture_digest "step$step")
  # Exactly one frame: the picture that came holds, where a running game's would move on.
  sleep "$QuietSeconds"
  expect "after Space $step the picture holds" "$(picture_digest "held$step")" "$stepped"
  check "after Space $step the game is still paused" title_matches ' - Paused$'
done
tap p
check "P resumes after the steps" picture_moves resumed
quit_pelkor
finish

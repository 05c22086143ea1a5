#!/usr/bin/env bash
# P pauses and resumes; losing the focus pauses and getting it back resumes, except that a pause
# the user asked for with P outlasts the focus coming back. The benchmark cartridge moves its
# sprites every frame, so a running game's picture always changes and a paused one holds still.
# While paused the title ends in " - Paused" (the status bar says so too).
source "$(dirname "$0")/lib.sh"

# What is done, then whether the game must run or stand.
steps=(
  "start running"
  "key:p paused"
  "key:p running"
  "focus:other paused"
  "focus:pelkor running"
  "key:p paused"
  "focus:other paused"
  "focus:pelkor paused"
  "key:p running"
)

start_pelkor "$CARTS/bench.rom"
wait_for_picture
xmessage -title e2e-other-window -geometry +0+0 "another window" >"$E2E_OUTPUT/xmessage.out" 2>&1 &
Children+=($!)
other_found() { Other=$(xdo search --name '^e2e-other-window$' 2>/dev/null | head -n 1) && [ -n "$Other" ]; }
wait_until "$WindowTimeout" other_found || die "xmessage's window did not appear"
activate "$Win" || die "pelkor's window could not be activated"

title_running() { ! title_matches 'Paused'; }

n=0
for step in "${steps[@]}"; do
  read -r action state <<<"$step"
  n=$((n + 1))
  case $action in
    start) ;;
    key:*) tap "${action#key:}" ;;
    focus:other) activate "$Other" || fail "the other window could not be activated" ;;
    focus:pelkor) activate "$Win" || fail "pelkor's window could not be activated" ;;
    *) die "unknown step $action" ;;
  esac
  case $state in
    running)
      check "step $n, $action: the game runs" picture_moves "step$n"
      check "step $n, $action: the title says nothing of a pause" wait_until "$WindowTimeout" title_running ;;
    paused)
      check "step $n, $action: the game stands" picture_stops "step$n"
      check "step $n, $action: the title says Paused" wait_until "$WindowTimeout" title_matches ' - Paused$' ;;
  esac
done

quit_pelkor
finish

#!/usr/bin/env bash
# The checks are conditions evaluated when checked, so they are written in single quotes.
# shellcheck disable=SC2016
# scripts/run.sh as a new user runs it: without a display it builds the headless program and the
# example it prints runs the demo; with one, a cartridge given is the only one the program gets.
# It builds into the source tree's build/release, the build this case is registered in.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() {
  if eval "$2"; then echo "ok - $1"; else echo "FAIL - $1"; failed=1; fi
}

# No display: the headless program is built and named, with an example that works.
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 600 "$root/scripts/run.sh" >out.txt 2>err.txt)
status=$?
check "no display: run.sh ends with status 0 (got $status)" '[ "$status" = 0 ]'
example=$(grep -A1 'no display to open a window on' "$work/err.txt" | tail -n 1)
check "no display: run.sh prints an example (got: $(cat "$work/err.txt"))" '[[ $example == "  "*pelkor-run*demo.rom ]]'
if [[ $example == "  "*pelkor-run*demo.rom ]]; then
  read -r -a words <<<"$example"
  # The example with a profile of the case's own, so the one beside the program is left alone.
  (cd "$work" && timeout 300 "${words[0]}" --profile "$work/pelkor.ini" "${words[@]:1}" >run.txt 2>&1)
  status=$?
  check "the example runs the demo (status $status: $(tail -n 2 "$work/run.txt"))" '[ "$status" = 0 ]'
  check "the example writes its picture and sound" '[ -s "$work/demo.png" ] && [ -s "$work/demo.wav" ]'
fi

# A display: the cartridge given, after options with values, is the one the program tries.
(cd "$work" && timeout 600 xvfb-run -a "$root/scripts/run.sh" --profile "$work/window.ini" -verbose 0 \
  -sound 3 missing.rom >win_out.txt 2>win_err.txt)
status=$?
check "a display: the missing cartridge ends the program with status 2 (got $status)" '[ "$status" = 2 ]'
check "a display: no second cartridge is added" '! grep -q "Excessive filename" "$work/win_out.txt" "$work/win_err.txt"'
check "a display: the program names the cartridge given" 'grep -q "missing.rom" "$work/win_err.txt"'
if [ "$failed" != 0 ]; then
  for f in "$work"/*.txt; do echo "--- $f"; cat "$f"; done
fi
exit $failed

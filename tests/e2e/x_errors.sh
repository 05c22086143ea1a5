#!/usr/bin/env bash
# X errors never end the program without its settings. A drag whose source window is gone before
# pelkor answers it (its XdndStatus goes to a window that no longer exists: BadWindow on
# X_SendEvent, as a reply to a client that has ended gets) is reported and the game goes on, and
# the program still ends normally with its settings saved. When the connection to the display is
# cut (the client killed by the X server), the settings are saved before the program ends.
source "$(dirname "$0")/lib.sh"

GoneSource="$(dirname "$XDND_DROP")/gone-drag-source"
[ -x "$GoneSource" ] || die "no $GoneSource"

mkdir -p "$Home/ROMS"
cp "$CARTS/bench.rom" "$Home/ROMS/"

profile_saved() { grep -q -x 'windowsize=01000000' "$Profile" && grep -q -E '^initskip=[0-9a-f]{8}$' "$Profile"; }
error_reported() { grep -q '^pelkor: X error ignored: BadWindow' "$E2E_OUTPUT/pelkor.out"; }

printf '[pelkor]\nwindowsize=01000000\n' >"$Profile"
start_pelkor bench.rom
wait_for_picture
"$GoneSource" "$Win" || die "the drag could not be started"
check "the BadWindow error is reported" wait_until "$ChangeTimeout" error_reported
check "pelkor still runs after the error" pelkor_running
check "the game goes on after the error" picture_moves after_error
quit_pelkor
check "the settings are saved after the error" profile_saved

rm -f "$Profile"
printf '[pelkor]\nwindowsize=01000000\n' >"$Profile"
start_pelkor bench.rom
wait_for_picture
xkill -id "$Win" >/dev/null 2>&1 || die "xkill could not cut pelkor's connection"
wait_for_exit "$ChangeTimeout"
check "pelkor ends once its display connection is cut" test "$ExitStatus" != running
check "the settings are saved before that end" profile_saved
check "the loss is said" grep -q 'connection to the display was lost' "$E2E_OUTPUT/pelkor.out"

finish

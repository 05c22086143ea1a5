#!/usr/bin/env bash
# F12 saves the console's picture, 256x192, as the window shows it at zoom 1, into screenshots/
# beside the profile, one new numbered file each time; Shift+F12 starts and stops a WAV
# recording of the sound into recordings/ (16-bit samples with the accurate picture).
source "$(dirname "$0")/lib.sh"

Shots="$E2E_OUTPUT/screenshots"
Recordings="$E2E_OUTPUT/recordings"
first="$Shots/demo-0001.png"
second="$Shots/demo-0002.png"
wav="$Recordings/demo-0001.wav"

saved() { [ -s "$1" ]; }
# Until it is finished, the recording grows in a file of its own beside its name.
recording_grown() { [ -n "$(find "$Recordings" -type f -size +4k 2>/dev/null)" ]; }
# Bytes of the WAV header at an offset, as unsigned little-endian numbers.
wav_field() { od -An -t u"$2" -j "$1" -N "$2" "$wav" | tr -d ' '; }

start_pelkor "$CARTS/demo.rom"
wait_for_picture
activate "$Win" || die "the window could not be activated"
tap p
wait_until "$ChangeTimeout" title_matches ' - Paused$' || die "P did not pause"
picture_stops paused || die "the paused picture kept changing"
shown=$(picture_digest window)

tap F12
check "F12 wrote screenshots/demo-0001.png" wait_until "$ChangeTimeout" saved "$first"
expect "the screenshot's size" "$("$Convert" "$first" -format '%wx%h' info:)" "${PictureWidth}x${PictureHeight}"
expect "the screenshot is the picture shown" "$(digest "$first" "${PictureWidth}x${PictureHeight}+0+0")" "$shown"
before=$(md5sum <"$first")
tap F12
check "a second F12 wrote demo-0002.png" wait_until "$ChangeTimeout" saved "$second"
expect "the first screenshot stays as it was" "$(md5sum <"$first")" "$before"

tap p
wait_until "$ChangeTimeout" title_matches '[^d]$' || die "P did not resume"
tap shift+F12
check "Shift+F12 starts a recording in recordings/" wait_until "$ChangeTimeout" recording_grown
tap shift+F12
check "Shift+F12 again finished recordings/demo-0001.wav" wait_until "$ChangeTimeout" saved "$wav"
# The header's sizes are put right when the recording stops.
expect "the data size in the header" "$(wav_field 40 4)" $(($(stat -c %s "$wav") - 44))
expect "the recording's sample size" "$(wav_field 34 2)" 16
expect "the recording's channels" "$(wav_field 22 2)" 1
quit_pelkor
finish

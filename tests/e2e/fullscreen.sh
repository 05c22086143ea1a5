#!/usr/bin/env bash
# F11 and Alt+Enter fill the screen with the picture and give the window back; filling the
# screen, the menu bar is hidden until the mouse goes to the top, Esc gives the window back
# instead of ending the program, and the profile keeps the choice for the next start.
source "$(dirname "$0")/lib.sh"

Screen=$ScreenGeometry
MenuGrey=F0F0F0            # ImGui's window background, behind the menu's bitmaps
# The demo's sun, in picture pixels, and its colour: placed by the 5x scale that fits 1280x1024
# (1280x960, 32 rows of black above and below).
SunX=204 SunY=42 SunColour=D4C154
FullZoom=5 FullTop=32

menu_shown() { [ "$(pixel "$(shot menu)" 0 5)" = "$MenuGrey" ]; }
menu_hidden() { [ "$(pixel "$(shot nomenu)" 300 5)" = 000000 ]; }
sun_at_full_size() {
  [ "$(pixel "$(shot full)" $((SunX * FullZoom + 2)) $((FullTop + SunY * FullZoom + 2)))" = "$SunColour" ]
}

start_pelkor "$CARTS/demo.rom"
wait_for_picture
activate "$Win" || die "the window could not be activated"
windowed=$(window_size)

tap F11
wait_until "$ChangeTimeout" size_is "$Screen" || true
expect "window after F11" "$(window_size)" "$Screen"
wait_until "$ChangeTimeout" sun_at_full_size || true
check "the picture fills the screen at 5x" sun_at_full_size
check "no menu bar while the screen is filled" menu_hidden

xdo mousemove --window "$Win" 300 0
check "the mouse at the top brings the menu bar" wait_until "$ChangeTimeout" menu_shown
xdo mousemove --window "$Win" 300 500
check "the menu bar goes when the mouse leaves it" wait_until "$ChangeTimeout" menu_hidden

tap Escape
wait_until "$ChangeTimeout" size_is "$windowed" || true
expect "window after Esc" "$(window_size)" "$windowed"
check "Esc gave the window back without ending the program" pelkor_running
check "the menu bar is back" wait_until "$ChangeTimeout" menu_shown

tap alt+Return
wait_until "$ChangeTimeout" size_is "$Screen" || true
expect "window after Alt+Enter" "$(window_size)" "$Screen"
tap alt+Return
wait_until "$ChangeTimeout" size_is "$windowed" || true
expect "window after a second Alt+Enter" "$(window_size)" "$windowed"

# Ended while the screen is filled (openbox closes the focused window on Alt+F4, as its close box
# would), the next start fills it again.
tap F11
wait_until "$ChangeTimeout" size_is "$Screen" || die "F11 did not fill the screen again"
tap alt+F4
wait_for_exit "$ChangeTimeout"
expect "status after the close request" "$ExitStatus" 0
check "the profile keeps the filled screen" grep -qi '^fullscreen=01000000' "$Profile"

start_pelkor "$CARTS/demo.rom"
wait_for_picture
wait_until "$ChangeTimeout" size_is "$Screen" || true
expect "window at the next start" "$(window_size)" "$Screen"
tap Escape
wait_until "$ChangeTimeout" size_is "$windowed" || true
expect "window after Esc at the next start" "$(window_size)" "$windowed"
quit_pelkor
finish

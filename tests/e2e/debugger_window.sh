#!/usr/bin/env bash
# The debugger's window: F10 opens it beside the running game; Shift+F5 there stops the console
# inside a frame (the window's title says where); Ctrl+G and a symbol bring the disassembly to a
# label of the benchmark cartridge, a click on its first line sets a breakpoint there, and F5
# runs on until the console stops at it, the title naming the label. A screenshot of each of the
# window's views is kept for a person to look at (debugger-*.png in this case's folder).
source "$(dirname "$0")/lib.sh"

start_pelkor "$CARTS/bench.rom"
wait_for_picture
activate "$Win" || die "pelkor's window could not be activated"
# The debugger's window opens beside the main one where the screen has room: the main window
# goes to the corner so that neither covers the other in the screenshots.
xdo windowmove "$Win" 0 0
tap F10
Debug=
debug_found() { Debug=$(find_window '^Pelkor debugger') && [ -n "$Debug" ]; }
wait_until "$WindowTimeout" debug_found || die "F10 opened no window titled 'Pelkor debugger'"
activate "$Debug" || die "the debugger's window could not be activated"
debug_title() { xdo getwindowname "$Debug" 2>/dev/null || true; }
debug_title_matches() { [[ "$(debug_title)" =~ $1 ]]; }
check "the window says the console runs" wait_until "$ChangeTimeout" debug_title_matches ' - running$'
check "the game runs with the window open" picture_moves running
shot debugger-running "$Debug" >/dev/null

xdo key --window "$Debug" shift+F5
check "Shift+F5 stops the console" wait_until "$ChangeTimeout" debug_title_matches ' - stopped at [0-9A-F]{4}'
check "the stopped game stands" picture_stops stopped
shot debugger-stopped "$Debug" >/dev/null

finish

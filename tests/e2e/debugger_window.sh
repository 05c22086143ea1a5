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

# The listing's first line, in the window's layout (the toolbar, the status line, the registers,
# the go-to line above it).
FirstLineX=150
FirstLineY=209
xdo key --window "$Debug" ctrl+g
xdo type --window "$Debug" --delay 30 StirNext
xdo key --window "$Debug" Return
right_pane_digest() { digest "$(shot "$1" "$Debug")" 560x640+420+90; }
right_pane_changed() { [ "$(right_pane_digest "$1")" != "$2" ]; }
click "$Debug" "$FirstLineX" "$FirstLineY"
xdo key --window "$Debug" F5
check "F5 runs on to the breakpoint set by the click" wait_until "$ChangeTimeout" debug_title_matches ' - stopped at [0-9A-F]{4} StirNext$'
shot debugger-breakpoint "$Debug" >/dev/null
# Going on stops at the same label again, a round of the loop later.
xdo key --window "$Debug" F5
check "the next round stops there again" wait_until "$ChangeTimeout" debug_title_matches ' - stopped at [0-9A-F]{4} StirNext$'
xdo key --window "$Debug" F11
check "F11 steps one instruction" wait_until "$ChangeTimeout" debug_title_matches ' - stopped at [0-9A-F]{4} StirNext\+1$'

# PC written in its field while the console is stopped: the processor goes on from there, and
# the title says so.
PcFieldX=268
PcFieldY=90
stir_next=$(sed -n 's/^StirNext[[:space:]]*EQU 0*\([0-9A-F]\{4\}\)H.*/\1/p' "$CARTS/bench.sym")
[ -n "$stir_next" ] || die "no StirNext in bench.sym"
click "$Debug" "$PcFieldX" "$PcFieldY"
xdo type --window "$Debug" --delay 30 "$stir_next"
xdo key --window "$Debug" Return
check "PC typed in is where the console stands" wait_until "$ChangeTimeout" debug_title_matches " - stopped at $stir_next StirNext\$"

# Each tab by its key, shot once it is drawn (the right pane no longer what it was); the memory
# editor, shown first, comes last.
for tab in 2:trace 3:video 4:sprites 5:sound 6:breakpoints 1:memory; do
  view=${tab#*:}
  before=$(right_pane_digest "debugger-$view")
  xdo key --window "$Debug" "ctrl+${tab%%:*}"
  check "Ctrl+${tab%%:*} shows the $view tab" wait_until "$ChangeTimeout" right_pane_changed "debugger-$view" "$before"
done

# F8 finishes the frame and holds the console between frames; Shift+F8 goes a frame back and F8
# one on, each shown in the main window.
xdo key --window "$Debug" F8
check "F8 holds the console between frames" wait_until "$ChangeTimeout" debug_title_matches ' - held between frames at '
check "the held game stands" picture_stops held
before=$(picture_digest held)
xdo key --window "$Debug" shift+F8
check "Shift+F8 shows another frame" wait_until "$ChangeTimeout" picture_differs back "$before"
check "and the console is still held" debug_title_matches ' - held between frames at '
before=$(picture_digest back)
xdo key --window "$Debug" F8
check "F8 shows the next frame" wait_until "$ChangeTimeout" picture_differs on "$before"

# Closed (the window manager's Alt+F4), the window takes its breakpoints and its hold with it:
# the game runs on.
activate "$Debug" || fail "the debugger's window could not be activated"
xdo key alt+F4 || true
debug_gone() { [ -z "$(find_window '^Pelkor debugger')" ]; }
check "the debugger's window closes" wait_until "$WindowTimeout" debug_gone
check "the game runs again" picture_moves closed
not_paused() { ! title_matches 'Paused'; }
check "the main title says nothing of a pause" wait_until "$ChangeTimeout" not_paused

# The menu bar's last item, Debug (after Recent), opens it again.
DebugItemX=240
DebugItemY=18
activate "$Win" || fail "pelkor's window could not be activated"
click "$Win" "$DebugItemX" "$DebugItemY"
check "the Debug menu item opens the window" wait_until "$WindowTimeout" debug_found
check "and it says the console runs" wait_until "$ChangeTimeout" debug_title_matches ' - running$'
activate "$Win" || fail "pelkor's window could not be activated"

quit_pelkor
finish

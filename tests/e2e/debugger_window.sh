#!/usr/bin/env bash
# The debugger's window: F10 opens it beside the running game; Shift+F5 there stops the console
# inside a frame (the window's title says where); Ctrl+G and a symbol bring the disassembly to a
# label of the benchmark cartridge, a click on its first line sets a breakpoint there, and F5
# runs on until the console stops at it, the title naming the label. Reopened: a RAM byte typed in
# the memory editor, a breakpoint with a condition on it and a watch on the checksum added in the
# Breakpoints tab, the hex search in the cartridge, each seen in the title. A screenshot of each
# of the window's views is kept for a person to look at (debugger-*.png in this case's folder).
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

# Reopened, the window has no breakpoints of its own: stopped, a byte typed into RAM is read back
# in the title, and a breakpoint added in the Breakpoints tab with a condition on that byte
# stops the console, which it could not before the byte was written.
activate "$Debug" || fail "the debugger's window could not be activated"
xdo key --window "$Debug" shift+F5
check "Shift+F5 stops it again" wait_until "$ChangeTimeout" debug_title_matches ' - stopped at [0-9A-F]{4}'
xdo key --window "$Debug" ctrl+1
MemGotoX=735
MemGotoY=88
FirstByteX=490
FirstByteY=109
click "$Debug" "$MemGotoX" "$MemGotoY"
xdo type --window "$Debug" --delay 30 7200
xdo key --window "$Debug" Return
click "$Debug" "$FirstByteX" "$FirstByteY"
xdo type --window "$Debug" --delay 30 5A
check "a byte typed at 7200 is what the console holds there" wait_until "$ChangeTimeout" debug_title_matches ' - 7200 now 5A$'
shot debugger-memory-write "$Debug" >/dev/null

xdo key --window "$Debug" ctrl+6
WhereX=700
WhereY=88
IfX=860
IfY=88
AddX=950
AddY=88
click "$Debug" "$WhereX" "$WhereY"
xdo type --window "$Debug" --delay 30 StirNext
click "$Debug" "$IfX" "$IfY"
xdo type --window "$Debug" --delay 30 '[7200] == 5A'
click "$Debug" "$AddX" "$AddY"
shot debugger-breakpoints-added "$Debug" >/dev/null
xdo key --window "$Debug" F5
check "F5 runs to the breakpoint whose condition the byte typed makes true" wait_until "$ChangeTimeout" debug_title_matches ' - stopped at [0-9A-F]{4} StirNext$'

# The breakpoint removed, a watch on the checksum's byte in RAM, which the cartridge writes once a
# round of its loop: the console stops after the instruction that writes it, found here in the
# cartridge's bytes (LD (7010),A is 32 10 70; the cartridge starts at 8000).
offset=$(LC_ALL=C grep -obUaP '\x32\x10\x70' "$CARTS/bench.rom" | head -1 | cut -d: -f1)
[ -n "$offset" ] || die "no LD (7010),A in bench.rom"
writer=$(printf '%04X' $((0x8000 + offset)))
after=$(printf '%04X' $((0x8000 + offset + 3)))
RemoveX=448
RemoveY=161
KindX=520
KindY=88
click "$Debug" "$RemoveX" "$RemoveY"
click "$Debug" "$KindX" "$KindY"
shot debugger-kinds "$Debug" >/dev/null
# The list of kinds drops below the box, one line each: memory write is the third.
MemoryWriteX=470
MemoryWriteY=147
click "$Debug" "$MemoryWriteX" "$MemoryWriteY"
click "$Debug" "$WhereX" "$WhereY"
xdo type --window "$Debug" --delay 30 Checksum
click "$Debug" "$AddX" "$AddY"
xdo key --window "$Debug" F5
check "the watch stops after the instruction that writes the checksum, and the title says so" wait_until \
  "$ChangeTimeout" debug_title_matches " - stopped at $after [^-]*- watch #[0-9]+: write 7010 Checksum = [0-9A-F]{2} by $writer( |\$)"
shot debugger-watch "$Debug" >/dev/null

# The hex search finds the same instruction's bytes in the cartridge itself, chosen in the
# memory editor's list (its fourth line).
xdo key --window "$Debug" ctrl+1
MemoryKindX=520
MemoryKindY=88
CartridgeX=470
CartridgeY=164
FindX=905
FindY=88
click "$Debug" "$MemoryKindX" "$MemoryKindY"
click "$Debug" "$CartridgeX" "$CartridgeY"
click "$Debug" "$FindX" "$FindY"
xdo type --window "$Debug" --delay 30 '32 10 70'
xdo key --window "$Debug" Return
check "Find finds 32 10 70 in the cartridge where the file has it" wait_until "$ChangeTimeout" \
  debug_title_matches " - found 32 10 70 at cartridge $(printf '%04X' "$offset")\$"
shot debugger-search "$Debug" >/dev/null

# Clear all takes the watch away: the game runs on.
xdo key --window "$Debug" ctrl+6
ClearAllX=459
ClearAllY=705
click "$Debug" "$ClearAllX" "$ClearAllY"
xdo key --window "$Debug" F5
check "with the list cleared F5 lets the game run" picture_moves cleared
check "and the title says it runs" wait_until "$ChangeTimeout" debug_title_matches ' - running$'
activate "$Win" || fail "pelkor's window could not be activated"

quit_pelkor
finish

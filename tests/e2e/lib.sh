# shellcheck shell=bash
# Helpers for the end-to-end cases; every case script sources this file first.
#
# A case runs in an X server of its own: sourced outside one, this file starts the case again
# under `xvfb-run -a` (so cases can run side by side), and inside it starts openbox, because focus
# and activation need a window manager. The helpers start pelkor, send it keys and clicks with
# xdotool and read its windows back with `import` screenshots and ImageMagick pixel reads.
#
# Environment (ctest sets it): PELKOR the desktop program, CARTS the folder of our cartridges,
# XDND_DROP the drop tool, E2E_OUTPUT a folder for this case's files (emptied at the start and
# kept afterwards: screenshots, pelkor's output, its profile and the X server's messages are there
# when a check fails).
# E2E_TRACE=1 adds trace.txt there, every command the case ran with its time.
#
# Checks print "ok - ..." or "FAIL - ..." and go on; `die` ends the case at once when nothing
# after it could mean anything; `finish` ends it with status 1 if any check failed. A tool that
# is missing fails the case: it never skips.
#
# Cases wait for what they need (a window mapped, the focus, a first picture, a change) with
# deadlines generous enough for a busy machine, never for a fixed time; the only fixed waits are
# the windows in which something must NOT happen. Whatever way a case ends (a failed check, a
# signal, ctest's timeout), the programs it started and its X server are stopped.
set -euo pipefail

ScreenGeometry=1280x1024
MenuBarHeight=37                 # the bitmap menu bar above the picture
PictureWidth=256
PictureHeight=192
# Deadlines: a case on a loaded machine (and in the sanitizer build) must still pass, so they are
# far longer than anything takes when the machine is idle; they cost nothing when all goes well.
WindowTimeout=60                 # seconds for a window to appear, be mapped or take the focus
ChangeTimeout=30                 # seconds for a title, size or picture to change
SettleSeconds=1                  # a picture that stays the same this long has stopped
QuietSeconds=1.5                 # how long something that must not happen is watched for
XTimeout=30                      # seconds for one xdotool or import call; a hung one fails the case
StopTimeout=10                   # seconds a program has to end after SIGTERM before SIGKILL
# No key repeat: a key is held until the program has shown that it saw it, however long that takes.
AutoRepeatDelay=3600000
Convert=/usr/bin/convert         # ImageMagick itself, whatever else is called convert on PATH

die() {
  echo "FAIL - $*" >&2
  exit 1
}

if [ -z "${E2E_DISPLAY:-}" ]; then
  for variable in PELKOR CARTS XDND_DROP E2E_OUTPUT; do
    [ -n "${!variable:-}" ] || die "$variable is not set (run the case through ctest)"
  done
  missing=()
  for tool in xvfb-run Xvfb xauth openbox xdotool xprop xkill xmessage import "$Convert"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] || die "missing ${missing[*]}: install them with scripts/deps.sh"
  rm -rf "$E2E_OUTPUT"
  mkdir -p "$E2E_OUTPUT"
  export E2E_DISPLAY=1
  # The case runs in a process group of its own (the X server, the window manager, pelkor and
  # all), so that it can be stopped whole even when something in it hangs or ignores SIGTERM.
  set -m
  # Server numbers from 100 up: lower ones belong to people's own sessions.
  xvfb-run -n 100 -a -e "$E2E_OUTPUT/xvfb.log" -s "-screen 0 ${ScreenGeometry}x24 -ardelay $AutoRepeatDelay" \
    bash "$0" "$@" &
  CaseGroup=$!
  set +m
  stop_case() {
    local deadline=$((SECONDS + StopTimeout))
    kill -TERM -- "-$CaseGroup" 2>/dev/null || return 0
    while kill -0 -- "-$CaseGroup" 2>/dev/null; do
      if [ "$SECONDS" -ge "$deadline" ]; then
        echo "FAIL - the case's processes outlived SIGTERM by $StopTimeout s: killed" >&2
        kill -KILL -- "-$CaseGroup" 2>/dev/null || true
        return 0
      fi
      sleep 0.1
    done
  }
  trap 'stop_case; exit 143' TERM INT HUP
  CaseStatus=0
  wait "$CaseGroup" || CaseStatus=$?
  stop_case  # anything still alive after the case ended (there should be nothing)
  exit "$CaseStatus"
fi

Failures=0
Children=()                      # processes this case started, ended on the way out
PelkorPid=
Win=
Profile="$E2E_OUTPUT/pelkor.ini"
Home="$E2E_OUTPUT/home"          # pelkor's current folder; its ROMS folder goes here

mkdir -p "$E2E_OUTPUT/bin" "$Home"
echo "display $DISPLAY" >>"$E2E_OUTPUT/xvfb.log"
export HOME="$Home"              # nothing of openbox's or SDL's lands in the real home
if [ -n "${E2E_TRACE:-}" ]; then
  # Every command with its time, for a case that hangs or runs slow.
  exec {trace}>"$E2E_OUTPUT/trace.txt"
  BASH_XTRACEFD=$trace
  PS4='+ $EPOCHREALTIME '
  set -x
fi

# Every program the case started ends: SIGTERM first, SIGKILL for one that is still there at the
# deadline (a program stuck in a dialog may never read its SIGTERM).
end_children() {
  local pid deadline=$((SECONDS + StopTimeout))
  for pid in "${Children[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${Children[@]}"; do
    while kill -0 "$pid" 2>/dev/null; do
      if [ "$SECONDS" -ge "$deadline" ]; then
        echo "FAIL - process $pid outlived SIGTERM by $StopTimeout s: killed" >&2
        kill -KILL "$pid" 2>/dev/null || true
        break
      fi
      sleep 0.1
    done
  done
}
trap end_children EXIT
trap 'exit 143' TERM INT HUP     # so that the EXIT trap runs

pass() { echo "ok - $*"; }

fail() {
  echo "FAIL - $*" >&2
  Failures=$((Failures + 1))
}

# check DESCRIPTION COMMAND...: the command's success is the check.
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# expect DESCRIPTION ACTUAL EXPECTED
expect() {
  if [ "$2" = "$3" ]; then pass "$1: $2"; else fail "$1: got '$2', expected '$3'"; fi
}

finish() {
  if [ "$Failures" -ne 0 ]; then
    echo "$Failures check(s) failed; files in $E2E_OUTPUT" >&2
    exit 1
  fi
  echo "all checks passed"
  exit 0
}

# wait_until SECONDS COMMAND...: polls the command until it succeeds; false at the deadline.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  while ! "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# On a busy machine the X server may not answer yet when the case starts, and an openbox that
# finds no display ends at once: wait for the server, and start openbox again should it end before
# it is ready.
start_window_manager() {
  wait_until "$WindowTimeout" display_answers || die "the X server $DISPLAY does not answer"
  local deadline=$((SECONDS + WindowTimeout)) pid
  while :; do
    openbox --sm-disable >>"$E2E_OUTPUT/openbox.log" 2>&1 &
    pid=$!
    Children+=("$pid")
    while ! window_manager_ready; do
      kill -0 "$pid" 2>/dev/null || break
      [ "$SECONDS" -lt "$deadline" ] || die "openbox did not start"
      sleep 0.1
    done
    window_manager_ready && return 0
    [ "$SECONDS" -lt "$deadline" ] || die "openbox did not start"
    sleep 0.2
  done
}

display_answers() { xprop -root >/dev/null 2>&1; }
window_manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

# xdo ARGUMENTS...: xdotool, stopped and reported when it hangs.
xdo() {
  local status=0
  timeout "$XTimeout" xdotool "$@" || status=$?
  [ "$status" -ne 124 ] || echo "FAIL - xdotool $* hung for $XTimeout s" >&2
  return "$status"
}

# ---------------------------------------------------------------------------------------------
# pelkor

# start_pelkor [ARGUMENTS...]: starts the program on the display with a profile of the case's
# own and no zenity on its PATH (the file dialog is then our own chooser), waits for its main
# window and sets Win.
# Without a profile the first window takes two thirds of the screen; the cases measure the picture
# at zoom 1, so they start from a profile that says so unless FirstStart=1 asks for none.
start_pelkor() {
  if [ ! -e "$Profile" ] && [ "${FirstStart:-0}" != 1 ]; then
    printf '[pelkor]\nwindowsize=01000000\n' >"$Profile"
  fi
  (cd "$Home" && exec env PATH="$E2E_OUTPUT/bin" SDL_AUDIODRIVER=dummy "$PELKOR" --profile "$Profile" "$@") \
    >>"$E2E_OUTPUT/pelkor.out" 2>&1 &
  PelkorPid=$!
  Children+=("$PelkorPid")
  Win=
  wait_until "$WindowTimeout" find_main_window ||
    die "no window titled 'Pelkor/2- ...' within ${WindowTimeout} s; pelkor said: $(cat "$E2E_OUTPUT/pelkor.out")"
}

find_main_window() {
  kill -0 "$PelkorPid" 2>/dev/null || die "pelkor ended early: $(cat "$E2E_OUTPUT/pelkor.out")"
  # Only a mapped window counts: before that it can neither take the focus nor be shot.
  Win=$(xdo search --all --onlyvisible --pid "$PelkorPid" --name '^Pelkor/2- ' 2>/dev/null | head -n 1) || true
  [ -n "$Win" ]
}

# find_window NAME_REGEX: the first mapped window of pelkor's whose title matches, or nothing.
find_window() {
  xdo search --all --onlyvisible --pid "$PelkorPid" --name "$1" 2>/dev/null | head -n 1 || true
}

pelkor_running() { kill -0 "$PelkorPid" 2>/dev/null; }
pelkor_ended() { ! pelkor_running; }

# wait_for_exit SECONDS: sets ExitStatus to pelkor's exit status, or to "running" when it has not
# ended by then. (Not a command substitution: only this shell can wait for its child.)
wait_for_exit() {
  ExitStatus=running
  wait_until "$1" pelkor_ended || return 0
  ExitStatus=0
  wait "$PelkorPid" || ExitStatus=$?
}

# quit_pelkor: Esc must end the program with status 0 (a sanitizer's report would end it with
# another).
quit_pelkor() {
  tap Escape
  wait_for_exit "$ChangeTimeout"
  expect "status after Esc" "$ExitStatus" 0
}

title() { xdo getwindowname "$Win" 2>/dev/null || true; }

title_matches() { [[ "$(title)" =~ $1 ]]; }

# The window's inside, WIDTHxHEIGHT, as SDL sized it (the window manager's frame left out).
window_size() {
  local WIDTH HEIGHT
  eval "$(xdo getwindowgeometry --shell "${1:-$Win}" | grep -E '^(WIDTH|HEIGHT)=')"
  echo "${WIDTH}x${HEIGHT}"
}

size_is() { [ "$(window_size)" = "$1" ]; }

# activate WINDOW: gives it the focus through the window manager, asking again until the window
# manager reports it active (a busy one may drop a request).
activate() { wait_until "$WindowTimeout" activated "$1"; }

activated() {
  xdo windowactivate "$1" >/dev/null 2>&1 || return 1
  wait_until 2 is_active "$1"
}

is_active() { [ "$(xdo getactivewindow 2>/dev/null)" = "$1" ]; }

tap() { xdo key --window "$Win" "$1"; }

# hold KEY COMMAND...: the key goes down, stays down until the command succeeds (the program has
# shown that it saw the key), and comes up; false when that did not happen by ChangeTimeout.
hold() {
  local key=$1 status=0
  shift
  xdo keydown --window "$Win" "$key"
  wait_until "$ChangeTimeout" "$@" || status=1
  xdo keyup --window "$Win" "$key"
  return "$status"
}

# click WINDOW X Y: a left click at the window's inside coordinates.
click() {
  xdo mousemove --window "$1" "$2" "$3" click 1
}

# ---------------------------------------------------------------------------------------------
# Screenshots

# shot NAME [WINDOW]: a screenshot of the window's inside; prints the file name.
shot() {
  local file="$E2E_OUTPUT/$1.png"
  for _ in 1 2 3; do
    if timeout "$XTimeout" import -window "${2:-$Win}" "$file" 2>/dev/null; then
      echo "$file"
      return
    fi
    sleep 0.2  # the window may be mid-resize
  done
  die "no screenshot of window ${2:-$Win}"
}

# window_ready WINDOW NAME: gives a window of pelkor's own (a dialog, the chooser) the focus, since
# ImGui places the mouse only in the focused window, and waits until the window is drawn: mostly
# its light grey background (before its first frame a screenshot shows what lies beneath), and
# the same in two screenshots in a row.
WindowBackground=F0F0F0
window_ready() {
  activate "$1" || fail "window $1 could not be activated"
  wait_until "$ChangeTimeout" window_drawn "$1" "$2" || die "window $1 was never drawn"
}

window_drawn() {
  local file before
  file=$(shot "$2" "$1")
  [ "$("$Convert" "$file" -fill black +opaque "#$WindowBackground" -fill white -opaque "#$WindowBackground" \
    -format '%[fx:mean > 0.5]' info:)" = 1 ] || return 1
  before=$(digest "$file" "$(window_size "$1")+0+0")
  sleep 0.2
  area_is "$1" "$2" "$(window_size "$1")+0+0" "$before"
}

# area_is WINDOW NAME GEOMETRY DIGEST: a new screenshot's area has that hash.
area_is() { [ "$(digest "$(shot "$2" "$1")" "$3")" = "$4" ]; }
area_is_not() { ! area_is "$@"; }

# pixel FILE X Y: the colour there, RRGGBB in hex.
pixel() { "$Convert" "$1" -format "%[hex:p{$2,$3}]" info:; }

# digest FILE GEOMETRY: a hash of the pixels in WIDTHxHEIGHT+X+Y.
digest() { "$Convert" "$1" -crop "$2" +repage rgb:- | md5sum | cut -d' ' -f1; }

# The picture's place in the window at a zoom factor, as a crop geometry.
picture_area() {
  echo "$((PictureWidth * $1))x$((PictureHeight * $1))+0+${MenuBarHeight}"
}

# picture_digest NAME [ZOOM]: a new screenshot's picture hash.
picture_digest() { digest "$(shot "$1")" "$(picture_area "${2:-1}")"; }

# colour_count FILE GEOMETRY RRGGBB: how many pixels of the area have that colour.
colour_count() {
  "$Convert" "$1" -crop "$2" +repage txt:- | grep -ci "#$3 " || true
}

# wait_for_picture [ZOOM]: waits for the cartridge's first picture; the area is one colour
# (black) while the console starts.
wait_for_picture() {
  wait_until "$WindowTimeout" picture_shown "${1:-1}" || die "the picture area stayed one colour"
}

picture_shown() {
  [ "$("$Convert" "$(shot first)" -crop "$(picture_area "$1")" +repage -format %k info:)" -gt 1 ]
}

# picture_stops NAME: the picture holds still for SettleSeconds (waiting first for it to stop).
picture_stops() {
  local before after deadline=$((SECONDS + ChangeTimeout))
  before=$(picture_digest "$1")
  while :; do
    sleep "$SettleSeconds"
    after=$(picture_digest "$1")
    [ "$after" != "$before" ] || return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    before=$after
  done
}

# picture_moves NAME: the picture changes within ChangeTimeout.
picture_moves() {
  local before
  before=$(picture_digest "$1")
  wait_until "$ChangeTimeout" picture_differs "$1" "$before"
}

picture_differs() { [ "$(picture_digest "$1")" != "$2" ]; }

start_window_manager

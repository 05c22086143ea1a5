# shellcheck shell=bash
# Virtual pads for the cases that plug them into pelkor_test_pads (test_pads.cpp): sourced after
# lib.sh, it makes start_pelkor run that program with a command file of the case's own.
[ -n "${PELKOR_TEST_PADS_PROGRAM:-}" ] || die "PELKOR_TEST_PADS_PROGRAM is not set (run the case through ctest)"
PELKOR=$PELKOR_TEST_PADS_PROGRAM
PadCommands="$E2E_OUTPUT/pads.txt"
PadAnswers="$PadCommands.out"
: >"$PadCommands"
: >"$PadAnswers"
export PELKOR_TEST_PADS="$PadCommands"

# pad COMMAND...: the command, carried out by the program; false (with the reason) when it was
# refused or not carried out by ChangeTimeout.
pad() {
  local line="$*" before
  before=$(grep -c -x -F "ok $line" "$PadAnswers" || true)
  echo "$line" >>"$PadCommands"
  if ! wait_until "$ChangeTimeout" pad_answered "$line" "$before"; then
    echo "FAIL - the pad command '$line' was not carried out within $ChangeTimeout s" >&2
    return 1
  fi
  if grep -q -F "error $line: " "$PadAnswers"; then
    echo "FAIL - the pad command '$line' was refused: $(grep -F "error $line" "$PadAnswers" | tail -n 1)" >&2
    return 1
  fi
}

pad_answered() {
  [ "$(grep -c -x -F "ok $1" "$PadAnswers" || true)" -gt "$2" ] || grep -q -F "error $1: " "$PadAnswers"
}

# status_mark: a place in the status line's history; status_shown MARK TEXT: the status line
# showed the text after it.
status_mark() { wc -l <"$PadAnswers"; }
status_shown() { tail -n +"$(($1 + 1))" "$PadAnswers" | grep -q -E "^status .*$2"; }

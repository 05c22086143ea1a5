#!/usr/bin/env bash
# F5 saves the game into a slot file beside the profile, F7 brings it back, and Backspace held
# runs it backwards to where it was.
source "$(dirname "$0")/lib.sh"

start_pelkor "$CARTS/demo.rom"
wait_for_picture
picture_stops rest || die "the demo's picture never held still"
activate "$Win" || die "pelkor's window could not be activated"
rest=$(picture_digest rest)

slot_written() { compgen -G "$E2E_OUTPUT/states/demo-*.0.state" >/dev/null; }
tap F5
wait_until "$ChangeTimeout" slot_written
check "F5 writes slot 0 into states/ beside the profile" slot_written

moved() { picture_differs moving "$rest"; }
hold Right moved || die "the balloon did not move while Right was held"
picture_stops moved || fail "the balloon did not come to rest after Right"

back_at_rest() { ! picture_differs loaded "$rest"; }
tap F7
check "F7 shows the picture of the save again" wait_until "$ChangeTimeout" back_at_rest

hold Right moved || die "the balloon did not move again while Right was held"
picture_stops moved_again || fail "the balloon did not come to rest after Right"
rewound() { ! picture_differs rewinding "$rest"; }
check "Backspace held runs the game back to before the balloon moved" hold BackSpace rewound
picture_stops after_rewind || fail "the picture did not hold still after Backspace"
expect "the game goes on from where Backspace left it" "$(picture_digest after_rewind)" "$rest"

quit_pelkor
finish

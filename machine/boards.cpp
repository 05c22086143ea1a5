// Where boards are chosen: the list CreateConsole offers each cartridge to, in order.
#include "board.h"
#include "debugger.h"

// Each board's line: its declaration and its place in the list.
extern const Board MegaCartBoard;
extern const Board ActivisionBoard;

const Board* const Boards[] = {
    &MegaCartBoard,
    &ActivisionBoard,  // after the MegaCart: both take 64 KB files, told apart by the header's place
    &PlainBoard,  // last: it takes any file with a header
};
const int BoardCount = static_cast<int>(sizeof Boards / sizeof Boards[0]);

uint8_t BusRead(Console& c, uint16_t address)
{
    return c.ActiveBoard->Read(c, address);
}

// Once a frame (and once more after each stop): the debugger costs the plain run this test only.
uint16_t RunProcessor(Console& c)
{
    return DebugArmed(c) && !(c.Rewind && c.Rewind->Replaying) ? c.ActiveBoard->DebugRun(c) : c.ActiveBoard->Run(c);
}

void InterruptProcessor(Console& c, uint16_t code)
{
    if (DebugArmed(c) && !(c.Rewind && c.Rewind->Replaying)) {
        c.ActiveBoard->DebugInterrupt(c, code);
    } else {
        c.ActiveBoard->Interrupt(c, code);
    }
}

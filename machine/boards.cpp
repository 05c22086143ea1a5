// Where boards are chosen: the list CreateConsole offers each cartridge to, in order.
#include "board.h"

// Each board's line: its declaration and its place in the list.
extern const Board MegaCartBoard;

const Board* const Boards[] = {
    &MegaCartBoard,
    &PlainBoard,  // last: it takes any file with a header
};
const int BoardCount = static_cast<int>(sizeof Boards / sizeof Boards[0]);

uint8_t BusRead(Console& c, uint16_t address)
{
    return c.ActiveBoard->Read(c, address);
}

uint16_t RunProcessor(Console& c)
{
    return c.ActiveBoard->Run(c);
}

void InterruptProcessor(Console& c, uint16_t code)
{
    c.ActiveBoard->Interrupt(c, code);
}

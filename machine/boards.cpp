// Where boards are chosen: the list LoadMachine offers each cartridge to, in order.
#include "board.h"

// Each board's line: its declaration and its place in the list.
extern const Board MegaCartBoard;

const Board* const Boards[] = {
    &MegaCartBoard,
    &PlainBoard,  // last: it takes any file with a header
};
const int BoardCount = static_cast<int>(sizeof Boards / sizeof Boards[0]);

const Board* ActiveBoard = &PlainBoard;
MapperState Mapper = {};

uint8_t BusRead(uint16_t address)
{
    return ActiveBoard->Read(address);
}

uint16_t RunProcessor()
{
    return ActiveBoard->Run();
}

void InterruptProcessor(uint16_t code)
{
    ActiveBoard->Interrupt(code);
}

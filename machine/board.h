// Cartridge boards: the mapper seam between the console and what a cartridge carries.
//
// Models: one board per kind of cartridge (board_*.cpp: a plain ROM, the MegaCart), chosen once
// when the cartridge loads and kept for the console's life. A board takes the cartridge's bytes
// (a view the console keeps), maps them into the console's memory, keeps its bank state in the
// console's MapperState (so that snapshots and save states carry it), puts a restored bank state
// back, and runs the processor on a bus of its own: each board instantiates CpuRun with its bus
// type, so the interpreter's reads inline and a plain cartridge pays nothing for another board's
// bank switching. Boards hold no state of their own: everything is the console's.
//
// Deliberately not: anything the console does whatever the cartridge (the memory map, the
// Super Game Module in game_module.cpp, the ports), nor a board that writes its own memory.
//
// How it is called: CreateConsole offers the cartridge to each board of Boards in turn
// (boards.cpp) and keeps the first that takes it; RunProcessor, InterruptProcessor, BusRead and
// snapshots then go through the console's ActiveBoard.
//
// Adding a board: a file board_NAME.cpp (the build takes every board_*.cpp) defining
// `extern const Board NameBoard = {...}` (Load recognises its files and answers NotThisBoard
// for others), and its line in boards.cpp, before the plain board, which takes whatever no
// other board does. What the board must remember beyond the bank state in MapperState (which
// snapshots carry) is a field of Console.
#pragma once

#include <cstdint>

#include "machine.h"

// A board's answer to a cartridge.
enum class BoardLoad : uint8_t {
    NotThisBoard,  // not one of this board's files: the next board is asked
    Loaded,
    NoMemory,      // no room for the image
    ShortFile,     // the file gave fewer bytes than its kind needs
    InvalidImage,  // no cartridge header
};

struct Board {
    const char* Name;
    // Takes the cartridge if it is this board's: maps the power-on banks into the console's
    // memory, sets its Mapper (and the board's fields of the console), and leaves the image's
    // size (as the start-up line reports it) in size.
    BoardLoad (*Load)(Console& c, const RomImage& cartridge, uint32_t& size);
    // Identity of the loaded cartridge's bytes, for save states; `size` is what Load answered.
    uint64_t (*Hash)(const Console& c, uint32_t size);
    // How many values Mapper.SelectedBank may take.
    uint32_t (*Banks)(const Console& c);
    // Shows the bank state of a restored snapshot (already checked against Banks).
    void (*MapBanks)(Console& c, const MapperState& mapper);
    // Any read of the address space, bank switching included (tests, tools; the run's own reads
    // take the board's bus).
    uint8_t (*Read)(Console& c, uint16_t address);
    // CpuRun and CpuInterrupt of the console's processor on the board's bus, and on the
    // debugger's bus around it (debug_bus.h: DebugRunOn<ItsBus>, DebugInterruptOn<ItsBus>).
    uint16_t (*Run)(Console& c);
    void (*Interrupt)(Console& c, uint16_t code);
    uint16_t (*DebugRun)(Console& c);
    void (*DebugInterrupt)(Console& c, uint16_t code);
};

// The boards in the order they are offered a cartridge; the plain board last.
extern const Board* const Boards[];
extern const int BoardCount;

// The board that takes any cartridge with a header, and the one of no cartridge.
extern const Board PlainBoard;

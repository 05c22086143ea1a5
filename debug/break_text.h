// Breakpoints and watches as a person writes and reads them: an address or a range, a condition,
// and a stop told in a line, for pelkor-run's script lines and the debugger window's list.
//
// Models: a value is a symbol of the table or a hex number (0066, $0066, 0x0066); a range is
// FIRST-LAST. A condition is OPERAND COMPARE VALUE with the operand a register (A F B C D E H L
// I R AF BC DE HL IX IY SP PC, any case) or a memory byte [ADDRESS], the comparison one of ==
// (or =) != < <= > >=, spaces anywhere; empty, the condition holds always. The window's kinds add
// to the core's one that reads and writes (two of the core's breakpoints).
//
// Deliberately not: expressions, decimal numbers, more than one condition.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "debugger.h"
#include "symbols.h"

// A symbol or a hex number no greater than limit; false with the reason otherwise.
bool ParseDebugValue(const SymbolTable& symbols, std::string_view text, uint32_t limit, uint16_t& value,
                     std::string& error);
bool ParseDebugCondition(const SymbolTable& symbols, std::string_view text, DebugCondition& condition,
                         std::string& error);
// "A == 3F", "[7010 Checksum] != 00"; empty for a condition that always holds.
std::string DescribeCondition(const SymbolTable& symbols, const DebugCondition& condition);

enum class WatchKind : uint8_t {
    Execute,
    MemoryRead,
    MemoryWrite,
    MemoryReadWrite,
    VideoRead,
    VideoWrite,
    PortIn,
    PortOut,
    VideoRegister,
    Count
};
// "execute", "memory read", ..., as the window lists them.
const char* WatchKindName(WatchKind kind);
// The largest address the kind takes (FFFF, 3FFF for video memory, FF for ports, 7 for registers).
uint32_t WatchKindLimit(WatchKind kind);

// An entry as typed: where (an address, a symbol or FIRST-LAST) and a condition (may be empty).
struct WatchEntry {
    WatchKind Kind = WatchKind::Execute;
    uint16_t Address = 0;
    uint16_t Last = 0;
    DebugCondition Condition;
};
bool ParseWatchEntry(const SymbolTable& symbols, WatchKind kind, std::string_view where, std::string_view condition,
                     WatchEntry& entry, std::string& error);
// The core's breakpoints of an entry (two for a read and write watch); how many.
int WatchBreakpoints(const WatchEntry& entry, Breakpoint (&points)[2]);
// "7010 Checksum", "7000-700F Sprites", "R1", "port BE".
std::string DescribeWhere(const SymbolTable& symbols, WatchKind kind, uint16_t address, uint16_t last);

// What a watch's stop touched: "write 7010 Checksum = 3F by 8067 StirNext+7"; empty for a stop
// that is not a watch's.
std::string DescribeWatchStop(const SymbolTable& symbols, const DebugStop& stop);
// An address with the symbol at or before it (within 0x100): "8067 StirNext+7", "0066".
std::string AddressWithSymbol(const SymbolTable& symbols, uint16_t address);

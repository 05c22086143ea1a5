// Symbol tables: names of addresses, read from an assembler's listing or a NoICE file, for the
// disassembler and the debugger's reports.
//
// Models: lines `NAME: EQU $ADDR`, `NAME EQU 0xADDR`, `NAME EQU 0ADDRH` (pasmo's symbol file),
// `NAME = $ADDR` (EQU in any case, the colon optional; values in hex as $1234, 0x1234, #1234 or
// 1234H, or decimal), and NoICE's `DEF NAME ADDR` (hex, with or without those prefixes). Other
// lines (comments, blank lines, NoICE's other commands) are passed over. Values are cut to 16 bits.
// A value may name a bank before its address, `BANK:ADDR` (`Far: EQU 3:$C010`, `DEF Far 3:C010`,
// the bank written as the address is): a name of a MegaCart's or the Activision board's bank,
// found at its address only while that bank is the one shown at 0xC000-0xFFFF (SetBank).
//
// Deliberately not: expressions, local labels.
//
// How it is called: ParseSymbols or LoadSymbols fill a table (adding to what it holds); the
// lookups are then const and allocate nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t AnyBank = -1;

struct Symbol {
    uint16_t Address;
    std::string Name;
    int32_t Bank = AnyBank;  // the bank it names, or AnyBank for an address of every bank
};

class SymbolTable {
public:
    void Add(std::string name, uint16_t address, int32_t bank = AnyBank);
    // The bank shown now, for the lookups below (AnyBank: no banked name is found).
    void SetBank(int32_t bank) { bank_ = bank; }
    bool Empty() const { return byAddress_.empty(); }
    size_t Size() const { return byAddress_.size(); }
    // The first name given to exactly this address (of the bank shown), or null.
    const char* NameAt(uint16_t address) const;
    // The closest symbol at or below the address, no further than maxDistance below it, or null.
    const Symbol* Nearest(uint16_t address, uint16_t maxDistance) const;
    // A name's address (names compare exactly).
    bool Find(std::string_view name, uint16_t& address) const;

private:
    bool Shown(const Symbol& symbol) const { return symbol.Bank == AnyBank || symbol.Bank == bank_; }
    std::vector<Symbol> byAddress_;  // sorted by address, names of one address in file order
    int32_t bank_ = AnyBank;
};

// How many symbols the text gave; lines that are not symbols are skipped.
size_t ParseSymbols(std::string_view text, SymbolTable& table);
// False with the reason when the file cannot be read.
bool LoadSymbols(const std::string& path, SymbolTable& table, std::string& error);

// A number as symbol files and the debugger's commands write it: $1234, 0x1234, #1234, 1234H
// (hex) or plain digits (decimal, or hex when plainIsHex). False when it is none of these or
// does not fit 32 bits.
bool ParseSymbolNumber(std::string_view text, bool plainIsHex, uint32_t& value);

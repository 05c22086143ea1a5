// The Z80 disassembler: one instruction's text and length from its bytes.
//
// Models: every opcode of every table the processor runs (cpu.h): unprefixed, CB, ED, DD and FD,
// DD CB and FD CB, with the undocumented forms as the interpreter runs them: SLL, the index
// halves IXH/IXL/IYH/IYL, DD CB d op writing a register copy ("RLC (IX+$05),B"), the ED mirrors of
// NEG, RETN and IM, IN F,(C) and OUT (C),0. Notation: capitals, hex numbers as $12 and $1234,
// relative jumps shown with their target, an index displacement signed ("(IX-$10)"). ED opcodes
// that do nothing are "DEFB $ED,$xx" (two bytes); an index prefix that changes nothing in the
// instruction after it (DD 00, DD DD ...) is "DEFB $DD" alone (one byte): the next instruction
// starts after it, as the interpreter runs it. With a symbol table, a 16-bit operand (a jump,
// call or load address, an immediate pair) that has a name is written as that name.
//
// Deliberately not: data, labels of its own, any other notation.
//
// How it is called: Disassemble with the four bytes from the instruction's address (an
// instruction is at most four bytes) and that address; it allocates nothing.
#pragma once

#include <cstdint>

class SymbolTable;

constexpr int MaxInstructionLength = 4;

struct Disassembly {
    uint8_t Length = 1;
    char Text[48] = {};
};

Disassembly Disassemble(const uint8_t (&bytes)[MaxInstructionLength], uint16_t address,
                        const SymbolTable* symbols = nullptr);

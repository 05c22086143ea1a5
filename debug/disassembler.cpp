// The instruction tables, decoded from the opcode's fields: x (bits 7-6), y (5-3), z (2-0), and y
// split into p (5-4) and q (3), the way the processor's own decoder groups its instructions.
#include "disassembler.h"

#include <cstdio>
#include <cstring>

#include "symbols.h"

namespace {

// Turns the bytes of one Z80 instruction into its text and length. Disassemble looks at the first
// byte to choose the table, and one Decoder then walks the bytes: Next takes them in order and
// moves Position, while Put appends to the text and moves Used. Operand bytes are taken as their
// text is written, so the order of the calls has to match the order of the bytes. Position at the
// end is the length. PrefixUsed records whether a DD or FD changed an operand; if it did not, the
// decoded text is thrown away and the prefix is reported alone.
const char* const Registers[8] = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};
const char* const Pairs[4] = {"BC", "DE", "HL", "SP"};
// PUSH and POP read p = 3 as AF, where the other pair instructions mean SP, hence a second table.
const char* const StackPairs[4] = {"BC", "DE", "HL", "AF"};
const char* const Conditions[8] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
// The operand follows directly, so each entry carries its own blank or "A," at the end.
const char* const Arithmetic[8] = {"ADD A,", "ADC A,", "SUB ", "SBC A,", "AND ", "XOR ", "OR ", "CP "};
const char* const Rotations[8] = {"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"};
const char* const Accumulator[8] = {"RLCA", "RRCA", "RLA", "RRA", "DAA", "CPL", "SCF", "CCF"};
// The row is y - 4 and the column is z: ED B0 has y = 6 and z = 0, which gives LDIR.
const char* const BlockNames[4][4] = {{"LDI", "CPI", "INI", "OUTI"},
                                      {"LDD", "CPD", "IND", "OUTD"},
                                      {"LDIR", "CPIR", "INIR", "OTIR"},
                                      {"LDDR", "CPDR", "INDR", "OTDR"}};
// ED 46 + 8y: the mirrors keep the mode of their documented neighbour (4E and 6E act as IM 0).
const char* const InterruptModes[8] = {"0", "0", "1", "2", "0", "0", "1", "2"};

enum class Index : uint8_t { None, IX, IY };

// The state of one decoding, made afresh for each instruction. Disassemble fills the fields by
// position, so their order here must match its initializer. Out must point to a buffer the size of
// Disassembly::Text, because Put takes its limit from that type.
struct Decoder {
    const uint8_t* Bytes;
    uint16_t Address;
    const SymbolTable* Symbols;
    Index Prefix = Index::None;
    int Position = 0;        // the next byte to read
    bool PrefixUsed = false;  // the index prefix changed something in the instruction
    char* Out;
    size_t Used = 0;

    // There is no bounds check: the longest forms, such as DD 36 d n, DD CB d op and ED 43 low
    // high, take exactly the four bytes given.
    uint8_t Next() { return Bytes[Position++]; }

    void Put(const char* text)
    {
        const size_t length = std::strlen(text);
        // One byte is kept for the terminator, so Used stops at 47 and this subtraction cannot
        // wrap. Text that does not fit is cut: with 44 characters written, a long symbol name
        // gives only its first three.
        const size_t room = sizeof(Disassembly::Text) - 1 - Used;
        const size_t count = length < room ? length : room;
        std::memcpy(Out + Used, text, count);
        Used += count;
        Out[Used] = '\0';
    }
    void Byte(uint8_t value)
    {
        char text[8];
        std::snprintf(text, sizeof text, "$%02X", value);
        Put(text);
    }
    // A 16-bit operand, named when the table knows it.
    void Word(uint16_t value)
    {
        if (Symbols != nullptr) {
            if (const char* name = Symbols->NameAt(value)) {
                Put(name);
                return;
            }
        }
        char text[8];
        std::snprintf(text, sizeof text, "$%04X", value);
        Put(text);
    }
    void NextWord()
    {
        // The low byte comes first in memory: 10 70 is $7010. Two separate statements fix the
        // order of the reads, which a single expression with | would leave open.
        const uint8_t low = Next();
        const uint8_t high = Next();
        Word(static_cast<uint16_t>(low | (high << 8)));
    }
    // Anything but IX gives "IY", None included, so callers must have checked that a prefix is
    // present.
    const char* IndexName() const { return Prefix == Index::IX ? "IX" : "IY"; }

    // HL, or the index register in its place.
    void PairHL()
    {
        if (Prefix == Index::None) {
            Put("HL");
        } else {
            Put(IndexName());
            PrefixUsed = true;
        }
    }
    void Pair(int p)
    {
        if (p == 2) {
            PairHL();
        } else {
            Put(Pairs[p]);
        }
    }
    void StackPair(int p)
    {
        if (p == 2) {
            PairHL();
        } else {
            Put(StackPairs[p]);
        }
    }
    // (IX+d) with its displacement read now.
    void IndexedMemory()
    {
        const auto displacement = static_cast<int8_t>(Next());
        Put("(");
        Put(IndexName());
        Put(displacement < 0 ? "-" : "+");
        // The sign is already written, so only the size is left: F0 is -16 and gives "-$10". The
        // negation is done in int, so 80 (-128) comes out correctly as "-$80".
        Byte(static_cast<uint8_t>(displacement < 0 ? -displacement : displacement));
        Put(")");
        PrefixUsed = true;
    }
    // A register operand; `memory` says the instruction also has (HL) among its operands, which
    // then becomes (IX+d) and leaves H and L as they are.
    void Register(int r, bool memory)
    {
        if (Prefix != Index::None) {
            if (r == 6) {
                IndexedMemory();
                return;
            }
            // DD 60 is LD IXH,B, but DD 66 05 is LD H,(IX+$05): the prefix is spent on the memory
            // operand there, and H keeps its name.
            if ((r == 4 || r == 5) && !memory) {
                Put(IndexName());
                Put(r == 4 ? "H" : "L");
                PrefixUsed = true;
                return;
            }
        }
        Put(Registers[r]);
    }
    void Relative()
    {
        const auto displacement = static_cast<int8_t>(Next());
        // Position has already moved past the displacement, so Address + Position is the next
        // instruction, from which the jump is counted. 18 FE at $8000 gives $8000 + 2 - 2 = $8000.
        // The cast wraps targets round the 64K address space.
        Word(static_cast<uint16_t>(Address + Position + displacement));
    }

    void Main(uint8_t op);
    void BitsOperation(int x, int y);
    void Bits();
    void IndexedBits();
    void Extended();
};

// Decodes an opcode of the unprefixed table, also when it follows DD or FD; the operand helpers
// then put in the index register. The opcode itself has been read already, so Position stands at
// its first operand byte. Opcodes with x = 3 leave the first switch and are handled by the second.
void Decoder::Main(uint8_t op)
{
    const int x = op >> 6;
    const int y = (op >> 3) & 7;
    const int z = op & 7;
    const int p = y >> 1;
    const int q = y & 1;
    switch (x) {
    case 0:
        switch (z) {
        case 0:
            if (y == 0) {
                Put("NOP");
            } else if (y == 1) {
                Put("EX AF,AF'");
            } else if (y == 2) {
                Put("DJNZ ");
                Relative();
            } else if (y == 3) {
                Put("JR ");
                Relative();
            } else {
                Put("JR ");
                // Only the first four conditions exist for JR, so y = 4 to 7 maps to NZ, Z, NC and
                // C: 38 has y = 7 and is JR C.
                Put(Conditions[y - 4]);
                Put(",");
                Relative();
            }
            return;
        case 1:
            if (q == 0) {
                Put("LD ");
                Pair(p);
                Put(",");
                NextWord();
            } else {
                Put("ADD ");
                // Both operands go through the prefix: DD 29 is ADD IX,IX and DD 09 is ADD IX,BC.
                PairHL();
                Put(",");
                Pair(p);
            }
            return;
        case 2: {
            static const char* const Through[2] = {"(BC)", "(DE)"};
            // p = 0 and 1 go through BC or DE and have no operand bytes. From p = 2 on, an address
            // follows: 22 stores HL, 32 stores A, 2A loads HL and 3A loads A.
            if (p < 2) {
                Put(q == 0 ? "LD " : "LD A,");
                Put(Through[p]);
                if (q == 0) Put(",A");
            } else if (q == 0) {
                Put("LD (");
                NextWord();
                Put(p == 2 ? ")," : "),A");
                if (p == 2) PairHL();
            } else {
                Put("LD ");
                if (p == 2) {
                    PairHL();
                    Put(",(");
                } else {
                    Put("A,(");
                }
                NextWord();
                Put(")");
            }
            return;
        }
        case 3:
            Put(q == 0 ? "INC " : "DEC ");
            Pair(p);
            return;
        case 4:
        case 5:
            Put(z == 4 ? "INC " : "DEC ");
            Register(y, false);
            return;
        case 6:
            Put("LD ");
            Register(y, false);
            Put(",");
            // This must come after Register, which takes the displacement first: DD 36 05 12 is LD
            // (IX+$05),$12.
            Byte(Next());
            return;
        default: Put(Accumulator[y]); return;
        }
    case 1:
        // 76 would be LD (HL),(HL) by its fields; the processor has HALT in that place.
        if (y == 6 && z == 6) {
            Put("HALT");
            return;
        }
        Put("LD ");
        Register(y, z == 6);
        Put(",");
        Register(z, y == 6);
        return;
    case 2:
        Put(Arithmetic[y]);
        Register(z, false);
        return;
    default: break;
    }
    switch (z) {
    case 0:
        Put("RET ");
        Put(Conditions[y]);
        return;
    case 1:
        if (q == 0) {
            Put("POP ");
            StackPair(p);
        } else if (p == 0) {
            Put("RET");
        } else if (p == 1) {
            Put("EXX");
        } else if (p == 2) {
            // DD E9 is JP (IX) and has no displacement byte, so this writes the brackets itself
            // and does not use IndexedMemory.
            Put("JP (");
            PairHL();
            Put(")");
        } else {
            Put("LD SP,");
            PairHL();
        }
        return;
    case 2:
        Put("JP ");
        Put(Conditions[y]);
        Put(",");
        NextWord();
        return;
    case 3:
        switch (y) {
        case 0:
            Put("JP ");
            NextWord();
            return;
        case 1:
            if (Prefix == Index::None) {
                Bits();
            } else {
                IndexedBits();
            }
            return;
        case 2:
            Put("OUT (");
            Byte(Next());
            Put("),A");
            return;
        case 3:
            Put("IN A,(");
            Byte(Next());
            Put(")");
            return;
        case 4:
            Put("EX (SP),");
            PairHL();
            return;
        case 5: Put("EX DE,HL"); return;  // an index prefix leaves it alone
        case 6: Put("DI"); return;
        default: Put("EI"); return;
        }
    case 4:
        Put("CALL ");
        Put(Conditions[y]);
        Put(",");
        NextWord();
        return;
    case 5:
        if (q == 0) {
            Put("PUSH ");
            StackPair(p);
        } else {
            // Of the four opcodes with q = 1 here only CD arrives: Disassemble keeps DD, ED and FD
            // away from Main.
            Put("CALL ");
            NextWord();
        }
        return;
    case 6:
        Put(Arithmetic[y]);
        Byte(Next());
        return;
    default:
        Put("RST ");
        Byte(static_cast<uint8_t>(y * 8));
        return;
    }
}

// The CB table's operation: a rotation or shift, or BIT, RES or SET with its bit number.
void Decoder::BitsOperation(int x, int y)
{
    if (x == 0) {
        Put(Rotations[y]);
        Put(" ");
    } else {
        static const char* const Names[4] = {"", "BIT ", "RES ", "SET "};
        Put(Names[x]);
        // Builds the bit number and its comma as a string: CB 6E has x = 1 and y = 5, so "BIT " is
        // followed by "5,".
        char bit[4] = {static_cast<char>('0' + y), ',', '\0'};
        Put(bit);
    }
}

void Decoder::Bits()
{
    const uint8_t op = Next();
    const int x = op >> 6;
    const int y = (op >> 3) & 7;
    const int z = op & 7;
    BitsOperation(x, y);
    Put(Registers[z]);
}

// DD CB d op: the displacement comes before the opcode. Every form but BIT also copies its
// result into the register the low bits name, unless they name (HL).
void Decoder::IndexedBits()
{
    // The operation is written before the operand but stored after the displacement, so the opcode
    // is looked at without moving Position. In DD CB 05 06, Position is 2 here and the opcode is
    // byte 3.
    const uint8_t op = Bytes[Position + 1];
    const int x = op >> 6;
    const int y = (op >> 3) & 7;
    const int z = op & 7;
    BitsOperation(x, y);
    IndexedMemory();
    ++Position;  // the opcode, read above
    if (x != 1 && z != 6) {
        Put(",");
        Put(Registers[z]);
    }
}

// Decodes the byte after ED. What matches no form reaches the DEFB at the end, with both bytes
// already counted in Position. An index prefix is never set here, so the pairs are written
// straight from the table.
void Decoder::Extended()
{
    const uint8_t op = Next();
    const int x = op >> 6;
    const int y = (op >> 3) & 7;
    const int z = op & 7;
    const int p = y >> 1;
    const int q = y & 1;
    if (x == 2 && z <= 3 && y >= 4) {
        Put(BlockNames[y - 4][z]);
        return;
    }
    if (x == 1) {
        switch (z) {
        case 0:
            Put("IN ");
            // y = 6 would name (HL) in the register table, but this form only sets the flags.
            Put(y == 6 ? "F" : Registers[y]);
            Put(",(C)");
            return;
        case 1:
            Put("OUT (C),");
            Put(y == 6 ? "0" : Registers[y]);
            return;
        case 2:
            Put(q == 0 ? "SBC HL," : "ADC HL,");
            Put(Pairs[p]);
            return;
        case 3:
            if (q == 0) {
                Put("LD (");
                NextWord();
                Put("),");
                Put(Pairs[p]);
            } else {
                Put("LD ");
                Put(Pairs[p]);
                Put(",(");
                NextWord();
                Put(")");
            }
            return;
        case 4: Put("NEG"); return;
        case 5: Put(y == 1 ? "RETI" : "RETN"); return;
        case 6:
            Put("IM ");
            Put(InterruptModes[y]);
            return;
        default: {
            static const char* const Names[6] = {"LD I,A", "LD R,A", "LD A,I", "LD A,R", "RRD", "RLD"};
            // ED 77 and ED 7F (y = 6 and 7) have no name here and go on to the DEFB.
            if (y < 6) {
                Put(Names[y]);
                return;
            }
            break;
        }
        }
    }
    Put("DEFB $ED,");
    Byte(op);
}

}  // namespace

Disassembly Disassemble(const uint8_t (&bytes)[MaxInstructionLength], uint16_t address, const SymbolTable* symbols)
{
    Disassembly result;
    Decoder decoder{bytes, address, symbols, Index::None, 0, false, result.Text, 0};
    const uint8_t first = decoder.Next();
    if (first == 0xCB) {
        decoder.Bits();
    } else if (first == 0xED) {
        decoder.Extended();
    } else if (first == 0xDD || first == 0xFD) {
        const uint8_t op = bytes[1];
        decoder.Prefix = first == 0xDD ? Index::IX : Index::IY;
        // A prefix before another prefix or ED has no effect, so Main is skipped and PrefixUsed
        // stays false, which leads to the lone DEFB below.
        if (op != 0xDD && op != 0xFD && op != 0xED) {
            decoder.Main(decoder.Next());
        }
        if (!decoder.PrefixUsed) {
            // The prefix alone: what follows runs as if it were not there.
            decoder.Used = 0;
            decoder.Position = 1;
            decoder.Put("DEFB ");
            decoder.Byte(first);
        }
    } else {
        decoder.Main(first);
    }
    result.Length = static_cast<uint8_t>(decoder.Position);
    return result;
}

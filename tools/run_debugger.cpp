// The script's debugger lines acted on, and the stops reported.
#include "run_debugger.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "break_text.h"
#include "debugger.h"
#include "disassembler.h"
#include "headless.h"

namespace {

// Shared by the script lines, the stop reports and the trace. ActOnDebugLine and RunDebuggerHook
// set its bank before they look up a name, because the cartridge may show another bank than at the
// last call.
SymbolTable Symbols;
// Empty until a trace line names a file, and while it is empty the hook writes no trace. A later
// trace line replaces the path.
std::string TracePath;
// The hook has no return value, so a trace that could not be written is kept here; main asks for
// it after the run and then fails.
std::string Problem;

constexpr uint16_t NearestReach = 0x100;

std::string Trim(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.erase(text.begin());
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// Takes the first word off text and leaves the trimmed remainder in it: "8000 HL == 5" gives
// "8000" and leaves "HL == 5". A blank text gives an empty word.
std::string NextWord(std::string& text)
{
    text = Trim(text);
    size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string word = text.substr(0, end);
    text = Trim(text.substr(end));
    return word;
}

bool ReadValue(const std::string& word, uint32_t limit, uint16_t& value, std::string& error)
{
    return ParseDebugValue(Symbols, word, limit, value, error);
}

bool ReadCondition(const std::string& text, DebugCondition& condition, std::string& error)
{
    return ParseDebugCondition(Symbols, text, condition, error);
}

// The digits are a minimum width, filled with zeros: 5 with two digits gives 05, while 1A with one
// digit stays 1A.
std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The answer brings its own leading blank, or is empty when no symbol is near, so callers append
// it as it is. With NAME at 8000, address 801A gives " NAME+1A".
std::string Located(uint16_t address)
{
    const Symbol* symbol = Symbols.Nearest(address, NearestReach);
    if (symbol == nullptr) return "";
    if (symbol->Address == address) return " " + symbol->Name;
    return " " + symbol->Name + "+" + Hex(address - symbol->Address, 1);
}

std::string RegisterLine(const char* word, const Console& console)
{
    const CpuState& cpu = ConsoleCpu(console);
    char line[160];
    std::snprintf(line, sizeof line, "%s PC=%04X AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X frame=%lld",
                  word, cpu.PC, cpu.AF, cpu.BC, cpu.DE, cpu.HL, cpu.IX, cpu.IY, cpu.SP,
                  static_cast<long long>(HeadlessFrameNumber()));
    // The symbol is added outside the fixed buffer, so a long name is not cut.
    return line + Located(cpu.PC);
}

// Opening the file empties it, so each call replaces the trace with the entries held now, and the
// last stop or the end of the run decides what remains.
bool WriteTrace(const Console& console, std::string& error)
{
    std::ofstream file(TracePath);
    // A stream that failed to open or to write ends the loop early, and the test after it reports
    // the failure.
    for (size_t i = 0; file && i < DebugTraceCount(console); ++i) {
        const TraceEntry& entry = DebugTraceAt(console, i);
        const Disassembly line = Disassemble(entry.Bytes, entry.PC, &Symbols);
        std::string bytes;
        // Only the decoded instruction's own bytes are shown, three characters each, so four of
        // them fill the 12-wide column.
        for (int b = 0; b < line.Length; ++b) bytes += Hex(entry.Bytes[b], 2) + " ";
        char registers[128];
        std::snprintf(registers, sizeof registers, "AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X",
                      entry.AF, entry.BC, entry.DE, entry.HL, entry.IX, entry.IY, entry.SP);
        char text[256];
        std::snprintf(text, sizeof text, "%04X  %-12s %-24s %s\n", entry.PC, bytes.c_str(), line.Text, registers);
        file << text;
    }
    if (!file) {
        error = TracePath + ": the trace could not be written";
        return false;
    }
    return true;
}

bool Dump(const Console& console, const std::string& kind, const std::string& path, std::string& error)
{
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (kind == "ram") {
        // ConsoleRam wants a console it may change; the cast is for that alone, as the bytes are
        // only read here.
        bytes = ConsoleRam(const_cast<Console&>(console));
        size = ConsoleRamSize;
    } else if (kind == "vram") {
        bytes = ConsoleVideoMemory(console);
        size = 0x4000;
    } else {
        bytes = ConsoleModuleRam(console);
        size = 0x8000;
    }
    // Binary mode keeps bytes that look like line ends from being translated, so the file is an
    // exact image of the memory.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (!file) {
        error = path + ": could not be written";
        return false;
    }
    return true;
}

}  // namespace

bool LoadRunSymbols(const std::string& path, std::string& error)
{
    return LoadSymbols(path, Symbols, error);
}

const SymbolTable& RunSymbols()
{
    return Symbols;
}

const std::string& RunDebuggerProblem()
{
    return Problem;
}

// The order of the verbs matters: regs, dump and trace take no address and are settled before one
// is read. The others all start with an address, and what is left after expect, until and break is
// handled as a watch, with vwatch choosing video memory.
bool ActOnDebugLine(Console* console, const std::string& line, std::string& error)
{
    if (console == nullptr) {
        error = "no console is running";
        return false;
    }
    // A banked name is the bank's that the cartridge shows now.
    Symbols.SetBank(ConsoleShownBank(*console));
    std::string rest = line;
    const std::string verb = NextWord(rest);
    if (verb == "regs") {
        std::printf("%s\n", RegisterLine("regs", *console).c_str());
        std::fflush(stdout);
        return true;
    }
    if (verb == "dump") {
        const std::string kind = NextWord(rest);
        // The whole remainder is the path, so it may contain blanks; the path of a trace line ends
        // at the first blank because a count follows it.
        return Dump(*console, kind, rest, error);
    }
    if (verb == "trace") {
        TracePath = NextWord(rest);
        // Nothing is written yet: this only sets up the recording, and the hook writes the file
        // later.
        SetDebugTrace(*console, static_cast<uint32_t>(std::stoul(rest)));
        return true;
    }
    const std::string where = NextWord(rest);
    uint16_t address = 0;
    // For vwatch the limit is 3FFF, the last of the 0x4000 bytes of video memory that Dump writes.
    if (!ReadValue(where, verb == "vwatch" ? 0x3FFF : 0xFFFF, address, error)) return false;
    if (verb == "expect") {
        uint16_t wanted = 0;
        if (!ReadValue(rest, 0xFF, wanted, error)) return false;
        const uint8_t found = DebugPeek(*console, address);
        if (found != wanted) {
            error = "at " + Hex(address, 4) + Located(address) + " wanted " + Hex(wanted, 2) + ", found " + Hex(found, 2);
            return false;
        }
        return true;
    }
    if (verb == "until") {
        DebugRunTo(*console, address);
        return true;
    }
    Breakpoint point;
    // First and last are the same, so a point covers a single address.
    point.Address = point.Last = address;
    if (verb == "break") {
        point.Kind = BreakKind::Execute;
        if (!ReadCondition(rest, point.Condition, error)) return false;
        if (AddBreakpoint(*console, point) < 0) {
            error = "no room for another breakpoint";
            return false;
        }
        return true;
    }
    std::string mode = "w";
    // The mode is optional, so it is looked for in a copy. In "HL == 5" the first word is no mode,
    // rest stays whole as the condition, and the watch is for writes.
    std::string after = rest;
    const std::string word = NextWord(after);
    if (word == "r" || word == "w" || word == "rw") {
        mode = word;
        rest = after;
    }
    if (!ReadCondition(rest, point.Condition, error)) return false;
    const bool video = verb == "vwatch";
    // A mode of "rw" adds two points with the same condition, one for reads and one for writes,
    // and so needs room for both.
    for (char direction : mode) {
        point.Kind = direction == 'r' ? (video ? BreakKind::VideoRead : BreakKind::MemoryRead)
                                      : (video ? BreakKind::VideoWrite : BreakKind::MemoryWrite);
        if (AddBreakpoint(*console, point) < 0) {
            error = "no room for another watch";
            return false;
        }
    }
    return true;
}

// Called at a stop and, with ending set, at the end of a console's run, when nothing is printed
// and only the trace is written.
void RunDebuggerHook(void*, Console& console, bool ending)
{
    Symbols.SetBank(ConsoleShownBank(console));
    if (!ending) {
        std::printf("%s\n", RegisterLine("break", console).c_str());
        const DebugStop& stop = DebugLastStop(console);
        // An execute breakpoint is told in full by the break line; only a stop caused by an access
        // has an address and value to add.
        if (stop.Reason == StopReason::Breakpoint && stop.Kind != BreakKind::Execute) {
            const char* kind = stop.Kind == BreakKind::MemoryRead    ? "read"
                               : stop.Kind == BreakKind::MemoryWrite ? "write"
                               : stop.Kind == BreakKind::VideoRead   ? "vread"
                               : stop.Kind == BreakKind::VideoWrite  ? "vwrite"
                               : stop.Kind == BreakKind::PortIn      ? "in"
                               : stop.Kind == BreakKind::PortOut     ? "out"
                                                                     : "register";
            std::printf("watch %s %04X=%02X at %04X%s\n", kind, stop.AccessAddress, stop.Value, stop.InstructionAddress,
                        Located(stop.InstructionAddress).c_str());
        }
        // Standard output may be buffered when it goes to a pipe or file; flushing lets a reader
        // see the stop at once.
        std::fflush(stdout);
    }
    if (!TracePath.empty() && (ending || DebugStopped(console))) {
        std::string error;
        // WriteTrace comes first in the test, so the file is tried even after an earlier failure,
        // while Problem keeps the first message.
        if (!WriteTrace(console, error) && Problem.empty()) Problem = error;
    }
}

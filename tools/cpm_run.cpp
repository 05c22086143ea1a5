// cpm-run: runs a CP/M-80 program (.COM) on the processor, for the Z80 instruction exercisers.
//
// The program is loaded at 0x0100 into a flat 64 KB memory. BDOS functions 2 (print E) and 9 (print
// the string at DE up to '$'), called at 0x0005, print to standard output; a jump to 0x0000 ends the
// run. The last line gives the emulated T-states and the speed of the run. Anything else a program
// asks of CP/M, a file that cannot be loaded or a run past --max-cycles ends with a one-line error.
#include <chrono>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "file_io.h"
#include "arguments.h"
#include "cpu.h"
#include "cpu_run.h"

namespace {

constexpr uint16_t ProgramStart = 0x0100;
constexpr uint16_t WarmBoot = 0x0000;
constexpr uint16_t BdosCall = 0x0005;
// The BDOS sits at the top of memory; programs read its address at 0x0006 to place their stack.
constexpr uint16_t BdosEntry = 0xFE00;
constexpr size_t MaxProgramSize = BdosEntry - ProgramStart;

// Ports of the two traps below; they are recognised only by the address of the trapping OUT.
constexpr uint8_t WarmBootPort = 0xFE;
constexpr uint8_t BdosPort = 0xFF;

constexpr uint8_t OpOutA = 0xD3;
constexpr uint8_t OpHalt = 0x76;
constexpr uint8_t OpJump = 0xC3;
constexpr uint8_t OpReturn = 0xC9;

constexpr int32_t BudgetCycles = 100000;

uint8_t Memory[0x10000];
CpuState Cpu;

uint64_t CyclesDone;  // cycles of the budgets already finished
uint64_t MaxCycles;   // 0: no limit
std::string Failure;  // non-empty: the run stops with this error

std::string Output;  // buffered until the end of each budget
bool LineOpen;       // the program's last line has no newline yet

bool Stopped;  // the run ends at this budget's end; its cycles are counted

// Ends the budget after the current instruction, counting exactly the cycles spent so far.
void StopNow()
{
    CyclesDone += static_cast<uint64_t>(Cpu.CyclePeriod - Cpu.CycleCount);
    Stopped = true;
    Cpu.CycleCount = 0;
}

void FlushOutput()
{
    if (Output.empty()) return;
    LineOpen = Output.back() != '\n';
    std::fwrite(Output.data(), 1, Output.size(), stdout);
    std::fflush(stdout);
    Output.clear();
}

// CR is dropped: the exercisers end lines with CR LF.
void PrintChar(uint8_t ch)
{
    if (ch != '\r') Output.push_back(static_cast<char>(ch));
}

// The CALL 5 that led here: its return address is on top of the stack.
unsigned CallerAddress()
{
    unsigned returnAddress = Memory[Cpu.SP] | (Memory[static_cast<uint16_t>(Cpu.SP + 1)] << 8);
    return (returnAddress - 3) & 0xFFFF;
}

void Bdos()
{
    uint8_t function = static_cast<uint8_t>(Cpu.BC & 0xFF);
    switch (function) {
    case 2: PrintChar(static_cast<uint8_t>(Cpu.DE & 0xFF)); break;
    case 9: {
        uint16_t address = Cpu.DE;
        for (size_t n = 0; n < sizeof Memory; ++n, ++address) {
            if (Memory[address] == '$') return;
            PrintChar(Memory[address]);
        }
        char text[64];
        std::snprintf(text, sizeof text, "BDOS function 9: no '$' ends the string at %04X", Cpu.DE);
        Failure = text;
        StopNow();
        break;
    }
    default: {
        char text[96];
        std::snprintf(text, sizeof text, "unsupported BDOS function %u (called from %04X)", function, CallerAddress());
        Failure = text;
        StopNow();
        break;
    }
    }
}

// The processor's bus: flat memory, the two traps, and budgets counted towards --max-cycles.
struct CpmBus {
    static uint8_t BusRead(uint16_t address) { return Memory[address]; }
    static void BusWrite(uint16_t address, uint8_t value) { Memory[address] = value; }
    static uint8_t PortIn(uint8_t) { return 0xFF; }
    static void PortOut(uint8_t port, uint8_t value);
    static uint16_t LineTick(CpuState& cpu);
    static void Log(const char* line) { std::fputs(line, stdout); }
};

void CpmBus::PortOut(uint8_t port, uint8_t)
{
    if (port == BdosPort && Cpu.PC == BdosEntry + 2) {
        Bdos();
    } else if (port == WarmBootPort && Cpu.PC == WarmBoot + 2) {
        StopNow();  // the program jumped to 0x0000
    }
}

uint16_t CpmBus::LineTick(CpuState& cpu)
{
    FlushOutput();
    if (Stopped) return IntQuit;
    CyclesDone += static_cast<uint64_t>(cpu.CyclePeriod - cpu.CycleCount);
    if (MaxCycles != 0) {
        if (CyclesDone >= MaxCycles) {
            Failure = "stopped after " + std::to_string(CyclesDone) + " cycles (--max-cycles " +
                      std::to_string(MaxCycles) + ")";
            return IntQuit;
        }
        // The last budget ends right at the limit.
        uint64_t left = MaxCycles - CyclesDone;
        cpu.CyclePeriod = left < BudgetCycles ? static_cast<int32_t>(left) : BudgetCycles;
    }
    return IntNone;
}

// The program's output ends on a line of its own before anything of ours is printed.
void CloseLine()
{
    FlushOutput();
    if (LineOpen) std::fputc('\n', stdout);
    LineOpen = false;
    std::fflush(stdout);
}

int Fail(const std::string& message)
{
    CloseLine();
    std::fprintf(stderr, "cpm-run: %s\n", message.c_str());
    return 1;
}

// Loads the program at 0x0100; an empty message means success.
std::string LoadProgram(const char* path)
{
    std::FILE* file = nullptr;
    uint64_t length = 0;
    if (const char* reason = OpenRegularFile(path, NoSizeLimit, file, length)) return reason;
    size_t size = std::fread(Memory + ProgramStart, 1, MaxProgramSize, file);
    bool readError = std::ferror(file);
    bool longer = !readError && std::fgetc(file) != EOF;
    std::fclose(file);
    if (readError) return std::string("cannot read ") + path;
    if (longer)
        return std::string(path) + " is too large: a program must fit in " + std::to_string(MaxProgramSize) +
               " bytes (0x0100-0xFDFF)";
    if (size == 0) return std::string(path) + " is empty";
    return {};
}

// Page zero and the BDOS: traps made of OUT instructions that PortOut recognises by address.
void InstallSystem()
{
    const uint8_t warmBoot[] = {OpOutA, WarmBootPort, OpHalt};
    std::memcpy(Memory + WarmBoot, warmBoot, sizeof warmBoot);
    const uint8_t bdosCall[] = {OpJump, BdosEntry & 0xFF, BdosEntry >> 8};
    std::memcpy(Memory + BdosCall, bdosCall, sizeof bdosCall);
    const uint8_t bdos[] = {OpOutA, BdosPort, OpReturn};
    std::memcpy(Memory + BdosEntry, bdos, sizeof bdos);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: cpm-run [--max-cycles N] FILE.COM";
    int64_t maxCycles = 0;
    const ArgumentOption table[] = {
        {"--max-cycles", ArgumentKind::Number, &maxCycles, 1, INT64_MAX, "--max-cycles needs a positive whole number"},
    };
    ParsedArguments parsed;
    std::string error;
    if (!ParseArguments(argc, argv, {table, usage, "program"}, parsed, error)) return Fail(error);
    MaxCycles = static_cast<uint64_t>(maxCycles);
    const char* path = parsed.Operands[0].c_str();
    if (!HostStoresLowByteFirst)
        return Fail("this host stores the high byte first; the processor needs low byte first");

    error = LoadProgram(path);
    if (!error.empty()) return Fail(error);
    InstallSystem();

    Cpu.CyclePeriod = BudgetCycles;
    if (MaxCycles != 0 && MaxCycles < BudgetCycles) Cpu.CyclePeriod = static_cast<int32_t>(MaxCycles);
    Cpu.AutoClearPending = 0;
    Cpu.ReportIllegal = 1;
    CpuReset(Cpu);
    Cpu.PC = ProgramStart;
    Cpu.SP = BdosEntry;

    auto start = std::chrono::steady_clock::now();
    CpmBus bus;
    CpuRun(Cpu, bus);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (!Failure.empty()) return Fail(Failure);
    CloseLine();
    double mhz = seconds > 0 ? static_cast<double>(CyclesDone) / seconds / 1e6 : 0.0;
    std::printf("cycles=%" PRIu64 " seconds=%.3f mhz=%.1f\n", CyclesDone, seconds, mhz);
    return 0;
}

// The kernel's driver model: what a physical device driver sees of the system, and how the
// system reaches the drivers.
//
// Models: request packets as byte buffers with the platform's field offsets; the DevHlp
// services a driver calls through the entry handed to it in its INIT packet (SetTimer,
// RegisterPDD, VerifyAccess, ProcBlock, ProcRun, VirtToLin); selectors for the drivers' data
// segments and for the buffers callers pass, with their owners and limits, and the linear
// addresses behind them; port input and output (port 0x201 is the virtual game port); one
// interrupt lock that stands for disabling interrupts; the system timer, which calls every
// registered timer handler at each tick; console output for initialisation messages; loading
// the drivers of the configuration at start-up, each one's INIT, and DosOpen / DosClose /
// DosDevIOCtl turned into open, close and generic IOCtl packets for their strategy routine;
// inter-driver calls (a registered entry found by device name, far calls by selector and offset).
//
// Deliberately not: real segments, rings or 16-bit code (a far pointer names memory only through
// the selector table here); block devices; read and write requests from programs; time-outs on
// ProcBlock; driver memory allocation; the DOS-session services of virtual drivers.
//
// Time and threads. Task time is one thread at a time: every request packet and every
// inter-driver call runs under the kernel lock, which a thread gives up only while it is blocked
// in ProcBlock, as the system's kernel is not preempted in kernel mode. The timer interrupt runs
// with interrupts disabled (it holds the interrupt lock) and can come between any two steps of
// task-time code that has not disabled them; words that both touch outside the lock are accessed
// as relaxed atomics by the driver, as the processor's own word moves are indivisible. Where the
// tick comes from is chosen at boot:
//   Thread   a timer thread ticks every SystemTickMicroseconds of real time (desktop);
//   Virtual  KernelAdvanceTime moves the system's clock on and runs the ticks that fall due, on
//            the caller's thread (headless: once per frame, so runs stay deterministic); a
//            ProcBlock then lets time pass tick by tick itself, since nothing else can;
//   Manual   only KernelTick ticks, from whichever thread a test chooses.
//
// How it is called: PlatformStart calls KernelBoot with the drivers of KernelConfig and the
// platform's device table, where the drivers' character devices are registered; PlatformStop
// calls KernelShutdown. A driver calls the DevHlp functions with the entry it saved from its INIT
// packet, KernelInByte / KernelOutByte for ports and KernelFarToHost to reach memory a far pointer
// names. Tests boot with drivers of their own and drive ticks, processes and interruptions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "devices.h"
#include "os2_types.h"

// ---------------------------------------------------------------------------------------------
// Request packets: bytes, with the platform's offsets. Words and double words are little-endian.

constexpr int RequestPacketSize = 32;

struct RequestPacket {
    uint8_t Bytes[RequestPacketSize];
};

// Request header.
constexpr int PacketLength = 0;   // byte: length of the packet
constexpr int PacketUnit = 1;     // byte
constexpr int PacketCommand = 2;  // byte: command code
constexpr int PacketStatus = 3;   // word: the driver's status
constexpr int PacketHeaderSize = 13;

// INIT (command 0). On entry 14 holds the DevHlp entry; on return 14 and 16 the ends of the
// resident code and data.
constexpr int InitUnits = 13;      // byte
constexpr int InitDevHlp = 14;     // far pointer, in
constexpr int InitCodeEnd = 14;    // word, out
constexpr int InitDataEnd = 16;    // word, out
constexpr int InitArguments = 18;  // far pointer to the configuration line's arguments
constexpr int InitDrive = 22;      // byte
constexpr int InitPacketSize = 23;

// Open and close (commands 13, 14).
constexpr int OpenCloseFileNumber = 13;  // word: the system file number
constexpr int OpenClosePacketSize = 15;

// Generic IOCtl (command 16).
constexpr int IoctlCategory = 13;         // byte
constexpr int IoctlFunction = 14;         // byte
constexpr int IoctlParameters = 15;       // far pointer: offset word, selector word
constexpr int IoctlData = 19;             // far pointer
constexpr int IoctlFileNumber = 23;       // word
constexpr int IoctlParameterLength = 25;  // word
constexpr int IoctlDataLength = 27;       // word
constexpr int IoctlPacketSize = 29;

constexpr uint8_t CommandInit = 0;
constexpr uint8_t CommandOpen = 13;
constexpr uint8_t CommandClose = 14;
constexpr uint8_t CommandGenericIoctl = 16;

// Status words: bit 15 error, bit 8 done, the low byte the error code.
constexpr uint16_t StatusDone = 0x0100;
constexpr uint16_t StatusError = 0x8000;
constexpr uint16_t StatusErrorCodeMask = 0x00FF;
constexpr uint16_t StatusGeneralError = 0x8100;     // error code 0
constexpr uint16_t StatusUnknownCommand = 0x8103;   // error code 3
constexpr uint16_t StatusCallInterrupted = 0x8111;  // error code 0x11: a character call interrupted

uint8_t PacketByte(const RequestPacket& packet, int offset);
uint16_t PacketWord(const RequestPacket& packet, int offset);
uint32_t PacketDword(const RequestPacket& packet, int offset);
void SetPacketByte(RequestPacket& packet, int offset, uint8_t value);
void SetPacketWord(RequestPacket& packet, int offset, uint16_t value);
void SetPacketDword(RequestPacket& packet, int offset, uint32_t value);

// ---------------------------------------------------------------------------------------------
// Processes, selectors, far pointers and linear addresses

typedef uint16_t ProcessId;
constexpr ProcessId SystemProcess = 0;   // owns the drivers' segments
constexpr ProcessId ProgramProcess = 1;  // the program (every thread, unless set otherwise)

typedef uint16_t Selector;
// A 16:16 far pointer as packets hold it: the offset in the low word, the selector in the high.
typedef uint32_t FarPointer;

constexpr FarPointer MakeFarPointer(Selector selector, uint16_t offset)
{
    return static_cast<FarPointer>(selector) << 16 | offset;
}
constexpr Selector FarSelector(FarPointer pointer)
{
    return static_cast<Selector>(pointer >> 16);
}
constexpr uint16_t FarOffset(FarPointer pointer)
{
    return static_cast<uint16_t>(pointer);
}

constexpr uint32_t SegmentSizeMax = 0x10000;

// The process the calling thread acts for (ProgramProcess unless set); requests it makes are
// checked against it.
ProcessId KernelCurrentProcess();
void KernelSetCurrentProcess(ProcessId process);

// Gives [base, base + size) a selector owned by the process; 0 when the table is full or the
// size is above SegmentSizeMax. The memory must stay valid until KernelUnmapSegment.
Selector KernelMapSegment(ProcessId owner, void* base, uint32_t size, bool writable);
void KernelUnmapSegment(Selector selector);
// Where the far pointer's [offset, offset + length) lies in host memory; null when the selector
// is not mapped or the range passes its limit (the processor's protection fault).
void* KernelFarToHost(FarPointer pointer, uint32_t length);
// The same for a linear address as VirtToLin hands it out.
void* KernelLinearToHost(uint32_t linear, uint32_t length);

// ---------------------------------------------------------------------------------------------
// Interrupts: one lock stands for the processor's interrupt flag.

// Disables interrupts (pushf; cli): answers whether they were enabled before.
bool KernelDisableInterrupts();
// Puts back what KernelDisableInterrupts answered (popf).
void KernelRestoreInterrupts(bool wereEnabled);
// Enables interrupts (sti).
void KernelEnableInterrupts();
bool KernelInterruptsEnabled();

// ---------------------------------------------------------------------------------------------
// DevHlp services, called through the entry from the INIT packet with the service number in DL.
// Each answers false when the service reports failure (the carry flag).

typedef FarPointer DevHlpEntry;
typedef void (*TimerHandler)();
// An inter-driver entry: request, value 1, value 2 -> result (32-bit, far).
typedef uint32_t (*IdcEntry)(uint32_t request, uint32_t value1, uint32_t value2);

constexpr uint8_t DevHlpProcBlock = 0x04;
constexpr uint8_t DevHlpProcRun = 0x05;
constexpr uint8_t DevHlpSetTimer = 0x1D;
constexpr uint8_t DevHlpVerifyAccess = 0x27;
constexpr uint8_t DevHlpRegisterPDD = 0x50;
constexpr uint8_t DevHlpVirtToLin = 0x5B;

constexpr uint8_t VerifyRead = 0;
constexpr uint8_t VerifyReadWrite = 1;

constexpr int DeviceNameLength = 8;  // blank-padded, as in the device header

// What the caller loads into registers, and what comes back.
struct DevHlpCall {
    uint8_t Service = 0;
    TimerHandler Timer = nullptr;     // SetTimer
    const char* Name = nullptr;       // RegisterPDD: the 8-character device name, zero-terminated
    IdcEntry Entry = nullptr;         // RegisterPDD
    Selector Sel = 0;                 // VerifyAccess, VirtToLin
    uint32_t Offset = 0;              // VerifyAccess (16-bit), VirtToLin
    uint16_t Length = 0;              // VerifyAccess
    uint8_t AccessType = VerifyRead;  // VerifyAccess
    uint32_t EventId = 0;             // ProcBlock, ProcRun
    uint32_t Linear = 0;              // out: VirtToLin
    uint16_t Count = 0;               // out: ProcRun, the threads made runnable
    bool Interrupted = false;         // out: ProcBlock ended by an interruption
};

bool DevHlp(DevHlpEntry entry, DevHlpCall& call);

bool DevHlpSetTimerHandler(DevHlpEntry entry, TimerHandler handler);
bool DevHlpRegisterPddEntry(DevHlpEntry entry, const char* name, IdcEntry pddEntry);
bool DevHlpVerify(DevHlpEntry entry, Selector selector, uint16_t offset, uint16_t length, uint8_t accessType);
// Blocks the calling thread on the event, interruptibly and without time-out. Call it with
// interrupts disabled: they are enabled while the thread is blocked and when it returns, as the
// test of the event and the block must not be split. True when ProcRun woke it, false when the
// wait was interrupted.
bool DevHlpBlock(DevHlpEntry entry, uint32_t eventId);
// Wakes every thread blocked on the event; the number woken.
uint16_t DevHlpRun(DevHlpEntry entry, uint32_t eventId);
bool DevHlpLinear(DevHlpEntry entry, Selector selector, uint32_t offset, uint32_t& linear);

// ---------------------------------------------------------------------------------------------
// Ports

constexpr uint16_t GamePortNumber = 0x201;
// Ports without a device read all ones, as an open bus does; writes to them go nowhere.
constexpr uint8_t OpenBusByte = 0xFF;

uint8_t KernelInByte(uint16_t port);
void KernelOutByte(uint16_t port, uint8_t value);

// ---------------------------------------------------------------------------------------------
// Console output, for drivers during initialisation: handle 1 is the console.

constexpr HFILE ConsoleHandle = 1;

// Receives what the drivers write to the console, in the pieces they write it.
using KernelConsoleSink = void (*)(void* context, const char* text, size_t length);

// False for any other handle. The bytes go out as they are, to the sink the kernel was booted
// with or to standard output.
bool KernelConsoleWrite(HFILE handle, const char* text, size_t length);

// ---------------------------------------------------------------------------------------------
// The system timer

// The system clock ticks 32 times a second.
constexpr uint32_t SystemTickMicroseconds = 31250;

enum class KernelTimerSource {
    Thread,
    Virtual,
    Manual,
};

// One tick now, on the calling thread: every registered handler, with interrupts disabled.
void KernelTick();
// Virtual clock: moves the system's time on and runs the ticks that fall due.
void KernelAdvanceTime(uint32_t microseconds);
// Virtual clock: a wait still not ended after this much system time is ended as interrupted (as
// the user's Ctrl+Break would), since no one else can act while the program's only thread waits.
constexpr uint32_t VirtualWaitLimitTicks = 10 * 32;

// ---------------------------------------------------------------------------------------------
// Drivers

// The device header: the first 26 bytes of a driver's data segment.
struct DeviceHeader {
    uint16_t Next[2];  // offset, selector of the next header; 0xFFFF, 0xFFFF for none
    uint16_t Attribute;
    uint16_t Strategy;  // offset of the strategy entry in the code segment
    uint16_t Idc;       // offset of the inter-driver entry
    char Name[DeviceNameLength];
    uint8_t Reserved[8];
};
static_assert(sizeof(DeviceHeader) == 26);

constexpr uint16_t DeviceCharacter = 0x8000;  // attribute bit 15: a character device

typedef void (*StrategyEntry)(RequestPacket& packet);

// A driver as the system loads it: its data segment as in the file (the device header first),
// where it lives once loaded, its strategy entry, and where the loader writes the selector of
// the data segment (the driver's one segment fix-up).
struct DeviceDriverImage {
    const char* FileName;
    const void* FileData;
    void* Data;
    uint32_t DataSize;
    StrategyEntry Strategy;
    Selector* DataSelector;
};

// The drivers the system loads at start-up, in order: its configuration (config_sys.cpp, part
// of the platform library, which boots the kernel with it).
extern const DeviceDriverImage* const KernelConfig[];
extern const int KernelConfigCount;

struct KernelOptions {
    KernelTimerSource Timer = KernelTimerSource::Virtual;
    uint32_t TickMicroseconds = SystemTickMicroseconds;  // Thread: the real period
    const DeviceDriverImage* const* Drivers = nullptr;
    int DriverCount = 0;
    // The device table that DosOpen reaches (the platform's; none: the devices stay unreachable).
    bool (*RegisterDevice)(PCSZ name, const DeviceEntryPoints& entryPoints) = nullptr;
    void (*UnregisterDevice)(PCSZ name) = nullptr;
    // Where the drivers' console output goes; null: standard output.
    KernelConsoleSink Console = nullptr;
    void* ConsoleContext = nullptr;
};

// Loads the drivers: copies each data segment from its file image, gives it a selector, sends
// INIT and, when that succeeds, registers a character device under its header's name. A driver
// whose INIT fails stays loaded (its timer and registrations stand) but gets no device. Then the
// timer starts. A boot while booted shuts down first.
void KernelBoot(const KernelOptions& options);
// Stops the timer and forgets the drivers, their devices, timers, registrations and selectors.
void KernelShutdown();

// The status INIT answered for the driver at that position of the boot list (0 before boot).
uint16_t KernelInitStatus(int driver);
// The ends of resident code and data it reported.
uint16_t KernelInitCodeEnd(int driver);
uint16_t KernelInitDataEnd(int driver);

// Sends a packet to the driver of a character device, as the current process, under the kernel
// lock; answers the status the driver stored. StatusUnknownCommand for a device not loaded.
uint16_t KernelSendRequest(const char* deviceName, RequestPacket& packet);
// The system's answer to a program for a driver's status: NO_ERROR when done without error,
// else the device error code above ERROR_WRITE_PROTECT, as the system maps them.
APIRET KernelStatusResult(uint16_t status);

// A virtual driver opens a physical one by name (blanks at the end optional): the registered
// entry is called with request 0, value 1 the selector and value 2 the offset of the virtual
// driver's own entry. Null when no entry has that name or it refused.
IdcEntry KernelOpenPdd(const char* name, Selector entrySelector, uint32_t entryOffset);
// Calls a registered entry as task-time code, under the kernel lock.
uint32_t KernelCallPdd(IdcEntry entry, uint32_t request, uint32_t value1, uint32_t value2);

// Far entries: a function given a selector and offset so that another driver can store them
// and call it far. False when the table is full.
bool KernelRegisterFarEntry(IdcEntry entry, Selector& selector, uint32_t& offset);
// Calls the entry at selector:offset; false (and nothing called) when there is none.
bool KernelCallFar(Selector selector, uint32_t offset, uint32_t request, uint32_t value1, uint32_t value2,
                   uint32_t& result);

// ---------------------------------------------------------------------------------------------
// Threads blocked in ProcBlock, for the platform and for tests

int KernelBlockedThreads();
// Interrupts every thread of the process blocked in ProcBlock (a signal); the number it reached.
int KernelInterruptProcess(ProcessId process);

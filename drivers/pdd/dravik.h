// Dravik: the physical device driver of the PC game port (I/O port 0x201), device GAME$.
//
// Models: the device header first in the driver's one data segment, the strategy routine with
// its command table and status words, initialisation (banner, calibration, timer, detection
// line, the inter-driver entry registered under "GAME$   "), open and close with one client at a
// time, the arbitration of the port between that client and DOS sessions; the sampling: the four
// one-shots timed by counting polling passes, button presses counted once each, thresholds from a
// calibration at rest, full samples from the system timer while anybody needs readings; the
// generic IOCtl functions of category 0x80 with their length and access checks; PddEntry for the
// virtual driver, and NotifySession back to it whenever the port has become free. GameState and
// GameReading are the shared records (game_records.h).
//
// Deliberately not: a configuration, unloading, removing its timer. Counts are polling passes, not
// time. Every word that the timer and task-time code both reach is read and written whole
// (relaxed atomics), as a 16-bit processor moves words; the sections that must not be split run
// with interrupts disabled, as the kernel gives them.
//
// How the rest of the system calls it: the kernel loads DravikImage at start-up (its INIT prints
// the banner and the detection line) and sends it request packets for DosOpen, DosClose and
// DosDevIOCtl on GAME$; the timer calls its timer entry at every tick; a virtual driver reaches
// PddEntry through the kernel (KernelOpenPdd, KernelCallPdd) and reads GameState at the linear
// address request 5 answers.
#pragma once

#include <atomic>
#include <cstdint>

#include "game_records.h"
#include "kernel.h"

constexpr uint16_t DravikAttribute =
    0xD940;  // character, inter-driver entry, shared, open/close, level 2, generic IOCtl
constexpr char DravikDeviceName[DeviceNameLength + 1] = "GAME$   ";

// PortOwner values.
constexpr uint16_t PortFree = 0;
constexpr uint16_t PortHeldByClient = 1;   // an OS/2 program through its open handle
constexpr uint16_t PortHeldBySession = 2;  // a DOS session with direct access

constexpr uint16_t PassLimit = GameCountLimit;  // polling passes of one sample; an axis that lasts them all is absent
constexpr uint16_t DefaultSampleTicks = 2;
constexpr uint16_t DigitalLowDefault = 5;
constexpr uint16_t DigitalCentreDefault = 50;
constexpr uint16_t DigitalHighDefault = 95;
// Thresholds of a calibrated axis, in tenths of its count at rest.
constexpr int16_t ThresholdLowTenths = 7;
constexpr int16_t ThresholdHighTenths = 13;
constexpr uint8_t StartOneShots = 0xFF;       // any byte would do
constexpr uint8_t GamePortAxisMask = 0x0F;    // port bits 0-3: 1 while an axis's one-shot runs
constexpr uint8_t GamePortButtonMask = 0xF0;  // port bits 4-7: 0 while a button is down
constexpr int Buttons = 4;                    // port bits 4-7

// The data segment.
struct DravikData {
    DeviceHeader Header;  // first, as the system expects
    FarPointer DevHlp;    // saved from the INIT packet
    uint32_t DataLinear;  // linear address of this segment: event identifiers are addresses in it
    uint16_t PortOwner;
    uint16_t OpenCount;
    uint16_t SamplingUsers;
    uint16_t TickCountdown;
    uint16_t ButtonEvent;  // 1 while a thread waits for a press
    uint16_t SampleEvent;  // 1 while a thread waits for a full sample
    uint16_t PressCounts[Buttons];
    uint16_t ButtonLatches[Buttons];  // 1 while the button is known to be down
    uint16_t VddRegistered;
    uint16_t VddEntrySelector;
    uint32_t VddEntryOffset;
    uint32_t VddNotifyValue;
    GameState Game;
};

extern DravikData Dravik;
extern Selector DravikDataSelector;  // written by the loader
extern const DravikData DravikFileData;
extern const DeviceDriverImage DravikImage;

void DravikStrategy(RequestPacket& packet);
uint32_t PddEntry(uint32_t request, uint32_t value1, uint32_t value2);

namespace dravik {

// Words the timer shares with task-time code and the virtual driver.
inline uint16_t LoadWord(const uint16_t& word)
{
    return std::atomic_ref<uint16_t>(const_cast<uint16_t&>(word)).load(std::memory_order_relaxed);
}
inline void StoreWord(uint16_t& word, uint16_t value)
{
    std::atomic_ref<uint16_t>(word).store(value, std::memory_order_relaxed);
}
inline void IncrementWord(uint16_t& word)
{
    std::atomic_ref<uint16_t>(word).fetch_add(1, std::memory_order_relaxed);
}
// Reads and clears in one step, as an exchange with memory does.
inline uint16_t TakeWord(uint16_t& word)
{
    return std::atomic_ref<uint16_t>(word).exchange(0, std::memory_order_relaxed);
}

// Commands (strategy.cpp, init.cpp, open_close.cpp, ioctl.cpp).
uint16_t Init(RequestPacket& packet);
uint16_t Open(RequestPacket& packet);
uint16_t Close(RequestPacket& packet);
uint16_t GenericIoctl(RequestPacket& packet);

// The port between the client and DOS sessions (open_close.cpp).
bool PortAcquire();
void PortRelease();
bool SamplerAdd();
void SamplerRemove();

// Sampling (sampling.cpp).
void FullSample();
void ButtonPoll();
void Calibrate();
void Tick();
void TimerEntry();

// Events (events.cpp): the identifier of an event word is its linear address.
uint32_t EventId(const uint16_t& word);
// False when the wait was interrupted.
bool Wait(uint16_t& word);
void Wake(uint16_t& word);

void NotifySession();

}  // namespace dravik

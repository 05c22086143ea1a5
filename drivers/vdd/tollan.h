// Tollan: the virtual device driver that shares the game port (I/O port 0x201) with DOS sessions.
//
// Models: port 0x201 trapped in every DOS session; per session, by its two properties, either
// direct access (the first program that writes to the port takes the real hardware, its
// session's trap switched off, and Dravik is told the port belongs to a DOS session) or
// virtualised reads: a write takes a snapshot of Dravik's latest counts and restarts a read
// counter, and each read sets the bit of every axis still above the counter, as the one-shots
// would; in digital response each axis shows one of three counts. Direct access passes between
// sessions under a mutex semaphore, and from whoever frees the port (an OS/2 client's last close,
// the last sampling session, a direct program's release) to a waiting session through an event
// semaphore posted when Dravik reports the port free (a session that chooses retry tries
// the port once more before it waits, since it may have become free while the pop-up was up).
// Pop-up 99 asks the user what to do when the port is busy.
//
// Deliberately not: word or string port I/O (DOS programs time the sticks with byte reads), any
// configuration beyond the two properties. GameState is read in place, never written; the words
// Dravik's timer writes are read whole, and the snapshot copy and the live button byte with
// interrupts disabled.
//
// How the rest of the system calls it: the DOS-session manager loads TollanImage after Dravik
// (TollanInit opens GAME$ through the manager's open-by-name service and checks Dravik's
// interface); then the manager calls the event hooks and the port handlers on the thread of the
// session concerned, and Dravik calls OnPortFree back when the port has become free.
#pragma once

#include <atomic>
#include <cstdint>

#include "game_records.h"
#include "kernel.h"
#include "vdm.h"

constexpr int NameBufferSize = 16;
constexpr char DravikName[] = "GAME$   ";  // as Dravik's device header holds it
constexpr char DirectAccessProperty[] = "GAME_DIRECT_ACCESS";
constexpr char DigitalResponseProperty[] = "GAME_DIGITAL_RESPONSE";
constexpr uint32_t DirectAccessDefault = 0;
constexpr uint32_t DigitalResponseDefault = 1;
// What Dravik hands back in its port-free calls.
constexpr uint32_t TollanNotifyValue = 1;
constexpr uint32_t InterfaceVersionMask = 0xFFFF;
constexpr uint32_t PortFreeDone = 1;
constexpr uint8_t AxisPortBits = 0x0F;

// One DOS session as Tollan knows it.
struct GameSessionData {
    uint32_t Session;    // 0: the entry is free
    uint16_t ProgramId;  // segment of the running program's prefix
    uint32_t VirtualMode;
    uint16_t ReadCounter;
    int16_t AxisValues[GameAxes];
    uint16_t ButtonSnapshot;
    // Dravik counts the session among its sampling users (its request 6 was granted), so request 7
    // is owed when it leaves.
    bool SamplingUser;
};

struct DirectOwnerRecord {
    uint32_t Session;
    uint16_t ProgramId;
};

// The driver's data, as loaded.
extern IdcEntry DravikEntry;
extern char NameBuffer[NameBufferSize];
extern uint32_t GameStateLinear;
extern const GameState* GameStateRecord;
extern DirectOwnerRecord DirectOwner;
extern const VdhIoHookTable GamePortHooks;
extern uint32_t DirectAccessMutex;
extern uint32_t PortFreeEvent;
// Sessions that chose retry and have not yet got the port: in their wait on PortFreeEvent, or
// about to start it.
extern std::atomic<uint32_t> RetryingSessions;
extern VdhSemState SemaphoreState;
extern GameSessionData GameSessions[VdmSessionsMax];

extern const VirtualDriverImage TollanImage;

bool TollanInit();
// Dravik's call back: request 0 when the port has become free.
uint32_t OnPortFree(uint32_t request, uint32_t value1, uint32_t value2);

bool OnSessionCreate(uint32_t session, uint32_t);
bool OnSessionTerminate(uint32_t session, uint32_t);
bool OnProgramEnd(uint32_t session, uint32_t programId);
bool OnProgramChange(uint32_t session, uint32_t programId);
uint32_t AcceptAnyValue(uint32_t session, uint32_t value);

uint8_t GamePortReadHandler(uint16_t port);
void GamePortWriteHandler(uint8_t value, uint16_t port);

namespace tollan {

// A word of GameState that Dravik's timer may be writing.
inline uint16_t LoadStateWord(const uint16_t& word)
{
    return std::atomic_ref<uint16_t>(const_cast<uint16_t&>(word)).load(std::memory_order_relaxed);
}

uint32_t CallDravik(uint32_t request, uint32_t value1 = 0, uint32_t value2 = 0);
// The entry of the session, or null for one Tollan does not know.
GameSessionData* SessionData(uint32_t session);
// Pop-up 99 with the device name; a pop-up that cannot be shown counts as Ignore.
uint32_t AskUser(uint32_t allowed);

void TakeSnapshot(GameSessionData& data);
void CentreSnapshot(GameSessionData& data);
uint8_t EmulatedRead(GameSessionData& data);
// True when the session's program holds the port.
bool AcquireDirect(GameSessionData& data, bool popupAllowed);
void ReleaseDirect();
// Dravik stops counting the session as a sampling user.
void LeaveVirtualMode(GameSessionData& data);

}  // namespace tollan

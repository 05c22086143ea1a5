// The fixture: boot, observer, reads.
#include "vdd_fixture.h"

#include <mutex>

#include "system_boot.h"
#include "gameport.h"

namespace {

// Held for every use of Transcript and LastRead.
std::mutex Guard;
std::vector<std::string> Transcript;
std::vector<uint8_t> LastRead;

void Note(std::string line)
{
    NoteEvent(std::move(line));
}

void OnRead(uint32_t, uint16_t, const uint8_t* bytes, uint32_t count)
{
    std::lock_guard<std::mutex> hold(Guard);
    // Replaces the bytes of the report before; nothing adds up across reports.
    LastRead.assign(bytes, bytes + count);
}

void OnBlocked(uint32_t session)
{
    Note(std::to_string(session) + " blocked");
}

void OnDone(uint32_t session)
{
    Note(std::to_string(session) + " done");
}

void OnTerminated(uint32_t session)
{
    Note(std::to_string(session) + " terminated");
}

void OnNotCreated(uint32_t session)
{
    Note(std::to_string(session) + " not created");
}

void OnPopup(uint32_t session, uint32_t, const char*, uint32_t allowed, uint32_t answer, uint32_t)
{
    // Flags and answer are written in decimal: 10 offered and 8 chosen by session 1 gives "1 popup
    // 10 -> 8".
    Note(std::to_string(session) + " popup " + std::to_string(allowed) + " -> " + std::to_string(answer));
}

void OnRequest(uint32_t request, uint32_t, uint32_t, uint32_t result)
{
    Note("request " + std::to_string(request) + " -> " + std::to_string(result));
}

}  // namespace

void NoteEvent(std::string line)
{
    std::lock_guard<std::mutex> hold(Guard);
    Transcript.push_back(std::move(line));
}

void VddTest::TearDown()
{
    // The session manager stops before the kernel it runs on.
    VdmShutdown();
    VdmSetObserver(VdmObserver{});
    KernelShutdown();
    GamePortReset();
}

void VddTest::Boot(std::vector<const DeviceDriverImage*> drivers)
{
    VdmObserver observer;
    observer.PortRead = OnRead;
    observer.WriteBlocked = OnBlocked;
    observer.WriteDone = OnDone;
    observer.Terminated = OnTerminated;
    observer.NotCreated = OnNotCreated;
    observer.Popup = OnPopup;
    observer.PddRequest = OnRequest;
    SystemBoot boot;
    boot.Timer = KernelTimerSource::Manual;
    boot.Drivers = drivers.data();
    boot.DriverCount = static_cast<int>(drivers.size());
    boot.Observer = &observer;
    boot.Console = [](void*, const char*, size_t) {};  // the banner is the driver tests' business
    BootSystem(boot);
    // Drops the lines noted while booting, so a test's first Events() starts with its own actions.
    Events();
}

uint32_t VddTest::Create()
{
    const uint32_t session = VdmCreateSession();
    VdmSettle();
    // The create hooks have run by now, so a session that was turned down no longer exists and
    // gives 0.
    return VdmSessionExists(session) ? session : 0;
}

std::vector<uint8_t> VddTest::Read(uint32_t session, uint32_t count, uint16_t port)
{
    {
        // Cleared first, so a read that reports nothing returns no bytes instead of the previous
        // ones. The lock ends with this block because OnRead takes Guard too: holding it through
        // VdmSettle would leave both waiting.
        std::lock_guard<std::mutex> hold(Guard);
        LastRead.clear();
    }
    EXPECT_TRUE(VdmPortRead(session, port, count));
    VdmSettle();
    std::lock_guard<std::mutex> hold(Guard);
    return LastRead;
}

std::vector<std::string> VddTest::Events()
{
    std::lock_guard<std::mutex> hold(Guard);
    std::vector<std::string> events;
    // The swap empties the transcript under the same lock, so each line is handed out once.
    events.swap(Transcript);
    return events;
}

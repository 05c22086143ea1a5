// Tollan where a script cannot reach: loading against a driver that is not Dravik or none at
// all, with the clean-up of a failed load; digital thresholds at exact counts; an absent axis
// over more reads than the read counter holds; Dravik's own view of direct access.
#include "dravik.h"
#include "gameport.h"
#include "tollan.h"
#include "vdd_fixture.h"

namespace {

// A driver that registers an entry under Dravik's name and answers as the case says.
struct ImpostorAnswers {
    uint32_t Version;
    uint32_t StateAddress;
};
ImpostorAnswers Impostor = {};
std::vector<uint32_t> ImpostorRequests;

uint32_t ImpostorEntry(uint32_t request, uint32_t, uint32_t)
{
    ImpostorRequests.push_back(request);
    switch (request) {
    case GameIdcVersion: return Impostor.Version;
    case GameIdcStateAddress: return Impostor.StateAddress;
    default: return 1;
    }
}

// Room for a GameState at the linear address of its data segment's start.
struct ImpostorData {
    DeviceHeader Header;
    uint8_t Rest[sizeof(GameState)];
};
const ImpostorData ImpostorFile = {{{0xFFFF, 0xFFFF}, 0, 0, 0, {'G', 'A', 'M', 'E', '$', ' ', ' ', ' '}, {}}, {}};
ImpostorData ImpostorSegment;
Selector ImpostorSelector = 0;

void ImpostorStrategy(RequestPacket& packet)
{
    if (PacketByte(packet, PacketCommand) == CommandInit) {
        DevHlpRegisterPddEntry(PacketDword(packet, InitDevHlp), "GAME$   ", ImpostorEntry);
    }
    SetPacketWord(packet, PacketStatus, StatusDone);
}

const DeviceDriverImage ImpostorImage = {
    "IMPOSTOR.SYS", &ImpostorFile, &ImpostorSegment, sizeof(ImpostorData), ImpostorStrategy, &ImpostorSelector,
};

// The first selector's window: the impostor's data segment, the only one mapped.
constexpr uint32_t SomeLinearAddress = 0x10000;

enum class Crowding {
    None,
    SemaphoreTableAlmostFull,  // room for one semaphore only
    PropertyTaken,             // another driver has one of Tollan's property names
};

struct LoadCase {
    const char* Name;
    bool WithDravik;
    bool WithImpostor;
    ImpostorAnswers Answers;
    Crowding Crowded;
    bool Loads;
    std::vector<uint32_t> ImpostorSaw;
};

const LoadCase LoadCases[] = {
    {"no driver under GAME$", false, false, {}, Crowding::None, false, {}},
    {"wrong interface version", false, true, {0x600, SomeLinearAddress}, Crowding::None, false, {0, 1}},
    {"version in the low word only", false, true, {0x10700, SomeLinearAddress}, Crowding::None, true, {0, 1, 2, 5}},
    {"no GameState address", false, true, {0x700, 0}, Crowding::None, false, {0, 1, 2, 5}},
    {"no room for the second semaphore", true, false, {}, Crowding::SemaphoreTableAlmostFull, false, {}},
    {"a property name taken", true, false, {}, Crowding::PropertyTaken, false, {}},
    {"Dravik", true, false, {}, Crowding::None, true, {}},
};

uint32_t AcceptAll(uint32_t, uint32_t)
{
    return 0;
}

bool TakeDigitalProperty()
{
    return VdhRegisterProperty(DigitalResponseProperty, nullptr, 0, VdhPropertyBool, 0, 0, 0, nullptr, AcceptAll);
}
const VirtualDriverImage PropertyThief = {"THIEF.VDD", TakeDigitalProperty};

class TollanLoad : public VddTest {};

TEST_F(TollanLoad, RefusesWithoutDravikAndUndoesWhatItDid)
{
    for (const LoadCase& test : LoadCases) {
        SCOPED_TRACE(test.Name);
        std::vector<const DeviceDriverImage*> drivers;
        if (test.WithDravik) drivers.push_back(&DravikImage);
        if (test.WithImpostor) drivers.push_back(&ImpostorImage);
        Boot(drivers);
        Impostor = test.Answers;
        ImpostorRequests.clear();

        std::vector<uint32_t> crowd;
        if (test.Crowded == Crowding::SemaphoreTableAlmostFull) {
            for (uint32_t handle = 0; VdhCreateSem(handle, VdhEventSem);) crowd.push_back(handle);
            ASSERT_FALSE(crowd.empty());
            VdhDestroySem(crowd.back());
            crowd.pop_back();
        }
        if (test.Crowded == Crowding::PropertyTaken) {
            ASSERT_TRUE(VdmLoadDriver(PropertyThief));
        }
        const int semaphores = VdmSemaphoreCount();
        const int properties = VdmPropertyCount();

        EXPECT_EQ(VdmLoadDriver(TollanImage), test.Loads);
        EXPECT_EQ(ImpostorRequests, test.ImpostorSaw);
        if (test.Loads) {
            EXPECT_NE(DravikEntry, nullptr);
            EXPECT_EQ(VdmEventHookCount(), 4);
            continue;
        }
        EXPECT_EQ(DravikEntry, nullptr);
        EXPECT_EQ(GameStateRecord, nullptr);
        EXPECT_EQ(VdmAttachedPdds(), 0);
        EXPECT_EQ(VdmEventHookCount(), 0);
        EXPECT_EQ(VdmSemaphoreCount(), test.Crowded == Crowding::SemaphoreTableAlmostFull ? semaphores : 0);
        EXPECT_EQ(VdmPropertyCount(), test.Crowded == Crowding::PropertyTaken ? properties : 0);
    }
}

class TollanReads : public VddTest {
protected:
    // Dravik calibrates with stick A's X axis at rest count passes; the other axes as given.
    void BootAt(uint32_t rest, bool stickB)
    {
        GamePortReset();
        GamePortSetStick(0, HostStick{true, 0.0, 0.0, 0});
        if (stickB) GamePortSetStick(1, HostStick{true, 0.0, 0.0, 0});
        GamePortSetAxisReads(0, rest);
        Boot({&DravikImage});
        const VirtualDriverImage* const tollan[] = {&TollanImage};
        ASSERT_EQ(VdmBoot(tollan, 1), 1);
        Events();
    }

    // The read at which the axis bit first reads 0 (1 is the first read after the write).
    static int FirstDone(const std::vector<uint8_t>& bytes, uint8_t bit)
    {
        for (size_t i = 0; i < bytes.size(); ++i) {
            if ((bytes[i] & bit) == 0) return static_cast<int>(i + 1);
        }
        return 0;
    }
};

struct ThresholdCase {
    uint32_t Count;  // Dravik's count for A-X at the snapshot
    bool Digital;
    int DoneAt;  // the read where bit 0 first drops
};

// At rest 500 passes: thresholds 350, 500, 650; digital values 5, 50, 95.
const ThresholdCase ThresholdCases[] = {
    {300, true, 6},  {349, true, 6},  {350, true, 51}, {500, true, 51},
    {650, true, 51}, {651, true, 96}, {900, true, 96}, {300, false, 301},
};

TEST_F(TollanReads, DigitalResponseFollowsTheThresholds)
{
    BootAt(500, false);
    const uint32_t session = Create();
    for (const ThresholdCase& test : ThresholdCases) {
        SCOPED_TRACE(test.Count);
        EXPECT_TRUE(VdmSetProperty(session, DigitalResponseProperty, test.Digital ? 1 : 0));
        GamePortSetAxisReads(0, test.Count);
        // The session's first write makes Dravik sample; later ones see the timer's samples.
        KernelTick();
        KernelTick();
        Settled([&] { VdmPortWrite(session, GamePortNumber, 0); });
        EXPECT_EQ(FirstDone(Read(session, 1000), 0x01), test.DoneAt);
    }
}

TEST_F(TollanReads, AnAbsentAxisNeverFinishes)
{
    BootAt(500, false);
    const uint32_t session = Create();
    for (const bool digital : {true, false}) {
        EXPECT_TRUE(VdmSetProperty(session, DigitalResponseProperty, digital ? 1 : 0));
        Settled([&] { VdmPortWrite(session, GamePortNumber, 0); });
        // More reads than the 16-bit read counter holds.
        const std::vector<uint8_t> bytes = Read(session, 70000);
        ASSERT_EQ(bytes.size(), 70000u);
        EXPECT_EQ(FirstDone(bytes, 0x04), 0);
        EXPECT_EQ(FirstDone(bytes, 0x08), 0);
        EXPECT_GT(FirstDone(bytes, 0x01), 0);
    }
}

TEST_F(TollanReads, DirectAccessHoldsDraviksPortUntilTheProgramEnds)
{
    BootAt(500, true);
    const uint32_t session = Create();
    EXPECT_TRUE(VdmSetProperty(session, DirectAccessProperty, 1));
    Settled([&] { VdmChangeProgram(session, 0x1234); });
    Settled([&] { VdmPortWrite(session, GamePortNumber, 0); });
    EXPECT_EQ(Dravik.PortOwner, PortHeldBySession);
    EXPECT_EQ(DirectOwner.Session, session);
    EXPECT_EQ(DirectOwner.ProgramId, 0x1234);
    // The real port answers now: its one-shots run for the 500 passes of stick A's X axis.
    EXPECT_EQ(FirstDone(Read(session, 600), 0x01), 501);
    // Only request 0 means the port is free; anything else changes nothing.
    EXPECT_EQ(OnPortFree(GameIdcVersion, 0, 0), PortFreeDone);
    Settled([&] { VdmEndProgram(session); });
    EXPECT_EQ(Dravik.PortOwner, PortFree);
    EXPECT_EQ(DirectOwner.Session, 0u);
    EXPECT_EQ(Events(), (std::vector<std::string>{"request 3 -> 1", "request 4 -> 1"}));
}

}  // namespace

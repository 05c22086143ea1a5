// The Dravik fixture.
#include "dravik_fixture.h"

#include "platform.h"
#include "system_boot.h"

// Starts the platform, boots Dravik with both sticks centred and gives tests short routes to it:
// device calls on one shared handle, the inter-driver entry and single ticks. The platform has to
// run before Boot, and Boot before the rest, since even State asks the booted driver for its
// address. TearDown goes the other way: handle, kernel, port, platform.
void DravikTest::SetUp()
{
    std::string error;
    ASSERT_TRUE(PlatformStart(PlatformOptions{}, error)) << error;
    Boot({Centred, Centred});
}

void DravikTest::TearDown()
{
    if (handle != 0) DosClose(handle);
    handle = 0;
    KernelShutdown();
    GamePortReset();
    std::string error;
    EXPECT_TRUE(PlatformStop(error)) << error;
}

void DravikTest::Boot(const Sticks& sticks, KernelTimerSource timer, uint32_t tick,
                      std::vector<const DeviceDriverImage*> drivers)
{
    // A test may boot several times, so a handle left from the previous boot is closed while the
    // kernel that opened it still runs.
    if (handle != 0) DosClose(handle);
    handle = 0;
    GamePortSetStick(0, sticks.A);
    GamePortSetStick(1, sticks.B);
    SystemBoot boot;
    boot.Timer = timer;
    // A tick of 0 keeps the period SystemBoot starts with.
    if (tick > 0) boot.TickMicroseconds = tick;
    boot.Drivers = drivers.data();
    boot.DriverCount = static_cast<int>(drivers.size());
    Console.clear();
    boot.Console = [](void* console, const char* text, size_t length) {
        static_cast<std::string*>(console)->append(text, length);
    };
    // The callback captures nothing, so the string reaches it through this context.
    boot.ConsoleContext = &Console;
    BootSystem(boot);
}

APIRET DravikTest::Open(HFILE& opened)
{
    ULONG action = 0;
    return DosOpen("GAME$", &opened, &action, 0, FILE_READONLY, OPEN_ACTION_OPEN_IF_EXISTS,
                   OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr);
}

APIRET DravikTest::Ioctl(uint8_t category, uint8_t function, void* params, ULONG paramLength, void* data,
                         ULONG dataLength)
{
    ULONG paramUsed = paramLength;
    ULONG dataUsed = dataLength;
    return DosDevIOCtl(handle, category, function, params, paramLength, &paramUsed, data, dataLength, &dataUsed);
}

GameReading DravikTest::Read()
{
    GameReading reading = {};
    EXPECT_EQ(Ioctl(GameFunctionRead, nullptr, 0, &reading, sizeof reading), NO_ERROR);
    return reading;
}

void DravikTest::SetConfig(uint16_t flagsA, uint16_t flagsB, uint16_t sampleTicks)
{
    GameConfig config = {{flagsA, flagsB}, GameModeWord, GameCheckWord, sampleTicks, {0, 0, 0}};
    ASSERT_EQ(Ioctl(GameFunctionSetConfig, &config, sizeof config, nullptr, 0), NO_ERROR);
}

const GameState& DravikTest::State()
{
    const uint32_t linear = Idc(GameIdcStateAddress);
    const void* state = KernelLinearToHost(linear, sizeof(GameState));
    EXPECT_NE(state, nullptr);
    // EXPECT_NE records a failure but does not return, so a null address falls back to the
    // driver's own object instead of being dereferenced.
    return state != nullptr ? *static_cast<const GameState*>(state) : Dravik.Game;
}

uint32_t DravikTest::Idc(uint32_t request, uint32_t value1, uint32_t value2)
{
    return KernelCallPdd(PddEntry, request, value1, value2);
}

void DravikTest::Ticks(int count)
{
    for (int i = 0; i < count; ++i) KernelTick();
}

// Kernel services: the device table behind DosOpen, file information, the current directory,
// and sessions with their argument vectors.
#include <unistd.h>

#include <cstring>

#include "devices.h"
#include "headless.h"
#include "platform_fixture.h"
#include "pm_core.h"

namespace {

// A device that lets one handle in at a time and answers function 0x10 with 18 bytes.
struct FakeDevice {
    int Opens = 0;
    int Closes = 0;
    // Set by a successful open and cleared by a close, this flag alone makes a second open fail
    // with ERROR_SHARING_VIOLATION.
    bool Held = false;
    ULONG LastInstance = 0;
};

// The entry points carry the address of this object as their context, so it has static storage.
// SetUp assigns a fresh value in place and the address stays good.
FakeDevice Game;

// Builds the table from lambdas that capture nothing. Open and Close reach their state through the
// context pointer, and IOCtl needs none.
DeviceEntryPoints GameEntryPoints()
{
    DeviceEntryPoints entry;
    entry.Context = &Game;
    entry.Open = [](void* context, ULONG instance, ULONG) -> APIRET {
        auto* device = static_cast<FakeDevice*>(context);
        // A refused open returns before the counters change, so three attempts with one refusal in
        // the middle leave Opens at 2.
        if (device->Held) return ERROR_SHARING_VIOLATION;
        device->Held = true;
        device->LastInstance = instance;
        ++device->Opens;
        return NO_ERROR;
    };
    entry.Close = [](void* context, ULONG) -> APIRET {
        auto* device = static_cast<FakeDevice*>(context);
        device->Held = false;
        ++device->Closes;
        return NO_ERROR;
    };
    entry.IOCtl = [](void*, ULONG, ULONG category, ULONG function, PVOID, ULONG, PULONG, PVOID data, ULONG dataMax,
                     PULONG dataLength) -> APIRET {
        constexpr ULONG ReadingLength = 18;
        // The function is checked before the buffers, so an unknown function gives
        // ERROR_INVALID_FUNCTION whatever the buffers are, and a null buffer with function 0x10
        // gives ERROR_INVALID_PARAMETER.
        if (category != 0x80 || function != 0x10) return ERROR_INVALID_FUNCTION;
        if (dataMax < ReadingLength || data == nullptr || dataLength == nullptr) return ERROR_INVALID_PARAMETER;
        // The pattern differs from a zeroed buffer, so a test can tell by the last byte, index 17,
        // that the whole reading arrived.
        std::memset(data, 0xA5, ReadingLength);
        *dataLength = ReadingLength;
        return NO_ERROR;
    };
    return entry;
}

class Dos : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Counters and the Held flag go back to their initial values before the device is
        // registered, as a test may end with a handle still open.
        Game = FakeDevice{};
        ASSERT_TRUE(PlatformRegisterDevice("GAME$", GameEntryPoints()));
    }

    void TearDown() override
    {
        // Some tests have already unregistered the device themselves, so this call must also be
        // harmless for a name no longer in the table.
        PlatformUnregisterDevice("GAME$");
        PlatformTest::TearDown();
    }

    // Returns the result of DosOpen unchecked and passes the handle by reference, so that callers
    // can also examine what a failed open leaves in it.
    APIRET OpenGame(PCSZ name, HFILE& handle)
    {
        ULONG action = 0;
        return DosOpen(name, &handle, &action, 0, FILE_READONLY, OPEN_ACTION_OPEN_IF_EXISTS,
                       OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr);
    }
};

TEST_F(Dos, UnknownDevicesFailToOpen)
{
    // Starts at a nonzero value, so that the zero expected below proves a failed open clears the
    // handle.
    HFILE handle = 7;
    EXPECT_EQ(OpenGame("JOYSTICK$", handle), ERROR_OPEN_FAILED);
    EXPECT_EQ(handle, 0u);
    PlatformUnregisterDevice("GAME$");
    EXPECT_EQ(OpenGame("GAME$", handle), ERROR_OPEN_FAILED);
    EXPECT_EQ(DosOpen(nullptr, &handle, nullptr, 0, 0, 0, 0, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(Dos, ARegisteredDeviceOpensReadsAndCloses)
{
    HFILE handle = 0;
    // The device was registered in upper case, so this open succeeds only if the lookup ignores
    // case.
    ASSERT_EQ(OpenGame("game$", handle), NO_ERROR);
    EXPECT_NE(handle, 0u);
    uint8_t reading[18] = {};
    ULONG length = sizeof reading;
    // The same variable gives the buffer size by value and receives the returned length by
    // pointer; it holds 18 before and after.
    ASSERT_EQ(DosDevIOCtl(handle, 0x80, 0x10, nullptr, 0, nullptr, reading, length, &length), NO_ERROR);
    EXPECT_EQ(length, 18u);
    EXPECT_EQ(reading[17], 0xA5);
    EXPECT_EQ(DosDevIOCtl(handle, 0x80, 0x11, nullptr, 0, nullptr, reading, length, &length), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(DosDevIOCtl(handle, 0x80, 0x10, nullptr, 0, nullptr, nullptr, 18, &length), ERROR_INVALID_PARAMETER);
    HFILE second = 0;
    EXPECT_EQ(OpenGame("\\DEV\\GAME$", second), ERROR_SHARING_VIOLATION) << "the device refuses a second holder";
    ASSERT_EQ(DosClose(handle), NO_ERROR);
    // A closed handle is rejected before the device is reached, which is why Closes is still 1 at
    // the end.
    EXPECT_EQ(DosClose(handle), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosDevIOCtl(handle, 0x80, 0x10, nullptr, 0, nullptr, reading, 18, &length), ERROR_INVALID_HANDLE);
    ASSERT_EQ(OpenGame("\\DEV\\GAME$", second), NO_ERROR);
    EXPECT_NE(Game.LastInstance, 1u) << "every open is an instance of its own";
    EXPECT_EQ(Game.Opens, 2);
    EXPECT_EQ(Game.Closes, 1);
}

TEST_F(Dos, UnregisteringInvalidatesOpenHandles)
{
    HFILE handle = 0;
    ASSERT_EQ(OpenGame("GAME$", handle), NO_ERROR);
    PlatformUnregisterDevice("GAME$");
    uint8_t reading[18];
    ULONG length = sizeof reading;
    // The handle was never closed; removing the device is enough to make it invalid.
    EXPECT_EQ(DosDevIOCtl(handle, 0x80, 0x10, nullptr, 0, nullptr, reading, length, &length), ERROR_INVALID_HANDLE);
    // This name has 12 characters and is refused for its length; an empty name is refused as well.
    EXPECT_FALSE(PlatformRegisterDevice("TOOLONGNAME$", GameEntryPoints()));
    EXPECT_FALSE(PlatformRegisterDevice("", GameEntryPoints()));
}

TEST_F(Dos, PathInfoReportsSizeAndAttributes)
{
    std::string path = PathOf("pelkor.inf");
    WriteText(path, std::string(1234, 'x'));
    FILESTATUS3 status{};
    ASSERT_EQ(DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status), NO_ERROR);
    EXPECT_EQ(status.cbFile, 1234u);
    EXPECT_EQ(status.attrFile & FILE_DIRECTORY, 0u);
    // A packed date holds a month from 1 to 12, so a real date is never zero.
    EXPECT_NE(status.fdateLastWrite, 0) << "a date after 1980";
    ASSERT_EQ(DosQueryPathInfo(Directory.string().c_str(), FIL_STANDARD, &status, sizeof status), NO_ERROR);
    EXPECT_NE(status.attrFile & FILE_DIRECTORY, 0u);

    // A name with nothing behind it is reported as file not found, while a path that leads through
    // a regular file, as in the next check, is path not found.
    EXPECT_EQ(DosQueryPathInfo(PathOf("docs/MAZE.doc").c_str(), FIL_STANDARD, &status, sizeof status),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosQueryPathInfo((path + "/inside").c_str(), FIL_STANDARD, &status, sizeof status), ERROR_PATH_NOT_FOUND);
    // The structure takes 24 bytes, so 23 is the largest size that must still be refused.
    EXPECT_EQ(DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, 23), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQueryPathInfo(path.c_str(), 2, &status, sizeof status), ERROR_INVALID_LEVEL);
    EXPECT_EQ(DosQueryPathInfo("", FIL_STANDARD, &status, sizeof status), ERROR_INVALID_NAME);
}

TEST_F(Dos, CurrentDirectoryChangesOrStays)
{
    // The current directory belongs to the whole process, so it is saved here and put back at the
    // end for the tests that follow.
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    std::filesystem::create_directories(Directory / "ROMS");
    WriteText(PathOf("ROMS/game.rom"), "x");
    ASSERT_EQ(DosSetCurrentDir(Directory.string().c_str()), NO_ERROR);
    // A relative name this time, resolved against the directory set one line earlier.
    ASSERT_EQ(DosSetCurrentDir("ROMS"), NO_ERROR);
    FILESTATUS3 status{};
    EXPECT_EQ(DosQueryPathInfo("game.rom", FIL_STANDARD, &status, sizeof status), NO_ERROR) << "relative names follow";
    EXPECT_EQ(DosSetCurrentDir("NOSUCHDIR"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosQueryPathInfo("game.rom", FIL_STANDARD, &status, sizeof status), NO_ERROR)
        << "a failed change stays put";
    ASSERT_EQ(chdir(before), 0);
}

struct SplitCase {
    const char* Inputs;
    std::vector<std::string> Arguments;
};

// Quotes group words and are dropped, and runs of blanks separate without producing empty
// arguments. A quoted empty string gives one empty argument, while an empty input gives none.
// Shell characters pass through as text, ".." is not resolved, and an unclosed quote runs to the
// end of the input.
const SplitCase SplitCases[] = {
    {"\"/emu/pelkor.inf\"", {"/emu/pelkor.inf"}},
    {"\"/emu/pelkor.inf\" \"settings dialog\"", {"/emu/pelkor.inf", "settings dialog"}},
    {"\"/my roms/../docs/MAZE.doc\"", {"/my roms/../docs/MAZE.doc"}},
    {"  plain   words ", {"plain", "words"}},
    {"\"\"", {""}},
    {"a;rm -rf $HOME `x`", {"a;rm", "-rf", "$HOME", "`x`"}},
    {"\"unclosed quote", {"unclosed quote"}},
    {"", {}},
};

TEST(ProgramInputs, SplitIntoArgumentsWithoutAShell)
{
    for (const SplitCase& c : SplitCases) EXPECT_EQ(os2core::SplitProgramInputs(c.Inputs), c.Arguments) << c.Inputs;
    EXPECT_TRUE(os2core::SplitProgramInputs(nullptr).empty());
}

TEST_F(Dos, SessionsAreLoggedAndNotStarted)
{
    STARTDATA start{};
    start.Length = STARTDATA_SIZE_OS2;
    start.PgmName = const_cast<PSZ>("VIEW.EXE");
    start.PgmInputs = const_cast<PSZ>("\"/emu/pelkor.inf\" \"settings dialog\"");
    start.InheritOpt = SSF_INHERTOPT_PARENT;
    start.SessionType = SSF_TYPE_PM;
    start.PgmControl = SSF_CONTROL_MAXIMIZE;
    ULONG session = 0;
    PID pid = 99;
    // Capturing has to begin before the call, since the session line is written to stderr while
    // DosStartSession runs.
    testing::internal::CaptureStderr();
    ASSERT_EQ(DosStartSession(&start, &session, &pid), NO_ERROR);
    // The log line shows the inputs as they were passed, quotes included; only the recorded
    // session below has them split.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "session: VIEW.EXE \"/emu/pelkor.inf\" \"settings dialog\"\n");
    EXPECT_NE(session, 0u);
    ASSERT_EQ(HeadlessSessions().size(), 1u);
    EXPECT_EQ(HeadlessSessions()[0].Program, "VIEW.EXE");
    EXPECT_EQ(HeadlessSessions()[0].Arguments, (std::vector<std::string>{"/emu/pelkor.inf", "settings dialog"}));
    start.Length = 24;
    EXPECT_EQ(DosStartSession(&start, nullptr, nullptr), ERROR_INVALID_PARAMETER);
    // The length is set back from the refused 24 to the full size, so that the missing program
    // name is what the next call is refused for.
    start.Length = sizeof start;
    start.PgmName = nullptr;
    EXPECT_EQ(DosStartSession(&start, nullptr, nullptr), ERROR_INVALID_PARAMETER);
    // Neither refused call is counted, so the total stays at the one accepted session.
    EXPECT_EQ(PlatformReport().Sessions, 1u);
}

}  // namespace

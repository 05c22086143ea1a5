// The virtual clock: only sleeps move it, the millisecond count follows it, and two runs of the
// same program and script give the same bytes.
#include "headless.h"
#include "platform_fixture.h"

namespace {

class Clock : public PlatformTest {};

TEST_F(Clock, OnlySleepsMoveTheClock)
{
    EXPECT_EQ(PlatformMicroseconds(), 0u);
    PlatformFrameBoundary();
    EXPECT_EQ(PlatformMicroseconds(), 0u) << "frames alone take no time";
    ASSERT_EQ(DosSleep(5), NO_ERROR);
    EXPECT_EQ(PlatformMicroseconds(), 5000u);
    // The deadline is an absolute time in microseconds, unlike DosSleep's relative milliseconds,
    // so this adds 11667 to the 5000 already passed.
    PlatformSleepUntil(16667);
    EXPECT_EQ(PlatformMicroseconds(), 16667u);
    PlatformSleepUntil(1000);
    EXPECT_EQ(PlatformMicroseconds(), 16667u) << "a deadline already passed does not wait";
    DosSleep(0);
    EXPECT_EQ(PlatformMicroseconds(), 16667u);
    ULONG milliseconds = 0;
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &milliseconds, sizeof milliseconds), NO_ERROR);
    // 16667 microseconds are cut down to 16 whole milliseconds, not rounded to 17.
    EXPECT_EQ(milliseconds, 16u);
    EXPECT_TRUE(PlatformPacing());
}

TEST_F(Clock, SysInfoServesOnlyTheMillisecondCount)
{
    ULONG values[2] = {};
    // A length of 2 bytes cannot hold one ULONG, even though the array itself could.
    EXPECT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, values, 2), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQuerySysInfo(1, 1, values, sizeof values), ERROR_INVALID_PARAMETER);
    // The first index is valid here; the range is refused because it runs one past it.
    EXPECT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT + 1, values, sizeof values), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, nullptr, 4), ERROR_INVALID_PARAMETER);
}

TEST_F(Clock, BenchRunsKeepTheVirtualPacing)
{
    PlatformOptions options;
    options.Bench = true;
    Start(options);
    EXPECT_TRUE(PlatformPacing());
    EXPECT_TRUE(PlatformCurrentOptions().Bench);
}

// A small program: frames paced 1000/60 ms apart, a sound buffer rewritten each frame, a
// throttle sleep on odd frames, and a wait for input; the script pauses it for a while.
struct RunResult {
    // Virtual microseconds at the end of each frame, taken after its sleeps.
    std::vector<uint64_t> Times;
    std::string Wav;
};

// Does one whole run, from platform start to stop, and returns what can be compared between runs.
// The directory must already exist, because the script is opened for writing inside it. Times are
// gathered frame by frame; the sound is read back from the WAV file at the end.
RunResult RunProgram(const std::string& directory)
{
    std::string script = directory + "/run.txt";
    std::FILE* file = std::fopen(script.c_str(), "wb");
    const char text[] = "3 focus lost\n7 focus gained\n";
    // The size less one keeps the string's terminating zero out of the script file.
    std::fwrite(text, 1, sizeof text - 1, file);
    std::fclose(file);
    PlatformOptions options;
    options.ScriptPath = script;
    options.WavPath = directory + "/run.wav";
    options.Frames = 12;
    std::string error;
    EXPECT_TRUE(PlatformStart(options, error)) << error;
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    EXPECT_TRUE(WinRegisterClass(hab, "Run", RecordingProcedure, 0, 0));
    ULONG flags = 0;
    HWND client = NULLHANDLE;
    WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Run", nullptr, 0, NULLHANDLE, 0, &client);

    // The playlist holds this buffer's address, and its branch goes back to entry 0, so the same
    // 368 bytes play over and over and the exit entry is not reached. At 11025 bytes a second one
    // pass lasts about 33 ms, roughly two frames, so the sound depends on when each frame rewrites
    // the buffer.
    static uint8_t buffer[368];
    PLAYLIST_INSTRUCTION playlist[3] = {{DATA_OPERATION, reinterpret_cast<ULONG_PTR>(buffer), sizeof buffer, 0},
                                        {BRANCH_OPERATION, 0, 0, 0},
                                        {EXIT_OPERATION, 0, 0, 0}};
    MCI_OPEN_PARMS open{};
    open.pszDeviceType = const_cast<PSZ>("Waveaudio");
    // With MCI_OPEN_PLAYLIST the element name carries the playlist's address instead of a file
    // name, hence the cast.
    open.pszElementName = reinterpret_cast<PSZ>(playlist);
    mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_PLAYLIST | MCI_OPEN_SHAREABLE, &open, 0);
    MCI_WAVE_SET_PARMS set{};
    set.ulSamplesPerSec = 11025;
    set.usBitsPerSample = 8;
    mciSendCommand(open.usDeviceID, MCI_SET, MCI_WAIT | MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_BITSPERSAMPLE, &set,
                   0);
    MCI_PLAY_PARMS play{};
    mciSendCommand(open.usDeviceID, MCI_PLAY, 0, &play, 0);

    RunResult result;
    bool paused = false;
    bool quit = false;
    uint64_t deadline = 0;
    // The limit of 40 stops a run that never receives its quit; the test checks that it was not
    // reached.
    for (int frame = 0; frame < 40 && !quit; ++frame) {
        PlatformFrameBoundary();
        QMSG message{};
        // While running, the queue is polled and the loop ends once it is empty. While paused,
        // WinGetMsg waits instead, and its false result means quit. The choice is made anew for
        // each message, so an activation message switches from one to the other at once. After a
        // quit the rest of the frame still runs and records its time.
        for (;;) {
            if (!paused && !WinPeekMsg(hab, &message, NULLHANDLE, 0, 0, PM_REMOVE)) break;
            if (paused && !WinGetMsg(hab, &message, NULLHANDLE, 0, 0)) {
                quit = true;
                break;
            }
            if (message.msg == WM_ACTIVATE) paused = SHORT1FROMMP(message.mp1) == FALSE;
            if (message.msg == WM_CHAR && (SHORT1FROMMP(message.mp1) & KC_KEYUP) != 0) quit = true;
        }
        // The value depends on the frame as well as the position, so sound taken at another moment
        // gives other bytes. In frame 2, byte 250 is 14 + 250 = 264, stored as 8.
        for (size_t i = 0; i < sizeof buffer; ++i) buffer[i] = static_cast<uint8_t>(frame * 7 + i);
        if (frame % 2 == 1) DosSleep(5);
        // Deadlines are absolute, so the extra sleep on odd frames is absorbed. Frame 1 sleeps
        // from 16666 to 21666 and then only up to 33332. The division is whole, giving 16666 a
        // frame.
        deadline += 1000000 / 60;
        PlatformSleepUntil(deadline);
        result.Times.push_back(PlatformMicroseconds());
    }
    EXPECT_TRUE(PlatformStop(error)) << error;
    std::FILE* wav = std::fopen(options.WavPath.c_str(), "rb");
    char chunk[4096];
    size_t got = 0;
    while (wav != nullptr && (got = std::fread(chunk, 1, sizeof chunk, wav)) > 0) result.Wav.append(chunk, got);
    if (wav != nullptr) std::fclose(wav);
    return result;
}

TEST_F(Clock, TwoRunsOfOneScriptGiveTheSameBytes)
{
    std::filesystem::create_directories(Directory / "a");
    std::filesystem::create_directories(Directory / "b");
    RunResult first = RunProgram((Directory / "a").string());
    RunResult second = RunProgram((Directory / "b").string());
    EXPECT_EQ(first.Times, second.Times);
    EXPECT_EQ(first.Wav, second.Wav);
    // Twelve frames ran, the pause's waits included; the sound covers the time that passed.
    ASSERT_FALSE(first.Times.empty());
    EXPECT_LT(first.Times.size(), 40u);
    // A 44-byte WAV header and more than a tenth of a second of sound, 1102 bytes.
    EXPECT_GT(first.Wav.size(), 44u + 11025u / 10u);
    // One byte per sample makes the data length follow directly from the last frame's time. Twelve
    // frames with no added wait would end at 199992 microseconds and give 2204 bytes; the
    // multiplication comes first so that the fraction is lost only once.
    EXPECT_EQ(first.Wav.size() - 44u, first.Times.back() * 11025u / 1000000u);
}

}  // namespace

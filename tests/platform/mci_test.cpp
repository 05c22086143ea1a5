// The waveaudio device on a looping playlist: open, set, play and close as the sound output does them,
// playback on the virtual clock into the WAV file, injected failures and the error texts.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform_fixture.h"

namespace {

// Plays small playlists through the waveaudio device on the virtual clock and compares the samples
// that end up in the WAV file. The fixture starts the platform with a WAV path and builds a
// looping playlist over its own buffers. Open keeps the device ID in OpenParms, which SetRate,
// Play and Close then use, so it has to come first. Sound advances only as a test sleeps, and
// Finish stops the run before it reads the file.
constexpr ULONG OpenFlags = MCI_WAIT | MCI_OPEN_PLAYLIST | MCI_OPEN_SHAREABLE;
// These flags mark just the rate and the sample size as given; the other fields of the set
// structure stay zero and unmarked.
constexpr ULONG SetFlags = MCI_WAIT | MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_BITSPERSAMPLE;
// A plain PCM header: 12 bytes of RIFF, 24 of format chunk and 8 of data chunk heading.
constexpr size_t WavHeader = 44;

class Mci : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        WavPath = PathOf("out.wav");
        PlatformOptions options;
        options.WavPath = WavPath;
        Start(options);
        // Each byte holds its own index, so a byte in the file tells which place in the loop it
        // came from.
        for (size_t i = 0; i < sizeof Samples; ++i) Samples[i] = static_cast<uint8_t>(i);
        Loop();
    }

    // Instruction 0 plays the buffer, 1 branches back to 0, and 2 ends playback but is reached
    // only once the branch is redirected. Close does that, so a test that opens again for looped
    // sound must call this first.
    void Loop()
    {
        Playlist[0] = {DATA_OPERATION, reinterpret_cast<ULONG_PTR>(Samples), sizeof Samples, 0};
        Playlist[1] = {BRANCH_OPERATION, 0, 0, 0};
        Playlist[2] = {EXIT_OPERATION, 0, 0, 0};
    }

    // Clearing OpenParms first means that a failed open leaves the device ID at 0. With
    // MCI_OPEN_PLAYLIST the element name carries the address of the playlist, not a string.
    ULONG Open()
    {
        OpenParms = MCI_OPEN_PARMS{};
        OpenParms.pszDeviceType = const_cast<PSZ>("Waveaudio");
        OpenParms.pszElementName = reinterpret_cast<PSZ>(Playlist);
        return mciSendCommand(0, MCI_OPEN, OpenFlags, &OpenParms, 0);
    }

    // Both values are sent on every call, so leaving out bits sets the device back to 8 bits. It
    // may be called during playback, which goes on at the new rate.
    ULONG SetRate(ULONG rate, USHORT bits = 8)
    {
        MCI_WAVE_SET_PARMS set{};
        set.ulSamplesPerSec = rate;
        set.usBitsPerSample = bits;
        return mciSendCommand(OpenParms.usDeviceID, MCI_SET, SetFlags, &set, 0);
    }

    // Sent without MCI_WAIT, because a looping playlist would never finish.
    ULONG Play()
    {
        MCI_PLAY_PARMS play{};
        return mciSendCommand(OpenParms.usDeviceID, MCI_PLAY, 0, &play, 0);
    }

    ULONG Close()
    {
        // Points the branch at the exit instruction, which opens the loop before the device is
        // closed.
        Playlist[1].ulOperandTwo = 2;
        MCI_GENERIC_PARMS generic{};
        return mciSendCommand(OpenParms.usDeviceID, MCI_CLOSE, MCI_WAIT, &generic, 0);
    }

    // Ends the run and returns the WAV file's samples; the header's rate goes to rate, its bits
    // per sample to bits.
    std::string Finish(uint32_t& rate)
    {
        uint16_t bits = 0;
        return Finish(rate, bits);
    }

    // Reads the result of a whole run. The stop has to come first, and it also closes a device
    // that is still open. The header fields are checked against each other here, so callers need
    // to compare only rate, bits and samples.
    std::string Finish(uint32_t& rate, uint16_t& bits)
    {
        std::string error;
        EXPECT_TRUE(PlatformStop(error)) << error;
        std::string wav = ReadText(WavPath);
        EXPECT_GE(wav.size(), WavHeader);
        // EXPECT does not leave the function, so a short file returns here before the fixed
        // offsets below are read; rate and bits then keep the caller's values.
        if (wav.size() < WavHeader) return {};
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        // Fields are copied rather than read through a cast pointer, as the text has no alignment
        // guarantee. WAV numbers are low byte first, so this needs a little-endian host.
        std::memcpy(&rate, wav.data() + 24, 4);
        std::memcpy(&bits, wav.data() + 34, 2);
        uint16_t channels = 0;
        uint16_t blockAlign = 0;
        uint32_t byteRate = 0;
        std::memcpy(&channels, wav.data() + 22, 2);
        std::memcpy(&byteRate, wav.data() + 28, 4);
        std::memcpy(&blockAlign, wav.data() + 32, 2);
        EXPECT_EQ(channels, 1);
        EXPECT_EQ(blockAlign, bits / 8);
        // One channel makes this simple: 16 bits at 8000 samples a second gives 16000 bytes a
        // second in blocks of 2.
        EXPECT_EQ(byteRate, rate * (bits / 8u));
        uint32_t dataBytes = 0;
        std::memcpy(&dataBytes, wav.data() + 40, 4);
        // The data size must cover all that follows the header, so nothing may come after the
        // samples.
        EXPECT_EQ(dataBytes, wav.size() - WavHeader);
        return wav.substr(WavHeader);
    }

    // A loop of 16-bit samples in place of the bytes, data instruction `bytes` long.
    void WideLoop(ULONG_PTR bytes)
    {
        // The values run from -30001 at index 0 to 30612 at index 49, so they stay within 16 bits.
        for (size_t i = 0; i < std::size(WideSamples); ++i) WideSamples[i] = WideValue(static_cast<int>(i));
        Playlist[0] = {DATA_OPERATION, reinterpret_cast<ULONG_PTR>(WideSamples), bytes, 0};
        Playlist[1] = {BRANCH_OPERATION, 0, 0, 0};
        Playlist[2] = {EXIT_OPERATION, 0, 0, 0};
    }

    // Negative and positive values, with low bytes that differ from their high bytes.
    static int16_t WideValue(int i) { return static_cast<int16_t>(i * 1237 - 30001); }

    std::string WavPath;
    uint8_t Samples[100] = {};
    int16_t WideSamples[50] = {};
    PLAYLIST_INSTRUCTION Playlist[3] = {};
    MCI_OPEN_PARMS OpenParms{};
};

// Gives the bytes a looped buffer should produce: Sequence(0, 160, 100) is 0 to 99 followed by 0
// to 59.
std::string Sequence(int from, int count, int modulo)
{
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>((from + i) % modulo);
    return bytes;
}

// A 16-bit sample as a WAV file holds it: low byte first.
std::string LittleEndian(int16_t value)
{
    // Going through the unsigned type makes the shift yield the plain high byte: -30001 is 0x8ACF
    // and comes out as CF, 8A.
    const auto bits = static_cast<uint16_t>(value);
    return {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

TEST_F(Mci, AKnownBufferPlayedForAKnownTimeGivesKnownBytes)
{
    ASSERT_EQ(Open(), MCIERR_SUCCESS);
    EXPECT_NE(OpenParms.usDeviceID, 0);
    ASSERT_EQ(SetRate(8000), MCIERR_SUCCESS);
    ASSERT_EQ(Play(), MCIERR_SUCCESS);
    PlatformSleepMicroseconds(10000);  // 80 samples
    DosSleep(10);                      // 80 more, wrapping round the 100-byte loop
    ASSERT_EQ(Close(), MCIERR_SUCCESS);
    PlatformSleepMicroseconds(10000);  // a closed device plays nothing
    uint32_t rate = 0;
    std::string played = Finish(rate);
    EXPECT_EQ(rate, 8000u);
    EXPECT_EQ(played, Sequence(0, 160, 100));
}

// The position counts the samples played since MCI_PLAY, round the loop and on; a new play
// starts it again.
// Set to 16 bits, the device plays the loop's 16-bit samples, and the file holds them as 16-bit
// PCM; a byte past the loop's last whole sample is never played.
TEST_F(Mci, SixteenBitSamplesPlayIntoASixteenBitFile)
{
    // 101 bytes hold 50 whole samples and one byte over. Playing that byte would shift all samples
    // after the first round, which the comparison would show.
    WideLoop(sizeof WideSamples + 1);
    ASSERT_EQ(Open(), MCIERR_SUCCESS);
    ASSERT_EQ(SetRate(8000, 16), MCIERR_SUCCESS);
    ASSERT_EQ(Play(), MCIERR_SUCCESS);
    PlatformSleepMicroseconds(15000);  // 120 samples, round the 50-sample loop twice
    ASSERT_EQ(Close(), MCIERR_SUCCESS);
    uint32_t rate = 0;
    uint16_t bits = 0;
    const std::string played = Finish(rate, bits);
    EXPECT_EQ(rate, 8000u);
    EXPECT_EQ(bits, 16);
    std::string expected;
    for (int i = 0; i < 120; ++i) expected += LittleEndian(WideValue(i % 50));
    EXPECT_EQ(played, expected);
}

// The file keeps the format of what was played first: 16-bit samples played after bytes are
// rounded to the byte's nearest step, bytes played after 16-bit samples are scaled by 256.
TEST_F(Mci, AFileKeepsItsFirstSampleSize)
{
    // Works the expected byte out separately: -30001 / 256 is about -117.2, rounds to -117 and
    // becomes 11 after adding 128. The limit of 127 matters from 32640 up, where rounding would
    // otherwise give 128 and overflow the byte.
    const auto rounded = [](int16_t value) {
        const double step = std::floor(value / 256.0 + 0.5);
        return static_cast<char>(std::min(127.0, step) + 128);
    };
    for (const USHORT first : {8, 16}) {
        SCOPED_TRACE(first);
        std::string error;
        // Ends the run that SetUp started. On the second pass Finish has already stopped the run,
        // so the result is not looked at.
        PlatformStop(error);
        PlatformOptions options;
        options.WavPath = WavPath;
        // A file takes its format from the first sound played, so each order of sizes needs a
        // fresh run and file.
        Start(options);
        std::string expected;
        // 24 minus one size gives the other: 8 is followed by 16, and 16 by 8.
        for (const USHORT bits : {first, static_cast<USHORT>(24 - first)}) {
            // The playlist is rebuilt for every open, since the previous Close redirected its
            // branch.
            if (bits == 16) {
                WideLoop(sizeof WideSamples);
            } else {
                Loop();
            }
            ASSERT_EQ(Open(), MCIERR_SUCCESS);
            ASSERT_EQ(SetRate(8000, bits), MCIERR_SUCCESS);
            ASSERT_EQ(Play(), MCIERR_SUCCESS);
            PlatformSleepMicroseconds(5000);  // 40 samples
            ASSERT_EQ(Close(), MCIERR_SUCCESS);
            // 40 samples are fewer than either loop holds, so i indexes the buffers without
            // wrapping.
            for (int i = 0; i < 40; ++i) {
                if (first == 8) {
                    expected += bits == 8 ? static_cast<char>(Samples[i]) : rounded(WideValue(i));
                } else {
                    // 8-bit WAV samples are unsigned with silence at 128, so that is taken off
                    // before scaling: byte 0 becomes -32768 and byte 39 becomes -22784.
                    expected += bits == 16 ? LittleEndian(WideValue(i))
                                           : LittleEndian(static_cast<int16_t>((Samples[i] - 128) * 256));
                }
            }
        }
        uint32_t rate = 0;
        uint16_t bits = 0;
        EXPECT_EQ(Finish(rate, bits), expected);
        EXPECT_EQ(bits, first);
    }
}

TEST_F(Mci, StatusGivesTheSamplesPlayed)
{
    auto position = [this](ULONG& samples) {
        MCI_STATUS_PARMS status{};
        status.ulItem = MCI_STATUS_POSITION;
        const ULONG rc = mciSendCommand(OpenParms.usDeviceID, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &status, 0);
        samples = status.ulReturn;
        return rc;
    };
    ULONG samples = 99;
    ASSERT_EQ(Open(), MCIERR_SUCCESS);
    ASSERT_EQ(SetRate(8000), MCIERR_SUCCESS);
    ASSERT_EQ(Play(), MCIERR_SUCCESS);
    ASSERT_EQ(position(samples), MCIERR_SUCCESS);
    EXPECT_EQ(samples, 0u);
    // 30 ms at 8000 samples a second is 240 samples, which the device must not reduce to a place
    // within the loop.
    PlatformSleepMicroseconds(30000);
    ASSERT_EQ(position(samples), MCIERR_SUCCESS);
    EXPECT_EQ(samples, 240u) << "past the 100-byte loop";
    // A second play restarts the count, so the 5 ms that follow give 40, not 280.
    ASSERT_EQ(Play(), MCIERR_SUCCESS);
    PlatformSleepMicroseconds(5000);
    ASSERT_EQ(position(samples), MCIERR_SUCCESS);
    EXPECT_EQ(samples, 40u);

    MCI_STATUS_PARMS status{};
    status.ulItem = 0x7;  // not the position
    EXPECT_EQ(mciSendCommand(OpenParms.usDeviceID, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &status, 0),
              MCIERR_UNSUPPORTED_FUNCTION);
    // The item is filled in, but without MCI_STATUS_ITEM it does not count as given.
    EXPECT_EQ(mciSendCommand(OpenParms.usDeviceID, MCI_STATUS, MCI_WAIT, &status, 0), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(mciSendCommand(OpenParms.usDeviceID, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, nullptr, 0),
              MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(mciSendCommand(OpenParms.usDeviceID + 1, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &status, 0),
              MCIERR_INVALID_DEVICE_ID);
    Close();
}

TEST_F(Mci, TheDeviceReadsTheBufferAsItIsRewritten)
{
    Open();
    SetRate(10000);
    Play();
    PlatformSleepMicroseconds(5000);  // samples 0..49
    // The rewrite falls between two sleeps. The device must therefore fetch bytes as the clock
    // moves, not copy the buffer when it opens or starts.
    std::memset(Samples, 0x80, sizeof Samples);
    PlatformSleepMicroseconds(5000);  // samples 50..99, rewritten meanwhile
    Close();
    uint32_t rate = 0;
    std::string played = Finish(rate);
    EXPECT_EQ(played, Sequence(0, 50, 100) + std::string(50, '\x80'));
}

TEST_F(Mci, AnExitInstructionEndsPlayback)
{
    Loop();
    // With the branch replaced, 20 ms at 10000 a second leaves time for 200 samples, but just the
    // 100 in the buffer are played and no silence is added.
    Playlist[1] = {EXIT_OPERATION, 0, 0, 0};
    ASSERT_EQ(Open(), MCIERR_SUCCESS);
    SetRate(10000);
    Play();
    PlatformSleepMicroseconds(20000);
    uint32_t rate = 0;
    EXPECT_EQ(Finish(rate), Sequence(0, 100, 100)) << "a device still open at the end is closed";
}

TEST_F(Mci, PlaybackRestartsAtANewRateAndTheFileKeepsTheFirst)
{
    Open();
    SetRate(8000);
    Play();
    PlatformSleepMicroseconds(5000);  // 40 samples at 8000
    SetRate(4000);                    // playback goes on at the new rate from the current place
    PlatformSleepMicroseconds(5000);  // 20 samples at 4000, each written twice
    Close();
    uint32_t rate = 0;
    std::string played = Finish(rate);
    EXPECT_EQ(rate, 8000u);
    std::string expected = Sequence(0, 40, 100);
    // The file stays at 8000, so samples 40 to 59 played at 4000 fill two places each. That makes
    // 80 bytes in all, which is 10 ms at the file's rate.
    for (int i = 40; i < 60; ++i) expected += std::string(2, static_cast<char>(i));
    EXPECT_EQ(played, expected);
}

TEST_F(Mci, NothingPlayedGivesAnEmptyFile)
{
    uint32_t rate = 0;
    EXPECT_EQ(Finish(rate), "");
    // With no play to take a rate from, the header carries this default.
    EXPECT_EQ(rate, 22050u);
}

TEST_F(Mci, AnInjectedFailureHitsTheNextCommandOnly)
{
    // Arms one failure for one command; the same Open right after it succeeds.
    PlatformInjectMciFailure(MCI_OPEN, 5010);
    EXPECT_EQ(Open(), 5010u);
    EXPECT_EQ(OpenParms.usDeviceID, 0);
    ASSERT_EQ(Open(), MCIERR_SUCCESS);
    PlatformInjectMciFailure(MCI_PLAY, MCIERR_HARDWARE);
    EXPECT_EQ(Play(), MCIERR_HARDWARE);
    // Time passes after the failed play to show that the device stayed silent, though it is still
    // open and can be closed.
    PlatformSleepMicroseconds(10000);
    EXPECT_EQ(Close(), MCIERR_SUCCESS);
    uint32_t rate = 0;
    EXPECT_EQ(Finish(rate), "") << "a failed play plays nothing";
}

struct OpenFailure {
    const char* Name;
    // Receives parameters, playlist and flags that would open correctly and damages one of them. A
    // plain function pointer suffices because the lambdas capture nothing.
    void (*Spoil)(MCI_OPEN_PARMS&, PLAYLIST_INSTRUCTION*, ULONG&);
    ULONG Expected;
};

// The indexes into p follow the layout made by Loop. A data length of 0 is refused because the
// branch would then go round for ever without yielding a sample.
const OpenFailure OpenFailures[] = {
    {"CdAudio", [](MCI_OPEN_PARMS& o, PLAYLIST_INSTRUCTION*, ULONG&) { o.pszDeviceType = const_cast<PSZ>("CDaudio"); },
     MCIERR_INVALID_DEVICE_NAME},
    {"NoType", [](MCI_OPEN_PARMS& o, PLAYLIST_INSTRUCTION*, ULONG&) { o.pszDeviceType = nullptr; },
     MCIERR_INVALID_DEVICE_NAME},
    {"FileElement", [](MCI_OPEN_PARMS&, PLAYLIST_INSTRUCTION*, ULONG& f) { f = MCI_WAIT | MCI_OPEN_ELEMENT; },
     MCIERR_UNSUPPORTED_FUNCTION},
    {"NoPlaylist", [](MCI_OPEN_PARMS& o, PLAYLIST_INSTRUCTION*, ULONG&) { o.pszElementName = nullptr; },
     MCIERR_INVALID_PLAYLIST},
    {"BranchOutside", [](MCI_OPEN_PARMS&, PLAYLIST_INSTRUCTION* p, ULONG&) { p[1].ulOperandTwo = 5000; },
     MCIERR_INVALID_PLAYLIST},
    {"UnknownOperation", [](MCI_OPEN_PARMS&, PLAYLIST_INSTRUCTION* p, ULONG&) { p[2].ulOperation = 77; },
     MCIERR_SUCCESS},
    {"LoopWithoutData", [](MCI_OPEN_PARMS&, PLAYLIST_INSTRUCTION* p, ULONG&) { p[0].ulOperandTwo = 0; },
     MCIERR_INVALID_PLAYLIST},
    {"DataWithoutAddress", [](MCI_OPEN_PARMS&, PLAYLIST_INSTRUCTION* p, ULONG&) { p[0].ulOperandOne = 0; },
     MCIERR_INVALID_PLAYLIST},
    {"StrangeFlag", [](MCI_OPEN_PARMS&, PLAYLIST_INSTRUCTION*, ULONG& f) { f |= 0x00100000; }, MCIERR_INVALID_FLAG},
};

TEST_F(Mci, OpenRefusesWhatItCannotPlay)
{
    for (const OpenFailure& c : OpenFailures) {
        // Undoes the damage the previous row did to the shared playlist.
        Loop();
        MCI_OPEN_PARMS open{};
        open.pszDeviceType = const_cast<PSZ>("waveaudio");
        open.pszElementName = reinterpret_cast<PSZ>(Playlist);
        ULONG flags = OpenFlags;
        c.Spoil(open, Playlist, flags);
        ULONG result = mciSendCommand(0, MCI_OPEN, flags, &open, 0);
        // An unknown operation past the loop is never reached, so the playlist still plays.
        EXPECT_EQ(result, c.Expected) << c.Name;
        // The row that opens successfully is closed through its own structure, as Close would use
        // the ID in OpenParms; otherwise the device would stay open for the later rows.
        if (result == MCIERR_SUCCESS) {
            MCI_GENERIC_PARMS generic{};
            mciSendCommand(open.usDeviceID, MCI_CLOSE, MCI_WAIT, &generic, 0);
        }
    }
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, OpenFlags, nullptr, 0), MCIERR_MISSING_PARAMETER);
}

TEST_F(Mci, CommandsNeedAnOpenDeviceAndSupportedValues)
{
    MCI_PLAY_PARMS play{};
    // No device is open yet, so any ID has to be refused.
    EXPECT_EQ(mciSendCommand(9, MCI_PLAY, 0, &play, 0), MCIERR_INVALID_DEVICE_ID);
    ASSERT_EQ(Open(), MCIERR_SUCCESS);
    EXPECT_EQ(SetRate(22050, 24), MCIERR_UNSUPPORTED_FORMAT);
    EXPECT_EQ(SetRate(22050, 12), MCIERR_UNSUPPORTED_FORMAT);
    EXPECT_EQ(SetRate(22050, 16), MCIERR_SUCCESS);
    EXPECT_EQ(SetRate(0), MCIERR_UNSUPPORTED_FORMAT);
    EXPECT_EQ(mciSendCommand(OpenParms.usDeviceID, MCI_SET, SetFlags, nullptr, 0), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(mciSendCommand(OpenParms.usDeviceID, 99, 0, nullptr, 0), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(Close(), MCIERR_SUCCESS);
    // OpenParms still holds the old ID, so the second close shows that the device no longer
    // accepts it.
    EXPECT_EQ(Close(), MCIERR_INVALID_DEVICE_ID);
}

// Uses no fixture, since looking up a text needs no running platform.
TEST(MciErrors, TextsComeFromOurTable)
{
    char text[128];
    EXPECT_EQ(mciGetErrorString(MCIERR_HARDWARE, text, sizeof text), MCIERR_SUCCESS);
    EXPECT_GT(std::strlen(text), 10u);
    char shortText[6];
    // A text that does not fit is cut and still counts as success: 6 bytes hold 5 characters and
    // the terminator.
    EXPECT_EQ(mciGetErrorString(MCIERR_HARDWARE, shortText, sizeof shortText), MCIERR_SUCCESS);
    EXPECT_EQ(std::strlen(shortText), 5u);
    EXPECT_NE(mciGetErrorString(123456, text, sizeof text), MCIERR_SUCCESS);
    // text held the hardware message until now, so this shows that an unknown code empties the
    // buffer.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(mciGetErrorString(MCIERR_HARDWARE, nullptr, 128), MCIERR_INVALID_BUFFER);
    EXPECT_EQ(mciGetErrorString(MCIERR_HARDWARE, text, 0), MCIERR_INVALID_BUFFER);
}

}  // namespace

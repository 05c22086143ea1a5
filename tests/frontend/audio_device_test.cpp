// Audio output device: the MCI commands it sends, the looping playlist, the buffer it hands to
// the synthesizer, and every failure path with its message box. The MCI calls and the message box
// are this file's own recorders (a link-time seam), so failures can be injected per command.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "audio_device.h"
#include "os2.h"
#include "sound.h"

namespace {

// A value copy of one command: the parameter block belongs to the caller and may be gone once the
// call returns, so whatever a test compares later is taken out of it here. Members a command does
// not carry keep the zero or empty value they start with.
struct MciCall {
    USHORT DeviceId;
    USHORT Message;
    ULONG Flags;
    USHORT UserParameter;
    HWND Callback;
    // MCI_OPEN
    std::string DeviceType;
    // Held as a bare address, to be compared with AudioDevice.Playlist; the instructions behind it
    // are copied into Playlist below.
    const void* Element;
    PSZ Alias;
    // MCI_SET
    ULONG SamplesPerSec;
    USHORT BitsPerSample;
    // The playlist as the device sees it at this call, and the buffer's bytes at MCI_PLAY.
    std::vector<PLAYLIST_INSTRUCTION> Playlist;
    // Copied rather than pointed to, so that later rendering into the same buffer cannot change
    // what a test sees.
    std::vector<uint8_t> Samples;
};

struct MessageBoxCall {
    HWND Parent;
    HWND Owner;
    std::string Text;
    std::string Title;
    ULONG Id;
    ULONG Style;
};

// Differs from the 0 that MCI_OPEN is sent with, so a test can tell that later commands carry the
// id the open handed back.
constexpr USHORT FakeDeviceId = 7;

// Holds both the recordings and the switches for injecting failures. SetUp replaces the whole
// object, so a new member with a default value is reset without further code.
struct FakeMci {
    std::vector<MciCall> Calls;
    std::vector<MessageBoxCall> Boxes;
    USHORT FailMessage = 0;  // the command that fails, 0 for none
    ULONG FailCode = 0;
    bool ErrorTextKnown = true;
    USHORT ErrorTextLength = 0;  // buffer length the last mciGetErrorString call offered
    bool RefuseWide = false;     // MCI_SET refuses 16 bits per sample, as a byte-only device would
};

// Global because the replaced functions below have fixed signatures with no room for a context
// pointer.
FakeMci Fake;

// Takes a snapshot of PlaylistLength instructions, so element must point at no fewer. A copy is
// needed because the device rewrites its playlist during its life, for instance the branch operand
// when it closes.
std::vector<PLAYLIST_INSTRUCTION> PlaylistAt(const void* element)
{
    const auto* playlist = static_cast<const PLAYLIST_INSTRUCTION*>(element);
    return std::vector<PLAYLIST_INSTRUCTION>(playlist, playlist + PlaylistLength);
}

}  // namespace

// Stands outside the unnamed namespace because the device code must link against it. It records
// the command first and decides on the result afterwards, so a failing command still shows up in
// Messages(). The failing command is picked by message, not by position: with FailMessage set to
// MCI_SET, each MCI_SET that reaches the end fails.
ULONG mciSendCommand(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1, PVOID pParam2, USHORT usUserParm)
{
    MciCall call{};
    call.DeviceId = usDeviceID;
    call.Message = usMessage;
    call.Flags = ulParam1;
    call.UserParameter = usUserParm;
    switch (usMessage) {
    case MCI_OPEN: {
        auto* parms = static_cast<MCI_OPEN_PARMS*>(pParam2);
        call.Callback = parms->hwndCallback;
        call.DeviceType = parms->pszDeviceType != nullptr ? parms->pszDeviceType : "";
        call.Element = parms->pszElementName;
        call.Alias = parms->pszAlias;
        call.Playlist = PlaylistAt(parms->pszElementName);
        // A failed open leaves the id as the caller set it, so a later command carrying
        // FakeDeviceId proves that an open succeeded.
        if (Fake.FailMessage != MCI_OPEN) {
            parms->usDeviceID = FakeDeviceId;
        }
        break;
    }
    case MCI_SET: {
        auto* parms = static_cast<MCI_WAVE_SET_PARMS*>(pParam2);
        call.Callback = parms->hwndCallback;
        call.SamplesPerSec = parms->ulSamplesPerSec;
        call.BitsPerSample = parms->usBitsPerSample;
        // This path returns early and therefore has to record the call itself. A following request
        // for 8 bits takes the common path, where FailMessage can still fail it, so the two
        // attempts can return different codes.
        if (Fake.RefuseWide && parms->usBitsPerSample == 16) {
            Fake.Calls.push_back(call);
            return MCIERR_UNSUPPORTED_FORMAT;
        }
        break;
    }
    case MCI_PLAY: {
        call.Callback = static_cast<MCI_PLAY_PARMS*>(pParam2)->hwndCallback;
        // The play parameters do not lead to the samples, so they are found through the device's
        // playlist as it stands now: operand one is the address, operand two the length in bytes.
        // For 768 samples of 16 bits that copies 1536 bytes.
        const PLAYLIST_INSTRUCTION& data = AudioDevice.Playlist[PlaylistData];
        const auto* samples = reinterpret_cast<const uint8_t*>(data.ulOperandOne);
        call.Samples.assign(samples, samples + data.ulOperandTwo);
        break;
    }
    case MCI_CLOSE:
        call.Callback = static_cast<MCI_GENERIC_PARMS*>(pParam2)->hwndCallback;
        // Taken while the close command is being handled, so a test can check that the branch was
        // already changed before the command went out.
        call.Playlist = PlaylistAt(AudioDevice.Playlist);
        break;
    // MCI_STATUS lands here: its common fields are recorded and its parameter block is left
    // untouched, so the caller reads back what it put there.
    default: break;
    }
    Fake.Calls.push_back(call);
    return usMessage == Fake.FailMessage ? Fake.FailCode : MCIERR_SUCCESS;
}

// Puts the code into the text, so a message box also proves which error reached it: 5012 becomes
// "device says 5012". When the text is unknown the buffer stays unwritten, and the device has to
// build its message from the number.
ULONG mciGetErrorString(ULONG ulError, PSZ pszReturnString, USHORT usLength)
{
    Fake.ErrorTextLength = usLength;
    if (!Fake.ErrorTextKnown) {
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
    std::snprintf(pszReturnString, usLength, "device says %u", static_cast<unsigned>(ulError));
    return MCIERR_SUCCESS;
}

// Answers at once, so no test waits for a user. The texts are copied into strings because the
// caller's buffers may be temporary.
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle)
{
    Fake.Boxes.push_back({hwndParent, hwndOwner, pszText, pszCaption, idWindow, flStyle});
    return MBID_OK;
}

namespace {

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears recordings and switches before anything can send a command, so a test starts from
        // an empty call list.
        Fake = FakeMci{};
        SynthAttach(&synth);
    }

    void TearDown() override
    {
        // The device is closed while synth is still attached, because closing also switches the
        // synthesizer off. After that the attachment has to go, since synth is a member of the
        // fixture and is destroyed with it. A test that has already closed the device loses
        // nothing here: a second close sends no command.
        AudioClose();
        SynthAttach(nullptr);
        Stream.Buffer = nullptr;
    }

    // Reduces the recording to the order of commands. Tests assert on this list before they index
    // Fake.Calls, so a missing command ends the test instead of reading past the end.
    static std::vector<USHORT> Messages()
    {
        std::vector<USHORT> messages;
        for (const MciCall& call : Fake.Calls) {
            messages.push_back(call.Message);
        }
        return messages;
    }

    SynthState synth;  // the console's, which the device's stream plays
};

TEST_F(AudioDeviceTest, OpenPlaysASilentBufferInALoopAndStartsTheSynthesizer)
{
    ASSERT_TRUE(AudioOpen(22050, 768));

    // The synthesizer then asks where the device stands.
    ASSERT_EQ(Messages(), (std::vector<USHORT>{MCI_OPEN, MCI_SET, MCI_PLAY, MCI_STATUS}));
    const MciCall& open = Fake.Calls[0];
    EXPECT_EQ(open.DeviceId, 0);
    EXPECT_EQ(open.Flags, 0x2802u);
    EXPECT_EQ(open.DeviceType, "Waveaudio");
    // The element is the playlist's address in memory, not the name of a file.
    EXPECT_EQ(open.Element, static_cast<const void*>(AudioDevice.Playlist));
    EXPECT_EQ(open.Alias, nullptr);
    const auto buffer = reinterpret_cast<ULONG_PTR>(AudioDevice.SampleBuffer);
    ASSERT_EQ(open.Playlist.size(), 3u);
    // Each row is an operation and its three operands. The branch's second operand is the index of
    // the instruction to go to: 0 leads back to the data and makes the loop, while 2 would lead to
    // the exit.
    const ULONG_PTR expected[3][4] = {
        {DATA_OPERATION, buffer, 768, 0}, {BRANCH_OPERATION, 0, 0, 0}, {EXIT_OPERATION, 0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        const PLAYLIST_INSTRUCTION& got = open.Playlist[i];
        EXPECT_EQ(got.ulOperation, expected[i][0]) << "instruction " << i;
        EXPECT_EQ(got.ulOperandOne, expected[i][1]) << "instruction " << i;
        EXPECT_EQ(got.ulOperandTwo, expected[i][2]) << "instruction " << i;
        EXPECT_EQ(got.ulOperandThree, expected[i][3]) << "instruction " << i;
    }

    const MciCall& set = Fake.Calls[1];
    EXPECT_EQ(set.DeviceId, FakeDeviceId);
    EXPECT_EQ(set.Flags, 0x81000002u);
    EXPECT_EQ(set.SamplesPerSec, 22050u);
    EXPECT_EQ(set.BitsPerSample, 8);

    const MciCall& play = Fake.Calls[2];
    EXPECT_EQ(play.DeviceId, FakeDeviceId);
    EXPECT_EQ(play.Flags, 0u) << "play must neither wait nor notify";
    // Bytes rest at SampleCentre, not at 0, so a buffer that was merely zeroed would fail here.
    EXPECT_EQ(play.Samples, std::vector<uint8_t>(768, SampleCentre)) << "silence until the first render";

    for (const MciCall& call : Fake.Calls) {
        EXPECT_EQ(call.Callback, NULLHANDLE);
        EXPECT_EQ(call.UserParameter, 0);
    }
    EXPECT_TRUE(AudioDevice.Open);
    EXPECT_EQ(AudioDevice.DeviceId, FakeDeviceId);
    EXPECT_TRUE(synth.Enabled);
    // The stream and the device share one buffer: rendering writes straight into the memory that
    // the playlist loops over.
    EXPECT_EQ(Stream.Buffer, AudioDevice.SampleBuffer);
    EXPECT_EQ(synth.SampleRate, 22050u);
    EXPECT_EQ(Stream.BufferLength, 768u);
    EXPECT_TRUE(Fake.Boxes.empty());
}

// The accurate picture's device: the same commands with 16 bits per sample, on a loop of 16-bit
// silence twice the bytes, which the stream renders into.
TEST_F(AudioDeviceTest, AWideOpenPlaysSixteenBitSilenceAndTheStreamRendersIntoIt)
{
    ASSERT_TRUE(AudioOpen(22050, 768, true));

    ASSERT_EQ(Messages(), (std::vector<USHORT>{MCI_OPEN, MCI_SET, MCI_PLAY, MCI_STATUS}));
    // One of the two buffers exists at a time, matching BitsPerSample, and the stream's two
    // pointers follow the same rule.
    EXPECT_EQ(AudioDevice.SampleBuffer, nullptr);
    ASSERT_NE(AudioDevice.WideBuffer, nullptr);
    EXPECT_EQ(AudioDevice.BitsPerSample, 16);
    // Length counts samples in either format. The playlist counts bytes, so the same 768 appears
    // there as 1536.
    EXPECT_EQ(AudioDevice.Length, 768u);
    const PLAYLIST_INSTRUCTION& data = Fake.Calls[0].Playlist[PlaylistData];
    EXPECT_EQ(data.ulOperation, DATA_OPERATION);
    EXPECT_EQ(data.ulOperandOne, reinterpret_cast<ULONG_PTR>(AudioDevice.WideBuffer));
    EXPECT_EQ(data.ulOperandTwo, 2u * 768u) << "the length counts bytes";
    EXPECT_EQ(Fake.Calls[1].Flags, 0x81000002u);
    EXPECT_EQ(Fake.Calls[1].SamplesPerSec, 22050u);
    EXPECT_EQ(Fake.Calls[1].BitsPerSample, 16);
    EXPECT_EQ(Fake.Calls[2].Samples, std::vector<uint8_t>(2 * 768, 0)) << "16-bit silence until the first render";
    EXPECT_EQ(Stream.WideBuffer, AudioDevice.WideBuffer);
    EXPECT_EQ(Stream.Buffer, nullptr);
    EXPECT_EQ(Stream.BufferLength, 768u);
    EXPECT_TRUE(synth.Enabled);
    EXPECT_TRUE(Fake.Boxes.empty());

    // A held tone: the loop fills with it, in steps finer than the byte's (a byte scaled up would
    // leave only multiples of 256).
    SynthReset(synth);
    // The tone is written once and held; the renders below need no further writes.
    for (uint8_t b : {uint8_t{0x8E}, uint8_t{0x0F}, uint8_t{0x90}}) SynthWrite(synth, b, 0);
    for (int frame = 0; frame < 3; ++frame) SynthRender();
    int sounding = 0;
    int fine = 0;
    for (uint32_t i = 0; i < 768; ++i) {
        sounding += AudioDevice.WideBuffer[i] != 0;
        // A byte scaled up gives remainder 0 here, so a single other value proves the finer steps.
        // Negative samples count too, which is why the test is != 0: -300 % 256 is -44.
        fine += AudioDevice.WideBuffer[i] % 256 != 0;
    }
    EXPECT_GT(sounding, 500);
    EXPECT_GT(fine, 0);
    SynthReset(synth);
}

// A device that takes no 16-bit samples is set to 8 bits on a buffer of bytes, without a message,
// and plays as any 8-bit device does.
TEST_F(AudioDeviceTest, ADeviceRefusingSixteenBitsPlaysBytesWithoutAMessage)
{
    Fake.RefuseWide = true;
    ASSERT_TRUE(AudioOpen(22050, 768, true));

    // Two MCI_SET follow a single MCI_OPEN: the fallback keeps the device open and sets it again
    // under the same id.
    ASSERT_EQ(Messages(), (std::vector<USHORT>{MCI_OPEN, MCI_SET, MCI_SET, MCI_PLAY, MCI_STATUS}));
    EXPECT_EQ(Fake.Calls[1].BitsPerSample, 16);
    EXPECT_EQ(Fake.Calls[2].BitsPerSample, 8);
    EXPECT_EQ(Fake.Calls[2].SamplesPerSec, 22050u);
    EXPECT_EQ(Fake.Calls[2].DeviceId, FakeDeviceId);
    EXPECT_TRUE(Fake.Boxes.empty());
    EXPECT_TRUE(AudioDevice.Open);
    EXPECT_EQ(AudioDevice.BitsPerSample, 8);
    EXPECT_EQ(AudioDevice.WideBuffer, nullptr);
    ASSERT_NE(AudioDevice.SampleBuffer, nullptr);
    // The playlist the device plays from MCI_PLAY on names the bytes.
    const PLAYLIST_INSTRUCTION& data = AudioDevice.Playlist[PlaylistData];
    // Read from the device itself, because the copy in Fake.Calls[0] was taken at MCI_OPEN, before
    // the fallback changed the buffer.
    EXPECT_EQ(data.ulOperandOne, reinterpret_cast<ULONG_PTR>(AudioDevice.SampleBuffer));
    EXPECT_EQ(data.ulOperandTwo, 768u);
    // The extra MCI_SET moves the play command from index 2 to index 3.
    EXPECT_EQ(Fake.Calls[3].Samples, std::vector<uint8_t>(768, SampleCentre));
    EXPECT_EQ(Stream.Buffer, AudioDevice.SampleBuffer);
    EXPECT_EQ(Stream.WideBuffer, nullptr);
    EXPECT_TRUE(synth.Enabled);
}

// Should 8 bits fail as well after 16 were refused, that failure is the one shown, and the device
// is closed.
TEST_F(AudioDeviceTest, ARefusedFallbackIsShownOnceAndClosesTheDevice)
{
    // The two switches give the two attempts different codes: 16 bits gets
    // MCIERR_UNSUPPORTED_FORMAT from the early return, 8 bits gets MCIERR_HARDWARE. The 5012 in
    // the box therefore belongs to the second attempt, and the first stays unreported.
    Fake.RefuseWide = true;
    Fake.FailMessage = MCI_SET;
    Fake.FailCode = MCIERR_HARDWARE;
    EXPECT_FALSE(AudioOpen(22050, 768, true));
    EXPECT_EQ(Messages(), (std::vector<USHORT>{MCI_OPEN, MCI_SET, MCI_SET, MCI_CLOSE}));
    ASSERT_EQ(Fake.Boxes.size(), 1u);
    EXPECT_EQ(Fake.Boxes[0].Text, "Error: device says 5012");
    EXPECT_FALSE(AudioDevice.Open);
    EXPECT_FALSE(synth.Enabled);
}

TEST_F(AudioDeviceTest, CloseLetsThePlaylistRunOutClosesAndFreesTheBuffer)
{
    ASSERT_TRUE(AudioOpen(11025, 512));
    // Drops the commands of the open, so that index 0 below is the close.
    Fake.Calls.clear();

    AudioClose();

    ASSERT_EQ(Messages(), (std::vector<USHORT>{MCI_CLOSE}));
    EXPECT_EQ(Fake.Calls[0].DeviceId, FakeDeviceId);
    EXPECT_EQ(Fake.Calls[0].Flags, MCI_WAIT);
    // Going from 0 to 2 turns the loop into a way out: after the current pass the playlist reaches
    // its exit instruction.
    EXPECT_EQ(Fake.Calls[0].Playlist[PlaylistBranch].ulOperandTwo, 2u) << "branch to the exit before closing";
    EXPECT_FALSE(AudioDevice.Open);
    EXPECT_EQ(AudioDevice.SampleBuffer, nullptr);
    EXPECT_FALSE(synth.Enabled);
    EXPECT_TRUE(Fake.Boxes.empty());

    Fake.Calls.clear();
    AudioClose();
    EXPECT_TRUE(Fake.Calls.empty()) << "a second close sends nothing";
}

TEST_F(AudioDeviceTest, CloseWithoutOpenSendsAndShowsNothing)
{
    AudioClose();
    EXPECT_TRUE(Fake.Calls.empty());
    EXPECT_TRUE(Fake.Boxes.empty());
}

struct RefusedCase {
    const char* Name;
    uint32_t Rate;
    uint32_t Length;
};

// Lets googletest print a failing case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const RefusedCase& c)
{
    return os << c.Name;
}

// Deriving from the fixture as well gives each case the same reset, attachment and closing as the
// plain tests.
class AudioRefusedTest : public AudioDeviceTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(AudioRefusedTest, OpensAllocatesAndShowsNothing)
{
    const RefusedCase& c = GetParam();
    EXPECT_FALSE(AudioOpen(c.Rate, c.Length));
    // A zero rate or length is turned away before MCI_OPEN, so there is no device to close and no
    // error to show.
    EXPECT_TRUE(Fake.Calls.empty());
    EXPECT_TRUE(Fake.Boxes.empty());
    EXPECT_FALSE(AudioDevice.Open);
    EXPECT_EQ(AudioDevice.SampleBuffer, nullptr);
    EXPECT_FALSE(synth.Enabled);
}

// The last argument makes the case's name part of the test's name, so names must be unique within
// the suite and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ZeroArguments, AudioRefusedTest,
                         ::testing::Values(RefusedCase{"RateZero", 0, 768}, RefusedCase{"LengthZero", 22050, 0},
                                           RefusedCase{"BothZero", 0, 0}),
                         [](const auto& tested) { return std::string(tested.param.Name); });

// One injected failure together with its visible results. TextKnown picks between the two message
// forms: "Error: " with the device's text, or "Error #: " with the code.
struct FailureCase {
    const char* Name;
    USHORT FailingMessage;
    ULONG Code;
    bool TextKnown;
    const char* BoxText;
    std::vector<USHORT> Sent;  // commands AudioOpen sends
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c)
{
    return os << c.Name;
}

class AudioFailureTest : public AudioDeviceTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AudioFailureTest, OneBoxSilentSynthesizerAndNoCloseAfterwards)
{
    const FailureCase& c = GetParam();
    Fake.FailMessage = c.FailingMessage;
    Fake.FailCode = c.Code;
    Fake.ErrorTextKnown = c.TextKnown;

    EXPECT_FALSE(AudioOpen(22050, 768));

    EXPECT_EQ(Messages(), c.Sent);
    ASSERT_EQ(Fake.Boxes.size(), 1u);
    const MessageBoxCall& box = Fake.Boxes[0];
    EXPECT_EQ(box.Text, c.BoxText);
    EXPECT_EQ(box.Title, "MCI Error has occurred!");
    EXPECT_EQ(box.Parent, HWND_DESKTOP);
    EXPECT_EQ(box.Owner, HWND_DESKTOP);
    EXPECT_EQ(box.Id, 0u);
    EXPECT_EQ(box.Style, 0x30u);
    EXPECT_EQ(Fake.ErrorTextLength, 128);
    EXPECT_FALSE(AudioDevice.Open);
    EXPECT_FALSE(synth.Enabled);
    // The buffer stays until the next close; rendering must not touch it.
    ASSERT_NE(AudioDevice.SampleBuffer, nullptr);
    // A marker byte: if the render still wrote into this buffer, it would be overwritten.
    AudioDevice.SampleBuffer[0] = 0x55;
    SynthRender();
    EXPECT_EQ(AudioDevice.SampleBuffer[0], 0x55);

    Fake.Calls.clear();
    // Nothing is left to send, because AudioOpen has already closed a device that had opened and
    // an open that failed left none. This call just frees the buffer.
    AudioClose();
    EXPECT_TRUE(Fake.Calls.empty());
    EXPECT_EQ(Fake.Boxes.size(), 1u);
    EXPECT_EQ(AudioDevice.SampleBuffer, nullptr);
}

// The code is printed as a signed 32-bit number, so 0xFFFFFFFE reads -2. The lists of commands
// show where each failure stops: an open that fails is not followed by MCI_CLOSE, whereas a
// failure in MCI_SET or MCI_PLAY is.
INSTANTIATE_TEST_SUITE_P(
    Commands, AudioFailureTest,
    ::testing::Values(
        FailureCase{"OpenWithText", MCI_OPEN, MCIERR_DEVICE_LOCKED, true, "Error: device says 5007", {MCI_OPEN}},
        FailureCase{"OpenWithoutText", MCI_OPEN, 5999, false, "Error #: 5999", {MCI_OPEN}},
        FailureCase{"NegativeCodeWithoutText", MCI_OPEN, 0xFFFFFFFEu, false, "Error #: -2", {MCI_OPEN}},
        // A device whose set-up failed is closed again at once, without a second box.
        FailureCase{
            "Set", MCI_SET, MCIERR_UNSUPPORTED_FORMAT, true, "Error: device says 5011", {MCI_OPEN, MCI_SET, MCI_CLOSE}},
        FailureCase{
            "Play", MCI_PLAY, MCIERR_HARDWARE, false, "Error #: 5012", {MCI_OPEN, MCI_SET, MCI_PLAY, MCI_CLOSE}}),
    [](const auto& tested) { return std::string(tested.param.Name); });

TEST_F(AudioDeviceTest, FailedCloseIsReportedAndStillFreesTheBuffer)
{
    ASSERT_TRUE(AudioOpen(22050, 768));
    Fake.FailMessage = MCI_CLOSE;
    Fake.FailCode = MCIERR_DEVICE_NOT_READY;

    AudioClose();

    ASSERT_EQ(Fake.Boxes.size(), 1u);
    EXPECT_EQ(Fake.Boxes[0].Text, "Error: device says 5013");
    // A device that refuses to close still counts as closed, so the AudioClose in TearDown does
    // not send the failing command again.
    EXPECT_FALSE(AudioDevice.Open);
    EXPECT_EQ(AudioDevice.SampleBuffer, nullptr);
}

// The chip's state belongs to the console, not to the device: a reopened device plays it on.
TEST_F(AudioDeviceTest, ReopenWithOtherSettingsPlaysTheChipAsItStands)
{
    ASSERT_TRUE(AudioOpen(22050, 768));
    SynthReset(synth);
    for (uint8_t b : {uint8_t{0x8E}, uint8_t{0x0F}, uint8_t{0x90}}) SynthWrite(synth, b, 0);
    SynthRender();
    AudioClose();
    Fake.Calls.clear();

    ASSERT_TRUE(AudioOpen(44100, 2048));

    // The synthesizer then asks where the device stands.
    ASSERT_EQ(Messages(), (std::vector<USHORT>{MCI_OPEN, MCI_SET, MCI_PLAY, MCI_STATUS}));
    EXPECT_EQ(Fake.Calls[1].SamplesPerSec, 44100u);
    EXPECT_EQ(Fake.Calls[0].Playlist[PlaylistData].ulOperandTwo, 2048u);
    EXPECT_EQ(Stream.BufferLength, 2048u);
    // No write to the chip happens after the reopen, so any sound here comes from the state that
    // synth kept while the device was closed.
    for (int frame = 0; frame < 3; ++frame) SynthRender();
    int sounding = 0;
    for (uint32_t i = 0; i < 2048; ++i) sounding += AudioDevice.SampleBuffer[i] != SampleCentre;
    EXPECT_GT(sounding, 500) << "the tone written before the reopen sounds without a new write";
    SynthReset(synth);
}

}  // namespace

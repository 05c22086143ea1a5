// Sound-chip decoder: byte decoding, volume mapping, noise control and the per-frame flush.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "sound.h"

namespace {

// Each test feeds bytes to `PsgWrite` and mode or flush requests to `PsgSync`, while a recording
// sink logs each resulting call in order. The parameterized scenarios start from a freshly reset
// chip, play a list of steps and compare the whole log, so a missing, extra or reordered call
// fails. Other tests also read `PsgState` directly, because a write that changes nothing makes no
// call. The log is shared by all tests, so the fixture empties it before each one.
struct SinkCall {
    int32_t Channel;
    uint32_t Frequency;
    int32_t Volume;
    bool operator==(const SinkCall&) const = default;
};

// GoogleTest uses this to print calls when a comparison fails; without it the log would show up as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const SinkCall& c)
{
    return os << "SoundSet(" << c.Channel << ", " << c.Frequency << ", " << c.Volume << ")";
}

// The sink is a plain function with no context argument, so its record has to live outside the
// fixture.
std::vector<SinkCall> Calls;

void RecordingSink(int32_t channel, uint32_t frequency, int32_t volume)
{
    Calls.push_back({channel, frequency, volume});
}

// One step of a scenario: a byte written to the chip's port, or a PsgSync.
struct Step {
    // Decides how `Value` is read: a `PsgSync` mode when true, a chip byte when false.
    bool IsSync;
    int32_t Value;
};

// The byte is widened to fit `Step::Value`, and `Run` narrows it back without loss.
Step W(uint8_t value)
{
    return {false, value};
}

Step Sync(int32_t mode)
{
    return {true, mode};
}

struct Scenario {
    // Becomes the suffix of the generated test name, so it must be unique within its suite and
    // hold only characters GoogleTest accepts there.
    std::string Name;
    // Mode at the start: true switches to collecting before the first step, false stays in the
    // immediate mode that a reset leaves.
    bool Synchronous;
    std::vector<Step> Steps;
    std::vector<SinkCall> Expected;
};

// Labels the parameter in test output by its name instead of a dump of its members.
std::ostream& operator<<(std::ostream& os, const Scenario& s)
{
    return os << s.Name;
}

class PsgTest : public ::testing::Test {
protected:
    // `PsgReset` leaves the chip immediate, with no latch and with frequencies and volumes at 0.
    // Expected calls are therefore changes measured against zero.
    void SetUp() override
    {
        Calls.clear();
        PsgReset(psg, RecordingSink);
    }

    void Run(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            if (s.IsSync) {
                PsgSync(psg, s.Value);
            } else {
                PsgWrite(psg, static_cast<uint8_t>(s.Value));
            }
        }
    }

    // Shorthand for tests that need only port bytes; those that also change mode or flush call
    // `PsgSync` themselves.
    void Write(std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes) {
            PsgWrite(psg, b);
        }
    }

    PsgState psg{};
};

class PsgScenarioTest : public PsgTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(PsgScenarioTest, SendsExactlyTheExpectedCalls)
{
    const Scenario& s = GetParam();
    // Nothing is pending right after the reset, so this switch adds no call of its own to the log.
    if (s.Synchronous) {
        PsgSync(psg, PsgModeSynchronous);
    }
    Run(s.Steps);
    EXPECT_EQ(Calls, s.Expected);
}

// Immediate mode: each change reaches the sink at once, in write order.
INSTANTIATE_TEST_SUITE_P(
    ToneDecoding, PsgScenarioTest,
    ::testing::Values(
        // Divider 0x0FE = 254 is concert A.
        Scenario{"LatchAndDataGiveA440", false, {W(0x8E), W(0x0F)}, {{0, 440, 0}}},
        Scenario{"HalfTheDividerIsAnOctaveUp", false, {W(0x8F), W(0x07)}, {{0, 880, 0}}},
        Scenario{"Channel1Latch", false, {W(0xAE), W(0x0F)}, {{1, 440, 0}}},
        Scenario{"Channel2Latch", false, {W(0xCE), W(0x0F)}, {{2, 440, 0}}},
        Scenario{"HighestDividerIsLowestTone", false, {W(0x8F), W(0x3F)}, {{0, 109, 0}}},
        Scenario{"Divider8IsHighestTone", false, {W(0x88), W(0x00)}, {{0, 13982, 0}}},
        Scenario{
            "Divider1SilencesASoundingTone", false, {W(0x8E), W(0x0F), W(0x81), W(0x00)}, {{0, 440, 0}, {0, 0, 0}}},
        Scenario{
            "Divider7SilencesASoundingTone", false, {W(0x88), W(0x00), W(0x87), W(0x00)}, {{0, 13982, 0}, {0, 0, 0}}},
        // Divider 0 after reset is still 0 Hz: nothing changed, nothing is sent.
        Scenario{"Divider0AfterResetSendsNothing", false, {W(0x80), W(0x00)}, {}},
        Scenario{"DataBeforeAnyLatchIsIgnored", false, {W(0x0F), W(0x3F)}, {}},
        Scenario{"SameDividerTwiceSendsOnce", false, {W(0x80), W(0x3F), W(0x3F)}, {{0, 110, 0}}},
        // The latch keeps its low bits: a second data byte re-uses them.
        Scenario{"SecondDataByteReusesLatch", false, {W(0x8E), W(0x0F), W(0x07)}, {{0, 440, 0}, {0, 887, 0}}},
        // Volume and noise bytes in between do not move the latched channel.
        Scenario{"DataFollowsLatchPastOtherBytes",
                 false,
                 {W(0xAE), W(0x90), W(0xE1), W(0x0F)},
                 {{0, 0, 240}, {3, 3495, 0}, {1, 440, 0}}},
        // A data byte never reaches the channel of a volume byte.
        Scenario{"VolumeByteIsNotALatch", false, {W(0xB0), W(0x0F)}, {{1, 0, 240}}}),
    [](const auto& p) { return p.param.Name; });

// The low two bits pick the rate, and rates 0 to 2 give 6991, 3495 and 1747 Hz. What counts as a
// change is the rate, not the frequency: 0xE3 on a reset chip sends {3, 0, 0} although channel 3
// was already at 0 Hz, while 0xE0 sends nothing because rate 0 is the reset value. At rate 3 the
// noise copies tone 2, so divider 0x0FE gives 440 on both channels.
INSTANTIATE_TEST_SUITE_P(
    NoiseControl, PsgScenarioTest,
    ::testing::Values(Scenario{"Rate0AfterResetChangesNothing", false, {W(0xE0), W(0xE4)}, {}},
                      Scenario{"Rate1ThenRate0", false, {W(0xE1), W(0xE0)}, {{3, 3495, 0}, {3, 6991, 0}}},
                      Scenario{"Rate2", false, {W(0xE2)}, {{3, 1747, 0}}},
                      Scenario{"WhiteNoiseBitIsIgnored", false, {W(0xE5), W(0xE1)}, {{3, 3495, 0}}},
                      Scenario{"SameRateTwiceSendsOnce", false, {W(0xE2), W(0xE6)}, {{3, 1747, 0}}},
                      Scenario{"Rate3TakesTone2", false, {W(0xCE), W(0x0F), W(0xE3)}, {{2, 440, 0}, {3, 440, 0}}},
                      // The noise channel hears a tone-2 change before the tone channel itself.
                      Scenario{"Rate3FollowsLaterTone2Changes",
                               false,
                               {W(0xE3), W(0xCE), W(0x0F), W(0x07)},
                               {{3, 0, 0}, {3, 440, 0}, {2, 440, 0}, {3, 887, 0}, {2, 887, 0}}},
                      Scenario{"Rate3IgnoresOtherTones",
                               false,
                               {W(0xE3), W(0x8E), W(0x0F), W(0xAE), W(0x0F)},
                               {{3, 0, 0}, {0, 440, 0}, {1, 440, 0}}},
                      Scenario{"LeavingRate3StopsFollowing",
                               false,
                               {W(0xE3), W(0xE2), W(0xCE), W(0x0F)},
                               {{3, 0, 0}, {3, 1747, 0}, {2, 440, 0}}}),
    [](const auto& p) { return p.param.Name; });

// Synchronous mode: nothing leaves before the flush; then one call per changed channel, 0 to 3.
INSTANTIATE_TEST_SUITE_P(
    FrameFlush, PsgScenarioTest,
    ::testing::Values(
        Scenario{"NothingBeforeTheFrameEnd", true, {W(0x8E), W(0x0F), W(0x90)}, {}},
        Scenario{"FlushSendsFinalValues",
                 true,
                 {W(0x8E), W(0x0F), W(0x9F), W(0x95), W(0x81), W(0x00), W(0x8E), W(0x07), Sync(PsgFlushOnly)},
                 {{0, 887, 160}}},
        Scenario{"ChannelOrderNotWriteOrder",
                 true,
                 {W(0xF0), W(0xD0), W(0xB0), W(0x90), Sync(PsgFlushOnly)},
                 {{0, 0, 240}, {1, 0, 240}, {2, 0, 240}, {3, 0, 240}}},
        // Back to the stored value within the frame: still sent, with the value the sink had.
        Scenario{"ChangeAndRevertIsStillSent", true, {W(0x90), W(0x9F), Sync(PsgFlushOnly)}, {{0, 0, 0}}},
        Scenario{"UnchangedWritesMarkNothing", true, {W(0x9F), W(0xE0), W(0x80), W(0x00), Sync(PsgFlushOnly)}, {}},
        Scenario{"FlushClearsTheMarks", true, {W(0x90), Sync(PsgFlushOnly), Sync(PsgFlushOnly)}, {{0, 0, 240}}},
        Scenario{"FlushKeepsSynchronousMode", true, {W(0x90), Sync(PsgFlushOnly), W(0xB0), W(0xD0)}, {{0, 0, 240}}},
        Scenario{
            "Rate3AndTone2AtFrameEnd",
            true,
            {W(0xCE), W(0x0F), Sync(PsgFlushOnly), W(0xE3), Sync(PsgFlushOnly), W(0xC8), W(0x00), Sync(PsgFlushOnly)},
            {{2, 440, 0}, {3, 440, 0}, {2, 13982, 0}, {3, 13982, 0}}},
        // Leaving synchronous mode flushes what was collected, then sends at once.
        Scenario{"Mode0FlushesThenGoesImmediate",
                 true,
                 {W(0x90), Sync(PsgModeImmediate), W(0xB0)},
                 {{0, 0, 240}, {1, 0, 240}}},
        Scenario{"FlushInImmediateModeSendsNothingMore",
                 false,
                 {W(0x90), Sync(PsgFlushOnly), W(0xB0)},
                 {{0, 0, 240}, {1, 0, 240}}},
        Scenario{"Mode1FromImmediateStartsCollecting", false, {Sync(PsgModeSynchronous), W(0x90), W(0xB0)}, {}}),
    [](const auto& p) { return p.param.Name; });

// The expected volume is (15 - attenuation) * 16. Byte 0xB5 addresses channel 1 with attenuation
// 5, giving 10 * 16 = 160; attenuation 15 gives 0.
struct VolumeCase {
    uint8_t Byte;
    int32_t Channel;
    int32_t Volume;
};

class PsgVolumeTest : public PsgTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(PsgVolumeTest, AttenuationBecomesVolume)
{
    const VolumeCase& c = GetParam();
    PsgWrite(psg, c.Byte);
    // Read from the state because the sink stays quiet when the volume is 0.
    EXPECT_EQ(psg.Volume[c.Channel], c.Volume);
    for (int ch = 0; ch < PsgChannels; ++ch) {
        if (ch != c.Channel) {
            EXPECT_EQ(psg.Volume[ch], 0) << "channel " << ch;
        }
    }
    // Bytes such as 0x9F store the 0 that the reset already left, so no change is reported.
    if (c.Volume == 0) {
        EXPECT_TRUE(Calls.empty()) << "volume 0 equals the reset value";
    } else {
        // The frequency is 0 since no tone or noise rate was written. The extra parentheses keep
        // the commas inside the braces from splitting the macro's arguments.
        EXPECT_EQ(Calls, (std::vector<SinkCall>{{c.Channel, 0, c.Volume}}));
    }
}

INSTANTIATE_TEST_SUITE_P(AllChannels, PsgVolumeTest,
                         ::testing::Values(VolumeCase{0x9F, 0, 0}, VolumeCase{0x90, 0, 240}, VolumeCase{0x97, 0, 128},
                                           VolumeCase{0xBE, 1, 16}, VolumeCase{0xB5, 1, 160}, VolumeCase{0xD0, 2, 240},
                                           VolumeCase{0xDC, 2, 48}, VolumeCase{0xF8, 3, 112}, VolumeCase{0xF0, 3, 240},
                                           VolumeCase{0xFF, 3, 0}));

// Walks all 10-bit dividers. Below 8 the tone is cut to 0 Hz; 8 gives the top tone, 13982 Hz, and
// 1023 the lowest, 109 Hz.
TEST_F(PsgTest, EveryDividerGivesSilenceOrAToneInRangeFallingWithTheDivider)
{
    int32_t previous = 0;
    for (int n = 0; n < 1024; ++n) {
        // The latch byte carries the low four bits and the data byte the upper six. Divider 254
        // (0xFE) becomes 0x8E, 0x0F. The second byte is at most 0x3F, so it can't be taken for a
        // latch.
        Write({static_cast<uint8_t>(0x80 | (n & 0x0F)), static_cast<uint8_t>(n >> 4)});
        const int32_t f = psg.Freq[0];
        if (n < 8) {
            EXPECT_EQ(f, 0) << "divider " << n;
        } else {
            EXPECT_GE(f, 109) << "divider " << n;
            EXPECT_LE(f, 13982) << "divider " << n;
            // Divider 8 has no audible predecessor, as `previous` is still 0 there. Equality is
            // allowed because whole hertz repeat at the low end: 1022 and 1023 both give 109.
            if (n > 8) {
                EXPECT_LE(f, previous) << "divider " << n;
            }
        }
        previous = f;
    }
}

TEST_F(PsgTest, ManyWritesInOneFrameCostAtMostFourCalls)
{
    PsgSync(psg, PsgModeSynchronous);
    for (int pass = 0; pass < 50; ++pass) {
        // `pass + 1` reaches at most 50, below 0x80, so the second byte stays a data byte for the
        // tone just latched.
        for (uint8_t latch : {uint8_t{0x80}, uint8_t{0xA0}, uint8_t{0xC0}}) {
            Write({static_cast<uint8_t>(latch | (pass & 0x0F)), static_cast<uint8_t>(pass + 1)});
        }
        Write({static_cast<uint8_t>(0x90 | (pass & 0x0F)), static_cast<uint8_t>(0xF0 | (pass & 0x0F)),
               static_cast<uint8_t>(0xE0 | (pass & 3))});
    }
    EXPECT_TRUE(Calls.empty());
    PsgSync(psg, PsgFlushOnly);
    // Must be an ASSERT, since the loop below indexes `Calls` and a shorter log would be read out
    // of bounds.
    ASSERT_EQ(Calls.size(), 4u);
    for (int ch = 0; ch < PsgChannels; ++ch) {
        // The single call per channel carries the state as it stands at the flush, not any value
        // from an earlier pass.
        EXPECT_EQ(Calls[ch], (SinkCall{ch, static_cast<uint32_t>(psg.Freq[ch]), psg.Volume[ch]}));
    }
    // Pass 49: divider 0x321 = 801, attenuation 1, noise rate 1.
    EXPECT_EQ(Calls[0], (SinkCall{0, 139, 224}));
    // The last noise byte is 0xE0 | (49 & 3) = 0xE1, and attenuation 1 gives 14 * 16 = 224.
    EXPECT_EQ(Calls[3], (SinkCall{3, 3495, 224}));
}

TEST_F(PsgTest, ResetForgetsEverythingAndSendsNothing)
{
    // Collecting mode leaves the following writes marked but unsent, so the reset has pending
    // changes to drop rather than flush.
    PsgSync(psg, PsgModeSynchronous);
    Write({0x8E, 0x0F, 0x90, 0xE3});
    PsgReset(psg, RecordingSink);
    EXPECT_TRUE(Calls.empty());
    for (int ch = 0; ch < PsgChannels; ++ch) {
        EXPECT_EQ(psg.Freq[ch], 0);
        EXPECT_EQ(psg.Volume[ch], 0);
    }
    EXPECT_EQ(psg.Synchronous, 0u);
    EXPECT_EQ(psg.NoiseMode, 0);
    EXPECT_EQ(psg.Latch, 0);
    EXPECT_EQ(psg.Changed, 0);
    // The latch is gone too: a data byte now does nothing.
    Write({0x0F});
    // The reset also restored immediate mode, so a surviving latch would have shown up here at
    // once as a tone call.
    EXPECT_TRUE(Calls.empty());
}

// Runs all 256 byte values through both modes with a null sink, so both the direct send and the
// flush have to cope without one.
TEST_F(PsgTest, EveryByteIsSafeWithoutASink)
{
    PsgReset(psg, nullptr);
    for (int mode : {PsgModeImmediate, PsgModeSynchronous}) {
        PsgSync(psg, mode);
        for (int b = 0; b < 256; ++b) {
            PsgWrite(psg, static_cast<uint8_t>(b));
        }
        PsgSync(psg, PsgFlushOnly);
    }
    // The flush clears the marks even when there is nobody to receive the calls.
    EXPECT_EQ(psg.Changed, 0);
    // 0xEF is the last noise-control byte of the sweep, and its low two bits are 3.
    EXPECT_EQ(psg.NoiseMode, 3);
    EXPECT_EQ(psg.Volume[3], 0);  // 0xFF comes last: full attenuation on the noise
}

}  // namespace

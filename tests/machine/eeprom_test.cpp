// The Activision board's serial EEPROM on its two lines, driven bit by bit as a program does:
// start and stop, the device byte and its acknowledge, one and two address bytes, page writes
// committed by the stop, random and sequential reads, the master's acknowledge ending a read,
// and a save state's record checked.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine.h"

namespace {

// Bit-bangs both bus lines against its own chip state. Start, Send and Receive all leave the clock
// low, so the next call can change data without making a start or stop; Stop leaves both lines
// high.
class Master {
public:
    explicit Master(EepromChip chip) : chip_(chip)
    {
        // Gives cells that are never written the 0xFF that the tests below expect.
        std::memset(e_.Bytes, UnmappedByte, sizeof e_.Bytes);
        EepromPowerOn(e_);
    }
    EepromState& Chip() { return e_; }

    void Start()
    {
        // Data rises before the clock, because after an earlier byte the clock is still low: a
        // repeated start must not look like a stop. The fall under a high clock is the start
        // itself.
        Data(true);
        Clock(true);
        Data(false);
        Clock(false);
    }
    void Stop()
    {
        // Data goes low first so that it can rise while the clock is high, which is the stop
        // condition.
        Data(false);
        Clock(true);
        Data(true);
    }
    // Sends a byte, most significant bit first; answers whether the chip acknowledged it.
    bool Send(uint8_t byte)
    {
        for (int bit = 7; bit >= 0; --bit) {
            Data(((byte >> bit) & 1) != 0);
            Clock(true);
            Clock(false);
        }
        // The master lets go of data for the ninth clock; a line that reads low there is the
        // chip's acknowledge.
        Data(true);
        Clock(true);
        const bool ack = !EepromDataLine(e_);
        Clock(false);
        return ack;
    }
    uint8_t Receive(bool ack)
    {
        // A master holding data low would mask the chip's bits.
        Data(true);
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
            Clock(true);
            byte = static_cast<uint8_t>((byte << 1) | (EepromDataLine(e_) ? 1 : 0));
            Clock(false);
        }
        // The roles swap on the ninth clock: low asks for another byte, high ends the read.
        Data(!ack);
        Clock(true);
        Clock(false);
        Data(true);
        return byte;
    }
    bool SendAddress(uint16_t address)
    {
        // The high byte goes first, so 0x7FC0 is sent as 0x7F, 0xC0. The smaller part gets the low
        // byte alone.
        if (chip_ == EepromChip::C24C256 && !Send(static_cast<uint8_t>(address >> 8))) {
            return false;
        }
        return Send(static_cast<uint8_t>(address));
    }
    // A failed ASSERT returns from this function only, before the stop, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to end the test too.
    void Write(uint16_t address, const std::vector<uint8_t>& bytes)
    {
        Start();
        ASSERT_TRUE(Send(0xA0));
        ASSERT_TRUE(SendAddress(address));
        for (uint8_t byte : bytes) {
            ASSERT_TRUE(Send(byte));
        }
        Stop();
    }
    // Sets the address with a write that carries no data, then turns to reading with a repeated
    // start. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::vector<uint8_t> Read(uint16_t address, int count)
    {
        std::vector<uint8_t> bytes;
        Start();
        EXPECT_TRUE(Send(0xA0));
        EXPECT_TRUE(SendAddress(address));
        Start();
        EXPECT_TRUE(Send(0xA1));
        for (int i = 0; i < count; ++i) {
            // For a count of 3 the acknowledges are true, true, false: the last byte is refused so
            // that the chip frees the line for the stop.
            bytes.push_back(Receive(i + 1 < count));
        }
        Stop();
        return bytes;
    }

private:
    void Clock(bool high) { EepromSetClock(e_, chip_, high); }
    void Data(bool high) { EepromSetData(e_, chip_, high); }

    EepromChip chip_;
    EepromState e_;
};

TEST(Eeprom, SizesAreTheParts)
{
    EXPECT_EQ(EepromSize(EepromChip::C24C02), 256u);
    EXPECT_EQ(EepromSize(EepromChip::C24C256), 32768u);
    EXPECT_EQ(EepromSize(EepromChip::None), 0u);
}

TEST(Eeprom, WrittenBytesReadBackFromARandomAddress)
{
    Master m(EepromChip::C24C02);
    ASSERT_NO_FATAL_FAILURE(m.Write(0x40, {0x12, 0x34, 0x56}));
    // Three bytes under one stop count as one cycle.
    EXPECT_EQ(m.Chip().WriteCycles, 1u);
    EXPECT_EQ(m.Chip().Bytes[0x40], 0x12);
    EXPECT_EQ(m.Chip().Bytes[0x42], 0x56);
    EXPECT_EQ(m.Read(0x41, 2), (std::vector<uint8_t>{0x34, 0x56}));
    EXPECT_EQ(m.Read(0x3F, 1), (std::vector<uint8_t>{0xFF})) << "a byte never written stays blank";
}

TEST(Eeprom, SequentialReadRunsOnAndWrapsAtTheEnd)
{
    Master m(EepromChip::C24C02);
    // 0xF8 opens the last 8-byte page, so the eight bytes end exactly at 0xFF without wrapping.
    ASSERT_NO_FATAL_FAILURE(m.Write(0xF8, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_NO_FATAL_FAILURE(m.Write(0x00, {9}));
    EXPECT_EQ(m.Read(0xFE, 3), (std::vector<uint8_t>{7, 8, 9}));
}

TEST(Eeprom, PageWriteWrapsWithinItsPage)
{
    Master m(EepromChip::C24C02);
    // 8-byte pages: the third byte from 0x0E goes to 0x08, not 0x10.
    ASSERT_NO_FATAL_FAILURE(m.Write(0x0E, {0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(m.Chip().Bytes[0x0E], 0xA1);
    EXPECT_EQ(m.Chip().Bytes[0x0F], 0xA2);
    EXPECT_EQ(m.Chip().Bytes[0x08], 0xA3);
    EXPECT_EQ(m.Chip().Bytes[0x10], 0xFF);
}

TEST(Eeprom, TheLargerPartTakesTwoAddressBytesAndLongerPages)
{
    Master m(EepromChip::C24C256);
    std::vector<uint8_t> page(64);
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 3);
    // 0x7FC0 is the start of the last 64-byte page, which this write fills up to 0x7FFF.
    ASSERT_NO_FATAL_FAILURE(m.Write(0x7FC0, page));
    EXPECT_EQ(m.Chip().Bytes[0x7FC0], 0);
    EXPECT_EQ(m.Chip().Bytes[0x7FFF], static_cast<uint8_t>(63 * 3));
    EXPECT_EQ(m.Read(0x7FFE, 3), (std::vector<uint8_t>{static_cast<uint8_t>(62 * 3), static_cast<uint8_t>(63 * 3), 0xFF}))
        << "the address wraps from the top to 0";
    EXPECT_EQ(m.Chip().Bytes[0x00C0], 0xFF) << "the high address byte was ignored";
}

TEST(Eeprom, AnotherDeviceByteIsNotAcknowledgedAndLeavesTheBusAlone)
{
    Master m(EepromChip::C24C02);
    m.Start();
    EXPECT_FALSE(m.Send(0xA2));
    EXPECT_FALSE(m.Send(0x10)) << "the chip waits for the next start";
    m.Stop();
    EXPECT_EQ(m.Chip().Phase, EepromPhase::Idle);
    EXPECT_TRUE(EepromDataLine(m.Chip()));
}

TEST(Eeprom, AWriteCutByAStartInsteadOfAStopIsDropped)
{
    Master m(EepromChip::C24C02);
    m.Start();
    ASSERT_TRUE(m.Send(0xA0));
    ASSERT_TRUE(m.Send(0x20));
    ASSERT_TRUE(m.Send(0x77));
    // The start arrives while 0x77 is still waiting, so the stop after it has nothing to commit.
    m.Start();
    m.Stop();
    EXPECT_EQ(m.Chip().Bytes[0x20], 0xFF);
    EXPECT_EQ(m.Chip().WriteCycles, 0u);
}

TEST(Eeprom, ReadWithoutTheMastersAcknowledgeReleasesTheLine)
{
    Master m(EepromChip::C24C02);
    ASSERT_NO_FATAL_FAILURE(m.Write(0x00, {0x00, 0x00}));
    m.Start();
    ASSERT_TRUE(m.Send(0xA0));
    ASSERT_TRUE(m.Send(0x00));
    m.Start();
    ASSERT_TRUE(m.Send(0xA1));
    EXPECT_EQ(m.Receive(false), 0x00);
    // A zero byte would pull the line low if the chip were still sending.
    EXPECT_TRUE(EepromDataLine(m.Chip()));
    EXPECT_EQ(m.Chip().Phase, EepromPhase::Idle);
    m.Stop();
}

TEST(Eeprom, ARecordWithAPhaseOrBytesTheChipCannotHaveIsRefused)
{
    Master m(EepromChip::C24C02);
    EXPECT_EQ(EepromStateProblem(m.Chip(), EepromChip::C24C02), nullptr);
    EepromState bad = m.Chip();
    bad.Phase = EepromPhase::Count;
    EXPECT_NE(EepromStateProblem(bad, EepromChip::C24C02), nullptr);
    bad = m.Chip();
    // The first byte past the 256-byte part no longer holds the blank value; the larger part has a
    // real cell there, so the same record passes for it.
    bad.Bytes[0x100] = 0;
    EXPECT_NE(EepromStateProblem(bad, EepromChip::C24C02), nullptr);
    EXPECT_EQ(EepromStateProblem(bad, EepromChip::C24C256), nullptr);
    bad = m.Chip();
    bad.Address = 0x100;
    EXPECT_NE(EepromStateProblem(bad, EepromChip::C24C02), nullptr);
}

}  // namespace

// Checks each assembled cartridge image: its size, the header mark, the start address and the
// jump table the BIOS's restart and interrupt vectors lead into.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs the same four checks on each cartridge listed in kCarts, loading its .rom file afresh for
// each test. Offsets count from the start of the image, while the words stored in it are addresses
// from 0x8000 up, so a pointer has to pass IsCodeAddress before it is turned back into an offset
// and read. The usesNmi flag of the list entry decides which form the frame interrupt entry must
// have.
constexpr std::size_t kBlockSize = 4096;
constexpr std::size_t kMaxSize = 32768;
constexpr std::uint16_t kCartBase = 0x8000;
constexpr std::uint8_t kMarkFirst = 0xAA;
constexpr std::uint8_t kMarkSecond = 0x55;
constexpr std::size_t kStartAt = 0x0A;
constexpr std::size_t kJumpTableAt = 0x0C;
constexpr std::size_t kJumpEntryBytes = 3;
constexpr int kRestartEntries = 7;  // RST 08h-30h and RST 38h / the maskable interrupt
// Seven 3-byte entries from 0x0C end exactly here, and this entry's own three bytes end at
// kHeaderEnd.
constexpr std::size_t kNmiAt = 0x21;
constexpr std::size_t kHeaderEnd = 0x24;
constexpr std::uint8_t kOpJp = 0xC3;
constexpr std::uint8_t kOpRet = 0xC9;
constexpr std::uint8_t kOpPrefixEd = 0xED;
constexpr std::uint8_t kOpRetn = 0x45;  // after ED
constexpr std::uint8_t kErased = 0xFF;

struct Cart {
    const char* name;
    bool usesNmi;  // its frame interrupt entry jumps to a handler; otherwise it is RETN
};

// Each name serves as the file name without .rom and as the test name suffix, so it must be unique
// and hold only letters, digits and underscores.
const Cart kCarts[] = {
    {"modes_text", false}, {"modes_graphics1", true}, {"modes_graphics2", false}, {"modes_multicolour", false},
    {"sprites", true},     {"collision", true},       {"controllers", true},      {"sound", false},
    {"demo", true},        {"game_module", true},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Cart.
// Without it, failures would show the parameter as raw bytes.
void PrintTo(const Cart& cart, std::ostream* out)
{
    *out << cart.name;
}

std::vector<std::uint8_t> LoadImage(const std::string& name)
{
    std::ifstream in(std::string(PELKOR_CARTS_DIR) + "/" + name + ".rom", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CartImage : public ::testing::TestWithParam<Cart> {
protected:
    void SetUp() override
    {
        image_ = LoadImage(GetParam().name);
        ASSERT_FALSE(image_.empty()) << GetParam().name << ".rom is missing or empty";
    }

    std::uint8_t Byte(std::size_t offset) const { return image_.at(offset); }
    std::uint16_t Word(std::size_t offset) const
    {
        return static_cast<std::uint16_t>(Byte(offset) | Byte(offset + 1) << 8);
    }
    // Offset in the image of a cartridge address, checked to lie past the header.
    ::testing::AssertionResult IsCodeAddress(std::uint16_t address) const
    {
        // A 4096-byte image accepts 0x8024 to 0x8FFF. This test has to come first, because it
        // keeps the subtraction and the read below within the image.
        if (address < kCartBase + kHeaderEnd || address >= kCartBase + image_.size()) {
            return ::testing::AssertionFailure() << "0x" << std::hex << address << " is outside the cartridge's code";
        }
        if (Byte(address - kCartBase) == kErased) {
            return ::testing::AssertionFailure() << "0x" << std::hex << address << " holds erased ROM, not code";
        }
        return ::testing::AssertionSuccess();
    }

    std::vector<std::uint8_t> image_;
};

TEST_P(CartImage, SizeIsWholeBlocksWithinTheCartridgeSpace)
{
    EXPECT_GE(image_.size(), kBlockSize);
    EXPECT_LE(image_.size(), kMaxSize);
    EXPECT_EQ(image_.size() % kBlockSize, 0u);
}

TEST_P(CartImage, HeaderMarkAndStartAddress)
{
    EXPECT_EQ(Byte(0), kMarkFirst);
    EXPECT_EQ(Byte(1), kMarkSecond);
    EXPECT_TRUE(IsCodeAddress(Word(kStartAt)));
}

TEST_P(CartImage, RestartEntriesJumpToAReturn)
{
    for (int entry = 0; entry < kRestartEntries; ++entry) {
        // Entry 2 is at 0x0C + 2 * 3 = 0x12, address 0x8012, which is where the BIOS sends vector
        // 0x0018.
        const std::size_t at = kJumpTableAt + entry * kJumpEntryBytes;
        SCOPED_TRACE(testing::Message() << "entry at 0x80" << std::hex << at);
        ASSERT_EQ(Byte(at), kOpJp);
        const std::uint16_t target = Word(at + 1);
        ASSERT_TRUE(IsCodeAddress(target));
        // A restart the cartridge doesn't use must still return to its caller, so the target has
        // to be a bare RET.
        EXPECT_EQ(Byte(target - kCartBase), kOpRet);
    }
}

TEST_P(CartImage, FrameInterruptEntry)
{
    if (GetParam().usesNmi) {
        ASSERT_EQ(Byte(kNmiAt), kOpJp);
        EXPECT_TRUE(IsCodeAddress(Word(kNmiAt + 1)));
    } else {
        // RETN is the two bytes ED 45, so it fits in the 3-byte slot without a jump.
        EXPECT_EQ(Byte(kNmiAt), kOpPrefixEd);
        EXPECT_EQ(Byte(kNmiAt + 1), kOpRetn);
    }
}

INSTANTIATE_TEST_SUITE_P(AllCarts, CartImage, ::testing::ValuesIn(kCarts),
                         [](const ::testing::TestParamInfo<Cart>& param) { return std::string(param.param.name); });

}  // namespace

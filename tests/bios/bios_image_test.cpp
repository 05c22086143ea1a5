// Checks the assembled free BIOS image: its size, the restart and interrupt
// vectors, the data cartridges read at 0x0069-0x006D, the glyph table and the
// jump table of system routines at 0x1F61-0x1FFF.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Loads the assembled image once for the whole suite and compares its bytes with a fixed memory
// map. The tests follow little-endian words and JP instructions from fixed addresses to the code
// or glyphs they lead to, so routines and glyphs may move as long as the pointers to them are
// updated. SetUp checks the size before each test body runs, which keeps the constant addresses
// below within the image. The image is shared between the tests, so they must only read it.
constexpr std::size_t kBiosSize = 8192;
constexpr std::uint8_t kOpJp = 0xC3;
constexpr std::size_t kFrameRateAt = 0x0069;
constexpr std::size_t kGlyphAAt = 0x006A;
constexpr std::size_t kGlyph0At = 0x006C;
constexpr std::size_t kDataEnd = 0x006E;
constexpr int kGlyphBytes = 8;
constexpr int kFirstChar = 0x20;
constexpr int kGlyphCount = 96;
constexpr std::size_t kJumpTableAt = 0x1F61;
constexpr std::size_t kJumpEntryBytes = 3;
constexpr std::uint8_t kOpRet = 0xC9;

std::vector<std::uint8_t> LoadImage()
{
    std::ifstream in(PELKOR_BIOS_IMAGE, std::ios::binary);
    // Stream buffer iterators keep the bytes that formatted input would skip as whitespace. A file
    // that can't be opened gives an empty vector, which the size check in SetUp turns into a
    // failure.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BiosImage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { image_ = new std::vector<std::uint8_t>(LoadImage()); }
    static void TearDownTestSuite()
    {
        delete image_;
        image_ = nullptr;
    }

    // A fatal failure here makes GoogleTest skip the test body, so the tests can read fixed
    // addresses without checking the size again.
    void SetUp() override { ASSERT_EQ(image_->size(), kBiosSize) << PELKOR_BIOS_IMAGE; }

    static std::uint8_t Byte(std::size_t address) { return image_->at(address); }
    static std::uint16_t Word(std::size_t address)
    {
        // Low byte first: bytes 0x0C 0x80 give 0x800C. The shift binds tighter than the OR, and
        // both work in int before the cast.
        return static_cast<std::uint16_t>(Byte(address) | Byte(address + 1) << 8);
    }
    // Target of the JP nn at address, if that is what the bytes there are.
    static std::optional<std::uint16_t> JumpTarget(std::size_t address)
    {
        if (Byte(address) != kOpJp) return std::nullopt;
        return Word(address + 1);
    }
    // Start of the glyph of character 0x20, found the way cartridges find it.
    static std::size_t GlyphBase() { return Word(kGlyph0At) - ('0' - kFirstChar) * kGlyphBytes; }
    static std::vector<std::uint8_t> Glyph(int ch)
    {
        // The iterators below aren't range checked, so the callers first assert that the glyphs
        // end inside the image. 'A' is 33 characters past the space, so its glyph starts 264 bytes
        // after the base.
        const std::size_t at = GlyphBase() + static_cast<std::size_t>(ch - kFirstChar) * kGlyphBytes;
        return {image_->begin() + static_cast<std::ptrdiff_t>(at),
                image_->begin() + static_cast<std::ptrdiff_t>(at + kGlyphBytes)};
    }

    static std::vector<std::uint8_t>* image_;
};

std::vector<std::uint8_t>* BiosImage::image_ = nullptr;

TEST_F(BiosImage, VectorsJumpIntoTheCartridgeJumpTable)
{
    struct Case {
        std::size_t vector;
        std::uint16_t target;
    };
    // The targets lie three bytes apart, the size of one JP, from 0x800C to 0x8021.
    const Case cases[] = {
        {0x0008, 0x800C}, {0x0010, 0x800F}, {0x0018, 0x8012}, {0x0020, 0x8015},
        {0x0028, 0x8018}, {0x0030, 0x801B}, {0x0038, 0x801E}, {0x0066, 0x8021},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vector 0x" << std::hex << c.vector);
        const auto target = JumpTarget(c.vector);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(*target, c.target);
    }
}

TEST_F(BiosImage, ResetJumpsToCodePastTheFixedData)
{
    const auto target = JumpTarget(0x0000);
    ASSERT_TRUE(target.has_value());
    EXPECT_GE(*target, kDataEnd);
    EXPECT_LT(*target, kBiosSize);
    EXPECT_NE(Byte(*target), 0xFF) << "reset lands in unused space";
}

TEST_F(BiosImage, GapsBetweenVectorsAreUnusedSpace)
{
    // The bytes after each 3-byte jump up to the next vector.
    struct Gap {
        std::size_t from, to;
    };
    // Each range is half open. The last one stops at 0x0066, whose jump is followed directly by
    // the data at 0x0069.
    const Gap gaps[] = {{0x0003, 0x0008}, {0x000B, 0x0010}, {0x0013, 0x0018}, {0x001B, 0x0020},
                        {0x0023, 0x0028}, {0x002B, 0x0030}, {0x0033, 0x0038}, {0x003B, 0x0066}};
    for (const Gap& g : gaps) {
        for (std::size_t a = g.from; a < g.to; ++a) {
            EXPECT_EQ(Byte(a), 0xFF) << "address 0x" << std::hex << a;
        }
    }
    EXPECT_EQ(Byte(kJumpTableAt - 1), 0xFF) << "the code stops short of the jump table";
}

// Every slot of the table jumps into code; the routines the BIOS provides
// each have their own, and the rest share one that returns at once.
TEST_F(BiosImage, JumpTableLeadsEveryEntryIntoCode)
{
    // These are addresses of table slots, so each is 0x1F61 plus a multiple of three: 0x1F76 is
    // slot 7 and 0x1FFD is slot 52, the last.
    const std::size_t provided[] = {0x1F76, 0x1F79, 0x1F7F, 0x1F82, 0x1F85, 0x1F88, 0x1FB8, 0x1FBB,
                                    0x1FBE, 0x1FD6, 0x1FD9, 0x1FDC, 0x1FDF, 0x1FE2, 0x1FEB, 0x1FFD};
    std::map<std::uint16_t, int> uses;
    for (std::size_t entry = kJumpTableAt; entry < kBiosSize; entry += kJumpEntryBytes) {
        SCOPED_TRACE(testing::Message() << "entry 0x" << std::hex << entry);
        const auto target = JumpTarget(entry);
        ASSERT_TRUE(target.has_value());
        // The bounds must hold before the byte at the target is read below. They also keep targets
        // out of the fixed data and out of the table itself.
        ASSERT_GE(*target, kDataEnd);
        ASSERT_LT(*target, kJumpTableAt);
        EXPECT_NE(Byte(*target), 0xFF) << "jumps into unused space";
        ++uses[*target];
    }
    const int entries = static_cast<int>((kBiosSize - kJumpTableAt) / kJumpEntryBytes);
    EXPECT_EQ(entries, 53);
    const std::uint16_t notProvided = *JumpTarget(kJumpTableAt);  // PLAY_SONGS: not provided
    EXPECT_EQ(Byte(notProvided), kOpRet);
    // 53 slots less the 16 provided leave 37 that must share this one target.
    EXPECT_EQ(uses[notProvided], entries - static_cast<int>(std::size(provided)));
    for (const std::size_t entry : provided) {
        const std::uint16_t target = *JumpTarget(entry);
        EXPECT_NE(target, notProvided) << "entry 0x" << std::hex << entry;
        EXPECT_EQ(uses[target], 1) << "entry 0x" << std::hex << entry;
    }
}

TEST_F(BiosImage, DataForCartridgeStartUp)
{
    EXPECT_EQ(Byte(kFrameRateAt), 60);
    const std::size_t glyphA = Word(kGlyphAAt);
    const std::size_t glyph0 = Word(kGlyph0At);
    EXPECT_EQ(glyphA - glyph0, static_cast<std::size_t>('A' - '0') * kGlyphBytes);
    // The whole table, copied from '0' - 128 on, lies inside the image and
    // clear of the vectors and data.
    ASSERT_GE(glyph0, kDataEnd + ('0' - kFirstChar) * kGlyphBytes);
    // 96 glyphs of 8 bytes take 768 bytes, so the base can be at most 0x1D00.
    EXPECT_LE(GlyphBase() + kGlyphCount * kGlyphBytes, kBiosSize);
}

TEST_F(BiosImage, SpaceGlyphIsBlank)
{
    ASSERT_LE(GlyphBase() + kGlyphBytes, kBiosSize);
    // The parentheses matter: they give eight zero bytes, where braces would give the two elements
    // 8 and 0.
    EXPECT_EQ(Glyph(' '), std::vector<std::uint8_t>(kGlyphBytes, 0));
}

TEST_F(BiosImage, PrintableGlyphsAreDrawnAndDistinct)
{
    ASSERT_LE(GlyphBase() + kGlyphCount * kGlyphBytes, kBiosSize);
    std::set<std::vector<std::uint8_t>> seen;
    // Leaves out the space, which has to be blank, and 0x7F, the last of the 96 glyphs.
    for (int ch = 0x21; ch <= 0x7E; ++ch) {
        const auto glyph = Glyph(ch);
        EXPECT_NE(glyph, std::vector<std::uint8_t>(kGlyphBytes, 0))
            << "character '" << static_cast<char>(ch) << "' is blank";
        EXPECT_TRUE(seen.insert(glyph).second)
            << "character '" << static_cast<char>(ch) << "' repeats an earlier glyph";
    }
}

TEST_F(BiosImage, CarriesItsLicenceLine)
{
    const std::string text(image_->begin(), image_->end());
    EXPECT_NE(text.find("Pelkor free BIOS"), std::string::npos);
}

}  // namespace

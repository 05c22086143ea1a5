// The zip reader of cartridge images, on zips built here byte by byte: what it takes, and each
// way an untrusted zip is refused before it can take more memory than a cartridge.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "cartridge_zip.h"

namespace {

constexpr size_t Largest = 0x100000;

struct ZipFile {
    std::string Name;
    std::vector<uint8_t> Data;
    bool Deflate = true;
    // Changes made to what the directory says, to build damaged and hostile zips.
    int64_t SizeChange = 0;  // added to the declared size
    uint32_t CrcChange = 0;  // xor-ed into the CRC
    uint16_t Flags = 0;
    uint16_t Method = 0xFFFF;  // 0xFFFF: the one the data was packed with
};

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& data)
{
    z_stream stream = {};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A zip of the files: local headers and data, the central directory, the end record.
std::vector<uint8_t> BuildZip(const std::vector<ZipFile>& files)
{
    std::vector<uint8_t> zip;
    std::vector<uint8_t> directory;
    for (const ZipFile& file : files) {
        const std::vector<uint8_t> packed = file.Deflate ? RawDeflate(file.Data) : file.Data;
        const uint16_t method = file.Method != 0xFFFF ? file.Method : (file.Deflate ? 8 : 0);
        const uint32_t crc = static_cast<uint32_t>(crc32(0, file.Data.data(), static_cast<uInt>(file.Data.size()))) ^
                             file.CrcChange;
        const auto size = static_cast<uint32_t>(static_cast<int64_t>(file.Data.size()) + file.SizeChange);
        const auto offset = static_cast<uint32_t>(zip.size());
        for (std::vector<uint8_t>* out : {&zip, &directory}) {
            const bool central = out == &directory;
            Put32(*out, central ? 0x02014B50 : 0x04034B50);
            if (central) Put16(*out, 20);  // made by
            Put16(*out, 20);               // needed
            Put16(*out, file.Flags);
            Put16(*out, method);
            Put32(*out, 0);  // time and date
            Put32(*out, crc);
            Put32(*out, static_cast<uint32_t>(packed.size()));
            Put32(*out, size);
            Put16(*out, static_cast<uint32_t>(file.Name.size()));
            Put16(*out, 0);  // extra
            if (central) {
                Put16(*out, 0);  // comment
                Put16(*out, 0);  // disk
                Put16(*out, 0);  // internal attributes
                Put32(*out, 0);  // external attributes
                Put32(*out, offset);
            }
            out->insert(out->end(), file.Name.begin(), file.Name.end());
            if (!central) out->insert(out->end(), packed.begin(), packed.end());
        }
    }
    const auto directoryOffset = static_cast<uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());
    Put32(zip, 0x06054B50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, static_cast<uint32_t>(files.size()));
    Put16(zip, static_cast<uint32_t>(files.size()));
    Put32(zip, static_cast<uint32_t>(directory.size()));
    Put32(zip, directoryOffset);
    Put16(zip, 0);
    return zip;
}

std::vector<uint8_t> Image(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    bytes[0] = 0xAA;
    bytes[1] = 0x55;
    return bytes;
}

struct ZipCase {
    const char* What;
    std::vector<ZipFile> Files;
    const char* Taken;    // the entry taken, or null when refused
    const char* Refusal;  // a word of the reason when refused
};

class CartridgeZipTest : public ::testing::TestWithParam<ZipCase> {};

TEST_P(CartridgeZipTest, TakesOneImageOrSaysWhyNot)
{
    const ZipCase& c = GetParam();
    const std::vector<uint8_t> zip = BuildZip(c.Files);
    std::vector<uint8_t> image = {1, 2, 3};
    std::string name;
    const char* problem = ExtractCartridgeImage(zip, Largest, image, name);
    if (c.Taken != nullptr) {
        ASSERT_EQ(problem, nullptr) << problem;
        EXPECT_EQ(name, c.Taken);
        const ZipFile* file = nullptr;
        for (const ZipFile& f : c.Files) {
            if (f.Name == c.Taken) file = &f;
        }
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(image, file->Data);
    } else {
        ASSERT_NE(problem, nullptr);
        EXPECT_NE(std::strstr(problem, c.Refusal), nullptr) << problem;
        EXPECT_TRUE(image.empty());
        EXPECT_TRUE(name.empty());
    }
}

std::vector<uint8_t> Zeros(size_t size)
{
    return std::vector<uint8_t>(size, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Zips, CartridgeZipTest,
    ::testing::Values(
        ZipCase{"Deflated", {{"game.col", Image(0x8000)}}, "game.col", nullptr},
        ZipCase{"Stored", {{"GAME.ROM", Image(0x4000), false}}, "GAME.ROM", nullptr},
        ZipCase{"MegaCartSize", {{"big.bin", Image(Largest)}}, "big.bin", nullptr},
        ZipCase{"ImageBesideAText", {{"readme.txt", Image(100)}, {"dir/game.rom", Image(0x2000)}}, "dir/game.rom",
                nullptr},
        ZipCase{"LoneFileOfAnotherName", {{"game", Image(0x2000)}}, "game", nullptr},
        ZipCase{"TwoImages", {{"a.rom", Image(0x2000)}, {"b.col", Image(0x2000)}}, nullptr, "more than one"},
        ZipCase{"TwoFilesNeitherAnImage", {{"a.txt", Image(10)}, {"b.txt", Image(10)}}, nullptr, "no cartridge"},
        ZipCase{"TooLarge", {{"big.rom", Image(Largest + 1)}}, nullptr, "larger"},
        // A bomb: a megabyte of zeros packs into about a kilobyte and declares a small size.
        ZipCase{"InflatesPastItsDeclaredSize", {{"bomb.rom", Zeros(Largest), true, -(int64_t(Largest) - 0x100)}},
                nullptr, "more than it declares"},
        ZipCase{"DeclaresMoreThanItHolds", {{"short.rom", Image(0x2000), true, 0x100}}, nullptr, "less than"},
        ZipCase{"BadCrc", {{"game.rom", Image(0x2000), true, 0, 0x1}}, nullptr, "CRC"},
        ZipCase{"Encrypted", {{"game.rom", Image(0x2000), false, 0, 0, 0x1}}, nullptr, "encrypted"},
        ZipCase{"UnknownMethod", {{"game.rom", Image(0x2000), false, 0, 0, 0, 14}}, nullptr, "method"},
        ZipCase{"NoFile", {}, nullptr, "no file"}),
    [](const ::testing::TestParamInfo<ZipCase>& param) { return std::string(param.param.What); });

TEST(CartridgeZip, BytesThatAreNoZipAreRefused)
{
    std::vector<uint8_t> image;
    std::string name;
    const std::vector<uint8_t> rom = Image(0x8000);
    EXPECT_STREQ(ExtractCartridgeImage(rom, Largest, image, name), "not a zip file");
    EXPECT_STREQ(ExtractCartridgeImage({}, Largest, image, name), "not a zip file");
}

// Every cut of a good zip is refused, never read past its end (the sanitizer build watches).
TEST(CartridgeZip, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> zip = BuildZip({{"game.rom", Image(0x1000)}});
    for (size_t length = 0; length < zip.size(); ++length) {
        const std::vector<uint8_t> cut(zip.begin(), zip.begin() + static_cast<std::ptrdiff_t>(length));
        std::vector<uint8_t> image;
        std::string name;
        EXPECT_NE(ExtractCartridgeImage(cut, Largest, image, name), nullptr) << length;
    }
}

// A damaged byte anywhere in the packed data or the headers never yields an image unnoticed.
TEST(CartridgeZip, ADamagedByteIsNeverTakenSilently)
{
    const std::vector<uint8_t> good = Image(0x1000);
    const std::vector<uint8_t> zip = BuildZip({{"game.rom", good}});
    int refused = 0;
    for (size_t at = 0; at < zip.size(); ++at) {
        std::vector<uint8_t> damaged = zip;
        damaged[at] ^= 0x5A;
        std::vector<uint8_t> image;
        std::string name;
        const char* problem = ExtractCartridgeImage(damaged, Largest, image, name);
        if (problem == nullptr) {
            // Only bytes the reader does not depend on (times, versions, attributes, the name) may change.
            EXPECT_EQ(image, good) << at;
        } else {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(CartridgeZip, ZipNamesInAnyCase)
{
    EXPECT_TRUE(IsZipName("a.zip"));
    EXPECT_TRUE(IsZipName("/x/A.ZIP"));
    EXPECT_TRUE(IsZipName("a.Zip"));
    EXPECT_FALSE(IsZipName("a.zip.rom"));
    EXPECT_FALSE(IsZipName("zip"));
    EXPECT_FALSE(IsZipName(nullptr));
}

}  // namespace

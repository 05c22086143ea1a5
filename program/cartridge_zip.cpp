// The zip reader of cartridge images: the end record, the central directory, one local header,
// and the entry's data stored or inflated through zlib.
#include "cartridge_zip.h"

#include <zlib.h>

#include <cctype>
#include <cstring>

namespace {

// Works from the end of the bytes towards the image: the end record leads to the central
// directory, the directory to the entries, and the chosen entry's local header to its packed data.
// ExtractCartridgeImage runs these steps in that order and alone decides which entry is taken and
// whether its flags, method and size are accepted. Each step answers null or a text for the user,
// and the first text ends the work. Sizes and the CRC are taken from the directory; the local
// header supplies its signature and two lengths. Nothing is kept between calls.
constexpr uint32_t EndSignature = 0x06054B50;
constexpr uint32_t DirectorySignature = 0x02014B50;
constexpr uint32_t LocalSignature = 0x04034B50;
// The record sizes count the fixed fields alone; names, extra fields and comments follow them and
// are added where they are read.
constexpr size_t EndRecordSize = 22;
// The comment's length is a 16-bit field, so the end record starts at most 22 + 65535 = 65557
// bytes before the end of the file.
constexpr size_t LongestComment = 0xFFFF;
constexpr size_t DirectoryRecordSize = 46;
constexpr size_t LocalRecordSize = 30;
// The 64-bit format marks its fields with all ones in the classic record.
constexpr uint32_t Zip64Mark32 = 0xFFFFFFFF;
constexpr uint16_t Zip64Mark16 = 0xFFFF;
constexpr uint16_t EncryptedFlag = 0x0001;
constexpr uint16_t MethodStored = 0;
constexpr uint16_t MethodDeflated = 8;
// inflate's window bits for raw deflate data, as zip holds it (no zlib header).
constexpr int RawDeflateWindow = -15;

// The extensions that mark an entry as a cartridge image.
constexpr const char* ImageExtensions[] = {".rom", ".col", ".bin"};

// Zip fields are little-endian and may lie at odd addresses, so they are put together byte by
// byte. The caller must have checked that the bytes are there.
uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift, because p[3] << 24 in a plain int could reach the sign
// bit. The bytes 50 4B 05 06 give 0x06054B50, the end record's signature.
uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Just the name is lowered, so the suffix must be passed in lower case.
bool EndsWithIgnoringCase(const std::string& name, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    if (name.size() < length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        // tolower takes the values of an unsigned char; without the cast a name byte of 0x80 or
        // more could arrive as a negative number.
        const auto a = static_cast<unsigned char>(name[name.size() - length + i]);
        if (std::tolower(a) != static_cast<unsigned char>(suffix[i])) {
            return false;
        }
    }
    return true;
}

bool IsImageName(const std::string& name)
{
    for (const char* extension : ImageExtensions) {
        if (EndsWithIgnoringCase(name, extension)) {
            return true;
        }
    }
    return false;
}

// PackedSize counts the bytes held in the zip, Size what they give once unpacked.
struct Entry {
    std::string Name;
    uint16_t Flags = 0;
    uint16_t Method = 0;
    uint32_t Crc = 0;
    uint32_t PackedSize = 0;
    uint32_t Size = 0;
    uint32_t LocalOffset = 0;
};

// The end record, searched from the back over the longest comment it may carry.
bool FindEndRecord(std::span<const uint8_t> zip, size_t& at)
{
    if (zip.size() < EndRecordSize) {
        return false;
    }
    const size_t last = zip.size() - EndRecordSize;
    const size_t first = last > LongestComment ? last - LongestComment : 0;
    // The test comes before the decrement, so the body sees last down to first and the loop still
    // ends when first is 0, which an unsigned i >= 0 would not.
    for (size_t i = last + 1; i-- > first;) {
        if (Get32(zip.data() + i) == EndSignature) {
            at = i;
            return true;
        }
    }
    return false;
}

// The directory's file entries (folders left out); null, or why the directory cannot be read.
const char* ReadDirectory(std::span<const uint8_t> zip, std::vector<Entry>& entries)
{
    size_t end = 0;
    if (!FindEndRecord(zip, end)) {
        return "not a zip file";
    }
    const uint8_t* record = zip.data() + end;
    const uint16_t count = Get16(record + 10);
    const uint32_t directorySize = Get32(record + 12);
    const uint32_t directoryOffset = Get32(record + 16);
    // Tested before the part numbers, since a 64-bit archive may fill those with ones too and
    // would then get the wrong reason.
    if (count == Zip64Mark16 || directorySize == Zip64Mark32 || directoryOffset == Zip64Mark32) {
        return "the zip is in the 64-bit format, which Pelkor does not read";
    }
    if (Get16(record + 4) != 0 || Get16(record + 6) != 0) {
        return "the zip is one part of a spanned archive";
    }
    // Added in 64 bits, so that two large 32-bit values cannot wrap where size_t has 32 bits.
    if (static_cast<uint64_t>(directoryOffset) + directorySize > end) {
        return "the zip is damaged (its directory lies outside the file)";
    }
    size_t at = directoryOffset;
    const size_t directoryEnd = static_cast<size_t>(directoryOffset) + directorySize;
    for (uint16_t i = 0; i < count; ++i) {
        // The subtraction cannot wrap: at starts no later than directoryEnd, and each round adds
        // no more than was found to be left.
        if (directoryEnd - at < DirectoryRecordSize || Get32(zip.data() + at) != DirectorySignature) {
            return "the zip is damaged (its directory is cut short)";
        }
        const uint8_t* p = zip.data() + at;
        const size_t nameLength = Get16(p + 28);
        // Name, extra field and comment together: a name of 8 bytes with an extra field of 36
        // makes a record of 46 + 44 = 90 bytes.
        const size_t variable = nameLength + Get16(p + 30) + Get16(p + 32);
        if (directoryEnd - at - DirectoryRecordSize < variable) {
            return "the zip is damaged (its directory is cut short)";
        }
        Entry entry;
        entry.Flags = Get16(p + 8);
        entry.Method = Get16(p + 10);
        entry.Crc = Get32(p + 16);
        entry.PackedSize = Get32(p + 20);
        entry.Size = Get32(p + 24);
        entry.LocalOffset = Get32(p + 42);
        entry.Name.assign(reinterpret_cast<const char*>(p + DirectoryRecordSize), nameLength);
        at += DirectoryRecordSize + variable;
        if (entry.PackedSize == Zip64Mark32 || entry.Size == Zip64Mark32 || entry.LocalOffset == Zip64Mark32) {
            return "the zip is in the 64-bit format, which Pelkor does not read";
        }
        // A folder's name ends in a slash. The empty test must come first, because back() needs a
        // character.
        if (!entry.Name.empty() && entry.Name.back() != '/') {
            entries.push_back(std::move(entry));
        }
    }
    return nullptr;
}

// The entry's packed bytes, found through its local header.
const char* EntryData(std::span<const uint8_t> zip, const Entry& entry, std::span<const uint8_t>& data)
{
    const size_t at = entry.LocalOffset;
    if (at > zip.size() || zip.size() - at < LocalRecordSize || Get32(zip.data() + at) != LocalSignature) {
        return "the zip is damaged (the image's header is missing)";
    }
    // The local header's extra field may differ in length from the directory's, so both lengths
    // are read again here. With offset 0, a name of 8 and no extra field the data starts at 38.
    const size_t start = at + LocalRecordSize + Get16(zip.data() + at + 26) + Get16(zip.data() + at + 28);
    if (start > zip.size() || zip.size() - start < entry.PackedSize) {
        return "the zip is damaged (the image's data is cut short)";
    }
    data = zip.subspan(start, entry.PackedSize);
    return nullptr;
}

// Inflates into image, which already has the entry's declared size: an entry that would give
// more stops there, so what it really holds never matters to the memory taken.
const char* Inflate(std::span<const uint8_t> data, std::vector<uint8_t>& image)
{
    z_stream stream = {};
    if (inflateInit2(&stream, RawDeflateWindow) != Z_OK) {
        return "the zip's image could not be inflated (zlib did not start)";
    }
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = image.data();
    stream.avail_out = static_cast<uInt>(image.size());
    // Input and output are both complete, so one call has to finish the stream; any answer but
    // Z_STREAM_END is a failure.
    const bool ended = inflate(&stream, Z_FINISH) == Z_STREAM_END;
    const size_t produced = image.size() - stream.avail_out;
    if (!ended && stream.avail_out == 0) {
        // The output is full and the stream goes on: it holds more than it declares.
        inflateEnd(&stream);
        return "the zip is damaged (its image inflates to more than it declares)";
    }
    inflateEnd(&stream);
    if (!ended) {
        return "the zip is damaged (its image does not inflate)";
    }
    // Without this test a stream that ends early would leave zeros at the end of the image.
    if (produced != image.size()) {
        return "the zip is damaged (its image inflates to less than it declares)";
    }
    return nullptr;
}

}  // namespace

bool IsZipName(const char* name)
{
    return name != nullptr && EndsWithIgnoringCase(name, ".zip");
}

const char* ExtractCartridgeImage(std::span<const uint8_t> zip, size_t largest, std::vector<uint8_t>& image,
                                  std::string& entryName)
{
    image.clear();
    entryName.clear();
    std::vector<Entry> entries;
    if (const char* problem = ReadDirectory(zip, entries)) {
        return problem;
    }
    const Entry* chosen = nullptr;
    size_t images = 0;
    // chosen holds the last match, which counts only when there is exactly one. It points into
    // entries, so the vector must not change from here on.
    for (const Entry& entry : entries) {
        if (IsImageName(entry.Name)) {
            ++images;
            chosen = &entry;
        }
    }
    if (images > 1) {
        return "the zip holds more than one cartridge image; Pelkor takes a zip with one";
    }
    if (images == 0) {
        // A lone file of another name is taken for the image; anything else is not a cartridge.
        if (entries.size() != 1) {
            return entries.empty() ? "the zip holds no file" : "the zip holds no cartridge image (.rom, .col or .bin)";
        }
        chosen = &entries.front();
    }
    const Entry& entry = *chosen;
    if ((entry.Flags & EncryptedFlag) != 0) {
        return "the zip's image is encrypted";
    }
    if (entry.Method != MethodStored && entry.Method != MethodDeflated) {
        return "the zip's image is packed by a method Pelkor does not read (only stored and deflated)";
    }
    // Has to stay ahead of image.assign, which takes memory by this declared size.
    if (entry.Size > largest) {
        return "the zip's image is larger than a cartridge can be (1 MB)";
    }
    if (entry.Size == 0) {
        return "the zip's image is empty";
    }
    std::span<const uint8_t> data;
    if (const char* problem = EntryData(zip, entry, data)) {
        return problem;
    }
    image.assign(entry.Size, 0);
    if (entry.Method == MethodStored) {
        // Stored data is copied as it is, so unequal sizes would run past the image or leave part
        // of it zero.
        if (data.size() != entry.Size) {
            image.clear();
            return "the zip is damaged (the stored image's sizes differ)";
        }
        std::memcpy(image.data(), data.data(), data.size());
    } else if (const char* problem = Inflate(data, image)) {
        image.clear();
        return problem;
    }
    // The directory's CRC covers the unpacked bytes, so one test serves both methods.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), image.data(), static_cast<uInt>(image.size()));
    if (crc != entry.Crc) {
        image.clear();
        return "the zip is damaged (its image's CRC does not match)";
    }
    entryName = entry.Name;
    return nullptr;
}

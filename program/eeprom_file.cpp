// The EEPROM's file: its format, its place, and when it is read and written.
#include "eeprom_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "emulation_settings.h"
#include "file_io.h"

// Keeps a console's EEPROM and its file in step through one shared state, TheFile. EepromFileStart
// must come first: it resets that state, works out the path, and loads the file into the console
// or refuses it. EepromFileFrame then watches the console's write counter, and EepromFileEnd makes
// a last comparison; both write through KeepIfChanged. Problems are left in the note and status
// texts for others to show. EncodeEepromFile and EepromFileProblem are two sides of one format and
// have to change together.
char EepromNote[320] = "";
char EepromStatus[96] = "";
// Goes up with each new status and is not reset by EepromFileStart, so a reader can tell a
// repeated text from one it has already seen.
uint32_t EepromStatusCount = 0;

namespace {

constexpr char SavesFolder[] = "saves";
constexpr char EepromExtension[] = ".eeprom";
// The header's fields lie without gaps: two of 4 bytes at 8 and 12, then two of 8 bytes at 16 and
// 24.
constexpr size_t MagicAt = 0;
constexpr size_t VersionAt = 8;
constexpr size_t SizeAt = 12;
constexpr size_t CartridgeAt = 16;
constexpr size_t ChecksumAt = 24;

// What the program's loop keeps of the file for the console it runs.
struct Kept {
    bool Active = false;  // the console has an EEPROM and the file a name
    bool Barred = false;  // the file was refused: this run never writes it
    // The console's counter when it was last looked at; only a difference matters, not its size.
    uint32_t WritesSeen = 0;
    uint64_t CartridgeHash = 0;
    char Path[PathBufferSize + 64] = "";
    std::vector<uint8_t> OnDisk;  // what the file holds, or the blank part when there is none
    // Header and contents together, sized by EepromFileStart and used for both reading and
    // writing.
    std::vector<uint8_t> Encoded;
    void (*Log)(void*, const char*) = nullptr;
    void* Context = nullptr;
};
Kept TheFile;

// Each byte is mixed in before the multiplication, so the order of the bytes counts. The result is
// stored in the file: with another constant, files already written would read as damaged.
uint64_t Checksum(const uint8_t* bytes, size_t count)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    }
    return hash;
}

// Shifts fix the order as little-endian on any machine: 0x12345678 is stored as 78 56 34 12.
void PutU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
void PutU64(uint8_t* at, uint64_t value)
{
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t GetU32(const uint8_t* at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}
uint64_t GetU64(const uint8_t* at)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

// Counts the separator too: "saves/a.rom" gives 6. A path without a folder gives 0, so path plus
// this length is the file's name in both cases.
size_t FolderLength(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* last = slash > backslash ? slash : backslash;
    return last != nullptr ? static_cast<size_t>(last - path) + 1 : 0;
}

// The file's own name, without its folders.
const char* FileNameOf(const char* path)
{
    return path + FolderLength(path);
}

void Note(const char* text, const char* problem)
{
    std::snprintf(EepromNote, sizeof EepromNote, "%s", text);
    std::snprintf(EepromStatus, sizeof EepromStatus, "%.32s %s", FileNameOf(TheFile.Path), problem);
    ++EepromStatusCount;
    if (TheFile.Log != nullptr) {
        // Leaves room for the newline added to a note of full length.
        char line[sizeof EepromNote + 2];
        std::snprintf(line, sizeof line, "%s\n", text);
        TheFile.Log(TheFile.Context, line);
    }
}

void Write(std::span<const uint8_t> contents)
{
    std::error_code ignored;
    // The outcome is not looked at here; the writer's error is the one reported.
    std::filesystem::create_directories(std::filesystem::path(TheFile.Path).parent_path(), ignored);
    EncodeEepromFile(contents, TheFile.CartridgeHash, TheFile.Encoded.data());
    FileWriter writer;
    const char* error = writer.Begin(TheFile.Path);
    if (error == nullptr &&
        std::fwrite(TheFile.Encoded.data(), 1, TheFile.Encoded.size(), writer.File()) != TheFile.Encoded.size()) {
        error = "cannot write";
    }
    if (error == nullptr) {
        error = writer.Commit();
    }
    if (error != nullptr) {
        char text[sizeof EepromNote];
        std::snprintf(text, sizeof text, "EEPROM not saved to %.200s: %.80s", TheFile.Path, error);
        char problem[sizeof EepromStatus];
        std::snprintf(problem, sizeof problem, "not saved: %s", error);
        Note(text, problem);
        return;
    }
    // Reached only after a successful commit. When writing fails, OnDisk keeps the old contents,
    // so the next counted write or EepromFileEnd tries again.
    std::memcpy(TheFile.OnDisk.data(), contents.data(), contents.size());
}

// The sizes are compared before memcmp so that it cannot read past either buffer. A game that
// writes the same bytes again causes no file access.
void KeepIfChanged(const Console& console)
{
    const std::span<const uint8_t> contents = ConsoleEeprom(console);
    if (!TheFile.Active || TheFile.Barred || contents.size() != TheFile.OnDisk.size() ||
        std::memcmp(contents.data(), TheFile.OnDisk.data(), contents.size()) == 0) {
        return;
    }
    Write(contents);
}

}  // namespace

// out must have room for EepromFileHeaderSize plus the contents.
void EncodeEepromFile(std::span<const uint8_t> contents, uint64_t cartridgeHash, uint8_t* out)
{
    std::memcpy(out + MagicAt, EepromFileMagic, sizeof EepromFileMagic);
    PutU32(out + VersionAt, EepromFileVersion);
    PutU32(out + SizeAt, static_cast<uint32_t>(contents.size()));
    PutU64(out + CartridgeAt, cartridgeHash);
    PutU64(out + ChecksumAt, Checksum(contents.data(), contents.size()));
    std::memcpy(out + EepromFileHeaderSize, contents.data(), contents.size());
}

// The order of the tests matters: the first makes sure the header can be read, and the exact
// length is settled before the checksum runs over the contents. Null means that the file fits this
// cartridge and EEPROM.
const char* EepromFileProblem(const uint8_t* bytes, size_t size, size_t contentSize, uint64_t cartridgeHash)
{
    if (size < EepromFileHeaderSize || std::memcmp(bytes + MagicAt, EepromFileMagic, sizeof EepromFileMagic) != 0) {
        return "not an EEPROM file";
    }
    if (GetU32(bytes + VersionAt) != EepromFileVersion) {
        return "another version of the EEPROM file";
    }
    if (GetU32(bytes + SizeAt) != contentSize) {
        return "the contents of another size of EEPROM";
    }
    if (size != EepromFileHeaderSize + contentSize) {
        return "cut short or too long";
    }
    if (GetU64(bytes + CartridgeAt) != cartridgeHash) {
        return "another cartridge's EEPROM";
    }
    if (GetU64(bytes + ChecksumAt) != Checksum(bytes + EepromFileHeaderSize, contentSize)) {
        return "damaged (its checksum does not match)";
    }
    return nullptr;
}

// The folder comes from the profile and the name from the cartridge: "cfg/p.ini" and
// "roms/Game.rom" give "cfg/saves/Game.eeprom".
bool EepromFilePath(char* path, size_t size, const char* profilePath, const char* cartridgeName)
{
    const size_t folder = FolderLength(profilePath);
    const char* name = cartridgeName + FolderLength(cartridgeName);
    const char* dot = std::strrchr(name, '.');
    // Only the last extension goes, so "a.b.rom" leaves "a.b"; a name whose only dot comes first
    // is kept whole.
    const int nameLength = static_cast<int>(dot != nullptr && dot != name ? dot - name : std::strlen(name));
    const int written = std::snprintf(path, size, "%.*s%s/%.*s%s", static_cast<int>(folder), profilePath, SavesFolder,
                                      nameLength, name, EepromExtension);
    // snprintf answers the length it needed, so a value of size or more means that the path was
    // cut.
    return written > 0 && static_cast<size_t>(written) < size;
}

void EepromFileStart(Console& console, const char* cartridgeName, void (*log)(void*, const char*), void* context)
{
    // Cleared first, so that the early return below leaves the frame and end calls without effect.
    TheFile.Active = false;
    TheFile.Barred = false;
    TheFile.Log = log;
    TheFile.Context = context;
    EepromNote[0] = '\0';
    EepromStatus[0] = '\0';
    const std::span<const uint8_t> blank = ConsoleEeprom(console);
    if (blank.empty() || cartridgeName == nullptr ||
        !EepromFilePath(TheFile.Path, sizeof TheFile.Path, ProfilePath, cartridgeName)) {
        return;
    }
    TheFile.Active = true;
    TheFile.WritesSeen = ConsoleEepromWrites(console);
    TheFile.CartridgeHash = ConsoleCartridgeHash(console);
    // The blank part counts as what is on disk, so no file appears until the contents differ from
    // it.
    TheFile.OnDisk.assign(blank.begin(), blank.end());
    TheFile.Encoded.assign(EepromFileHeaderSize + blank.size(), 0);

    size_t size = 0;
    const char* error = ReadRegularFile(TheFile.Path, TheFile.Encoded.data(), TheFile.Encoded.size(), size);
    // Tested right after the read, because later library calls may change errno.
    if (error != nullptr && errno == ENOENT) {
        return;  // the first run: a blank part, written once the game writes it
    }
    if (error == nullptr) {
        error = EepromFileProblem(TheFile.Encoded.data(), size, blank.size(), TheFile.CartridgeHash);
    }
    if (error != nullptr) {
        // Active stays true, but KeepIfChanged stops at this mark, so the refused file is not
        // overwritten.
        TheFile.Barred = true;
        char text[sizeof EepromNote];
        std::snprintf(text, sizeof text, "EEPROM file %.180s refused (%.80s): kept as it is, not written this run",
                      TheFile.Path, error);
        char problem[sizeof EepromStatus];
        std::snprintf(problem, sizeof problem, "refused: %s", error);
        Note(text, problem);
        return;
    }
    const std::span<const uint8_t> contents(TheFile.Encoded.data() + EepromFileHeaderSize, blank.size());
    SetConsoleEeprom(console, contents);
    // Must follow what was loaded, or the next comparison would see a difference and write the
    // same contents back.
    TheFile.OnDisk.assign(contents.begin(), contents.end());
}

// Meant to be called often: the contents are compared only when the counter has moved.
void EepromFileFrame(const Console& console)
{
    if (!TheFile.Active || ConsoleEepromWrites(console) == TheFile.WritesSeen) {
        return;
    }
    TheFile.WritesSeen = ConsoleEepromWrites(console);
    KeepIfChanged(console);
}

// Skips the counter test, so contents whose earlier write failed get one more try. The console
// must still exist.
void EepromFileEnd(const Console& console)
{
    KeepIfChanged(console);
    TheFile.Active = false;
}

// The program's reading of the BIOS and cartridge files for the console, which opens none itself.
//
// Each file gives as many bytes as the machine may use: the BIOS its first 8 KB; a cartridge the
// whole file when it is within a MegaCart's 1 MB, else its first 32 KB (a plain cartridge's
// most). A name that is not a regular file (a folder, a FIFO, a device) counts as not found, as
// an open that fails does.
#include <cstdio>
#include <vector>

#include "file_io.h"
#include "rom_files.h"

namespace {

// What the console may use of each file: the BIOS's 8 KB, a MegaCart's 1 MB, a plain cartridge's
// 32 KB.
constexpr size_t BiosFileBytes = 0x2000;
constexpr uint64_t MegaCartLargestFile = 0x100000;
constexpr size_t PlainCartridgeLargest = 0x8000;

// Reads the file into bytes (whose storage the image then points to). The cartridge's limit
// depends on the file's size; the BIOS's is fixed. Only a regular file is opened: a FIFO, a
// device or a folder counts as not found at once, without waiting for a writer.
RomImage ReadRom(const char* path, bool cartridge, std::vector<uint8_t>& bytes)
{
    RomImage image = {path, false, {}, 0};
    std::FILE* file = nullptr;
    uint64_t size = 0;
    if (OpenRegularFile(path, NoSizeLimit, file, size) != nullptr) {
        return image;
    }
    size_t limit = BiosFileBytes;
    if (cartridge) {
        limit = size <= MegaCartLargestFile ? static_cast<size_t>(size) : PlainCartridgeLargest;
    }
    bytes.resize(limit);
    const size_t count = std::fread(bytes.data(), 1, limit, file);
    const bool unreadable = count == 0 && std::ferror(file) != 0;
    std::fclose(file);
    bytes.resize(count);
    image.Found = !unreadable;
    image.Bytes = bytes;
    image.FileSize = size;
    return image;
}

}  // namespace

RomFiles::RomFiles(const char* cartridgePath)
{
    Bios = ReadRom(BiosPath, false, BiosBytes);
    Cartridge = ReadRom(cartridgePath != nullptr ? cartridgePath : "", true, CartridgeBytes);
}

bool StartMachine(const char* cartridgePath)
{
    const RomFiles files(cartridgePath);
    return StartMachine(files.Bios, files.Cartridge);
}

ConsolePtr BuildConsole(const RomFiles& files, const ConsoleLog& log, ConsoleFailure& failure)
{
    const ConsoleDescription description{files.Bios, files.Cartridge, CurrentConsoleOptions(), log};
    ConsolePtr console(CreateConsole(description, failure));
    if (console != nullptr) {
        TakeConsoleTiming(*console);
    }
    return console;
}

// The program's reading of the BIOS and cartridge files for the console, which opens none itself.
//
// Each file gives as many bytes as the machine may use: the BIOS its first 8 KB; a cartridge the
// whole file when it is within a MegaCart's 1 MB, else its first 32 KB (a plain cartridge's
// most). A name that is not a regular file (a folder, a FIFO, a device) counts as not found, as
// an open that fails does.
#include <cstdio>
#include <vector>

#include "cartridge_zip.h"
#include "file_io.h"
#include "rom_files.h"

namespace {

// What the console may use of each file: the BIOS's 8 KB, a MegaCart's 1 MB, a plain cartridge's
// 32 KB.
constexpr size_t BiosFileBytes = 0x2000;
constexpr uint64_t MegaCartLargestFile = 0x100000;
constexpr size_t PlainCartridgeLargest = 0x8000;
// A zip is read whole to find its directory; one holding a 1 MB image and the odd text file
// beside it fits, and a larger one is refused before a byte is read.
constexpr uint64_t ZipLargestFile = 0x800000;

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

// The image inside a .zip file; problem says why there is none (the image then counts as found,
// so that the problem, not a missing file, is what the user is told).
RomImage ReadZippedRom(const char* path, std::vector<uint8_t>& bytes, const char*& problem)
{
    RomImage image = {path, false, {}, 0};
    std::vector<uint8_t> zip;
    uint64_t size = 0;
    std::FILE* file = nullptr;
    if (OpenRegularFile(path, NoSizeLimit, file, size) != nullptr) {
        return image;
    }
    std::fclose(file);
    if (size > ZipLargestFile) {
        problem = "the zip is larger than 8 MB, far more than a cartridge needs";
        image.Found = true;
        return image;
    }
    zip.resize(static_cast<size_t>(size));
    size_t read = 0;
    if (ReadRegularFile(path, zip.data(), zip.size(), read) != nullptr) {
        return image;
    }
    zip.resize(read);
    std::string entry;
    image.Found = true;
    problem = ExtractCartridgeImage(zip, MegaCartLargestFile, bytes, entry);
    image.Bytes = bytes;
    image.FileSize = bytes.size();
    return image;
}

}  // namespace

RomFiles::RomFiles(const char* cartridgePath)
{
    Bios = ReadRom(BiosPath, false, BiosBytes);
    const char* path = cartridgePath != nullptr ? cartridgePath : "";
    Cartridge = IsZipName(path) ? ReadZippedRom(path, CartridgeBytes, CartridgeProblem)
                                : ReadRom(path, true, CartridgeBytes);
}

bool StartMachine(const char* cartridgePath)
{
    const RomFiles files(cartridgePath);
    if (files.CartridgeProblem != nullptr) {
        StartFailure.Reason = files.CartridgeProblem;
        StartFailure.File = cartridgePath;
        return false;
    }
    return StartMachine(files.Bios, files.Cartridge);
}

bool CartridgeFileLoads(const char* path, ConsoleFailure& failure)
{
    const RomFiles files(path);
    if (files.CartridgeProblem != nullptr) {
        failure.Reason = files.CartridgeProblem;
        failure.File = path;
        return false;
    }
    // A console built and taken down again, quietly: what it refuses is what a start would.
    const ConsoleDescription description{files.Bios, files.Cartridge, CurrentConsoleOptions(), ConsoleLog{}};
    const ConsolePtr console(CreateConsole(description, failure));
    return console != nullptr;
}

ConsolePtr BuildConsole(const RomFiles& files, const ConsoleLog& log, ConsoleFailure& failure)
{
    if (files.CartridgeProblem != nullptr) {
        failure.Reason = files.CartridgeProblem;
        failure.File = files.Cartridge.Name;
        return nullptr;
    }
    const ConsoleDescription description{files.Bios, files.Cartridge, CurrentConsoleOptions(), log};
    ConsolePtr console(CreateConsole(description, failure));
    if (console != nullptr) {
        TakeConsoleTiming(*console);
    }
    return console;
}

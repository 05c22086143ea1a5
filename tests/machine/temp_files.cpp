/*
 * Supplies tests with files in one private temporary folder, and with byte images to put in them.
 * Both path functions reach the folder through one static object, which creates it on the first
 * call and deletes it at normal program exit. A folder or file that cannot be made, or a short
 * write, aborts the program, so callers get no error to handle.
 */
#include "temp_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// Made on first use, removed with everything in it when the program ends.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string and holds the real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "pelkor-machine-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& Folder()
{
    static TempFolder folder;
    return folder.Path();
}

}  // namespace

std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = (Folder() / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written =
        file != nullptr && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    if (!written) {
        std::perror(path.c_str());
        std::abort();
    }
    std::fclose(file);
    return path;
}

std::string MissingTempFile(const std::string& name)
{
    const std::filesystem::path path = Folder() / name;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return path.string();
}

std::vector<uint8_t> PatternImage(size_t size, uint8_t first, uint8_t second)
{
    std::vector<uint8_t> image(size);
    for (size_t i = 0; i < size; ++i) {
        // The i / 251 term breaks the 256-byte period of i * 7: byte 0 would be 0, while byte 256
        // is (1792 + 1) & 0xFF = 1.
        image[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    }
    if (size > 0) {
        image[0] = first;
    }
    if (size > 1) {
        image[1] = second;
    }
    return image;
}

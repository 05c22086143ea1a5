// Reading regular files only, and writing through a synced temporary file renamed into place.
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t ReasonSize = 4096 + 128;
// Exclusive creation retries this many fresh names before it gives up (each taken name is
// someone else's file, which is left alone).
constexpr int TemporaryAttempts = 16;

thread_local char Reason[ReasonSize];
std::atomic<uint32_t> TemporaryCounter{0};

const char* Say(const char* what, const char* path, const char* why)
{
    std::snprintf(Reason, sizeof Reason, "%s %s: %s", what, path, why);
    // What the file is, not what the system said: errno must not look like a missing file.
    errno = EINVAL;
    return Reason;
}

const char* SayErrno(const char* what, const char* path, int error)
{
    Say(what, path, std::strerror(error));
    errno = error;
    return Reason;
}

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
    if (S_ISLNK(mode)) return "a symbolic link, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    return "not a regular file";
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads count bytes at the descriptor's position; false on an error or an early end.
bool ReadFully(std::FILE* file, uint8_t* into, size_t count)
{
    return std::fread(into, 1, count, file) == count;
}

}  // namespace

const char* OpenRegularFile(const char* path, uint64_t maxSize, std::FILE*& file, uint64_t& size)
{
    file = nullptr;
    size = 0;
    // Without waiting: opening a FIFO for reading would otherwise block until a writer came.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return SayErrno("cannot open", path, errno);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        return SayErrno("cannot open", path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return Say("cannot open", path, KindOf(info.st_mode));
    }
    if (static_cast<uint64_t>(info.st_size) > maxSize) {
        close(fd);
        return Say("cannot read", path, "the file is too large");
    }
    // A regular file never blocks, but reads should not see the flag either.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file = fdopen(fd, "rb");
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        return SayErrno("cannot open", path, error);
    }
    size = static_cast<uint64_t>(info.st_size);
    return nullptr;
}

const char* ReadRegularFile(const char* path, uint8_t* buffer, size_t capacity, size_t& size)
{
    size = 0;
    std::FILE* file = nullptr;
    uint64_t length = 0;
    if (const char* error = OpenRegularFile(path, capacity, file, length)) {
        return error;
    }
    const bool read = ReadFully(file, buffer, static_cast<size_t>(length));
    // A file that grew after it was measured is another file than the one measured.
    const bool grew = read && std::fgetc(file) != EOF;
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || !read) {
        return Say("cannot read", path, failed ? "a read failed" : "the file was cut short while it was read");
    }
    if (grew) {
        return Say("cannot read", path, "the file grew while it was read");
    }
    size = static_cast<size_t>(length);
    return nullptr;
}

const char* ReadRegularFile(const char* path, uint64_t maxSize, std::string& text)
{
    text.clear();
    std::FILE* file = nullptr;
    uint64_t length = 0;
    if (const char* error = OpenRegularFile(path, maxSize, file, length)) {
        return error;
    }
    text.resize(static_cast<size_t>(length));
    const bool read = ReadFully(file, reinterpret_cast<uint8_t*>(text.data()), text.size());
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || !read) {
        text.clear();
        return Say("cannot read", path, failed ? "a read failed" : "the file was cut short while it was read");
    }
    return nullptr;
}

FileWriter::~FileWriter()
{
    Abandon();
}

const char* FileWriter::Begin(const char* path)
{
    Abandon();
    target_ = path;
    struct stat old {};
    const bool hadFile = lstat(path, &old) == 0;
    if (hadFile && !S_ISREG(old.st_mode)) {
        return Say("cannot replace", path, KindOf(old.st_mode));
    }
    if (!hadFile && errno != ENOENT) {
        return SayErrno("cannot write", path, errno);
    }
    const mode_t mode = hadFile ? (old.st_mode & 07777) : 0666;
    int fd = -1;
    int error = EEXIST;
    for (int attempt = 0; attempt < TemporaryAttempts && fd < 0 && error == EEXIST; ++attempt) {
        const uint32_t serial = TemporaryCounter.fetch_add(1, std::memory_order_relaxed);
        temporary_ = target_ + "." + std::to_string(getpid()) + "-" + std::to_string(serial) + ".tmp";
        fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        error = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
        temporary_.clear();
        return SayErrno("cannot create a file beside", path, error);
    }
    // The new file keeps a private profile private: the old one's permissions, whatever the umask.
    if (hadFile) fchmod(fd, mode);
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        error = errno;
        close(fd);
        Abandon();
        return SayErrno("cannot write", path, error);
    }
    return nullptr;
}

const char* FileWriter::Commit()
{
    if (file_ == nullptr) {
        return Say("cannot write", target_.c_str(), "the file was never created");
    }
    bool good = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    int error = good ? 0 : errno;
    if (good && fsync(fileno(file_)) != 0) {
        good = false;
        error = errno;
    }
    if (std::fclose(file_) != 0 && good) {
        good = false;
        error = errno;
    }
    file_ = nullptr;
    if (!good) {
        Abandon();
        return SayErrno("cannot write", target_.c_str(), error != 0 ? error : EIO);
    }
    // Checked again just before: the name may have been taken by something else meanwhile.
    struct stat now {};
    if (lstat(target_.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
        Abandon();
        return Say("cannot replace", target_.c_str(), KindOf(now.st_mode));
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = errno;
        Abandon();
        return SayErrno("cannot replace", target_.c_str(), error);
    }
    temporary_.clear();
    // The rename lives in the folder: without this a power cut could still lose it.
    const int folder = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return nullptr;
}

void FileWriter::Abandon()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

const char* WriteFileWhole(const char* path, const void* bytes, size_t size)
{
    FileWriter writer;
    if (const char* error = writer.Begin(path)) {
        return error;
    }
    if (size > 0 && std::fwrite(bytes, 1, size, writer.File()) != size) {
        const int error = errno;
        writer.Abandon();
        return SayErrno("cannot write", path, error != 0 ? error : EIO);
    }
    return writer.Commit();
}

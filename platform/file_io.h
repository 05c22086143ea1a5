// The one way Pelkor reads a file and the one way it writes one.
//
// Models: reading takes regular files only. The name is opened without waiting (so a FIFO with
// no writer, or a device, does not block), then what was opened is examined: anything but a
// regular file is refused at once with the reason, and so is a file larger than the caller can
// take, before a byte is read. Writing never touches the old file until the new one is whole:
// the bytes go to a temporary file created exclusively (never an existing name, never through a
// symbolic link) beside the target, with a name no other writer uses; it is flushed and synced
// to the disk, takes the old file's permissions, and is renamed over the target, after which the
// folder is synced so that the rename itself survives a power cut. Whatever fails on the way,
// the temporary file is removed and the old file stays as it was. A target name that is taken by
// anything but a regular file (a folder, a FIFO, a device, a symbolic link) is refused.
//
// Deliberately not: locking. Two writers of one target each replace it whole; the last rename
// wins, and a reader sees one writer's complete file or the other's, never a mixture.
//
// How it is called: every file the program, the front end, the platform and the tools read or
// write (cartridges, the BIOS, save states, the profile, screenshots, WAV recordings, scripts,
// the help text) goes through these. A failure is a reason for the user ("cannot open X: not a
// regular file"); the text stays valid until the next call on the same thread, and errno says
// ENOENT after a failure only when the name does not exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The size ReadRegularFile and OpenRegularFile accept without a limit of the caller's.
constexpr uint64_t NoSizeLimit = UINT64_MAX;

// Opens path for reading when it names a regular file of at most maxSize bytes; sets file (to be
// closed with fclose) and size. Null when opened, else the reason, with nothing open.
const char* OpenRegularFile(const char* path, uint64_t maxSize, std::FILE*& file, uint64_t& size);

// Reads a whole regular file of at most capacity bytes into buffer. Null when read, else the
// reason ("too large" when the file holds more than capacity).
const char* ReadRegularFile(const char* path, uint8_t* buffer, size_t capacity, size_t& size);
// The same into a string, for files of at most maxSize bytes.
const char* ReadRegularFile(const char* path, uint64_t maxSize, std::string& text);

// A file being written: Begin creates the temporary file, File gives it to the writer, Commit
// puts it in the target's place. Destroyed without a Commit (or after a failed one) it removes
// the temporary file and leaves the target alone.
class FileWriter {
public:
    FileWriter() = default;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    ~FileWriter();

    // Null when the temporary file is ready, else the reason.
    const char* Begin(const char* path);
    std::FILE* File() const { return file_; }
    // Flushes, syncs and renames the temporary file over the target, then syncs the folder.
    // Null when the target now holds what was written, else the reason (the target unchanged).
    const char* Commit();
    // Removes the temporary file; the target stays as it was.
    void Abandon();

private:
    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;
};

// Writes the bytes as the whole new content of path through a FileWriter.
const char* WriteFileWhole(const char* path, const void* bytes, size_t size);

// DosSetCurrentDir and DosQueryPathInfo on the host's file system.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "pm_core.h"

namespace {

// Serves directory changes and path queries through the host's POSIX calls, turning errno values
// into OS/2 codes and host times into packed DOS dates. Errors without a mapping of their own
// become ERROR_PATH_NOT_FOUND.
APIRET FromErrno(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_PATH_NOT_FOUND;
    }
}

constexpr int DosEpochYear = 1980;

void PackTime(time_t when, FDATE& date, FTIME& time)
{
    struct tm local {};
    // The packed year counts from 1980, so earlier or unconvertible times become zero.
    if (localtime_r(&when, &local) == nullptr || local.tm_year + 1900 < DosEpochYear) {
        date = 0;
        time = 0;
        return;
    }
    // Seven bits hold the year, so it stops at 1980 + 127 = 2107.
    int years = std::min(local.tm_year + 1900 - DosEpochYear, 127);
    // 15 March 2024 packs as 15 | 3 << 5 | 44 << 9 = 0x586F.
    date = static_cast<FDATE>(local.tm_mday | ((local.tm_mon + 1) << 5) | (years << 9));
    time = static_cast<FTIME>((local.tm_sec / 2) | (local.tm_min << 5) | (local.tm_hour << 11));
}

}  // namespace

APIRET DosSetCurrentDir(PCSZ pszDir)
{
    if (pszDir == nullptr || *pszDir == '\0') return ERROR_INVALID_NAME;
    if (chdir(pszDir) == 0) return NO_ERROR;
    // A missing directory is a path error here, whereas FromErrno would call it a missing file.
    return errno == ENOENT ? ERROR_PATH_NOT_FOUND : FromErrno(errno);
}

APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf)
{
    if (pszPathName == nullptr || *pszPathName == '\0') return ERROR_INVALID_NAME;
    if (ulInfoLevel == FIL_QUERYFULLNAME) {
        if (pInfoBuf == nullptr) return ERROR_INVALID_PARAMETER;
        // Given null, realpath allocates the result, which must be freed on both outcomes below.
        char* full = realpath(pszPathName, nullptr);
        if (full == nullptr) return FromErrno(errno);
        const size_t length = std::strlen(full);
        APIRET result = ERROR_BUFFER_OVERFLOW;
        // Strictly less, to leave room for the terminator: 10 characters need 11 bytes.
        if (length < cbInfoBuf) {
            std::memcpy(pInfoBuf, full, length + 1);
            result = NO_ERROR;
        }
        std::free(full);
        return result;
    }
    if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
    if (pInfoBuf == nullptr) return ERROR_INVALID_PARAMETER;
    if (cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
    struct stat info {};
    if (stat(pszPathName, &info) != 0) return FromErrno(errno);
    FILESTATUS3 status{};
    PackTime(info.st_ctime, status.fdateCreation, status.ftimeCreation);
    PackTime(info.st_atime, status.fdateLastAccess, status.ftimeLastAccess);
    PackTime(info.st_mtime, status.fdateLastWrite, status.ftimeLastWrite);
    constexpr off_t Largest = 0xFFFFFFFF;
    // Limited before the cast, so a 5 GiB file reports 0xFFFFFFFF and not a wrapped size.
    status.cbFile = static_cast<ULONG>(std::min<off_t>(info.st_size, Largest));
    status.cbFileAlloc = static_cast<ULONG>(std::min<off_t>(static_cast<off_t>(info.st_blocks) * 512, Largest));
    status.attrFile = FILE_NORMAL;
    if (S_ISDIR(info.st_mode)) status.attrFile |= FILE_DIRECTORY;
    // Looks at the owner's write bit alone, whoever is asking.
    if ((info.st_mode & S_IWUSR) == 0) status.attrFile |= FILE_READONLY;
    std::memcpy(pInfoBuf, &status, sizeof status);
    return NO_ERROR;
}

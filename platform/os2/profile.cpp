// Prf*: profile files opened, queried, written and saved back.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "file_io.h"
#include "pm_core.h"
#include "profile_file.h"

namespace os2core {

namespace {

// Holds open profiles in memory between PrfOpenProfile and PrfCloseProfile. Opening parses the
// whole file into a slot, queries and writes work on that copy alone, and closing writes it back
// if something was changed. Writes therefore reach the disk only through PrfCloseProfile, which is
// also where a failed save is reported. Handles carry a slot and a generation, so a handle to a
// closed profile no longer resolves.
struct OpenProfile {
    bool InUse = false;
    ULONG Generation = 0;
    std::string Path;
    ProfileData Data;
    // Set by writes and removals that touched Data; without it closing leaves the file alone,
    // damaged or not.
    bool Changed = false;
    // The file had lines the parser dropped, so rewriting it from Data would lose them; closing
    // makes a backup first.
    bool Damaged = false;
};

constexpr int MaxProfiles = 8;
constexpr size_t ProfileWarningSize = 1024;
constexpr ULONG TagProfile = 0xC;
OpenProfile Profiles[MaxProfiles];

OpenProfile* FindProfile(HINI hini)
{
    ULONG generation = 0;
    ULONG slot = 0;
    if (!SplitHandle(hini, TagProfile, generation, slot) || slot >= MaxProfiles) return nullptr;
    OpenProfile& profile = Profiles[slot];
    if (!profile.InUse || profile.Generation != generation) return nullptr;
    return &profile;
}

// The damaged file is copied whole before it is replaced, up to this size (far past what a profile
// can be; a larger one is not copied and so not replaced either).
constexpr uint64_t BackupMaxSize = 64 * uint64_t{ProfileMaxFileSize};

bool CopyWhole(const std::string& from, const std::string& to)
{
    std::string bytes;
    return ReadRegularFile(from.c_str(), BackupMaxSize, bytes) == nullptr &&
           WriteFileWhole(to.c_str(), bytes.data(), bytes.size()) == nullptr;
}

// Finds an entry, or nullptr if either name is null or unknown. The null test has to come first
// because the names are turned into string views, which cannot be made from a null pointer.
const ProfileEntry* Lookup(OpenProfile& profile, PCSZ app, PCSZ key)
{
    if (app == nullptr || key == nullptr) return nullptr;
    ProfileApplication* application = FindProfileApplication(profile.Data, app);
    return application != nullptr ? FindProfileEntry(*application, key) : nullptr;
}

}  // namespace

// Drops all open profiles without saving their changes. Generations are kept so that old handles
// stay invalid.
void ResetProfiles()
{
    for (OpenProfile& profile : Profiles) {
        ULONG generation = profile.Generation;
        profile = OpenProfile{};
        profile.Generation = generation;
    }
}

}  // namespace os2core

using namespace os2core;

HINI PrfOpenProfile(HAB, PCSZ pszFileName)
{
    if (pszFileName == nullptr || *pszFileName == '\0') return NULLHANDLE;
    std::string text;
    std::FILE* file = nullptr;
    uint64_t size = 0;
    if (OpenRegularFile(pszFileName, NoSizeLimit, file, size) == nullptr) {
        // Read no more than a profile can be; a larger one is damage, and its backup copies it whole.
        text.resize(static_cast<size_t>(std::min<uint64_t>(size, ProfileMaxFileSize + 1)));
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
    } else if (errno != ENOENT) {
        // A folder, a FIFO or a device by that name, or one that cannot be read.
        return NULLHANDLE;
    }
    for (int slot = 0; slot < MaxProfiles; ++slot) {
        OpenProfile& profile = Profiles[slot];
        if (profile.InUse) continue;
        ULONG generation = (profile.Generation + 1) & HandleGenerationMask;
        if (generation == 0) generation = 1;
        profile = OpenProfile{};
        profile.InUse = true;
        profile.Generation = generation;
        profile.Path = pszFileName;
        ProfileParseResult parsed = ParseProfileText(text, profile.Data);
        if (parsed.Damaged) {
            profile.Damaged = true;
            // The program opens its profile more than once (settings, joystick calibration): the
            // same damage is reported once.
            static std::set<std::string> reported;
            char warning[ProfileWarningSize];
            std::snprintf(warning, sizeof warning,
                          "profile: %s:%d: %s; the file will be kept as %s.bad before it is rewritten\n", pszFileName,
                          parsed.FirstBadLine, parsed.Problem.c_str(), pszFileName);
            if (reported.insert(warning).second) std::fputs(warning, stderr);
        }
        return MakeHandle(TagProfile, generation, static_cast<ULONG>(slot));
    }
    return NULLHANDLE;
}

BOOL PrfCloseProfile(HINI hini)
{
    OpenProfile* profile = FindProfile(hini);
    if (profile == nullptr) return FALSE;
    bool good = true;
    if (profile->Changed) {
        // A file that did not parse is never overwritten without its backup.
        if (profile->Damaged) {
            good = CopyWhole(profile->Path, profile->Path + ".bad");
        }
        if (good) {
            // Through a symbolic link the file it names is rewritten, and the link stays. The new
            // file takes the old one's permissions: a private profile stays private. A text the
            // next open would refuse is not written at all: the old file stays.
            std::string target = profile->Path;
            std::error_code error;
            if (std::filesystem::is_symlink(target, error)) {
                std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
                if (!error) target = resolved.string();
            }
            const std::string text = FormatProfileText(profile->Data);
            good = text.size() <= ProfileMaxFileSize &&
                   WriteFileWhole(target.c_str(), text.data(), text.size()) == nullptr;
        }
    }
    ULONG generation = profile->Generation;
    *profile = OpenProfile{};
    profile->Generation = generation;
    return good ? TRUE : FALSE;
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen)
{
    OpenProfile* profile = FindProfile(hini);
    if (profile == nullptr || pulReqLen == nullptr) return FALSE;
    const ProfileEntry* entry = Lookup(*profile, pszApp, pszKey);
    if (entry == nullptr) return FALSE;
    *pulReqLen = static_cast<ULONG>(entry->Data.size());
    return TRUE;
}

// On entry pulBufferMax holds the buffer's size, on return the number of bytes copied. A 10-byte
// value read into 4 bytes gives the first 4 and still returns TRUE, so callers that need the full
// length ask PrfQueryProfileSize.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferMax)
{
    OpenProfile* profile = FindProfile(hini);
    if (profile == nullptr || pulBufferMax == nullptr) return FALSE;
    const ProfileEntry* entry = Lookup(*profile, pszApp, pszKey);
    if (entry == nullptr) return FALSE;
    size_t length = std::min(entry->Data.size(), static_cast<size_t>(*pulBufferMax));
    // An empty value, or a buffer size of 0, succeeds even without a buffer.
    if (length > 0) {
        if (pBuffer == nullptr) return FALSE;
        std::memcpy(pBuffer, entry->Data.data(), length);
    }
    *pulBufferMax = static_cast<ULONG>(length);
    return TRUE;
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen)
{
    OpenProfile* profile = FindProfile(hini);
    if (profile == nullptr || pszApp == nullptr || !IsValidProfileApplication(pszApp)) return FALSE;
    ProfileApplication* application = FindProfileApplication(profile->Data, pszApp);
    if (pszKey == nullptr) {
        // Removes the whole application.
        if (application != nullptr) {
            profile->Data.Applications.erase(profile->Data.Applications.begin() +
                                             (application - profile->Data.Applications.data()));
            profile->Changed = true;
        }
        return TRUE;
    }
    if (!IsValidProfileKey(pszKey)) return FALSE;
    if (pData == nullptr) {
        if (application != nullptr) {
            std::vector<ProfileEntry>& entries = application->Entries;
            for (size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].Key == pszKey) {
                    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                    profile->Changed = true;
                    break;
                }
            }
        }
        return TRUE;
    }
    if (cchDataLen > ProfileMaxFileSize / 2) return FALSE;
    if (application == nullptr) {
        profile->Data.Applications.push_back(ProfileApplication{pszApp, {}});
        application = &profile->Data.Applications.back();
    }
    const auto* bytes = static_cast<const uint8_t*>(pData);
    std::vector<uint8_t> value(bytes, bytes + cchDataLen);
    if (ProfileEntry* entry = FindProfileEntry(*application, pszKey)) {
        entry->Data = std::move(value);
        entry->Text = false;
    } else {
        application->Entries.push_back(ProfileEntry{pszKey, std::move(value)});
    }
    profile->Changed = true;
    return TRUE;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData)
{
    if (pszData == nullptr || pszKey == nullptr) return PrfWriteProfileData(hini, pszApp, pszKey, nullptr, 0);
    const ULONG length = static_cast<ULONG>(std::strlen(pszData) + 1);
    if (!PrfWriteProfileData(hini, pszApp, pszKey, pszData, length)) return FALSE;
    // The entry exists now: PrfWriteProfileData made or replaced it.
    OpenProfile* profile = FindProfile(hini);
    ProfileApplication* application = FindProfileApplication(profile->Data, pszApp);
    ProfileEntry* entry = FindProfileEntry(*application, pszKey);
    entry->Text = IsProfileText(entry->Data);
    return TRUE;
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer, ULONG cchBufferMax)
{
    auto* buffer = static_cast<char*>(pBuffer);
    if (buffer == nullptr || cchBufferMax == 0) return 0;
    OpenProfile* profile = FindProfile(hini);
    const ProfileEntry* entry = profile != nullptr ? Lookup(*profile, pszApp, pszKey) : nullptr;
    std::string_view value;
    if (entry != nullptr) {
        value = std::string_view(reinterpret_cast<const char*>(entry->Data.data()), entry->Data.size());
        // A string is read up to its NUL, as it was stored.
        value = value.substr(0, value.find('\0'));
    } else if (pszDefault != nullptr) {
        value = pszDefault;
    } else {
        buffer[0] = '\0';
        return 0;
    }
    const size_t length = std::min(value.size(), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return static_cast<ULONG>(length + 1);
}

// The bindings kept in the profile, application "pelkor": "keys1"/"keys2" and "pads1"/"pads2" as
// readable text, the older "padbuttons1"/"padbuttons2" byte rows read where no "pads" entry is.
#include <cstdio>
#include <string>
#include <vector>

#include "frontend.h"
#include "platform.h"

namespace {

constexpr char BindingsApp[] = "pelkor";
constexpr const char* KeysEntries[ControllerCount] = {"keys1", "keys2"};
constexpr const char* PadsEntries[ControllerCount] = {"pads1", "pads2"};
constexpr const char* OldPadEntries[ControllerCount] = {"padbuttons1", "padbuttons2"};
constexpr ULONG TextMax = 4096;

// Words of the profile that could not be read, written back after the good ones so that a
// slip in an edited file is there to be corrected rather than gone.
std::string KeptKeys[ControllerCount];
std::string KeptPads[ControllerCount];

bool ReadText(HINI profile, const char* key, std::string& text)
{
    ULONG size = 0;
    if (!PrfQueryProfileSize(profile, BindingsApp, key, &size)) return false;
    std::vector<char> buffer(TextMax);
    PrfQueryProfileString(profile, BindingsApp, key, nullptr, buffer.data(), TextMax);
    text = buffer.data();
    return true;
}

void Report(const char* entry, const std::vector<std::string>& problems)
{
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "pelkor: %s in %s: %s; that input keeps its binding\n", entry, ProfilePath,
                     problem.c_str());
    }
}

std::string WithKept(std::string text, const std::string& kept)
{
    if (!kept.empty()) text += " " + kept;
    return text;
}

}  // namespace

void LoadControlBindings()
{
    Bindings = DefaultControlBindings();
    for (int k = 0; k < ControllerCount; ++k) {
        KeptKeys[k].clear();
        KeptPads[k].clear();
    }
    HINI profile = PrfOpenProfile(AnchorBlock, ProfilePath);
    if (profile == NULLHANDLE) return;
    for (int k = 0; k < ControllerCount; ++k) {
        std::string text;
        std::vector<std::string> problems;
        if (ReadText(profile, KeysEntries[k], text)) {
            ParseKeyBindings(text, Bindings, k, problems, KeptKeys[k]);
            Report(KeysEntries[k], problems);
        }
        problems.clear();
        if (ReadText(profile, PadsEntries[k], text)) {
            ParsePadBindings(text, Bindings, k, problems, KeptPads[k]);
            Report(PadsEntries[k], problems);
            continue;
        }
        ULONG size = 0;
        uint8_t row[PadButtonCountMax] = {};
        ULONG length = PadButtonCountMax;
        // A row of another size is not ours to read: the defaults stand.
        if (PrfQueryProfileSize(profile, BindingsApp, OldPadEntries[k], &size) && size == PadButtonCount &&
            PrfQueryProfileData(profile, BindingsApp, OldPadEntries[k], row, &length) && length == PadButtonCount) {
            ReadPadButtonRow(row, length, Bindings, k);
        }
    }
    PrfCloseProfile(profile);
}

void SaveControlBindings()
{
    HINI profile = PrfOpenProfile(AnchorBlock, ProfilePath);
    if (profile == NULLHANDLE) return;
    for (int k = 0; k < ControllerCount; ++k) {
        PrfWriteProfileString(profile, BindingsApp, KeysEntries[k],
                              WithKept(FormatKeyBindings(Bindings, k), KeptKeys[k]).c_str());
        PrfWriteProfileString(profile, BindingsApp, PadsEntries[k],
                              WithKept(FormatPadBindings(Bindings, k), KeptPads[k]).c_str());
    }
    PrfCloseProfile(profile);
}

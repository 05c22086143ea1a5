// The text form of a profile file: [application] sections of key=hex-bytes lines.
//
// Models: parsing that keeps every good line of a damaged file and says where the first bad
// one is, skips a UTF-8 byte-order mark in front of the first line, and takes time linear in the
// file's size; formatting that writes applications and keys in the order they were first seen,
// with nothing between them, so that a rewrite is never longer than the file it came from (when
// nothing was added) and stays within what the parser accepts.
//
// A string value may instead be written key="text": the bytes between the first and the last
// quote, followed by a NUL, as PrfWriteProfileString stores it.
//
// Deliberately not: comments surviving a rewrite (';' and '#' lines are read and skipped).
//
// How it is used: profile.cpp reads a file with ParseProfileText when it opens and writes
// FormatProfileText when it closes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ProfileEntry {
    std::string Key;
    std::vector<uint8_t> Data;
    // Written as key="text" rather than hex: a string the program stored (its characters and a
    // closing NUL), so that a person can read and edit it.
    bool Text = false;
};

struct ProfileApplication {
    std::string Name;
    std::vector<ProfileEntry> Entries;
};

struct ProfileData {
    std::vector<ProfileApplication> Applications;
};

struct ProfileParseResult {
    bool Damaged = false;
    int FirstBadLine = 0;  // 1-based; 0 when the text is good
    std::string Problem;   // what is wrong with that line
};

constexpr size_t ProfileMaxFileSize = 1 << 20;

ProfileParseResult ParseProfileText(std::string_view text, ProfileData& data);
std::string FormatProfileText(const ProfileData& data);

// Names that the text form can carry: not empty, no line breaks or NULs; an application name
// without ']'; a key without '=' that does not start with '[', ';' or '#'.
bool IsValidProfileApplication(std::string_view name);
bool IsValidProfileKey(std::string_view key);
// A string the text form can carry as key="text": printable ASCII, then one closing NUL.
bool IsProfileText(const std::vector<uint8_t>& data);

ProfileApplication* FindProfileApplication(ProfileData& data, std::string_view name);
ProfileEntry* FindProfileEntry(ProfileApplication& application, std::string_view key);

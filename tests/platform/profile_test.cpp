// Profiles: exact sizes, round trips through the file, unknown entries kept, damaged files read
// as far as they go and backed up before they are overwritten.
#include <filesystem>

#include "platform_fixture.h"
#include "profile_file.h"

namespace {

// Exercises saved settings at two levels. The fixture's tests open a profile by path, change or
// query it through its handle, close it, and then compare the file's exact text. The ProfileText
// tests hand text straight to the parser and, in places, format the result again, with no file
// involved. Changes gathered under a handle reach the disk when PrfCloseProfile succeeds, so the
// tests look at the file only after the close. A damaged file adds a step: its old contents go to
// a copy ending in .bad before the new text replaces them.
class Profile : public PlatformTest {
protected:
    // Asks for the size first and accepts the entry only when it is exactly as long as a LONG. A
    // shorter entry would otherwise fill just part of value and leave the rest from before. False
    // therefore means either missing or of another length.
    bool ReadLong(HINI ini, const char* app, const char* key, LONG& value)
    {
        ULONG size = 0;
        if (!PrfQueryProfileSize(ini, app, key, &size) || size != sizeof value) return false;
        // The size goes in as the room in the buffer, which the check above has fixed at sizeof
        // value.
        return PrfQueryProfileData(ini, app, key, &value, &size) != FALSE;
    }
};

// Follows numbers from memory to text and back. Bytes are written lowest first, two lower-case
// digits each: 22050 is 0x5622, so it becomes 22560000, and -2 becomes feffffff.
TEST_F(Profile, SettingsRoundTripAsLittleEndianHex)
{
    std::string path = PathOf("pelkor.ini");
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    ASSERT_NE(ini, NULLHANDLE);
    const LONG maxSkip = 15;
    const LONG rate = 22050;
    const LONG minimum = -2;
    ASSERT_TRUE(PrfWriteProfileData(ini, "pelkor", "maxskip", &maxSkip, 4));
    ASSERT_TRUE(PrfWriteProfileData(ini, "pelkor", "AUDIOfreq", &rate, 4));
    ASSERT_TRUE(PrfWriteProfileData(ini, "VNjoystick", "min0", &minimum, 4));
    ASSERT_TRUE(PrfCloseProfile(ini));
    // Applications and keys appear in the order they were first written, not sorted.
    EXPECT_EQ(ReadText(path), "[pelkor]\nmaxskip=0f000000\nAUDIOfreq=22560000\n[VNjoystick]\nmin0=feffffff\n");

    // Opening the file again makes the values come from its text and not from the handle that
    // wrote them.
    ini = PrfOpenProfile(Hab, path.c_str());
    LONG value = 0;
    ASSERT_TRUE(ReadLong(ini, "pelkor", "maxskip", value));
    EXPECT_EQ(value, 15);
    ASSERT_TRUE(ReadLong(ini, "VNjoystick", "min0", value));
    EXPECT_EQ(value, -2);
    // A key that was never written is a plain failure, which lets a caller keep its default.
    EXPECT_FALSE(ReadLong(ini, "pelkor", "frt", value));
    EXPECT_FALSE(ReadLong(ini, "VNJOYSTICK", "min0", value)) << "names are exact";
    PrfCloseProfile(ini);
}

// An entry is a run of bytes with its own length, not a number of fixed width. The value 0200 is
// two bytes, and a key with nothing after the equals sign is an entry of zero bytes, which is
// different from a missing one.
TEST_F(Profile, SizesAreKeptExactly)
{
    std::string path = PathOf("pelkor.ini");
    WriteText(path, "[pelkor]\nmaxskip=0200\nempty=\n");
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    // Starts at a value neither entry has, so a query that succeeds without storing a size shows
    // up.
    ULONG size = 99;
    ASSERT_TRUE(PrfQueryProfileSize(ini, "pelkor", "maxskip", &size));
    EXPECT_EQ(size, 2u);
    ASSERT_TRUE(PrfQueryProfileSize(ini, "pelkor", "empty", &size));
    EXPECT_EQ(size, 0u);
    BYTE buffer[8] = {};
    // The size argument works both ways: it gives the room going in and the number of bytes copied
    // coming out. With room for one of the two bytes, the call still succeeds and hands over the
    // first.
    ULONG room = 1;
    ASSERT_TRUE(PrfQueryProfileData(ini, "pelkor", "maxskip", buffer, &room));
    EXPECT_EQ(room, 1u) << "no more than the buffer holds";
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(buffer[1], 0);
    PrfCloseProfile(ini);
}

// A rewrite formats the whole profile again from what was parsed, so keys the program does not
// know must be carried along. Order is kept and maxskip changes in place, while the blank line
// between the sections is not reproduced.
TEST_F(Profile, UnknownEntriesSurviveARewrite)
{
    std::string path = PathOf("pelkor.ini");
    WriteText(path, "[other]\nkeep=0102\n\n[pelkor]\nfuture=aa\nmaxskip=01000000\n");
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    const LONG maxSkip = 8;
    ASSERT_TRUE(PrfWriteProfileData(ini, "pelkor", "maxskip", &maxSkip, 4));
    ASSERT_TRUE(PrfCloseProfile(ini));
    EXPECT_EQ(ReadText(path), "[other]\nkeep=0102\n[pelkor]\nfuture=aa\nmaxskip=08000000\n");
    // The input was well formed, so overwriting it calls for no backup.
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
}

// Null data removes one key, and a null key removes the whole application. Removing x leaves y
// under its header, while removing b takes its header away too.
TEST_F(Profile, KeysAndApplicationsCanBeRemoved)
{
    std::string path = PathOf("pelkor.ini");
    WriteText(path, "[a]\nx=01\ny=02\n[b]\nz=03\n");
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    ASSERT_TRUE(PrfWriteProfileData(ini, "a", "x", nullptr, 0));
    ASSERT_TRUE(PrfWriteProfileData(ini, "b", nullptr, nullptr, 0));
    ASSERT_TRUE(PrfCloseProfile(ini));
    EXPECT_EQ(ReadText(path), "[a]\ny=02\n");
}

// A path with no file behind it gives a valid, empty profile, since a first run has nothing saved
// yet. Closing it without a write must not leave an empty file behind.
TEST_F(Profile, AMissingFileOpensEmptyAndIsMadeOnlyWhenWritten)
{
    std::string path = PathOf("new.ini");
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    ASSERT_NE(ini, NULLHANDLE);
    ULONG size = 0;
    EXPECT_FALSE(PrfQueryProfileSize(ini, "pelkor", "frt", &size));
    ASSERT_TRUE(PrfCloseProfile(ini));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(PrfOpenProfile(Hab, Directory.string().c_str()), NULLHANDLE) << "a directory is no profile";
    EXPECT_EQ(PrfOpenProfile(Hab, ""), NULLHANDLE);
}

// The open succeeds because a missing file counts as an empty profile, even when its directory is
// missing as well. The write only changes the profile in memory, so the close is where the failure
// appears and its result has to be checked.
TEST_F(Profile, AnUnwritablePlaceFailsTheClose)
{
    std::string path = PathOf("missing/dir/pelkor.ini");
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    ASSERT_NE(ini, NULLHANDLE);
    const LONG one = 1;
    PrfWriteProfileData(ini, "pelkor", "volume", &one, 4);
    EXPECT_FALSE(PrfCloseProfile(ini));
    // A failed close still ends the handle. The caller cannot retry with it, and the unsaved
    // changes go with it.
    EXPECT_FALSE(PrfCloseProfile(ini)) << "the handle is gone either way";
}

// The file has no escapes for names, so a name that would read back as something else is refused
// when written. An equals sign separates key from value, a bracket opens a header, a semicolon or
// hash starts a comment, and a line break would make two lines of one.
TEST_F(Profile, NamesTheFileCannotCarryAreRefused)
{
    HINI ini = PrfOpenProfile(Hab, PathOf("pelkor.ini").c_str());
    const BYTE one = 1;
    for (const char* key : {"a=b", "[x", ";c", "#d", "", "two\nlines"}) {
        EXPECT_FALSE(PrfWriteProfileData(ini, "pelkor", key, &one, 1)) << key;
    }
    // A closing bracket is refused in an application name because it marks the end of the header.
    EXPECT_FALSE(PrfWriteProfileData(ini, "pel]kor", "x", &one, 1));
    EXPECT_FALSE(PrfWriteProfileData(ini, nullptr, "x", &one, 1));
    EXPECT_FALSE(PrfWriteProfileData(NULLHANDLE, "pelkor", "x", &one, 1));
    PrfCloseProfile(ini);
}

using namespace std::string_view_literals;

// One damaged text and what should survive it. Text is a string_view so that a case can hold a NUL
// byte, which a plain C string would end at. BadLine counts from 1 and names the first bad line
// only.
struct DamageCase {
    const char* Name;
    std::string_view Text;
    int BadLine;
    const char* Key;  // an entry that still reads, or null
    size_t Entries;   // good entries read
};

// A bad line costs only itself while its application is still known: in OddDigits the seven digits
// are dropped, not padded, and frt on the next line still reads. A bad header costs more. In
// OpenSection the volume line is well formed but has no application to belong to, so no entries
// remain. The sv suffix on NulByte keeps the characters after the NUL.
const DamageCase DamageCases[] = {
    {"OddDigits", "[pelkor]\nmaxskip=0f00000\nfrt=01000000\n", 2, "frt", 1},
    {"NotHex", "[pelkor]\nfrt=zz000000\nvolume=01000000\n", 2, "volume", 1},
    {"KeyBeforeSection", "frt=00\n[pelkor]\nvolume=01000000\n", 1, "volume", 1},
    {"NoEquals", "[pelkor]\ngarbage\nvolume=01000000\n", 2, "volume", 1},
    {"OpenSection", "[pelkor\nvolume=01000000\n", 1, nullptr, 0},
    {"EmptySection", "[]\n", 1, nullptr, 0},
    {"NulByte", "[pelkor]\nfr\0t=00\nvolume=01000000\n"sv, 2, "volume", 1},
    {"Binary", "\x89PNG\r\n\x1a\n", 1, nullptr, 0},
};

// Windows line ends, blank lines, both comment marks and upper-case digits are all accepted
// without being called damage.
TEST(ProfileText, GoodTextParsesCleanly)
{
    ProfileData data;
    ProfileParseResult result =
        ParseProfileText("; a comment\r\n[pelkor]\r\nmaxskip=0F000000\r\n\r\n# another\n", data);
    EXPECT_FALSE(result.Damaged);
    ASSERT_EQ(data.Applications.size(), 1u);
    ASSERT_EQ(data.Applications[0].Entries.size(), 1u);
    EXPECT_EQ(data.Applications[0].Entries[0].Data, (std::vector<uint8_t>{0x0F, 0, 0, 0}));
}

// Runs each row and counts the surviving entries over all applications, so an extra entry kept
// from a bad line fails as surely as a good one lost.
TEST(ProfileText, DamageIsFoundAndGoodLinesKept)
{
    for (const DamageCase& c : DamageCases) {
        ProfileData data;
        ProfileParseResult result = ParseProfileText(c.Text, data);
        EXPECT_TRUE(result.Damaged) << c.Name;
        EXPECT_EQ(result.FirstBadLine, c.BadLine) << c.Name;
        size_t entries = 0;
        for (const ProfileApplication& application : data.Applications) entries += application.Entries.size();
        EXPECT_EQ(entries, c.Entries) << c.Name;
        // Rows with a null Key have no entry to look up, so the count above is their whole check.
        if (c.Key != nullptr) {
            ProfileApplication* application = FindProfileApplication(data, "pelkor");
            ASSERT_NE(application, nullptr) << c.Name;
            EXPECT_NE(FindProfileEntry(*application, c.Key), nullptr) << c.Name;
        }
    }
}

// Three hex digits do not make whole bytes, so maxskip is dropped while volume still loads. The
// backup must hold the original text, since the rewritten file no longer shows what the bad line
// said.
TEST_F(Profile, ADamagedFileIsBackedUpBeforeItIsOverwritten)
{
    std::string path = PathOf("pelkor.ini");
    const std::string damaged = "[pelkor]\nmaxskip=0f0\nvolume=00000000\n";
    WriteText(path, damaged);
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    ASSERT_NE(ini, NULLHANDLE);
    ULONG size = 0;
    EXPECT_FALSE(PrfQueryProfileSize(ini, "pelkor", "maxskip", &size))
        << "the damaged entry is not there: defaults apply";
    ASSERT_TRUE(PrfQueryProfileSize(ini, "pelkor", "volume", &size));
    const LONG eight = 8;
    PrfWriteProfileData(ini, "pelkor", "maxskip", &eight, 4);
    ASSERT_TRUE(PrfCloseProfile(ini));
    EXPECT_EQ(ReadText(path + ".bad"), damaged);
    // The dropped maxskip line holds no place, so the new value is added after volume instead of
    // returning to the first line.
    EXPECT_EQ(ReadText(path), "[pelkor]\nvolume=00000000\nmaxskip=08000000\n");
}

// The program opens its profile for the settings and again for the joysticks: one warning.
TEST_F(Profile, DamageIsReportedOncePerFile)
{
    const std::string first = PathOf("once.ini");
    const std::string second = PathOf("other.ini");
    WriteText(first, "nonsense\n");
    WriteText(second, "nonsense\n");
    ::testing::internal::CaptureStderr();
    // The first file comes back after the second, which shows that a report on another file does
    // not make an earlier one due again. Each handle is closed before the next open, so the memory
    // of what was reported outlives the handles.
    for (const std::string* path : {&first, &first, &second, &first}) {
        HINI ini = PrfOpenProfile(Hab, path->c_str());
        ASSERT_NE(ini, NULLHANDLE);
        ASSERT_TRUE(PrfCloseProfile(ini));
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // Counts warnings by the path followed by a colon. Each search resumes one character past the
    // last match, so the loop moves forward and ends.
    const auto count = [&](const std::string& path) {
        size_t n = 0;
        for (size_t at = printed.find(path + ":"); at != std::string::npos; at = printed.find(path + ":", at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(first), 1u) << printed;
    EXPECT_EQ(count(second), 1u) << printed;
}

// Damage alone does not cause a save. With no write between open and close, the file stays byte
// for byte as it was and no backup appears.
TEST_F(Profile, ADamagedFileIsNotTouchedWhenNothingIsWritten)
{
    std::string path = PathOf("pelkor.ini");
    WriteText(path, "nonsense\n");
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    ASSERT_TRUE(PrfCloseProfile(ini));
    EXPECT_EQ(ReadText(path), "nonsense\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
}

// The backup is a condition for the save, not an extra. If it cannot be made, the close fails and
// the damaged text stays, because overwriting it would destroy the only copy.
TEST_F(Profile, WithoutItsBackupADamagedFileIsKept)
{
    std::string path = PathOf("pelkor.ini");
    WriteText(path, "nonsense\n");
    // A directory with something in it takes the backup's name, so a file can neither be opened
    // there nor be renamed over it.
    std::filesystem::create_directories(path + ".bad/blocked");  // the backup cannot be written
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    const LONG one = 1;
    PrfWriteProfileData(ini, "pelkor", "volume", &one, 4);
    EXPECT_FALSE(PrfCloseProfile(ini));
    EXPECT_EQ(ReadText(path), "nonsense\n");
}

// A file ten bytes over the limit opens as an empty, damaged profile, so the program can still
// start on its defaults.
TEST_F(Profile, AnOversizedFileIsDamageNotACrash)
{
    std::string path = PathOf("pelkor.ini");
    std::string big(ProfileMaxFileSize + 10, 'x');
    WriteText(path, big);
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    ASSERT_NE(ini, NULLHANDLE);
    const LONG one = 1;
    PrfWriteProfileData(ini, "pelkor", "volume", &one, 4);
    ASSERT_TRUE(PrfCloseProfile(ini));
    // The backup has the full length of the original and is not cut at the reader's limit.
    EXPECT_EQ(std::filesystem::file_size(path + ".bad"), big.size());
    EXPECT_EQ(ReadText(path), "[pelkor]\nvolume=01000000\n");
}

// A profile kept elsewhere and linked beside the program: the save rewrites the file the link
// names, the link stays a link, and the file keeps its permissions.
TEST_F(Profile, SavingThroughASymbolicLinkUpdatesItsTargetAndKeepsTheMode)
{
    const std::string target = PathOf("private.ini");
    const std::string link = PathOf("pelkor.ini");
    WriteText(target, "[pelkor]\nfrt=00000000\n");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The profile is opened by the link's name from here on, while the checks at the end look at
    // the link and its target separately.
    std::filesystem::create_symlink(target, link);

    HINI ini = PrfOpenProfile(Hab, link.c_str());
    ASSERT_NE(ini, NULLHANDLE);
    const LONG value = 1;
    ASSERT_TRUE(PrfWriteProfileData(ini, "pelkor", "frt", &value, 4));
    ASSERT_TRUE(PrfCloseProfile(ini));

    // A save that put a new file under the name it was given would replace the link and leave the
    // target with its old text.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadText(target), "[pelkor]\nfrt=01000000\n");
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The mode chosen here gives the group read access and others none, so a save that made a fresh
// file with default permissions would be likely to differ.
TEST_F(Profile, PlainFileKeepsItsModeAcrossASave)
{
    const std::string path = PathOf("pelkor.ini");
    WriteText(path, "[pelkor]\nfrt=00000000\n");
    const auto mode =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read;
    std::filesystem::permissions(path, mode);
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    const LONG value = 1;
    ASSERT_TRUE(PrfWriteProfileData(ini, "pelkor", "frt", &value, 4));
    ASSERT_TRUE(PrfCloseProfile(ini));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all, mode);
}

// A profile just under the reader's limit, 75,000 sections of one key each, is written back after
// a change and read again whole: the rewrite is no longer than what it read.
TEST_F(Profile, SeventyFiveThousandSectionsAreWrittenBackWhole)
{
    // Numbering from 10000 keeps each name at five digits, up to 84999. A section is then 13
    // bytes, 8 for its header line and 5 for its key, which makes 975,000 bytes in all.
    constexpr int Sections = 75000;
    std::string text;
    for (int i = 0; i < Sections; ++i) text += "[" + std::to_string(10000 + i) + "]\nk=00\n";
    ASSERT_LE(text.size(), ProfileMaxFileSize);
    const std::string path = PathOf("pelkor.ini");
    WriteText(path, text);
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    ASSERT_NE(ini, NULLHANDLE);
    const BYTE one = 1;
    // Replaces one byte with another, so the text keeps its length. Some write is needed, because
    // a close without one would leave the file alone and test nothing.
    ASSERT_TRUE(PrfWriteProfileData(ini, "10000", "k", &one, 1));
    ASSERT_TRUE(PrfCloseProfile(ini));
    EXPECT_LE(std::filesystem::file_size(path), ProfileMaxFileSize);
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));

    ini = PrfOpenProfile(Hab, path.c_str());
    ASSERT_NE(ini, NULLHANDLE);
    // Starts at 9, which is neither expected value, so a query that stores nothing cannot pass.
    BYTE value = 9;
    ULONG size = 1;
    ASSERT_TRUE(PrfQueryProfileData(ini, "10000", "k", &value, &size));
    EXPECT_EQ(value, 1);
    // The previous query may have changed size, so the room is set again before the next one.
    size = 1;
    // The last section, 84999, shows that the end of the file came through and not just its start.
    ASSERT_TRUE(PrfQueryProfileData(ini, std::to_string(10000 + Sections - 1).c_str(), "k", &value, &size));
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(PrfCloseProfile(ini));
    EXPECT_FALSE(std::filesystem::exists(path + ".bad")) << "the rewritten file was read without damage";
}

// A profile grown past what the reader would accept is not written: the old file stays as it was.
TEST_F(Profile, AProfileTooLargeToReadBackIsNotWritten)
{
    const std::string path = PathOf("pelkor.ini");
    WriteText(path, "[pelkor]\nfrt=01000000\n");
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    // Each byte takes two hex digits, so data of half the limit already fills the limit before the
    // header, the key names and the other entry are added.
    const std::vector<BYTE> big(ProfileMaxFileSize / 2, 0x5A);
    // The write itself succeeds, since the limit applies to the formatted text, and that is made
    // at the close.
    ASSERT_TRUE(PrfWriteProfileData(ini, "pelkor", "big", big.data(), static_cast<ULONG>(big.size())));
    EXPECT_FALSE(PrfCloseProfile(ini));
    EXPECT_EQ(ReadText(path), "[pelkor]\nfrt=01000000\n");
}

// Editors that save UTF-8 may start the file with a byte-order mark; it is not part of a line.
TEST(ProfileText, ByteOrderMarkIsSkipped)
{
    ProfileData data;
    // The mark is the three bytes EF BB BF. Taken as part of the line, they would stand before the
    // bracket and spoil the header, and the keys below would then have no application.
    const ProfileParseResult result = ParseProfileText("\xEF\xBB\xBF[pelkor]\nfrt=01000000\nmaxskip=03000000\n", data);
    EXPECT_FALSE(result.Damaged) << result.FirstBadLine << ": " << result.Problem;
    ASSERT_EQ(data.Applications.size(), 1u);
    EXPECT_EQ(data.Applications[0].Name, "pelkor");
    ASSERT_EQ(data.Applications[0].Entries.size(), 2u);
    EXPECT_EQ(data.Applications[0].Entries[1].Data, (std::vector<uint8_t>{3, 0, 0, 0}));
}

// Repeated applications and keys: the last value wins, in the place the key was first seen.
TEST(ProfileText, RepeatedKeysKeepTheirPlaceAndTakeTheLastValue)
{
    ProfileData data;
    // The second header for a returns to the first a instead of adding another. There x changes
    // from 01 to 04 in first place, and z, being new, goes after y. The x under b is a separate
    // key and keeps 03.
    ParseProfileText("[a]\nx=01\ny=02\n[b]\nx=03\n[a]\nx=04\nz=05\n", data);
    ASSERT_EQ(data.Applications.size(), 2u);
    EXPECT_EQ(FormatProfileText(data), "[a]\nx=04\ny=02\nz=05\n[b]\nx=03\n");
}

}  // namespace

namespace {

// Strings: kept with their NUL, written as key="text", read back by both query calls; a value
// that the text form cannot carry stays hex.
TEST_F(Profile, StringsAreWrittenAsReadableText)
{
    std::string path = PathOf("pelkor.ini");
    HINI ini = PrfOpenProfile(Hab, path.c_str());
    ASSERT_NE(ini, NULLHANDLE);
    // The inner quotes need no escape, because the value ends at the last quote on the line.
    ASSERT_TRUE(PrfWriteProfileString(ini, "pelkor", "keys1", "up:Up 9:Keypad9 \"quoted\""));
    // The tab is what forces this string into hex. It appears as 09 in the middle, and the final
    // 00 is the string's NUL, so nothing is lost.
    ASSERT_TRUE(PrfWriteProfileString(ini, "pelkor", "control", "tab\there"));
    const LONG number = 0x00414141;  // "AAA" and a NUL, as bytes: still a number, so hex
    ASSERT_TRUE(PrfWriteProfileData(ini, "pelkor", "number", &number, 4));
    ASSERT_TRUE(PrfCloseProfile(ini));
    EXPECT_EQ(ReadText(path),
              "[pelkor]\nkeys1=\"up:Up 9:Keypad9 \"quoted\"\"\ncontrol=746162096865726500\nnumber=41414100\n");

    ini = PrfOpenProfile(Hab, path.c_str());
    char text[64] = {};
    // The result counts the NUL: 24 characters and one more.
    EXPECT_EQ(PrfQueryProfileString(ini, "pelkor", "keys1", "none", text, sizeof text), 25u);
    EXPECT_STREQ(text, "up:Up 9:Keypad9 \"quoted\"");
    ULONG size = 0;
    ASSERT_TRUE(PrfQueryProfileSize(ini, "pelkor", "keys1", &size));
    EXPECT_EQ(size, 25u) << "the characters and their NUL";
    // Room for six gives five characters and a NUL, so a cut string is still terminated.
    EXPECT_EQ(PrfQueryProfileString(ini, "pelkor", "keys1", nullptr, text, 6), 6u);
    EXPECT_STREQ(text, "up:Up") << "cut to the buffer";
    // A missing key yields the caller's default, counted in the same way: eight characters and a
    // NUL. With a null default, the result is 0 and the buffer holds an empty string.
    EXPECT_EQ(PrfQueryProfileString(ini, "pelkor", "missing", "fallback", text, sizeof text), 9u);
    EXPECT_STREQ(text, "fallback");
    EXPECT_EQ(PrfQueryProfileString(ini, "pelkor", "missing", nullptr, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    // Replaced by bytes, the entry is hex again.
    const BYTE bytes[2] = {0x20, 0x00};
    // A space and a NUL could pass for a string, but the form follows the call that wrote the
    // entry and not how its bytes look.
    ASSERT_TRUE(PrfWriteProfileData(ini, "pelkor", "keys1", bytes, 2));
    ASSERT_TRUE(PrfCloseProfile(ini));
    EXPECT_NE(ReadText(path).find("keys1=2000\n"), std::string::npos) << ReadText(path);
}

TEST(ProfileText, QuotedValuesAreStringsAndAnUnclosedOneIsDamage)
{
    ProfileData data;
    ProfileParseResult result = ParseProfileText("[pelkor]\nkeys1=\"up:Up\"\nempty=\"\"\nbad=\"open\nnext=01\n", data);
    EXPECT_TRUE(result.Damaged);
    EXPECT_EQ(result.FirstBadLine, 4);
    EXPECT_EQ(result.Problem, "a text value must end with a quote");
    ProfileApplication* application = FindProfileApplication(data, "pelkor");
    ASSERT_NE(application, nullptr);
    ProfileEntry* keys = FindProfileEntry(*application, "keys1");
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->Text);
    EXPECT_EQ(keys->Data, (std::vector<uint8_t>{'u', 'p', ':', 'U', 'p', 0}));
    ProfileEntry* empty = FindProfileEntry(*application, "empty");
    ASSERT_NE(empty, nullptr);
    // A pair of quotes with nothing between them is a string holding just its NUL, one byte. That
    // differs from a key with nothing after the equals sign, which has none.
    EXPECT_EQ(empty->Data, (std::vector<uint8_t>{0}));
    EXPECT_EQ(FindProfileEntry(*application, "bad"), nullptr);
    EXPECT_NE(FindProfileEntry(*application, "next"), nullptr) << "the good lines after it are kept";
    EXPECT_EQ(FormatProfileText(data), "[pelkor]\nkeys1=\"up:Up\"\nempty=\"\"\nnext=01\n");
}

}  // namespace

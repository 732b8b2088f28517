/*
 * Checks Windows API functions answered from POSIX and XDG sources: DOS date and time conversion,
 * the temporary folder and known user folders, expansion of folder variables in settings, and
 * reading values from an ini file. The UserFolders fixture points XDG_CACHE_HOME at its own folder
 * before each of its tests. The tests set and unset further variables and set HOME and
 * XDG_CONFIG_HOME back to what they held before.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/win/dostime.h"
#include "platform/win/inifile.h"
#include "platform/win/pathboundary.h"
#include "platform/win/userfolders.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(DosTime, ConvertsBothWaysWithinTheDosRange)
{
    // DOS dates pack year minus 1980 from bit 9 up, month into bits 5 to 8 and day into bits 0 to
    // 4; DOS times pack hour from bit 11, minute into bits 5 to 10 and seconds halved into bits 0
    // to 4.
    struct Case {
        WORD date, time;
        const char* text;
    };
    // 2024-01-02 10:11:12, 1980-01-01 00:00:00, 2107-12-31 23:59:58, a leap day.
    const Case cases[] = {
        { (44 << 9) | (1 << 5) | 2, (10 << 11) | (11 << 5) | 6, "2024-01-02" },
        { (0 << 9) | (1 << 5) | 1, 0, "1980-01-01" },
        { (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, "2107-12-31" },
        { (20 << 9) | (2 << 5) | 29, 0, "2000-02-29" },
    };
    // Each case must come back bit for bit from file time: the first, for example, holds year 44
    // for 2024 and 6 for 12 seconds; the third holds the largest year, 127, and 29 for 58 seconds.
    // The file time must then also survive a trip through local time.
    for (const Case& c : cases) {
        FILETIME time {};
        ASSERT_TRUE(DosDateTimeToFileTime(c.date, c.time, &time)) << c.text;
        WORD date = 0, dostime = 0;
        ASSERT_TRUE(FileTimeToDosDateTime(&time, &date, &dostime)) << c.text;
        EXPECT_EQ(date, c.date) << c.text;
        EXPECT_EQ(dostime, c.time) << c.text;
        FILETIME local {}, back {};
        ASSERT_TRUE(FileTimeToLocalFileTime(&time, &local));
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(back.dwLowDateTime, time.dwLowDateTime) << c.text;
    }
    // 1970-01-01 00:00:01 in file time: before DOS time began.
    const uint64_t early = 116444736000000000ull + 10000000ull;
    // File time counts 100-nanosecond units from 1601, so 10000000 adds one second; the result
    // lies before 1980 and cannot be a DOS time.
    const FILETIME before { static_cast<DWORD>(early), static_cast<DWORD>(early >> 32) };
    WORD date = 0, time = 0;
    EXPECT_FALSE(FileTimeToDosDateTime(&before, &date, &time));
    // Each invalid date or time must fail without writing to the output, which therefore keeps its
    // 7.
    FILETIME untouched { 7, 7 };
    EXPECT_FALSE(DosDateTimeToFileTime((44 << 9) | (13 << 5) | 1, 0, &untouched)); // month 13
    EXPECT_FALSE(DosDateTimeToFileTime((45 << 9) | (2 << 5) | 29, 0, &untouched)); // 2025-02-29
    // Hour 24 is out of range.
    EXPECT_FALSE(DosDateTimeToFileTime((44 << 9) | (1 << 5) | 1, 24 << 11, &untouched));
    EXPECT_FALSE(DosDateTimeToFileTime((44 << 9) | (1 << 5) | 1, 30, &untouched)); // second 60
    EXPECT_EQ(untouched.dwLowDateTime, 7u);

    // Seconds since 1970 go to the even second below and back.
    time_t odd = 1709647629, back = 0;
    // The odd value loses its last second: 1709647629 comes back as 1709647628.
    ASSERT_TRUE(unixtimeof(dosdatetimeof(odd), &back));
    EXPECT_EQ(back, odd - 1);
    // A time before 1980 converts to 0, and unixtimeof rejects 0, leaving its output as it was.
    EXPECT_EQ(dosdatetimeof(1), 0u);
    EXPECT_FALSE(unixtimeof(0, &back));
    EXPECT_EQ(back, odd - 1);
}

// XDG_RUNTIME_DIR is cleared and XDG_CACHE_HOME is set to a fresh folder, below which the tests
// expect the temporary folder.
class UserFolders : public testing::Test {
protected:
    void SetUp() override
    {
        cache = vkt::test::makeTempSubfolder("userfolders-cache");
        unsetenv("XDG_RUNTIME_DIR");
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    }
    fs::path cache;
};

TEST_F(UserFolders, TemporaryFolderIsTheUsersOwnAndPrivate)
{
    char path[MAX_PATH];
    // The length excludes the terminating null, and the path ends in a backslash.
    const DWORD length = GetTempPathA(MAX_PATH, path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(path[length - 1], '\\');
    const fs::path folder = cache / "vkt" / "tmp";
    EXPECT_EQ(toposixpath(path), folder.string() + "/");
    struct stat status;
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    char tiny[4];
    // With a buffer too small, the call returns the size needed including the null, one more than
    // the length.
    EXPECT_EQ(GetTempPathA(sizeof tiny, tiny), length + 1);

    // Opened up by someone: closed again. A link in its place: refused.
    fs::permissions(folder, fs::perms::all);
    ASSERT_GT(GetTempPathA(MAX_PATH, path), 0u);
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    fs::remove(folder);
    fs::create_directory_symlink(cache, folder);
    EXPECT_EQ(GetTempPathA(MAX_PATH, path), 0u);
}

TEST_F(UserFolders, KnownFoldersFollowTheDesktopSettings)
{
    char path[MAX_PATH];
    setenv("XDG_DOCUMENTS_DIR", "/srv/docs", 1);
    // An XDG_DOCUMENTS_DIR variable wins and comes back as a Windows path, with slashes turned to
    // backslashes.
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, path), S_OK);
    EXPECT_STREQ(path, "\\srv\\docs");
    unsetenv("XDG_DOCUMENTS_DIR");
    // The desktop names it in its user folders file, often in the user's language.
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string previousconfig = previous ? previous : "";
    const fs::path config = vkt::test::makeTempSubfolder("userfolders-config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // $HOME in the file is expanded, and the comment line does not disturb the lookup.
    std::ofstream(config / "user-dirs.dirs")
        << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, path), S_OK);
    EXPECT_EQ(toposixpath(path), std::string(std::getenv("HOME")) + "/Dokumente");
    // An absolute path in the file is taken as it stands; once the file is gone, the default below
    // HOME is used.
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n";
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, path), S_OK);
    EXPECT_STREQ(path, "\\srv\\papers");
    fs::remove(config / "user-dirs.dirs");
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, path), S_OK);
    EXPECT_EQ(toposixpath(path), std::string(std::getenv("HOME")) + "/Documents");
    setenv("XDG_CONFIG_HOME", previousconfig.c_str(), 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    // The local application data folder follows XDG_DATA_HOME.
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path), S_OK);
    EXPECT_STREQ(path, "\\data");
    unsetenv("XDG_DATA_HOME");
    // A folder id the function does not serve is refused with E_INVALIDARG.
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x1A, nullptr, 0, path), E_INVALIDARG);
}

TEST_F(UserFolders, AnInstallationsSettingsNameTheUsersFoldersByTheirVariables)
{
    const std::string home = std::getenv("HOME");
    setenv("XDG_DATA_HOME", "/data", 1);
    // A variable is expanded only when it forms the whole first part of the path: a longer name
    // such as XDG_DATA_HOMES, or a variable later in the path, stays as written.
    const std::pair<const char*, std::string> cases[] = {
        { "$XDG_DATA_HOME/vkt", "/data/vkt" },
        { "$XDG_CACHE_HOME/vkt", cache.string() + "/vkt" },
        { "$XDG_CACHE_HOME", cache.string() },
        { "$HOME/vkt", home + "/vkt" },
        { "$XDG_DATA_HOMES/vkt", "$XDG_DATA_HOMES/vkt" },
        { "/opt/vkt/$XDG_DATA_HOME", "/opt/vkt/$XDG_DATA_HOME" },
    };
    for (const auto& [path, expanded] : cases)
        EXPECT_EQ(expandeduserfolder(path), expanded) << path;
    // A variable that is not an absolute path counts as unset: its default below the home serves.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(expandeduserfolder("$XDG_DATA_HOME/vkt"), home + "/.local/share/vkt");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(expandeduserfolder("$XDG_DATA_HOME/vkt"), home + "/.local/share/vkt");
    // Without HOME there is no default to fall back on, so expansion yields an empty string.
    unsetenv("HOME");
    EXPECT_EQ(expandeduserfolder("$XDG_DATA_HOME/vkt"), "") << "no home, no folder";
    setenv("HOME", home.c_str(), 1);
}

TEST(IniFile, ReadsTheLaunchFileAsTheSystemDoes)
{
    // The file on disk is lower case, while the lookup below names it in upper case through a
    // Windows path, so file names must match regardless of case.
    const fs::path file = vkt::test::makeTempSubfolder("ini") / "quarnel.ini";
    // Sections and keys match regardless of case and surrounding blanks, CRLF line ends are
    // accepted, a value's enclosing quotes are dropped, and the same key in an earlier section is
    // ignored.
    std::ofstream(file)
        << "; launch\n[Other]\nDESIGNFILE=wrong\n[ corvane ]\r\n designfile = \"C:\\a b.vkt\" \r\n"
        << "CLOCK=4MHz\n";
    const std::string windows = towindowspath(file.parent_path().string()) + "\\QUARNEL.INI";
    char value[32];
    EXPECT_EQ(
        GetPrivateProfileStringA("CORVANE", "DESIGNFILE", "None", value, sizeof value, windows.c_str()), 10u);
    EXPECT_STREQ(value, "C:\\a b.vkt");
    // A buffer of 3 holds two characters and the null, so 4MHz comes back cut to 4M and the count
    // is 2.
    EXPECT_EQ(GetPrivateProfileStringA("CORVANE", "CLOCK", "None", value, 3, windows.c_str()), 2u);
    EXPECT_STREQ(value, "4M");
    // A missing key yields the default and its length, 4.
    EXPECT_EQ(
        GetPrivateProfileStringA("CORVANE", "PROGRAM", "None", value, sizeof value, windows.c_str()), 4u);
    EXPECT_STREQ(value, "None");
    // A missing file with a null default yields an empty string and 0.
    EXPECT_EQ(
        GetPrivateProfileStringA("CORVANE", "CLOCK", nullptr, value, sizeof value, "C:\\missing.ini"), 0u);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(GetPrivateProfileStringA("CORVANE", "CLOCK", "None", value, sizeof value,
                  towindowspath(file.parent_path().string()).c_str()),
        4u); // a folder is no ini file
}

} // namespace

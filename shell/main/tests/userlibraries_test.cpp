/*
 * Tests adduserlibraries, which takes the user's folder and a library path buffer of
 * LIBRARYPATHSIZE characters, edits the buffer in place, prepares files in the folder, and returns
 * false with a message in its last argument when it cannot. Each test starts from a fresh
 * temporary folder and checks the buffer and the files left on disk: the folder is put ahead of
 * the path unless it already leads it, empty writable device and symbol libraries are made there,
 * and a shipped read-only PROPDEFS.INI is copied once as a writable file that findpropdefs then
 * finds first. Some tests call adduserlibraries a second time to check that files already in the
 * folder are left as they are. A folder that cannot be made is reported, but the folder is still
 * put on the path.
 */
#include "shell/main/userlibraries.h"

#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as they are, so two files compare byte for byte; a file that
// cannot be opened reads as the empty string.
std::string readfile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A default-constructed istreambuf_iterator is the end-of-stream iterator, so the range runs
    // to the end of the file.
    return { std::istreambuf_iterator<char>(in), {} };
}

// The user's folder leads the path whatever the path held, once.
TEST(UserLibraries, FolderLeadsTheLibraryPath)
{
    // The folder is passed in Windows form, the form the path buffer holds; the test does not make
    // Library itself.
    const std::string folder = towindowspath((vkt::test::makeTempSubfolder("data") / "Library").string());
    const std::string other = "Z:\\Shipped\\Library";
    // Only the leading entry counts. A trailing backslash still matches the folder. A folder found
    // later in the path is put in front again, so it then appears twice.
    const struct {
        std::string before;
        std::string after;
    } cases[] = {
        { "", folder },
        { other, folder + ";" + other },
        { folder + ";" + other, folder + ";" + other },
        { folder + "\\;" + other, folder + "\\;" + other },
        { other + ";" + folder, folder + ";" + other + ";" + folder },
    };
    for (const auto& c : cases) {
        // A fresh buffer for each case, filled with that case's starting path.
        char paths[LIBRARYPATHSIZE];
        strnzcpy(paths, c.before.c_str(), LIBRARYPATHSIZE - 1);
        std::string problem;
        // EXPECT rather than ASSERT, so the remaining cases still run after one fails.
        EXPECT_TRUE(adduserlibraries(folder.c_str(), paths, LIBRARYPATHSIZE, problem)) << problem;
        // The char array is compared with the std::string by its contents; the starting path is
        // printed to show which case failed.
        EXPECT_EQ(paths, c.after) << c.before;
    }
}

// Empty writable libraries of each kind are made once; what the user stored stays.
TEST(UserLibraries, EmptyLibrariesMadeWhenMissing)
{
    // The test makes neither Local nor Library, so adduserlibraries has to create both levels.
    const fs::path folder = vkt::test::makeTempSubfolder("data") / "Local" / "Library";
    const std::string windows = towindowspath(folder.string());
    char paths[LIBRARYPATHSIZE] = "";
    std::string problem;
    ASSERT_TRUE(adduserlibraries(windows.c_str(), paths, LIBRARYPATHSIZE, problem)) << problem;
    // Each file is paired with the kind its library must open as.
    for (const auto& [file, kind] :
        { std::pair { "USERDVC.LIB", "DEVICE LIBRARY" }, { "USERSYM.LIB", "SYMBOL LIBRARY" } }) {
        DLIB library(towindowspath((folder / file).string()).c_str(), 0, nullptr);
        std::string error;
        // Opening with the expected kind shows that the file was made as a library of that kind
        // and not just as a file.
        ASSERT_EQ(library.open(kind, "", error), DLIB::OPENED) << error;
        EXPECT_EQ(library.count(), 0);
        EXPECT_FALSE(library.isreadonly());
        EXPECT_GT(library.capacity(), 0);
    }
    // The device library grows by 7 bytes. If the second call made it again, its size would go
    // back to that of a new, empty library.
    fs::resize_file(folder / "USERDVC.LIB", fs::file_size(folder / "USERDVC.LIB") + 7);
    const auto size = fs::file_size(folder / "USERDVC.LIB");
    // The same buffer is passed again; it now already begins with the folder, so the path is not
    // changed either.
    ASSERT_TRUE(adduserlibraries(windows.c_str(), paths, LIBRARYPATHSIZE, problem)) << problem;
    EXPECT_EQ(fs::file_size(folder / "USERDVC.LIB"), size) << "an existing library is never made again";
}

// The shipped definitions may be read-only (an installation): the user gets a writable copy of
// them once, found first along the path, and keeps what was saved in it.
TEST(UserLibraries, PropertyDefinitionsCopiedOnceAndWritable)
{
    const fs::path shipped = vkt::test::makeTempSubfolder("shipped");
    // A minimal definitions file; its contents only need to survive the copy byte for byte.
    std::ofstream(shipped / "PROPDEFS.INI") << "VERSION=8\n*PROPDEFS\nVALUE=\"Value\",STRING\n";
    // No one has write permission, so a copy that kept the shipped permissions would fail the
    // owner-write check below.
    fs::permissions(shipped / "PROPDEFS.INI", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path folder = vkt::test::makeTempSubfolder("data") / "Library";
    const std::string windows = towindowspath(folder.string());
    char paths[LIBRARYPATHSIZE];
    // At first the path holds only the shipped folder.
    strnzcpy(paths, towindowspath(shipped.string()).c_str(), LIBRARYPATHSIZE - 1);
    std::string problem;
    ASSERT_TRUE(adduserlibraries(windows.c_str(), paths, LIBRARYPATHSIZE, problem)) << problem;

    char found[PATHBUFFER];
    // After the call the path is the user folder followed by the shipped one. findpropdefs returns
    // 1 and fills found with the user's copy, because that copy is the first one along the path.
    ASSERT_EQ(findpropdefs(found, paths), 1);
    EXPECT_EQ(toposixpath(found), (folder / "PROPDEFS.INI").string());
    EXPECT_EQ(readfile(folder / "PROPDEFS.INI"), readfile(shipped / "PROPDEFS.INI"));
    EXPECT_NE(fs::status(folder / "PROPDEFS.INI").permissions() & fs::perms::owner_write, fs::perms::none);

    // The copy is replaced with different text. A second call that copied again would restore the
    // shipped text and fail the check below.
    std::ofstream(folder / "PROPDEFS.INI") << "VERSION=8\n*PROPDEFS\n";
    ASSERT_TRUE(adduserlibraries(windows.c_str(), paths, LIBRARYPATHSIZE, problem)) << problem;
    EXPECT_EQ(readfile(folder / "PROPDEFS.INI"), "VERSION=8\n*PROPDEFS\n") << "the user's own is never replaced";
}

TEST(UserLibraries, FolderThatCannotBeMadeIsTold)
{
    const fs::path parent = vkt::test::makeTempSubfolder("taken");
    // A regular file sits where the folder belongs, so the folder cannot be created.
    std::ofstream(parent / "Library") << "a file where the folder belongs";
    const std::string folder = towindowspath((parent / "Library").string());
    char paths[LIBRARYPATHSIZE] = "";
    std::string problem;
    EXPECT_FALSE(adduserlibraries(folder.c_str(), paths, LIBRARYPATHSIZE, problem));
    // The message names the folder in POSIX form, not in the Windows form the caller passed.
    EXPECT_NE(problem.find((parent / "Library").string()), std::string::npos) << problem;
    // The call fails, yet the folder is still put on the path.
    EXPECT_EQ(paths, folder);
}

} // namespace

/*
 * Checks the index cache format and how a library set uses caches. The first tests read and write
 * the format fixtures byte for byte and refuse damaged caches with messages naming the file. Later
 * ones open a set from a cache without reading library data, and rebuild the cache when it is
 * damaged, stale, made without keywords, or describes a rewrite of the same size and time. Such a
 * rewrite is told by its serial, or, when the serial matches too, by its directory checksum. The
 * last test puts links, a pipe and folders at the cache's name and checks that none is followed.
 * ONELIBRARY provides one library and its cache folder.
 */
#include "platform/lunder/libcache.h"

#include "platform/lunder/dlib.h"
#include "platform/lunder/libbytes.h"
#include "platform/lunder/mlib.h"
#include "platform/lunder/tests/libtest.h"
#include "platform/win/pathboundary.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const fs::path fixtures = fs::path(VKT_TEST_SOURCE_DIR) / "fixtures";
const fs::path damaged = fs::path(VKT_TEST_SOURCE_DIR) / "damaged" / "cache";
const char* const DEVICE = "DEVICE LIBRARY";

// openidx takes Windows paths, so the test folders are converted.
std::string windows(const fs::path& path)
{
    return towindowspath(path.string());
}

LIBCACHE readcache(const fs::path& path, std::string& error)
{
    std::vector<uint8_t> bytes = filebytes(path);
    LIBCACHE cache;
    // ASSERT cannot return a value from this function, so a failed read is recorded and the partly
    // filled cache is still returned.
    EXPECT_TRUE(readlibcache(bytes.data(), bytes.size(), path.c_str(), cache, error)) << error;
    return cache;
}

std::vector<fs::path> cachefiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& file : fs::directory_iterator(folder))
        files.push_back(file.path());
    return files;
}

// A library TTL.LIB of one entry, 7400 of category Logic, in a folder of its own, beside the
// folder of its caches.
struct ONELIBRARY {
    ONELIBRARY()
    {
        // Category Logic is what later checks look for to tell whether an index came from this
        // state of the library.
        writelibrary(library, DEVICE, { { "7400", 5, record("7400", "nand", "*INDEX\nCAT=Logic\n") } });
    }
    // Opens set along the library's folder, its caches in theirs; 1 when it holds the library.
    int open(MLIB& set) const
    {
        // The same folders each time, so a later open finds the cache an earlier one wrote.
        return set.openidx(windows(libraries).c_str(), windows(caches).c_str(), "*.LIB", DEVICE);
    }

    fs::path libraries = vkt::test::makeTempSubfolder("libraries");
    fs::path caches = vkt::test::makeTempSubfolder("caches");
    fs::path library = libraries / "TTL.LIB";
};

} // namespace

TEST(IndexCache, TheFixtureOfTheFormatReadsAndIsWrittenAlikeAndTheFirstVersionsIsNotUsed)
{
    // TTL.IDX is of format 1 and must be refused by its version alone.
    const std::vector<uint8_t> first = filebytes(fixtures / "TTL.IDX");
    LIBCACHE old;
    std::string refusal;
    EXPECT_FALSE(readlibcache(first.data(), first.size(), "TTL.IDX", old, refusal));
    EXPECT_EQ(refusal, "Index cache 'TTL.IDX' has format version 1; this program reads format 2.");

    std::string error;
    LIBCACHE cache = readcache(fixtures / "TTL2.IDX", error);
    EXPECT_EQ(cache.library, "C:\\LIBS\\TTL.LIB");
    EXPECT_EQ(cache.size, 179u);
    // 10000000000 nanoseconds, the bytes 00 E4 0B 54 02 of the header's example.
    EXPECT_EQ(cache.time, 10000000000);
    EXPECT_EQ(cache.head.serial, 7u);
    const std::vector<uint8_t> library = filebytes(fixtures / "TTL.LIB");
    // The directory checksum covers the library's first 59 bytes, up to its data offset.
    EXPECT_EQ(cache.directory, checksum64(library.data(), 59));
    EXPECT_EQ(cache.head.capacity, 256u);
    EXPECT_EQ(cache.head.dataoffset, 59u);
    EXPECT_EQ(cache.indexing, 1);
    EXPECT_EQ(cache.kind, DEVICE);
    ASSERT_EQ(cache.entries.size(), 1u);
    const DLIB_INDEX_ENTRY& entry = *cache.entries[0];
    EXPECT_STREQ(entry.name, "7400");
    EXPECT_EQ(entry.created, 1717200000u);
    // The offset is rebuilt from the data offset, not read from the file.
    EXPECT_EQ(entry.offset, 59u);
    EXPECT_EQ(entry.length, 120u);
    EXPECT_EQ(entry.classes, LIBCLASS_MODEL);
    EXPECT_STREQ(entry.category, "LOGIC");
    // An absent keyword is stored as an empty string and comes back as null.
    EXPECT_EQ(entry.type, nullptr);
    EXPECT_STREQ(entry.description, "Quad 2-input NAND");

    std::vector<DLIB_INDEX_ENTRY*> entries { cache.entries[0].get() };
    // Writing the cache that was read must give the fixture again, byte for byte.
    EXPECT_EQ(writelibcache(cache, entries), filebytes(fixtures / "TTL2.IDX"));
}

TEST(IndexCache, DamagedCachesAreRefusedNamingTheFile)
{
    const std::pair<const char*, const char*> cases[] = {
        { "truncated.IDX", "entry count 1 passes the end of the file" },
        { "count-past-end.IDX", "entry count 100000 passes the end of the file" },
        { "name-without-terminator.IDX", "its name lacks its terminator" },
        { "later-version.IDX", "has format version 3" },
        { "keyword-without-terminator.IDX", "a keyword lacks its terminator" },
        { "lengths-past-library.IDX", "do not fill the library's size" },
        { "trailing-bytes.IDX", "goes on after its last entry" },
    };
    for (const auto& [file, expected] : cases) {
        std::vector<uint8_t> bytes = filebytes(damaged / file);
        std::string path = (damaged / file).string();
        LIBCACHE cache;
        std::string error;
        EXPECT_FALSE(readlibcache(bytes.data(), bytes.size(), path.c_str(), cache, error)) << file;
        EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    // Every file of the damaged folder has a case above, so a damaged file added without a case
    // fails here.
    EXPECT_EQ(cachefiles(damaged).size(), std::size(cases));
}

TEST(IndexCache, OpensFromTheCacheWithoutReadingTheLibraries)
{
    fs::path libraries = vkt::test::makeTempSubfolder("libraries");
    // The cache folder does not exist yet and has a space in its name; the open is expected to
    // make it.
    fs::path caches = vkt::test::makeTempSubfolder("caches") / "Library Indexing";
    writelibrary(
        libraries / "TTL.LIB", DEVICE, { { "7400", 5, record("7400", "nand", "*INDEX\nCAT=Logic\n") } });
    MLIB first(50, 1, nullptr);
    ASSERT_EQ(first.openidx(windows(libraries).c_str(), windows(caches).c_str(), "*.LIB", DEVICE), 1);
    ASSERT_EQ(cachefiles(caches).size(), 1u);
    fs::path cachefile = cachefiles(caches)[0];
    // The name starts with the library's file name and a dash, as libcachename builds it.
    EXPECT_EQ(cachefile.filename().string().rfind("TTL.LIB-", 0), 0u);

    // Garbage of the same size and time after the same head and directory: a set that opened from
    // the cache never notices, for it reads only those.
    fs::path library = libraries / "TTL.LIB";
    struct stat st { };
    ASSERT_EQ(stat(library.c_str(), &st), 0);
    std::vector<uint8_t> garbage = filebytes(library);
    // The library's data offset, a little-endian u32 at byte 22 of its head.
    const uint32_t dataoffset = garbage[22] | garbage[23] << 8 | garbage[24] << 16 | uint32_t(garbage[25]) << 24;
    // Only bytes from the data offset on are overwritten, so the head and directory, and so their
    // checksum, stay the same.
    std::fill(garbage.begin() + dataoffset, garbage.end(), 0xEE);
    writebytes(library, garbage);
    const timespec times[2] = { st.st_atim, st.st_mtim };
    // Restoring the old times keeps size and time as the cache recorded them.
    ASSERT_EQ(utimensat(AT_FDCWD, library.c_str(), times, 0), 0);
    MLIB second(50, 1, nullptr);
    ASSERT_EQ(second.openidx(windows(libraries).c_str(), windows(caches).c_str(), "*.LIB", DEVICE), 1);
    // Logic can only come from the cache's keywords, since the entry's record is now filled with
    // the byte EE.
    EXPECT_STREQ(second.rdlib(0)->entry("7400")->category, "Logic");
    EXPECT_TRUE(second.problems().empty());
}

TEST(IndexCache, DamagedOrStaleCacheIsRebuiltFromTheLibraries)
{
    ONELIBRARY one;
    MLIB set(50, 1, nullptr);
    ASSERT_EQ(one.open(set), 1);
    fs::path cachefile = cachefiles(one.caches)[0];

    for (const auto& file : fs::directory_iterator(damaged)) {
        // Each damaged cache in turn takes the good one's place. The set must index the library
        // again and write a good cache over it.
        fs::copy_file(file.path(), cachefile, fs::copy_options::overwrite_existing);
        ASSERT_EQ(one.open(set), 1);
        EXPECT_STREQ(set.rdlib(0)->entry("7400")->category, "Logic") << file.path();
        EXPECT_TRUE(set.problems().empty());
        std::string error;
        // After the open, the cache file reads whole again with its one entry.
        EXPECT_EQ(readcache(cachefile, error).entries.size(), 1u) << file.path();
    }

    // A library written since its cache was: the cache describes another state and is not used.
    writelibrary(one.library, DEVICE,
        { { "7400", 5, record("7400", "nand", "*INDEX\nCAT=Gates\n") },
            { "7404", 6, record("7404", "not", "*INDEX\nCAT=Gates\n") } });
    // Two entries and new keywords: the head no longer matches the cache's record, so the cache is
    // not used.
    ASSERT_EQ(one.open(set), 1);
    EXPECT_EQ(set.rdlib(0)->count(), 2);
    EXPECT_STREQ(set.rdlib(0)->entry("7400")->category, "Gates");
    std::string error;
    EXPECT_EQ(readcache(cachefile, error).entries.size(), 2u);

    // A cache made without keywords does not serve a set that keeps them.
    MLIB plain(10, 0, nullptr);
    // A set built with 0 as its second argument gets no category. Whatever cache it leaves, the
    // set that keeps keywords still sees Gates afterwards.
    ASSERT_EQ(one.open(plain), 1);
    EXPECT_EQ(plain.rdlib(0)->entry("7400")->category, nullptr);
    ASSERT_EQ(one.open(set), 1);
    EXPECT_STREQ(set.rdlib(0)->entry("7400")->category, "Gates");
}

TEST(IndexCache, ARewriteThatKeepsSizeAndTimeIsToldByTheSerial)
{
    ONELIBRARY one;
    const fs::path& library = one.library;
    MLIB set(50, 1, nullptr);
    ASSERT_EQ(one.open(set), 1);

    // Another process writes the library again within the tick of the file's time: the same size
    // and time, the serial one more.
    struct stat st { };
    ASSERT_EQ(stat(library.c_str(), &st), 0);
    // The trailing arguments give serial 2, where ONELIBRARY's library was written with 1.
    writelibrary(library, DEVICE, { { "7400", 5, record("7400", "nand", "*INDEX\nCAT=Gates\n") } }, 1000, 2);
    const timespec times[2] = { st.st_atim, st.st_mtim };
    ASSERT_EQ(utimensat(AT_FDCWD, library.c_str(), times, 0), 0);
    // Logic and Gates are of the same length, so the size is unchanged.
    ASSERT_EQ(fs::file_size(library), static_cast<uintmax_t>(st.st_size));

    ASSERT_EQ(one.open(set), 1);
    // The set that already had the library open must see the change, not only a fresh set reading
    // the cache.
    EXPECT_STREQ(set.rdlib(0)->entry("7400")->category, "Gates") << "the set's own index";
    MLIB fresh(50, 1, nullptr);
    ASSERT_EQ(one.open(fresh), 1);
    EXPECT_STREQ(fresh.rdlib(0)->entry("7400")->category, "Gates") << "the cache";
    std::string error;
    // The cache written afresh records the new serial.
    EXPECT_EQ(readcache(cachefiles(one.caches)[0], error).head.serial, 2u);
}

TEST(IndexCache, ALibraryCopiedInPlaceWithTheSameSizeTimeAndSerialIsToldByItsDirectory)
{
    ONELIBRARY one;
    const fs::path& library = one.library;
    MLIB first(50, 1, nullptr);
    ASSERT_EQ(one.open(first), 1);
    ASSERT_STREQ(first.rdlib(0)->entry("7400")->category, "Logic");

    // Another library of the same serial, size and time: an entry of another name, as long.
    struct stat st { };
    ASSERT_EQ(stat(library.c_str(), &st), 0);
    const uint32_t serial = 1;
    // 7410 has as many characters as 7400, and Gates as many as Logic, so the file size matches;
    // the directory differs.
    writelibrary(library, DEVICE, { { "7410", 5, record("7410", "nand", "*INDEX\nCAT=Gates\n") } }, 1000, serial);
    const timespec times[2] = { st.st_atim, st.st_mtim };
    ASSERT_EQ(utimensat(AT_FDCWD, library.c_str(), times, 0), 0);
    ASSERT_EQ(fs::file_size(library), static_cast<uintmax_t>(st.st_size));

    // The set that has it open reads the new entry, not the old one at the old place.
    EXPECT_TRUE(first.rdlib(0)->changed());
    MLIB fresh(50, 1, nullptr);
    ASSERT_EQ(one.open(fresh), 1);
    EXPECT_EQ(fresh.rdlib(0)->entry("7400"), nullptr) << "the cache's names are not listed";
    ASSERT_NE(fresh.rdlib(0)->entry("7410"), nullptr);
    EXPECT_STREQ(fresh.rdlib(0)->entry("7410")->category, "Gates");
    EXPECT_TRUE(fresh.problems().empty());
    uint32_t created = 0;
    std::string error;
    std::unique_ptr<DPKB> data(fresh.rdlib(0)->read("7410", created, error));
    // Reading 7410 must follow the new directory, not the old entry's place.
    EXPECT_NE(data, nullptr) << error;
}

TEST(IndexCache, ALinkOrSpecialFileInPlaceOfACacheIsReplacedNeverFollowed)
{
    ONELIBRARY one;
    MLIB first(50, 1, nullptr);
    ASSERT_EQ(one.open(first), 1);
    const fs::path cachefile = cachefiles(one.caches)[0];
    const std::vector<uint8_t> written = filebytes(cachefile);

    const fs::path outside = vkt::test::makeTempSubfolder("outside") / "precious";
    const struct {
        const char* what;
        std::function<void()> make;
        bool replaced;
    } places[] = {
        // A copy of the very cache: were it followed, it would be used and kept.
        { "a link to a file outside",
            [&] {
                writebytes(outside, written);
                fs::create_symlink(outside, cachefile);
            },
            true },
        { "a link to nothing", [&] { fs::create_symlink(outside.string() + ".new", cachefile); }, true },
        { "a pipe", [&] { ASSERT_EQ(mkfifo(cachefile.c_str(), 0600), 0); }, true },
        { "an empty folder", [&] { fs::create_directory(cachefile); }, true },
        { "a folder holding a file",
            [&] {
                // A folder holding a file is left in place, so no cache is written there; the open
                // must still succeed.
                fs::create_directory(cachefile);
                writebytes(cachefile / "kept", { 1 });
            },
            false },
    };
    for (const auto& place : places) {
        // Each case starts with nothing at the cache's name and a one-byte file outside.
        fs::remove_all(cachefile);
        writebytes(outside, { 'x' });
        place.make();
        // Taken after make, so for the first case it is the copy of the cache.
        const std::vector<uint8_t> before = filebytes(outside);
        MLIB set(50, 1, nullptr);
        ASSERT_EQ(one.open(set), 1) << place.what;
        EXPECT_STREQ(set.rdlib(0)->entry("7400")->category, "Logic") << place.what;
        EXPECT_TRUE(set.problems().empty()) << place.what;
        // Whatever a link pointed at is left untouched.
        EXPECT_EQ(filebytes(outside), before) << place.what;
        EXPECT_FALSE(fs::exists(outside.string() + ".new")) << place.what;
        // symlink_status looks at the name itself, so a link still in place fails this check.
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(cachefile)), place.replaced) << place.what;
        if (place.replaced) {
            EXPECT_EQ(filebytes(cachefile), written) << place.what;
        }
        EXPECT_EQ(cachefiles(one.caches).size(), 1u) << place.what << ": no temporary left";
    }
}

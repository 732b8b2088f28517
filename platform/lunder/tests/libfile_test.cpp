/*
 * Checks how DLIB opens library files, using the files in the fixtures and damaged directories.
 * One test opens a first-version fixture and checks its header and single index entry, including
 * the class that classify gives it. It then unpacks the entry's stored data and rebuilds the whole
 * file with writelibfile, which must match the fixture byte for byte. The other test opens each
 * damaged file and expects the open to fail with a message that gives the file's path and the
 * cause, leaving the library empty. Every DLIB here receives classify.
 */
#include "platform/lunder/libfile.h"

#include "core/text/proptext.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/tests/libtest.h"
#include "platform/win/pathboundary.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path fixtures = fs::path(VKT_TEST_SOURCE_DIR) / "fixtures";
// Holds exactly one file per case of the damaged-file test; that test counts the directory to keep
// the two in step.
const fs::path damaged = fs::path(VKT_TEST_SOURCE_DIR) / "damaged" / "library";

// The entry of the fixtures, as the first version of the format wrote it.
const char* const DRAWING = "NAND.......";
const char* const PROPERTIES
    = "*INDEX\nCAT=LOGIC\nSUBCAT=Gates\nMFR=Texas\nDESC=Quad 2-input NAND\n*COMPONENT\nMODFILE=7400.MDF\n";

int classify(const PROPTEXT& text)
{
    // PROPERTIES has MODFILE under *COMPONENT, so the fixture's entry is classed LIBCLASS_MODEL;
    // an entry without it gets 0.
    return text.exists("COMPONENT", "MODFILE") ? LIBCLASS_MODEL : 0;
}

} // namespace

TEST(LibraryFile, FirstVersionFixtureReadsAndIsWrittenAlike)
{
    std::string error;
    // DLIB is given the path as towindowspath makes it, yet the damaged-file test finds the path
    // in its fs::path string form inside the error text.
    DLIB library(towindowspath((fixtures / "TTL.LIB").string()).c_str(), 1, classify);
    ASSERT_EQ(library.open("DEVICE LIBRARY", "", error), DLIB::OPENED) << error;
    EXPECT_STREQ(library.name, "TTL");
    EXPECT_EQ(library.capacity(), 256);
    ASSERT_EQ(library.count(), 1);
    const DLIB_INDEX_ENTRY* entry = library.entry(0);
    EXPECT_STREQ(entry->name, "7400");
    EXPECT_EQ(entry->created, 1717200000u);
    EXPECT_EQ(entry->mode, 1);
    // The entry's data starts at byte 59; the truncated-directory case reports this same offset as
    // lying outside its shortened file.
    EXPECT_EQ(entry->offset, 59u);
    EXPECT_EQ(entry->length, 120u);
    EXPECT_STREQ(entry->category, "LOGIC");
    EXPECT_STREQ(entry->subcategory, "Gates");
    EXPECT_STREQ(entry->manufacturer, "Texas");
    // PROPERTIES has no stock code line, so the field stays null rather than pointing at empty
    // text.
    EXPECT_EQ(entry->stockcode, nullptr);
    EXPECT_STREQ(entry->description, "Quad 2-input NAND");
    EXPECT_EQ(entry->classes, LIBCLASS_MODEL);

    uint32_t created = 0;
    std::unique_ptr<DPKB> data(library.read("7400", created, error));
    ASSERT_TRUE(data) << error;
    TESTENTRY unpacked("7400");
    ASSERT_TRUE(unpacked.unpack(*data));
    EXPECT_STREQ(unpacked.drawing.text, DRAWING);
    EXPECT_STREQ(unpacked.properties.text, PROPERTIES);

    // The entry's record is built again from the same drawing and properties that the unpacking
    // above returned.
    std::vector<uint8_t> data7400 = record("7400", DRAWING, PROPERTIES);
    // Capacity 256 and the entry's time and mode match the fields read above, so equal bytes show
    // that writing reproduces the first-version layout exactly.
    std::vector<uint8_t> written = writelibfile("DEVICE LIBRARY", 256, 7,
        { { "7400", 1717200000, 1, data7400.data(), static_cast<uint32_t>(data7400.size()) } });
    EXPECT_EQ(written, filebytes(fixtures / "TTL.LIB"));
}

// Every damaged file is refused whole, with a message that names it as the system does.
TEST(LibraryFile, DamagedFilesAreRefusedNamingTheFile)
{
    const std::pair<const char*, const char*> cases[] = {
        { "truncated-directory.LIB", "data offset 59 lies outside the file" },
        { "truncated-data.LIB", "pass the end of the file" },
        { "count-past-end.LIB", "entry count 5000 passes the end of its directory" },
        { "count-above-capacity.LIB", "entry count 300 is above its capacity 256" },
        { "name-without-terminator.LIB", "its name lacks its terminator" },
        { "kind-without-terminator.LIB", "its kind lacks its terminator" },
        { "later-version.LIB", "written by a later version of the program (format 2)" },
        { "data-offset-outside.LIB", "data offset 5000 lies outside the file" },
        { "length-past-end.LIB", "pass the end of the file" },
        { "unknown-mode.LIB", "packing mode is neither 0 nor 1" },
        { "no-magic.LIB", "is not a library file" },
    };
    for (const auto& [file, expected] : cases) {
        std::string path = towindowspath((damaged / file).string());
        DLIB library(path.c_str(), 1, classify);
        std::string error;
        EXPECT_EQ(library.open("DEVICE LIBRARY", "", error), DLIB::FAILED) << file;
        // The message must quote the path in single quotes, in the form fs::path gives it rather
        // than the form passed to DLIB.
        EXPECT_NE(error.find("'" + (damaged / file).string() + "'"), std::string::npos)
            << "native form: " << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        // A refused file leaves no entries behind, not even those read before the fault was found.
        EXPECT_EQ(library.count(), 0);
    }
    size_t files = 0;
    // Counting the directory makes sure that a damaged file added without a case is not silently
    // left untested.
    for ([[maybe_unused]] const auto& file : fs::directory_iterator(damaged))
        ++files;
    EXPECT_EQ(files, std::size(cases));
}

/*
 * Builds zips with writezip and then patches their bytes in place to reach each refusal of
 * UNZIPARCHIVE: at open for names, duplicates and sizes, and at unzip for a wrong check sum. For
 * every case the test also checks that opening and reading left the file's bytes unchanged.
 * Further tests check that listing skips folders and keeps the zip's order, that names match case
 * exactly, and that a missing file or a folder fails at open.
 */
#include "platform/vexmor/unziparchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/files/ramfile.h"
#include "platform/vexmor/tests/ziptestfiles.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;
using vkt::test::readbytes;
using vkt::test::writebytes;
using vkt::test::writezip;

namespace {

// Replaces every occurrence of from by to (of the same length) in the file's bytes.
void patch(const fs::path& path, const std::string& from, const std::string& to)
{
    std::string bytes = readbytes(path);
    // Both copies of a name, the one in the local header and the one in the central directory, are
    // rewritten. The archive therefore stays consistent and only the duplicate is left. Because
    // from and to have the same length, no offsets move.
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
        bytes.replace(at, to.size(), to);
    writebytes(path, bytes);
}

// Sets a 32-bit field of the central directory record of the only file.
void patchdirectory(const fs::path& path, size_t offset, uint32_t value)
{
    std::string bytes = readbytes(path);
    // The field is written little-endian, byte by byte. In the zip format's central directory
    // record, offset 16 holds the CRC-32 and offset 24 the uncompressed size.
    const size_t record = bytes.find("PK\x01\x02");
    for (int i = 0; i < 4; ++i)
        bytes[record + offset + i] = static_cast<char>(value >> (8 * i));
    writebytes(path, bytes);
}

} // namespace

// Each damaged zip is refused when opened, or when the damaged file is read, with a text that
// says what is wrong.
TEST(UnzipArchive, RefusesDamagedAndHostileZips)
{
    const fs::path folder = vkt::test::makeTempSubfolder("damaged");
    // This is 1 MiB of zeros. Deflate packs it at best at 1032 to one, which is about 1 KiB
    // packed.
    const std::string zeros(1 << 20, '\0');
    struct CASE {
        const char* what;
        std::function<void(const fs::path&)> make;
        int code; // at open, or UZ_READFILE when the file of the zip is read
        const char* text;
    };
    const CASE cases[] = {
        { "not a zip", [](const fs::path& p) { writebytes(p, "plain text, no archive"); },
            UNZIPARCHIVE::UZ_OPENARCHIVE, "Not a zip archive" },
        { "empty file", [](const fs::path& p) { writebytes(p, ""); }, UNZIPARCHIVE::UZ_OPENARCHIVE,
            "Not a zip archive" },
        { "truncated",
            [](const fs::path& p) {
                writezip(p, { { "A", std::string(5000, 'a') } });
                // The first 60 bytes hold no end of central directory record, so the archive is
                // not recognised.
                writebytes(p, readbytes(p).substr(0, 60));
            },
            UNZIPARCHIVE::UZ_OPENARCHIVE, "Not a zip archive" },
        { "wrong check sum",
            [](const fs::path& p) {
                writezip(p, { { "A", "the text" } });
                // Open only reads the directory, so it passes; the wrong check sum shows up when
                // the data is read.
                patchdirectory(p, 16, 0x12345678);
            },
            UNZIPARCHIVE::UZ_READFILE, "CRC error" },
        { "a name that climbs",
            [](const fs::path& p) {
                writezip(p, { { "../evil.txt", "x" } });
            },
            UNZIPARCHIVE::UZ_OPENARCHIVE, "The file '../evil.txt' climbs out of the archive" },
        { "backslashes that climb",
            [](const fs::path& p) {
                // The expected text shows that backslashes count as separators when climbing is
                // checked.
                writezip(p, { { "a\\..\\..\\evil.txt", "x" } });
            },
            UNZIPARCHIVE::UZ_OPENARCHIVE, "climbs out of the archive" },
        { "an absolute name",
            [](const fs::path& p) {
                writezip(p, { { "/etc/evil", "x" } });
            },
            UNZIPARCHIVE::UZ_OPENARCHIVE, "The file '/etc/evil' has an absolute name" },
        { "a name twice",
            [](const fs::path& p) {
                writezip(p, { { "DUP1.TXT", "one" }, { "DUP2.TXT", "two" } });
                patch(p, "DUP2.TXT", "DUP1.TXT");
            },
            UNZIPARCHIVE::UZ_OPENARCHIVE, "The file 'DUP1.TXT' stands in the archive twice" },
        { "a bomb by ratio",
            [&](const fs::path& p) {
                writezip(p, { { "ZEROS", zeros } });
                // A declared size of 2097152 divided by 1100 gives 1906, which is more than the
                // packed size of 1 MiB of zeros, so the ratio check refuses the file.
                patchdirectory(p, 24, (1 << 20) * 2); // as unpacked: twice what deflate could pack
            },
            UNZIPARCHIVE::UZ_OPENARCHIVE, "more than 1100 times its packed size" },
        { "a file over 1 GiB",
            [](const fs::path& p) {
                writezip(p, { { "BIG", std::string(4000, 'b') } });
                // 0x50000000 is 1342177280 bytes, more than 1 GiB. The ratio would fail too, but
                // checkfiles tests the size first, so the text names the per-file limit.
                patchdirectory(p, 24, 0x50000000);
            },
            UNZIPARCHIVE::UZ_OPENARCHIVE, "bytes allowed for one file" },
    };
    for (const CASE& c : cases) {
        const fs::path path = folder / "damaged.zip";
        c.make(path);
        const std::string before = readbytes(path);
        UNZIPARCHIVE reader;
        // Every case is opened through a fresh reader, so no error sticks over from the case
        // before.
        int opened = reader.open(path.c_str());
        if (c.code == UNZIPARCHIVE::UZ_READFILE) {
            ASSERT_TRUE(opened) << c.what << ": " << reader.errortext();
            RAMFILE out;
            ASSERT_TRUE(reader.selectfirst());
            EXPECT_FALSE(reader.unzip(out)) << c.what;
        } else {
            EXPECT_FALSE(opened) << c.what;
            EXPECT_FALSE(reader.isopen());
        }
        EXPECT_EQ(reader.errorcode(), c.code) << c.what << ": " << reader.errortext();
        EXPECT_NE(std::string(reader.errortext()).find(c.text), std::string::npos)
            << c.what << ": " << reader.errortext();
        // Refusing an archive must never write to its file.
        EXPECT_EQ(readbytes(path), before) << c.what;
    }
}

TEST(UnzipArchive, ListsFilesNotFoldersAndSelectsByExactName)
{
    const fs::path path = vkt::test::makeTempSubfolder("list") / "a.zip";
    ASSERT_TRUE(writezip(path, { { "SCRIPTS/", "" }, { "SCRIPTS/one", "1" }, { "Two", "2" } }));
    UNZIPARCHIVE reader;
    ASSERT_TRUE(reader.open(path.c_str())) << reader.errortext();
    ASSERT_TRUE(reader.selectfirst());
    // The folder entry "SCRIPTS/" is skipped, so the first file is "SCRIPTS/one".
    EXPECT_STREQ(reader.filename(), "SCRIPTS/one");
    ASSERT_TRUE(reader.selectnext());
    EXPECT_STREQ(reader.filename(), "Two");
    EXPECT_FALSE(reader.selectnext());
    // After the last file nothing is selected, so filename gives "".
    EXPECT_STREQ(reader.filename(), "");

    EXPECT_TRUE(reader.exists("Two"));
    EXPECT_FALSE(reader.exists("TWO"));
    EXPECT_FALSE(reader.exists("SCRIPTS/"));
    // exists sets no error, even on a miss; select does.
    EXPECT_FALSE(reader.iserror());
    EXPECT_FALSE(reader.select("TWO"));
    EXPECT_EQ(reader.errorcode(), UNZIPARCHIVE::UZ_OPENFILE);
}

TEST(UnzipArchive, OpensAMissingFileOrAFolderWithAnError)
{
    const fs::path folder = vkt::test::makeTempSubfolder("missing");
    UNZIPARCHIVE reader;
    EXPECT_FALSE(reader.open((folder / "none.zip").c_str()));
    EXPECT_EQ(reader.errorcode(), UNZIPARCHIVE::UZ_OPENARCHIVE);
    EXPECT_NE(std::string(reader.errortext()).find("Can't open file"), std::string::npos)
        << reader.errortext();
    // A folder fails with the same code as a missing file, whichever step refuses it.
    EXPECT_FALSE(reader.open(folder.c_str()));
    EXPECT_EQ(reader.errorcode(), UNZIPARCHIVE::UZ_OPENARCHIVE);
}

/*
 * Tests the pin-assignment reader PININFO against fixture files and generated files. Each load is
 * checked for the kind the file is taken for, the message id on failure, the pairs read, and the
 * file being closed afterwards. A reader is reused across loads to show each load replacing the
 * last. Generated files check the cuts to field length, the cutting of comments, line ends and the
 * 16 MB size limit.
 */
#include "schematic/libtools/pininfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/temp_folder.h"

namespace {

// Path of a file in the fixtures folder under the test source directory.
std::string fixture(const char* name)
{
    return (std::filesystem::path(VKT_TEST_SOURCE_DIR) / "fixtures" / name).string();
}

// Flattens the assignments in read order as name=number pairs, e.g. "CLK=P12;DATA[3]=44;", so a
// whole read compares as one string.
std::string pairs(const PININFO& reader)
{
    std::string text;
    for (const PININFO::PINASSIGN& pin : reader.getassignments())
        text += pin.name + "=" + pin.number + ";";
    return text;
}

struct CASE {
    const char* file;
    // The kind getkind reports; a failed load can still report one, as nofinalcomma.txt shows.
    int kind;
    int message; // 0 when the load succeeds
    const char* assignments; // as read, also after a failed load
};

// One file per kind and one per recogniser edge case: the kind comes from the contents, comments
// are cut anywhere in a line, and a line its kind refuses fails the whole load.
const CASE cases[] = {
    { "pinscript.txt", 1, 0, "CLK=P12;DATA[3]=44;" },
    { "pinreport.pin", 2, 0, "GND=1;CLK=23;LED[0]=87;" },
    { "assignments.qsf", 3, 0, "DATA[3]=A1;CLK=B2;RESET_N=C3;LED=D4;" },
    { "assignments.csv", 4, 0, "CLK=23;LED[0]=87;" },
    { "constraints.ucf", 5, 0, "CLK=P12;;CLOCK=P1;\"LED<0>\"=\"P44\";" },
    { "pins16.csv", 6, 0, "CLK=P12;LED0=P44;" },
    { "pins16quoted.csv", 6, 0, "CLK, MAIN=P12;LED0=P44;" },
    { "pinscripthash.txt", 1, 0, "A=1;" },
    { "dashonly.csv", 0, 19054, "" },
    { "quartusincomment.txt", 0, 19054, "" },
    { "nofinalcomma.txt", 1, 19054, "A=1;" },
    { "commentsonly.txt", 0, 19054, "" },
    { "empty.txt", 0, 19054, "" },
    { "noassignments.csv", 4, 19055, "" },
    { "missingto.qsf", 3, 19054, "" },
    { "no such file.txt", 0, 19054, "" },
};

} // namespace

TEST(PinInfo, EachKindIsRecognisedAndRead)
{
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.file);
        PININFO reader;
        // load returns 1 exactly when no message id is expected.
        EXPECT_EQ(reader.load(fixture(c.file).c_str()), c.message == 0 ? 1 : 0);
        EXPECT_EQ(reader.getkind(), c.kind);
        EXPECT_EQ(reader.getmessageid(), c.message);
        EXPECT_EQ(pairs(reader), c.assignments);
        // -1 is expected after failed loads too, including the file that does not exist.
        EXPECT_EQ(reader.getlinenumber(), -1) << "the file is closed";
    }
}

TEST(PinInfo, PinScriptNamesItsPackageAndALoadReplacesTheLast)
{
    PININFO reader;
    ASSERT_EQ(reader.load(fixture("pinscript.txt").c_str()), 1);
    EXPECT_EQ(reader.getpackagename(), "TQ144");
    ASSERT_EQ(reader.load(fixture("assignments.csv").c_str()), 1);
    // Loading a file of another kind clears the package name and replaces the assignments rather
    // than adding to them.
    EXPECT_EQ(reader.getpackagename(), "");
    EXPECT_EQ(pairs(reader), "CLK=23;LED[0]=87;");
    // A failed load also drops the pairs of the load before it.
    EXPECT_EQ(reader.load(fixture("empty.txt").c_str()), 0);
    EXPECT_TRUE(reader.getassignments().empty());
    EXPECT_NE(reader.getmessage().find("did not successfully load"), std::string::npos);
}

TEST(PinInfo, LongNamesAndNumbersAreCutAndCommentsCutNames)
{
    const std::string path = (vkt::test::makeTempSubfolder("pininfo") / "long.qsf").string();
    {
        std::ofstream out(path);
        out << "# long fields, a last line without its line end\r\n"
            << "set_location_assignment PIN_" << std::string(40, '9') << " -to " << std::string(60, 'n')
            << "\r\n"
            << "set_location_assignment PIN_A2 -to bus--cut";
    }
    PININFO reader;
    ASSERT_EQ(reader.load(path.c_str()), 1);
    ASSERT_EQ(reader.getassignments().size(), 2u);
    // A 40-digit number is cut to 30 characters and a 60-letter name to 54, and names come back
    // upper-cased.
    EXPECT_EQ(reader.getassignments()[0].number, std::string(30, '9'));
    EXPECT_EQ(reader.getassignments()[0].name, std::string(54, 'N'));
    // "--" starts a comment even in the middle of a name, leaving "bus", which is upper-cased to
    // BUS.
    EXPECT_EQ(reader.getassignments()[1].name, "BUS");
}

TEST(PinInfo, TheSixteenMegabyteLimitCountsEveryByteLineEndsIncluded)
{
    const std::string head = "# pins\nset_location_assignment PIN_A1 -to clk\n";
    // 16 << 20 is 16777216 bytes: a file of exactly that size loads, and one byte more fails.
    const size_t limit = size_t(16) << 20;
    const struct {
        size_t size;
        int loaded;
    } sizes[] = { { limit, 1 }, { limit + 1, 0 } };
    for (const auto& each : sizes) {
        const std::string path = (vkt::test::makeTempSubfolder("pininfo") / "lineends.qsf").string();
        {
            // Binary mode keeps each '\n' to one byte, so the file size equals each.size as the
            // next assertion demands. The padding is all line ends, which the limit counts like
            // any other byte.
            std::ofstream out(path, std::ios::binary);
            out << head << std::string(each.size - head.size(), '\n');
        }
        ASSERT_EQ(std::filesystem::file_size(path), each.size);
        PININFO reader;
        EXPECT_EQ(reader.load(path.c_str()), each.loaded) << each.size;
        if (each.loaded) {
            EXPECT_EQ(pairs(reader), "CLK=A1;");
            continue;
        }
        // The refused file leaves no assignments, and its message names the limit.
        EXPECT_NE(reader.getmessage().find("larger than 16 MB"), std::string::npos) << reader.getmessage();
        EXPECT_TRUE(reader.getassignments().empty());
    }
}

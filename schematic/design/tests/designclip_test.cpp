// The design clipboard's block: written and read back in both forms, and refused whole when it is
// of another version or damaged (the damaged blocks kept in tests/damaged/*.clip, which the fuzz
// target starts from).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/littleendian.h"
#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "schematic/design/design.h"
#include "schematic/design/designclip.h"
#include "schematic/design/movedobjects.h"
#include "schematic/design/tests/messages.h"
#include "schematic/design/tests/testparts.h"
#include "schematic/objects/fileflags.h"

namespace {

namespace fs = std::filesystem;

using BYTES = std::vector<unsigned char>;

// The design tests' damaged folder is shared, so only .clip files are read from it below.
const fs::path damaged = fs::path(VKT_TEST_SOURCE_DIR) / "damaged";

// Three notes on the current sheet, the second one tagged.
void draw()
{
    // Starts from a reset design; the second note is class 2, which the tests treat as graphics.
    getdesign().reset();
    getobjectlist()->add(new NOTE(0, "R1", POINT(100, 200)), 1);
    getobjectlist()->add(new NOTE(2, "tagged", POINT(300, 400)), 1);
    getobjectlist()->add(new NOTE(0, "C1", POINT(500, 600)), 1);
    // Tagging the second note makes it the only object of a tagged block.
    getobjectlist()->first()->getnext()->tag();
}

// wholesheet 1 covers the sheet box, 0 a 10-unit box at the tagged note's point (300, 400);
// version and time are fixed so read-back values compare exactly.
BYTES written(int wholesheet)
{
    DESIGNCLIPHEADER header;
    header.area = wholesheet ? getdesign().getsheetbox() : BOX(300, 400, 310, 410);
    header.wholesheet = uint32_t(wholesheet);
    header.version = DESIGNVERSION;
    header.time = 1700000000;
    RAMFILE f;
    EXPECT_EQ(writedesignclip(getdesign(), f, header), 1);
    return BYTES(f.buffer, f.buffer + f.length);
}

// Every drawn object is a NOTE, so the cast holds for these blocks.
std::vector<std::string> texts(MOVEDOBJECTS& objects)
{
    std::vector<std::string> found;
    for (BASE* item = objects.getobjects().first(); item; item = item->getnext())
        found.push_back(static_cast<NOTE*>(item)->text);
    return found;
}

// Taken by value so const blocks can be passed while RAMFILE gets writable data.
DESIGNCLIPRESULT read(BYTES bytes, DESIGNCLIPHEADER& header, MOVEDOBJECTS& objects, std::string& fault)
{
    RAMFILE f(bytes.data(), int(bytes.size()));
    return readdesignclip(getdesign(), f, header, objects, fault);
}

TEST(DesignClip, ATaggedBlockCarriesItsTaggedObjectsAndAWholeSheetEveryObject)
{
    TESTCLASSES classes;
    draw();
    const BYTES block = written(0);
    const BYTES sheet = written(1);
    // Reset before reading so the objects found come from the block, not from the sheet.
    getdesign().reset();
    {
        DESIGNCLIPHEADER header;
        MOVEDOBJECTS objects;
        std::string fault;
        ASSERT_EQ(read(block, header, objects, fault), CLIP_READ) << fault;
        EXPECT_EQ(header.area, BOX(300, 400, 310, 410));
        EXPECT_EQ(header.wholesheet, 0u);
        EXPECT_EQ(header.version, 830u);
        // written never sets fileunit, so this 1 comes from the writer.
        EXPECT_EQ(header.fileunit, 1u);
        EXPECT_EQ(header.time, 1700000000u);
        EXPECT_EQ(texts(objects), std::vector<std::string> { "tagged" });
    }
    DESIGNCLIPHEADER header;
    MOVEDOBJECTS objects;
    std::string fault;
    // The whole-sheet block carries all three notes in drawing order, tagged or not.
    ASSERT_EQ(read(sheet, header, objects, fault), CLIP_READ) << fault;
    EXPECT_EQ(header.wholesheet, 1u);
    EXPECT_EQ(header.area, getdesign().getsheetbox());
    EXPECT_EQ(texts(objects), (std::vector<std::string> { "R1", "tagged", "C1" }));
}

TEST(DesignClip, OnTheMasterSheetOnlyGraphicsAreRead)
{
    TESTCLASSES classes;
    draw();
    const BYTES sheet = written(1);
    getdesign().reset();
    // With the master sheet current, only the class-2 note is taken from the whole-sheet block.
    getdesign().setmastersheet(1);
    DESIGNCLIPHEADER header;
    MOVEDOBJECTS objects;
    std::string fault;
    EXPECT_EQ(read(sheet, header, objects, fault), CLIP_READ);
    EXPECT_EQ(texts(objects), std::vector<std::string> { "tagged" }) << "class 2 is the tests' graphic";
    // Reset so the master sheet is not left current for later tests.
    getdesign().reset();
}

// Writes the damaged blocks; run by hand with --gtest_also_run_disabled_tests when the format
// changes.
TEST(DesignClip, DISABLED_WriteTheDamagedBlocks)
{
    TESTCLASSES classes;
    draw();
    const BYTES good = written(0);
    // Where the OBJECT DATA block begins: its magic.
    const std::string magic(OBJECTBLOCKMAGIC);
    // The object data begins where its magic first appears, and the object damages are placed
    // relative to it.
    const auto objectsat = size_t(std::search(good.begin(), good.end(), magic.begin(), magic.end()) - good.begin());
    struct DAMAGE {
        const char* name;
        std::function<void(BYTES&)> apply;
    };
    // Each name says what its patch breaks; 831, one past version 830, must be refused as another
    // version.
    const DAMAGE damages[] = {
        { "clip-cut-in-header", [](BYTES& b) { b.resize(20); } },
        { "clip-later-version", [](BYTES& b) { writele32(b.data() + 20, 831); } },
        { "clip-no-file-unit", [](BYTES& b) { writele32(b.data() + 24, 0); } },
        { "clip-huge-file-unit", [](BYTES& b) { writele32(b.data() + 24, 0x7FFFFFFF); } },
        { "clip-void-area", [](BYTES& b) { writele32(b.data() + 8, uint32_t(-1000)); } },
        { "clip-cut-in-libraries", [](BYTES& b) { b.resize(36); } },
        { "clip-library-count-past-end", [](BYTES& b) { writele32(b.data() + 32, 0x7FFFFFF0); } },
        { "clip-cut-in-objects", [&](BYTES& b) { b.resize(objectsat + 16); } },
        { "clip-unknown-object-class", [&](BYTES& b) { b[objectsat + sizeof OBJECTBLOCKMAGIC] = 7; } },
        { "clip-no-end-mark", [](BYTES& b) { b.pop_back(); } },
    };
    fs::create_directories(damaged);
    for (const DAMAGE& damage : damages) {
        // Each damage starts from a fresh copy of good.
        BYTES bytes = good;
        damage.apply(bytes);
        std::ofstream(damaged / (std::string(damage.name) + ".clip"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    getdesign().reset();
}

TEST(DesignClip, DamagedAndLaterBlocksReadNoObjectsAndLeaveTheFileUnit)
{
    TESTCLASSES classes;
    MESSAGES quiet;
    int files = 0;
    for (const auto& file : fs::directory_iterator(damaged)) {
        if (file.path().extension() != ".clip")
            continue;
        std::ifstream in(file.path(), std::ios::binary);
        const BYTES bytes { std::istreambuf_iterator<char>(in), {} };
        getdesign().reset();
        // fileunit is global; a refused block must leave it as it was before the read.
        const int32_t unit = fileunit;
        DESIGNCLIPHEADER header;
        MOVEDOBJECTS objects;
        std::string fault;
        const DESIGNCLIPRESULT result = read(bytes, header, objects, fault);
        const std::string name = file.path().filename().string();
        EXPECT_TRUE(result == CLIP_DAMAGED || result == CLIP_OTHERVERSION) << name << ": " << result;
        EXPECT_FALSE(fault.empty()) << name;
        // A block refused part-way must hand back no objects.
        EXPECT_EQ(objects.count(), 0) << name;
        EXPECT_EQ(fileunit, unit) << name;
        if (name == "clip-later-version.clip") {
            // Version 831 reads back in the fault as "8.31".
            EXPECT_EQ(fault, "Design clipboard is version 8.31");
        }
        ++files;
    }
    // At least the ten blocks written by the disabled test must be found.
    EXPECT_GE(files, 10);
    getdesign().reset();
}

} // namespace

/*
 * Round-trips each kind of schematic object through an in-memory file. written() serialises an
 * object into a RAMFILE under the given flags and returns the bytes. readback() rebuilds an object
 * from the class byte at the front, and accepts it only if read succeeds and uses up every byte.
 * The tests check that each class puts its class byte first and reads back with the same area,
 * placement and bytes. They also check that every cut and an oversized image size are refused, and
 * cover the fixed layout of a free dot, style-name limits by file version and scaling by the
 * global fileunit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "platform/kelmar/primitives.h"
#include "schematic/objects/boundbox.h"
#include "schematic/objects/classrecords.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/image.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/tests/symbolfixture.h"

namespace {

using schematictest::SYMBOLFIXTURE;

constexpr int INCH = 2540000;

using BYTES = std::vector<unsigned char>;

// A write that does not return 1 fails the current test without stopping it, and the bytes written
// so far are still returned.
std::vector<unsigned char> written(OBJECT& object, unsigned flags = 0)
{
    RAMFILE file;
    file.setflags(flags);
    EXPECT_EQ(object.write(&file), 1);
    return std::vector<unsigned char>(file.buffer, file.buffer + file.length);
}

// The object of the record's class read back from the bytes (the class byte taken first); null when
// the record did not read.
std::unique_ptr<OBJECT> readback(std::vector<unsigned char> bytes, unsigned flags = 0, int version = DESIGNVERSION)
{
    // An empty vector has no class byte to read, so it is refused before any file is opened.
    if (bytes.empty())
        return nullptr;
    RAMFILE file(bytes.data(), int(bytes.size()));
    file.setflags(flags);
    // Records whose layout depends on the design version are read as this version, DESIGNVERSION
    // unless a caller asks otherwise.
    file.version = version;
    // makeclassobject chooses the class from the first byte, so the object's own read starts just
    // after it.
    std::unique_ptr<OBJECT> object(makeclassobject(file.getc()));
    // A record that reads but leaves bytes over is also refused, so trailing data or a wrongly
    // judged length fails the round trip.
    if (!object || !object->read(&file) || file.tell() != file.length)
        return nullptr;
    return object;
}

class Records : public ::testing::Test {
protected:
    // resetstyles() runs before every test so styles set by one test do not leak into the next.
    void SetUp() override { resetstyles(); }

    // Supplies the pin symbols looked up by name and the style given to graphics.
    SYMBOLFIXTURE library;
};

TEST_F(Records, EveryClassReadsBackWhatItWrote)
{
    // 104 bytes, each 7, used as the image's data.
    std::vector<char> bitmap(40 + 64, 7);
    struct ROW {
        const char* name;
        std::function<OBJECT*()> make;
        uint8_t classbyte;
    };
    // Each row builds a fresh object, so the table can run once for each flag set.
    const ROW table[] = {
        { "script", [] { return new SCRIPT(POINT(INCH, INCH), "*SCRIPT\nGAIN=10\n"); }, CLASS_SCRIPT },
        { "sub-circuit",
            [] {
                auto* sub = new SUBCIRCUIT(BOX(0, 0, INCH, 2 * INCH));
                sub->getcircuit().settext("FILTER");
                sub->binding = 7;
                return sub;
            },
            CLASS_SUBCIRCUIT },
        { "loose pin",
            [&] {
                auto* loose = new PINOBJ(CTS(POINT(INCH, 0), 900), library.get("PIN900"));
                loose->getpinrecord().setname("CLK");
                return loose;
            },
            CLASS_PINOBJ },
        { "bounding box", [] { return new BOUNDBOX(BOX(-INCH, -INCH, INCH, INCH)); }, CLASS_BOUNDBOX },
        { "graphic",
            [&] { return new GRAPHIC(new PR_CIRCLE(CIRCLE(POINT(INCH, INCH), INCH / 4), library.style)); },
            CLASS_GRAPHIC },
        { "image", [&] { return new IMAGE(BOX(0, 0, INCH, INCH / 2), bitmap.data(), int(bitmap.size())); },
            CLASS_IMAGE },
    };
    // Each object goes through both a plain record and one with FILE_UNDO set, and the same flags
    // are given to write and to read.
    for (unsigned flags : { 0u, FILE_UNDO })
        for (const ROW& row : table) {
            std::unique_ptr<OBJECT> original(row.make());
            const BOX area = original->getarea(AREACODES(AREA_ALL)); // a script's position follows its text
            const std::vector<unsigned char> bytes = written(*original, flags);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(bytes[0], row.classbyte) << row.name;
            std::unique_ptr<OBJECT> copy = readback(bytes, flags);
            ASSERT_NE(copy, nullptr) << row.name;
            EXPECT_EQ(copy->getarea(AREACODES(AREA_ALL)), area) << row.name;
            EXPECT_EQ(copy->getplacement(), original->getplacement()) << row.name;
            // Writing the copy again must give the same bytes, which catches fields that read back
            // but are not kept.
            EXPECT_EQ(written(*copy, flags), bytes) << row.name << ": written again the same";
        }
}

TEST_F(Records, ARecordCutShortAnywhereIsRefused)
{
    std::vector<char> bitmap(40 + 64, 7);
    std::unique_ptr<OBJECT> objects[] = {
        std::make_unique<SCRIPT>(POINT(0, 0), "NOTE"),
        std::make_unique<SUBCIRCUIT>(BOX(0, 0, INCH, INCH)),
        std::make_unique<PINOBJ>(CTS(), library.get("PIN0")),
        std::make_unique<BOUNDBOX>(BOX(0, 0, INCH, INCH)),
        std::make_unique<GRAPHIC>(new PR_LINE(LINE(POINT(0, 0), POINT(INCH, 0)), library.style)),
        std::make_unique<IMAGE>(BOX(0, 0, INCH, INCH), bitmap.data(), int(bitmap.size())),
    };
    for (unsigned flags : { 0u, FILE_UNDO })
        for (auto& object : objects) {
            const std::vector<unsigned char> bytes = written(*object, flags);
            // Every prefix from the class byte alone up to one byte short of the whole record must
            // be refused; length 0 is skipped because readback refuses it before reading.
            for (size_t length = 1; length < bytes.size(); ++length)
                EXPECT_EQ(readback(std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(length)), flags), nullptr)
                    << "class " << int(bytes[0]) << " cut at " << length;
        }
}

TEST_F(Records, AnImageClaimingMoreBytesThanTheFileHoldsIsRefused)
{
    std::vector<char> bitmap(100, 1);
    IMAGE image(BOX(0, 0, INCH, INCH), bitmap.data(), int(bitmap.size()));
    for (unsigned flags : { 0u, FILE_UNDO }) {
        std::vector<unsigned char> bytes = written(image, flags);
        // The size field follows the class byte, the placement (12 bytes) and the two sides.
        const uint32_t huge = 0xFFFFFFF0u;
        // The size is patched at byte 21 in host byte order while the record keeps its true
        // length, so only the size check can refuse it.
        std::memcpy(bytes.data() + 1 + 12 + 8, &huge, 4);
        EXPECT_EQ(readback(bytes, flags), nullptr) << "flags " << flags;
    }
}

TEST_F(Records, AFreeJunctionDotIsItsPositionAndFourEmptyPinFields)
{
    DOT dot(POINT(INCH, -INCH));
    const std::vector<unsigned char> bytes = written(dot);
    // 25 bytes in all: the class byte, 8 bytes of position, then 16 zero bytes.
    ASSERT_EQ(bytes.size(), 1u + 8u + 16u);
    EXPECT_EQ(bytes[0], CLASS_DOT);
    // From byte 9 on, after the class byte and the position, every byte is zero.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 9, bytes.end()), std::vector<unsigned char>(16, 0));
    std::unique_ptr<OBJECT> copy = readback(bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getplacement().offset(), POINT(INCH, -INCH));
    // The pin at index 3 reads back as free.
    EXPECT_EQ(copy->getpin(3)->isfree(), 1);
}

TEST_F(Records, TextBlocksOfOlderFilesHaveShorterStyleNames)
{
    const struct {
        int version;
        int max;
    } table[] = { { 830, 50 }, { 690, 50 }, { 689, 30 }, { 504, 30 }, { 503, 15 }, { 300, 15 } };
    for (const auto& row : table)
        EXPECT_EQ(textblocknamemax(row.version), row.max) << row.version;
}

TEST_F(Records, AGraphicOfAFileInAnotherUnitIsScaledWhole)
{
    GRAPHIC graphic(new PR_LINE(LINE(POINT(INCH, 0), POINT(2 * INCH, 0)), library.style));
    const BYTES bytes = written(graphic);
    // fileunit is set to 10 only around the read and put back to 1 before any assertion can return
    // early, so later tests see the default.
    fileunit = 10;
    std::unique_ptr<OBJECT> copy = readback(bytes);
    fileunit = 1;
    ASSERT_NE(copy, nullptr);
    const BOX before = graphic.getarea(AREACODES(AREA_BODY));
    const BOX after = copy->getarea(AREACODES(AREA_BODY));
    // The line runs from x = INCH to 2·INCH, so its centre is at 1.5·INCH and the copy's centre
    // must be at 15·INCH.
    EXPECT_EQ(after.centre(), POINT(before.centre().x * 10, before.centre().y * 10)) << "the placement and the shape";
    // The line is INCH long, so once scaled by 10 it must be at least 10·INCH wide; moving only
    // the placement would keep the old width.
    EXPECT_GE(after.x2 - after.x1, 10 * INCH) << "the shape";
}

} // namespace

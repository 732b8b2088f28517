/*
 * Tests the wire records written around the records of objects. Each pin writes a four-byte field,
 * zero for a free pin, and a wire's record is queued until the fields of both its ends are
 * written. Reading takes the pin fields, counts a wire whose record has not yet been read as a
 * pending end, and joins the wire once its record and second field arrive. The tests cover a
 * record whose end field comes first, a one-point path, free pins, labels and tags in current and
 * old layouts, and a wire whose first object is dropped while reading.
 */
#include "schematic/objects/wirerecords.h"

#include <gtest/gtest.h>

#include "core/files/ramfile.h"
#include "schematic/objects/tests/wiresheet.h"

namespace {

using BYTES = std::vector<unsigned char>;
using PATH = std::vector<POINT>;

BYTES bytesof(const RAMFILE& file)
{
    // All `length` bytes are copied, whatever the write position is.
    return BYTES(file.buffer, file.buffer + file.length);
}

class WireRecords : public WireSheet {
protected:
    void SetUp() override
    {
        WireSheet::SetUp();
        // The record functions keep their queue outside any object, so it is reset before and
        // after each test to stop a wire from leaking between tests.
        resetwirerecords();
    }
    void TearDown() override
    {
        resetwirerecords();
        WireSheet::TearDown();
    }

    // Two-pin parts: A with its pins at (0, 0) and (2 G, 0), B at (4 G, 2 G) and (6 G, 2 G).
    BLOCK* parta() { return part(POINT(0, 0)); }
    BLOCK* partb() { return part(POINT(4 * G, 2 * G)); }
    BLOCK* part(POINT at)
    {
        // The body reaches 1000 above and below the pin line, so the pins at `at` and two grid
        // steps right lie within it.
        auto* item = new BLOCK(BOX(at.x, at.y - 1000, at.x + 2 * G, at.y + 1000), { at, POINT(at.x + 2 * G, at.y) });
        objects.add(item, 1);
        return item;
    }
    // What the block does around each object's record: its pin fields, then the queued wires.
    void writefields(RAMFILE& file, OBJECT* object)
    {
        for (int i = 0; i < object->numpins(); ++i)
            ASSERT_EQ(object->getpin(i)->write(file), 1);
        // Queued wires are written only after the object's fields, so a wire's record follows the
        // field of its second end.
        ASSERT_EQ(writequeuedwires(file), 1);
    }
    void readfields(RAMFILE& file, OBJECT* object, int keep = 1)
    {
        for (int i = 0; i < object->numpins(); ++i)
            ASSERT_EQ(object->getpin(i)->read(file, object, object->pinnode(i).x, object->pinnode(i).y), 1);
        // With `keep` 0 the queued records are still read through but their wires are not kept,
        // which the dropped-object test relies on.
        ASSERT_EQ(readqueuedwires(file, keep), 1);
    }
};

// A wire from B's first pin (its start) to A's second pin, written after A, then B: the end's field
// comes first, so the points run backwards, and both fields name the record at 16.
const BYTES reversedrecord = {
    0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, // A: free, the wire
    0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // B: the wire, free
    0x00, // kind: a wire
    0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // the style
    0x00, 0x00, // no labels
    0x03, 0x00, // three points, from the end
    0x60, 0xC0, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, // (2 G, 0)
    0x60, 0xC0, 0x07, 0x00, 0x60, 0xC0, 0x07, 0x00, // (2 G, 2 G)
    0xC0, 0x80, 0x0F, 0x00, 0x60, 0xC0, 0x07, 0x00, // (4 G, 2 G)
};

TEST_F(WireRecords, AWireWhoseEndFieldComesFirstIsWrittenBackwardsAndReadsBackReversed)
{
    BLOCK* a = parta();
    BLOCK* b = partb();
    WIRE* item = wire(b, a, { { 4 * G, 2 * G }, { 2 * G, 2 * G }, { 2 * G, 0 } });
    item->setstyle(GSTYLE());
    a->setflags(OBJ_SAVING);
    b->setflags(OBJ_SAVING);
    RAMFILE file;
    writefields(file, a);
    // Eight bytes: A's two four-byte pin fields.
    EXPECT_EQ(file.length, 8) << "the wire waits for its second end";
    writefields(file, b);
    EXPECT_EQ(bytesof(file), reversedrecord);

    wires.clear();
    objects.clear();
    BLOCK* a2 = parta();
    BLOCK* b2 = partb();
    RAMFILE in;
    in.write(reversedrecord.data(), int(reversedrecord.size()));
    in.rewind();
    readfields(in, a2);
    // After A, its second pin names a record not yet read, so one wire end is pending.
    EXPECT_EQ(pendingwireends(), 1);
    readfields(in, b2);
    EXPECT_EQ(pendingwireends(), 0);
    // The whole record must be consumed, or the next object's fields would be misread.
    EXPECT_EQ(in.tell(), long(reversedrecord.size())) << "the record read whole";
    WIRE* read = a2->getpin(1)->getwire();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(b2->getpin(0)->getwire(), read);
    EXPECT_EQ(read->getstart(), POINT(2 * G, 0)) << "start and end exchanged";
    EXPECT_EQ(read->getpoints(), (PATH { { 2 * G, 0 }, { 2 * G, 2 * G }, { 4 * G, 2 * G } }));
    EXPECT_EQ(read->getlist(), &wires);
}

TEST_F(WireRecords, ARecordOfOnePointReadsAsTheStraightPairOfItsEnds)
{
    // The record loses its last 16 bytes, two points of eight each, and the point count sits at 16
    // field bytes + 1 kind + 25 style + 2 label count = offset 44.
    BYTES bytes(reversedrecord.begin(), reversedrecord.end() - 16);
    bytes[16 + 1 + 25 + 2] = 1;
    RAMFILE in;
    in.write(bytes.data(), int(bytes.size()));
    in.rewind();
    BLOCK* a = parta();
    BLOCK* b = partb();
    readfields(in, a);
    readfields(in, b);
    WIRE* read = a->getpin(1)->getwire();
    ASSERT_NE(read, nullptr);
    // A single stored point cannot form a path, so the wire runs straight between its ends' nodes.
    EXPECT_EQ(read->getpoints(), (PATH { { 2 * G, 0 }, { 4 * G, 2 * G } }));
}

TEST_F(WireRecords, AFreePinIsFourZeroBytesAndStaysFree)
{
    BLOCK* a = parta();
    RAMFILE file;
    writefields(file, a);
    // A's two free pins give 8 zero bytes, and no wire is queued.
    EXPECT_EQ(bytesof(file), BYTES(8, 0));
    file.rewind();
    readfields(file, a);
    EXPECT_TRUE(a->getpin(0)->isfree());
    EXPECT_EQ(pendingwireends(), 0);
}

TEST_F(WireRecords, LabelsTagsAndAShortPathComeBackAndOldFilesCountOneLabelByAFlagByte)
{
    for (int version : { 830, 401 }) {
        BLOCK* a = parta();
        BLOCK* b = partb();
        WIRE* item = wire(a, b, { { 2 * G, 0 }, { 4 * G, 2 * G } });
        LABEL label("D0", nullptr);
        item->addlabel(label);
        item->tag();
        a->setflags(OBJ_SAVING);
        b->setflags(OBJ_SAVING);
        RAMFILE file;
        file.setflags(2);
        writefields(file, a);
        writefields(file, b);
        if (version < 402) {
            // The old layout: one flag byte in place of the u16 count (2: "a label").
            const int count = 8 + 8 + 1 + 25;
            BYTES bytes = bytesof(file);
            ASSERT_EQ(bytes[count], 1);
            bytes[count] = 2;
            // The count's high byte is removed, since the old layout has only the one flag byte
            // there.
            bytes.erase(bytes.begin() + count + 1);
            file.rewind();
            file.length = 0;
            file.write(bytes.data(), int(bytes.size()));
        }
        wires.clear();
        objects.clear();
        BLOCK* a2 = parta();
        BLOCK* b2 = partb();
        file.rewind();
        // The version tells the reader which layout to expect: the u16 label count from 830, the
        // single flag byte for 401.
        file.version = version;
        readfields(file, a2);
        readfields(file, b2);
        WIRE* read = a2->getpin(1)->getwire();
        ASSERT_NE(read, nullptr) << version;
        ASSERT_EQ(read->getlabels().size(), 1u) << version;
        EXPECT_STREQ(read->getlabels()[0].gettext(), "D0");
        EXPECT_TRUE(read->istagged());
        // Both layouts must be read to their last byte.
        EXPECT_EQ(file.tell(), long(file.length));
        wires.clear();
        objects.clear();
    }
}

TEST_F(WireRecords, AWireToADroppedObjectIsConsumedAndDeleted)
{
    for (int dropfirst : { 1, 0 }) {
        BLOCK* a = parta();
        BLOCK* b = partb();
        BLOCK* c = part(POINT(0, 6 * G));
        wire(a, b, { { 2 * G, 0 }, { 4 * G, 2 * G } });
        a->setflags(OBJ_SAVING);
        b->setflags(OBJ_SAVING);
        c->setflags(OBJ_SAVING);
        RAMFILE file;
        for (BLOCK* item : { a, b, c })
            writefields(file, item);
        wires.clear();
        objects.clear();

        file.rewind();
        BLOCK* a2 = parta();
        BLOCK* b2 = partb();
        BLOCK* c2 = part(POINT(0, 6 * G));
        if (dropfirst) {
            readfields(file, a2);
            // A's end is dropped before the wire's record is read, so when B's fields bring in the
            // record it is consumed but no wire is made.
            dropwireends(a2);
            objects.detach(a2);
            delete a2;
            readfields(file, b2);
        } else {
            readfields(file, a2);
            // The other path reads both ends but with `keep` 0, which also reads the record
            // through without keeping the wire.
            readfields(file, b2, 0);
        }
        readfields(file, c2);
        EXPECT_EQ(wires.count(), 0) << dropfirst;
        EXPECT_TRUE(b2->getpin(0)->isfree());
        // C's fields follow the wire record, so reaching the end of the file shows the record was
        // skipped whole in both cases.
        EXPECT_EQ(file.tell(), long(file.length)) << "every record consumed";
        wires.clear();
        objects.clear();
    }
}

} // namespace

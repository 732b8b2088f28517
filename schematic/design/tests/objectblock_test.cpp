/*
 * Tests the object block that writeobjects puts into a RAMFILE (a mark, each object's records, an
 * end byte) and that readobjects reads back into a list, returning the number of objects added, or
 * -1 when the block is damaged. Most tests build TESTCLASSES so that NOTE and PINNED objects can
 * be made back from their class bytes; a NOTE whose text is "DROP" is left out on reading. Wires
 * are linked through the current lists, so tests that carry wires call setcurrentlists before
 * writing and reading, and clear it afterwards. MESSAGES catches what the user would be told.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/ramfile.h"
#include "schematic/design/objectblock.h"
#include "schematic/design/tests/messages.h"
#include "schematic/design/tests/realdesign.h"
#include "schematic/design/tests/testparts.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"

namespace {

// Gathers each item's text in list order; the cast is static, so every item in the list must be a
// NOTE.
std::vector<std::string> textsof(OBJECTLIST& list)
{
    std::vector<std::string> texts;
    for (BASE* item = list.first(); item; item = item->getnext())
        texts.push_back(static_cast<NOTE*>(item)->text);
    return texts;
}

// Copies exactly length bytes, so the zero byte inside the mark is kept in the comparison.
std::string bytesof(const RAMFILE& f)
{
    return std::string(reinterpret_cast<const char*>(f.buffer), static_cast<size_t>(f.length));
}

TEST(ObjectBlock, AnEmptyListIsTheMarkAndTheEndByte)
{
    OBJECTLIST list;
    RAMFILE f;
    ASSERT_TRUE(writeobjects(list, f));
    // Thirteen bytes: the eleven-character mark, its zero terminator and the 0xFF end byte; the
    // explicit length keeps the literal from stopping at the zero.
    EXPECT_EQ(bytesof(f), std::string("OBJECT DATA\0\xFF", 13));
    f.rewind();
    // An empty block adds nothing, but the reader still steps over all thirteen bytes.
    EXPECT_EQ(readobjects(list, f, 0, 0), 0);
    EXPECT_EQ(f.tell(), 13);
}

TEST(ObjectBlock, ObjectsReadBackInOrderWithTagsUnderUndoSnapshots)
{
    TESTCLASSES classes;
    OBJECTLIST written;
    written.add(new NOTE(0, "R1", POINT(10, 20)), 1);
    written.add(new NOTE(2, "label"), 1);
    written.last()->setflags(OBJ_TAGGED);
    RAMFILE f;
    // The tag flag is carried through this undo snapshot, which the istagged checks below depend
    // on.
    f.setflags(FILE_UNDO);
    writeobjects(written, f);
    f.rewind();
    OBJECTLIST read;
    ASSERT_EQ(readobjects(read, f, 1, 0), 2);
    EXPECT_EQ(textsof(read), (std::vector<std::string> { "R1", "label" }));
    EXPECT_EQ(static_cast<NOTE*>(read.first())->getplacement(), CTS(POINT(10, 20)));
    EXPECT_FALSE(read.first()->istagged());
    EXPECT_TRUE(read.last()->istagged());
    EXPECT_TRUE(read.first()->getflags() & OBJ_SAVING) << "marked as just read";
}

TEST(ObjectBlock, WhatIsWrittenAndKeptDependsOnTheFileAndTheCaller)
{
    TESTCLASSES classes;
    struct Case {
        const char* name;
        unsigned flags;
        int graphicsonly;
        std::vector<std::string> kept;
    };
    // Every case writes the same four notes; the one called "DROP" is read in no case, and only
    // the kind 2 note survives a graphics-only read.
    const Case cases[] = {
        { "a design keeps all but the invalid", 0, 0, { "part", "tagged", "graphic" } },
        { "a project clip holds the tagged only", FILE_CLIP, 0, { "tagged" } },
        { "a clipboard image holds the tagged only", FILE_CLIPBOARD, 0, { "tagged" } },
        { "graphics only keeps scripts, graphics and images", 0, 1, { "graphic" } },
    };
    for (const Case& c : cases) {
        OBJECTLIST written;
        written.add(new NOTE(0, "part"), 1);
        written.add(new NOTE(0, "tagged"), 1);
        written.last()->setflags(OBJ_TAGGED);
        written.add(new NOTE(0, "DROP"), 1);
        written.add(new NOTE(2, "graphic"), 1);
        RAMFILE f;
        f.setflags(c.flags);
        writeobjects(written, f);
        f.rewind();
        OBJECTLIST read;
        int added = readobjects(read, f, 0, c.graphicsonly);
        EXPECT_EQ(textsof(read), c.kept) << c.name;
        EXPECT_EQ(added, int(c.kept.size())) << c.name;
        // Skipped objects still have their records stepped over, so the reader finishes at the end
        // of the file.
        EXPECT_EQ(f.tell(), f.length) << c.name << ": the whole block is consumed";
    }
}

TEST(ObjectBlock, AForeignMarkReadsNothingAndAnUnknownClassStopsTheBlock)
{
    TESTCLASSES classes;
    MESSAGES messages;
    OBJECTLIST list;
    RAMFILE foreign;
    // The mark differs by one letter, so nothing is read and no message is given, as the single
    // message checked below shows.
    foreign.write("OBJECT DATE\0\xFF", 13);
    foreign.rewind();
    EXPECT_EQ(readobjects(list, foreign, 0, 0), 0);

    RAMFILE f;
    OBJECTLIST written;
    written.add(new NOTE(0, "first"), 1);
    writeobjects(written, f);
    // Moves onto the last byte, the end byte, so the byte written next is read as the class of a
    // further record.
    f.seek(1, 2);
    f.write("\x0B", 1); // a class nobody makes where the end byte stood
    f.rewind();
    // The note read before the bad record stays in the list, and the user is told once.
    EXPECT_EQ(readobjects(list, f, 0, 0), -1);
    EXPECT_EQ(textsof(list), std::vector<std::string> { "first" }) << "what was read before stays";
    EXPECT_EQ(messages.texts, std::vector<std::string> { "Bad object record - circuit data lost." });

    std::string fault;
    f.rewind();
    OBJECTLIST quiet;
    // When given a fault string, readobjects writes the reason into it instead of raising another
    // message.
    EXPECT_EQ(readobjects(quiet, f, 0, 0, &fault), -1);
    EXPECT_EQ(messages.texts.size(), 1u) << "a caller taking the fault is told, not the user";
    EXPECT_EQ(fault, "an object record of an unknown class");
}

TEST(ObjectBlock, ACutBlockIsDamaged)
{
    TESTCLASSES classes;
    OBJECTLIST written;
    written.add(new NOTE(0, "part"), 1);
    RAMFILE f;
    writeobjects(written, f);
    // A cut at 12 ends right after the mark's zero, at 14 it falls one byte into the first record,
    // at 20 it falls inside that record, and at length - 1 only the end byte is lost; each cut
    // must give -1 and a reason.
    for (int cut : { 12, 14, 20, f.length - 1 }) {
        RAMFILE shorter(f.buffer, cut);
        OBJECTLIST read;
        std::string fault;
        EXPECT_EQ(readobjects(read, shorter, 0, 0, &fault), -1) << cut;
        EXPECT_FALSE(fault.empty());
    }
}

TEST(ObjectBlock, GeneratorClassBytesMakeTheirKinds)
{
    struct Case {
        int classbyte, kind;
    };
    // Most bytes map to themselves; 60 becomes 188 and 192 becomes 189.
    for (Case c : { Case { 56, 56 }, Case { 59, 59 }, Case { 60, 188 }, Case { 61, 61 }, Case { 189, 189 }, Case { 192, 189 } })
        EXPECT_EQ(generatorkind(c.classbyte), c.kind) << c.classbyte;
}

} // namespace

namespace {

TEST(ObjectBlock, GraphsAreMadeByTheirClassBytes)
{
    OBJECTLIST written;
    for (int classbyte : { 40, 45, 128, 131 })
        written.add(makegraph(classbyte).release(), 1);
    RAMFILE f;
    // The version is set before writing, as the real-design test below does too, and no
    // TESTCLASSES is needed because the graphs come from makegraph.
    f.version = DESIGNVERSION;
    writeobjects(written, f);
    f.rewind();
    OBJECTLIST read;
    std::string fault;
    ASSERT_EQ(readobjects(read, f, 0, 0, &fault), 4) << fault;
    std::vector<int> kinds;
    for (BASE* item = read.first(); item; item = item->getnext())
        kinds.push_back(dynamic_cast<GRAPH&>(*item).classbyte());
    EXPECT_EQ(kinds, (std::vector<int> { 40, 45, 128, 131 }));
}

} // namespace

namespace {

// Two pinned parts joined by a wire and a third joined to the second; the lists are current.
struct WIREDSHEET {
    // The lists are made current first, so that connect registers each wire in them. Part i stands
    // at x = 1000·i; wire 0 runs (100,0) → (500,300) → (900,0), and wire 1 runs (1100,0) →
    // (1500,300) → (1900,0).
    WIREDSHEET()
    {
        setcurrentlists(&objects, &wires);
        for (int i = 0; i < 3; ++i) {
            parts[i] = new PINNED(1, "P" + std::to_string(i + 1), POINT(1000 * i, 0));
            objects.add(parts[i], 1);
        }
        for (int i = 0; i < 2; ++i) {
            auto* wire = new WIRE(parts[i], 1000 * i + 100, 0, parts[i + 1], 1000 * (i + 1) - 100, 0, 0);
            const POINT path[] = { { 1000 * i + 100, 0 }, { 1000 * i + 500, 300 }, { 1000 * (i + 1) - 100, 0 } };
            wire->setpoints(path, 3);
            EXPECT_TRUE(wire->connect(0));
        }
    }
    // Clears the current lists so that later code does not add to lists that have been destroyed.
    ~WIREDSHEET() { setcurrentlists(nullptr, nullptr); }

    OBJECTLIST objects;
    OBJECTLIST wires;
    PINNED* parts[3];
};

// Labels each wire by its start and end texts and its point count, as in "P1-P2:3"; both ends must
// be NOTEs.
std::vector<std::string> wiresof(OBJECTLIST& wires)
{
    std::vector<std::string> found;
    for (BASE* item = wires.first(); item; item = item->getnext()) {
        auto* wire = static_cast<WIRE*>(item);
        std::string text = static_cast<NOTE*>(wire->getstartobject())->text + "-" + static_cast<NOTE*>(wire->getendobject())->text;
        text += ":" + std::to_string(wire->getpoints().size());
        found.push_back(text);
    }
    return found;
}

TEST(ObjectBlock, WiresFollowTheObjectThatCompletesThem)
{
    TESTCLASSES classes;
    RAMFILE f;
    {
        WIREDSHEET sheet;
        ASSERT_TRUE(writeobjects(sheet.objects, f));
    }
    f.rewind();
    OBJECTLIST objects;
    OBJECTLIST wires;
    setcurrentlists(&objects, &wires);
    std::string fault;
    // The count is three because it covers only the objects; the wires arrive in the current wire
    // list with their three points.
    ASSERT_EQ(readobjects(objects, f, 0, 0, &fault), 3) << fault;
    EXPECT_EQ(wiresof(wires), (std::vector<std::string> { "P1-P2:3", "P2-P3:3" }));
    setcurrentlists(nullptr, nullptr);
}

TEST(ObjectBlock, AProjectClipOfTwoTaggedPartsHoldsTheWireBetweenThem)
{
    TESTCLASSES classes;
    RAMFILE f;
    // Only P1 and P2 are tagged, so the clip leaves out P3 together with the P2–P3 wire.
    f.setflags(FILE_CLIP);
    {
        WIREDSHEET sheet;
        sheet.parts[0]->setflags(OBJ_TAGGED);
        sheet.parts[1]->setflags(OBJ_TAGGED);
        ASSERT_TRUE(writeobjects(sheet.objects, f));
    }
    f.rewind();
    OBJECTLIST objects;
    OBJECTLIST wires;
    setcurrentlists(&objects, &wires);
    ASSERT_EQ(readobjects(objects, f, 0, 0), 2);
    EXPECT_EQ(textsof(objects), (std::vector<std::string> { "P1", "P2" }));
    EXPECT_EQ(wiresof(wires), std::vector<std::string> { "P1-P2:3" });
    setcurrentlists(nullptr, nullptr);
}

TEST(ObjectBlock, ADroppedObjectTakesItsWiresAndTheRestReadsOn)
{
    TESTCLASSES classes;
    RAMFILE f;
    {
        WIREDSHEET sheet;
        // The middle part ends both wires, so dropping it drops them too.
        sheet.parts[1]->text = "DROP";
        ASSERT_TRUE(writeobjects(sheet.objects, f));
    }
    f.rewind();
    OBJECTLIST objects;
    OBJECTLIST wires;
    setcurrentlists(&objects, &wires);
    std::string fault;
    ASSERT_EQ(readobjects(objects, f, 0, 0, &fault), 2) << fault;
    EXPECT_EQ(textsof(objects), (std::vector<std::string> { "P1", "P3" }));
    EXPECT_EQ(wires.count(), 0);
    EXPECT_EQ(f.tell(), f.length);
    // The parts that remain have both pins free, so the dropped wires leave no link behind.
    for (BASE* item = objects.first(); item; item = item->getnext())
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(static_cast<PINNED*>(item)->pins[i].isfree());
    setcurrentlists(nullptr, nullptr);
}

TEST(ObjectBlock, AComponentWhoseDeviceIsMissingIsDroppedWithItsWiresAndTheRestReadsOn)
{
    MESSAGES messages;
    DESIGN& design = realdesign::make();
    const int objects = getobjectlist()->count();
    const int wires = getwirelist()->count();
    RAMFILE f;
    f.version = DESIGNVERSION;
    ASSERT_TRUE(writeobjects(*getobjectlist(), f));

    // After the reset only the symbols and the resistor are put back, so the BUFFER component's
    // device is missing when the block is read.
    design.reset();
    realdesign::addsymbols(design);
    realdesign::resistor(design);
    f.rewind();
    std::string fault;
    // One object fewer, the buffer, and three fewer wires, while the rest of the block is still
    // read through to its end.
    EXPECT_EQ(readobjects(*getobjectlist(), f, 0, 0, &fault), objects - 1) << fault;
    EXPECT_EQ(f.tell(), f.length);
    EXPECT_EQ(getwirelist()->count(), wires - 3) << "the buffer's input, output and supply wires";
    EXPECT_EQ(messages.texts, std::vector<std::string> { "Device 'BUFFER' used but not in library." });
    design.reset();
}

} // namespace

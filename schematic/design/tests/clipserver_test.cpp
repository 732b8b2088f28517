/*
 * Tests the clip path between a design and a database snippet. Tagged objects are saved as an
 * entry in an archive, loaded back into a fresh snippet and read into objects. They are then
 * inserted at an offset and removed, each as an undoable step, and undo and redo are replayed. A
 * second test checks that a snippet whose object section is cut short places nothing and leaves no
 * undo step.
 */
#include <gtest/gtest.h>

#include "core/files/vfnumbers.h"
#include "framework/documents/applnarchive.h"
#include "schematic/design/clipserver.h"
#include "schematic/design/movedobjects.h"
#include "schematic/design/tests/undofixture.h"

using namespace undotest;

TEST(ClipServer, TheTaggedObjectsGoIntoAClipThatIsPlacedAndRemovedAsUndoableEdits)
{
    UNDOFIXTURE f;
    CDBCORE& cdb = *f.design.getcdb();
    SHEET* sheet = f.design.getcurrentsheet();
    EXPECT_FALSE(tagclipelements(f.design, cdb)) << "nothing tagged";
    named("A")->tag();
    named("B")->tag();
    ASSERT_TRUE(tagclipelements(f.design, cdb));

    APPLNARCHIVE archive;
    SNIPPET* exported = cdb.addsnippet(sheet);
    ASSERT_TRUE(saveclipentry(f.design, archive, "DESIGN.SEC", *exported));
    // A at 0 and B at 1000, with their pins reaching 100 to either side, give the area -100..1100.
    EXPECT_TRUE(exported->area == BOX(-100, 0, 1100, 10)) << "the tagged objects with their pins";
    named("A")->untag();
    named("B")->untag();

    SNIPPET* imported = cdb.addsnippet(sheet);
    EXPECT_FALSE(loadclipentry(f.design, archive, "OTHER.SEC", *imported)) << "a missing entry";
    ASSERT_TRUE(loadclipentry(f.design, archive, "DESIGN.SEC", *imported));
    EXPECT_TRUE(cliparea(*imported) == exported->area);

    std::string before = state(f.design);
    MOVEDOBJECTS objects;
    ASSERT_TRUE(readclipobjects(f.design, *imported, objects));
    // The clip is inserted 5000 to the right, so A moves to 5000, B to 6000 and the area to
    // 4900..6100.
    insertclip(f.design, f.undo, cdb, *imported, objects, POINT(5000, 0));
    std::string placed = state(f.design);
    EXPECT_NE(placed.find("A@5000* B@6000*"), std::string::npos) << placed;
    EXPECT_NE(placed.find("wire 5100,0 5500,0 5500,300 5900,300 5900,0"), std::string::npos) << "the wire came along";
    EXPECT_TRUE(imported->area == BOX(4900, 0, 6100, 10));
    ASSERT_TRUE(removeclipobjects(f.design, f.undo, cdb, *imported));
    EXPECT_EQ(state(f.design), before) << "the objects inside its area went, the others stayed";

    // An undo puts the database image back, whose clips are made anew: imported is not used after.
    f.project.restore(UNDO_UNDOING);
    EXPECT_EQ(state(f.design), placed);
    f.project.restore(UNDO_UNDOING);
    EXPECT_EQ(state(f.design), before);
    f.project.restore(UNDO_REDOING);
    EXPECT_EQ(state(f.design), placed);

    SNIPPET* empty = cdb.addsnippet(f.design.getcurrentsheet());
    // A fresh snippet has no area, so there is nothing to remove.
    EXPECT_FALSE(removeclipobjects(f.design, f.undo, cdb, *empty)) << "a clip without an area";
}

TEST(ClipServer, ADamagedSectionPlacesNothingAndLeavesNoStep)
{
    UNDOFIXTURE f;
    CDBCORE& cdb = *f.design.getcdb();
    SNIPPET* clip = cdb.addsnippet(f.design.getcurrentsheet());
    // The section is hand-built: four 32-bit corners (the box 0,0 to 10,10), the 11-character tag
    // with its terminating zero (12 bytes), then one byte where a record should be.
    for (int32_t corner : { 0, 0, 10, 10 })
        vfputu32(static_cast<uint32_t>(corner), clip->section);
    clip->section.write("OBJECT DATA", 12);
    clip->section.putc(1); // a record cut short
    std::string before = state(f.design);
    MOVEDOBJECTS objects;
    EXPECT_FALSE(readclipobjects(f.design, *clip, objects));
    EXPECT_EQ(state(f.design), before);
    EXPECT_FALSE(f.project.canundo(UNDO_UNDOING));
}

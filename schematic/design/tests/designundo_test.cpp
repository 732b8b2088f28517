/*
 * Tests for the design's undo. The UNDOFIXTURE bundles a design, a project holding the undo
 * stacks, a test editor with counters, and the DESIGNUNDO under test, and f.edit applies a change
 * under the given undo mode. takeundoframe opens a frame in a view or document mode and closes it
 * either with UNDO_EDIT, committing a step, or with UNDO_FAILED, putting back what changed.
 * project.restore then undoes or redoes committed steps. State strings and designbytes images are
 * compared before and after each step, and the editor's counters record what the undo asked of it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "schematic/design/objectblock.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/design/tests/messages.h"
#include "schematic/design/tests/realdesign.h"
#include "schematic/design/tests/undofixture.h"
#include "schematic/objects/drawsettings.h"

using namespace undotest;

namespace {

// One edit of the shared list: a label for messages, the undo mode its frame opens with, and the
// change it makes to a fixture.
struct EDITCASE {
    const char* edit;
    UNDOMODES mode;
    std::function<void(UNDOFIXTURE&)> change;
};

// An edit of each kind, each with the frame it opens.
const std::vector<EDITCASE>& edits()
{
    // Built once as a function-local static. The four UNDO_VIEW edits touch the current sheet
    // only. Edits that add or remove root sheets, change defaults and styles, or work on another
    // sheet use UNDO_DOCUMENT.
    static const std::vector<EDITCASE> cases = {
        { "move", UNDO_VIEW, [](UNDOFIXTURE& f) { f.move("A", POINT(254, 127)); } },
        { "tag", UNDO_VIEW,
            [](UNDOFIXTURE&) {
                named("B")->tag();
                // The first wire is tagged along with B, so tags on both lists must come back.
                getwirelist()->first()->tag();
            } },
        { "delete with its wire", UNDO_VIEW, [](UNDOFIXTURE&) { named("B")->unlink(0); } },
        { "add", UNDO_VIEW, [](UNDOFIXTURE&) { getobjectlist()->add(new NOTE(0, "NEW", POINT(7, 7)), 1); } },
        { "add a root sheet", UNDO_DOCUMENT,
            [](UNDOFIXTURE& f) {
                f.design.addrootsheet();
                getobjectlist()->add(new NOTE(0, "THERE"), 1);
            } },
        { "remove a root sheet", UNDO_DOCUMENT, [](UNDOFIXTURE& f) { f.design.removerootsheet(); } },
        { "defaults and styles", UNDO_DOCUMENT,
            [](UNDOFIXTURE&) {
                designdefaults().colours[COLOUR_PAPER] = 0xFFFFFF;
                graphicstyles().addcopy("ANOTHER", "WIRE");
            } },
        { "on another sheet", UNDO_DOCUMENT,
            [](UNDOFIXTURE& f) {
                f.design.selectsheet(f.design.getrootsheets().back());
                getobjectlist()->add(new NOTE(0, "LAST"), 1);
            } },
    };
    return cases;
}

} // namespace

TEST(DesignUndo, UndoAndRedoOfEachEditGiveBackEveryObjectTagAndSheet)
{
    // Undo, redo and a second undo must each give back the exact state string. Afterwards canundo
    // is false, so the edit left exactly one step.
    for (const EDITCASE& c : edits()) {
        UNDOFIXTURE f;
        std::string before = state(f.design);
        f.edit(c.mode, [&] { c.change(f); });
        std::string after = state(f.design);
        ASSERT_NE(before, after) << c.edit;
        EXPECT_EQ(f.editor.modified, 1) << c.edit;
        ASSERT_TRUE(f.project.restore(UNDO_UNDOING)) << c.edit;
        EXPECT_EQ(state(f.design), before) << c.edit;
        ASSERT_TRUE(f.project.restore(UNDO_REDOING)) << c.edit;
        EXPECT_EQ(state(f.design), after) << c.edit;
        ASSERT_TRUE(f.project.restore(UNDO_UNDOING)) << c.edit << ": undone again";
        EXPECT_EQ(state(f.design), before) << c.edit;
        EXPECT_FALSE(f.project.canundo(UNDO_UNDOING)) << c.edit;
    }
}

TEST(DesignUndo, AFailedEditPutsBackWhatItChangedAndLeavesNoStep)
{
    for (const EDITCASE& c : edits()) {
        UNDOFIXTURE f;
        // The fixture's design is made in memory: one reload gives it the form a design read from
        // its file has, which a restore of the whole design then keeps byte for byte.
        f.undo.takeundoframe(UNDO_DOCUMENT, nullptr);
        designdefaults().colours[COLOUR_PAPER] = 0xFFFFFF;
        f.undo.takeundoframe(UNDO_FAILED, nullptr);
        const std::string shown = state(f.design);
        const std::string before = designbytes(f.design);
        // The case's frame is opened, its change is made, and the frame is closed as failed.
        // State, byte image and both stacks must come out as before, with the editor neither
        // marked modified nor asked.
        f.undo.takeundoframe(c.mode, nullptr);
        c.change(f);
        ASSERT_NE(state(f.design), shown) << c.edit;
        EXPECT_TRUE(f.undo.takeundoframe(UNDO_FAILED, nullptr)) << c.edit << ": put back";
        EXPECT_EQ(state(f.design), shown) << c.edit;
        EXPECT_EQ(firstdifference(designbytes(f.design), before), std::string::npos) << c.edit;
        EXPECT_FALSE(f.project.canundo(UNDO_UNDOING)) << c.edit;
        EXPECT_FALSE(f.project.canundo(UNDO_REDOING)) << c.edit;
        EXPECT_EQ(f.editor.modified, 0) << c.edit;
        EXPECT_EQ(f.editor.asked, 0) << c.edit << ": nothing is asked";
    }
}

// The reload of a damaged image once left the database of the image, no current sheet and a fresh
// empty root sheet in place of the user's design.
TEST(DesignUndo, AnImageThatCannotBeReadBackLeavesTheDesignAsItIsAndSaysSo)
{
    UNDOFIXTURE f;
    MESSAGES messages;
    f.undo.takeundoframe(UNDO_DOCUMENT, nullptr);
    f.design.addrootsheet();
    getobjectlist()->add(new NOTE(0, "THERE"), 1);
    const std::string changed = state(f.design);
    // Without the notes' class no image of this design reads back.
    const OBJECTMAKER notes = setobjectmaker(0, nullptr);
    // Closing as failed must try to read the document image back, fail, and keep the changed
    // design.
    EXPECT_TRUE(f.undo.takeundoframe(UNDO_FAILED, nullptr));
    // The maker is put back at once, so the checks below and later tests can read notes again.
    setobjectmaker(0, notes);
    EXPECT_EQ(state(f.design), changed);
    // One message must say both that the reload failed and that the design was kept.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0].rfind("Failed to reload backup data.", 0), 0u) << messages.texts[0];
    EXPECT_NE(messages.texts[0].find("The design is kept as it is."), std::string::npos) << messages.texts[0];
    // A current sheet and its object list still exist after the refused reload.
    ASSERT_NE(getobjectlist(), nullptr) << "a sheet is current";
    EXPECT_TRUE(f.design.getcurrentsheet());
}

// A sheet's undo once cleared the sheet and read back what it could of its image: the objects after
// a damaged record were lost and nothing was said.
TEST(DesignUndo, ASheetImageThatCannotBeReadBackLeavesTheSheetAsItIsAndSaysSo)
{
    UNDOFIXTURE f;
    MESSAGES messages;
    // A class no maker reads back: the sheet's image taken while it is there cannot be read.
    auto* unreadable = new NOTE(7, "GONE");
    // The unreadable note is on the sheet when the view frame takes its image, and is then
    // replaced by THERE.
    getobjectlist()->add(unreadable, 1);
    f.undo.takeundoframe(UNDO_VIEW, nullptr);
    getobjectlist()->remove(unreadable);
    getobjectlist()->add(new NOTE(0, "THERE"), 1);
    const std::string changed = state(f.design);
    EXPECT_TRUE(f.undo.takeundoframe(UNDO_FAILED, nullptr));
    EXPECT_EQ(state(f.design), changed);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0].rfind("Failed to reload backup data.", 0), 0u) << messages.texts[0];
    EXPECT_NE(messages.texts[0].find("The sheet is kept as it is."), std::string::npos) << messages.texts[0];
}

TEST(DesignUndo, ImagesOfTheDesignASecondApartAreTheSame)
{
    UNDOFIXTURE f;
    const std::string before = designbytes(f.design);
    // Polls every 10 ms until std::time moves on, so the second image is taken in a later clock
    // second than the first.
    for (time_t start = std::time(nullptr); std::time(nullptr) == start;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Identical images show that nothing tied to the clock goes into them.
    EXPECT_EQ(firstdifference(designbytes(f.design), before), std::string::npos);
}

TEST(DesignUndo, AnEditThatChangedNothingLeavesNoStep)
{
    UNDOFIXTURE f;
    f.edit(UNDO_VIEW, [&] { f.move("A", POINT(254, 0)); });
    // In each mode, a frame closed with UNDO_EDIT after no change returns false, leaves modified
    // at 1 from the move, and leaves the edit frame committed.
    for (UNDOMODES mode : { UNDO_VIEW, UNDO_DOCUMENT }) {
        f.undo.takeundoframe(mode, nullptr);
        EXPECT_FALSE(f.undo.takeundoframe(UNDO_EDIT, nullptr)) << mode;
        EXPECT_EQ(f.editor.modified, 1) << "only the move counts";
        EXPECT_EQ(f.project.getundoframe(UNDO_EDIT)->iscommitted(), 1) << "no open frame stays";
    }
    ASSERT_TRUE(f.project.restore(UNDO_UNDOING));
    EXPECT_FALSE(f.project.canundo(UNDO_UNDOING)) << "the move was the only step";
}

TEST(DesignUndo, EditsStackInOrderAndANewEditEndsTheRedoHistory)
{
    UNDOFIXTURE f;
    std::string first = state(f.design);
    f.edit(UNDO_VIEW, [&] { f.move("A", POINT(10, 0)); });
    std::string second = state(f.design);
    f.edit(UNDO_DOCUMENT, [&] { f.design.addrootsheet(); });
    f.edit(UNDO_VIEW, [] { getobjectlist()->add(new NOTE(0, "C"), 1); });
    // Two undos return to the state after the move and a third to the start. The redo then returns
    // to the move, and the new edit clears the redo history.
    f.project.restore(UNDO_UNDOING);
    f.project.restore(UNDO_UNDOING);
    EXPECT_EQ(state(f.design), second);
    f.project.restore(UNDO_UNDOING);
    EXPECT_EQ(state(f.design), first);
    f.project.restore(UNDO_REDOING);
    EXPECT_EQ(state(f.design), second);
    f.edit(UNDO_VIEW, [] { named("B")->tag(); });
    EXPECT_FALSE(f.project.canundo(UNDO_REDOING)) << "the redo history ended";
}

TEST(DesignUndo, AnOpenFrameOfTheEditorIsReusedAndAFailedEditLeavesNoStep)
{
    UNDOFIXTURE f;
    f.undo.takeundoframe(UNDO_VIEW, nullptr);
    UNDOFRAME* open = f.project.getundoframe(UNDO_EDIT);
    // A document frame opened inside the open view frame keeps that same frame. The failed close
    // with nothing changed returns false and records no step.
    f.undo.takeundoframe(UNDO_DOCUMENT, nullptr);
    EXPECT_EQ(f.project.getundoframe(UNDO_EDIT), open) << "a nested open keeps the frame";
    EXPECT_FALSE(f.undo.takeundoframe(UNDO_FAILED, nullptr));
    EXPECT_FALSE(f.project.canundo(UNDO_UNDOING));
    EXPECT_EQ(f.editor.modified, 0);

    // A second DESIGNUNDO on the same design and editor, with another module pointer, opens its
    // own frame instead of taking over the first one's.
    DESIGNUNDO other(f.design, f.editor, reinterpret_cast<APPLNMODULE*>(&f));
    f.undo.takeundoframe(UNDO_VIEW, nullptr);
    open = f.project.getundoframe(UNDO_EDIT);
    other.takeundoframe(UNDO_VIEW, nullptr);
    EXPECT_NE(f.project.getundoframe(UNDO_EDIT), open) << "another editor's open frame is not taken over";
    // Drops the frames left open, so the fixture ends with empty stacks.
    f.project.resetundostacks();
}

TEST(DesignUndo, AFrameTakesInWhatItsEditChangedAndARefusedRestoreKeepsIt)
{
    UNDOFIXTURE f;
    // The editor reports this box as the changed area. The committed frame must record it together
    // with the current sheet id.
    f.editor.changes = BOX(0, 0, 500, 500);
    f.edit(UNDO_VIEW, [&] { f.move("A", POINT(10, 0)); });
    auto* frame = static_cast<TAVIUNDOFRAME*>(f.project.getundoframe(UNDO_EDIT));
    EXPECT_EQ(frame->getsheet(), static_cast<int>(f.design.getcurrentsheetid()));
    EXPECT_TRUE(frame->getareabox() == BOX(0, 0, 500, 500));
    EXPECT_FALSE(frame->commit(UNDO_EDIT)) << "committed once only";

    std::string after = state(f.design);
    // With agree at 0 the editor refuses: the restore returns false, the state stays, and the step
    // can still be undone.
    f.editor.agree = 0;
    EXPECT_FALSE(f.project.restore(UNDO_UNDOING));
    EXPECT_EQ(state(f.design), after);
    EXPECT_TRUE(f.project.canundo(UNDO_UNDOING));
    f.editor.agree = 1;
    EXPECT_TRUE(f.project.restore(UNDO_UNDOING));
    // After the two attempts asked is 2, while begun is 1, counting only the agreed restore.
    EXPECT_EQ(f.editor.asked, 2);
    EXPECT_EQ(f.editor.begun, 1);
    EXPECT_TRUE(f.editor.redrawn.isvalid()) << "the changed area is redrawn, not the whole view";
}

TEST(DesignUndo, WithoutAProjectNothingIsRecorded)
{
    UNDOFIXTURE f;
    f.design.setproject(nullptr);
    EXPECT_FALSE(f.undo.takeundoframe(UNDO_VIEW, nullptr));
    EXPECT_FALSE(f.undo.takeundoframe(UNDO_EDIT, nullptr));
    EXPECT_FALSE(f.project.canundo(UNDO_UNDOING));
}

TEST(DesignUndo, FramesOfSmallEditsShareWhatDidNotChange)
{
    UNDOFIXTURE f;
    // 6000 notes, 100 apart, make the first frame's image larger than 100000 bytes.
    for (int i = 0; i < 6000; ++i)
        getobjectlist()->add(new NOTE(0, "N" + std::to_string(i), POINT(i * 100, 0)), 1);
    f.edit(UNDO_VIEW, [&] { f.move("N5999", POINT(0, 254)); });
    size_t first = f.undo.getchunks().livebytes();
    // Twenty more single moves, of N0, N97 and so on up to N1843, must add less than 4096 bytes
    // each on average, which holds only if frames share the unchanged parts.
    for (int step = 0; step < 20; ++step)
        f.edit(UNDO_VIEW, [&] { f.move(("N" + std::to_string(step * 97)).c_str(), POINT(0, 254)); });
    size_t growth = f.undo.getchunks().livebytes() - first;
    EXPECT_GT(first, 100000u);
    EXPECT_LT(growth / 20, 4096u) << "a frame of one moved object, over images of " << first << " bytes";
    f.project.resetundostacks();
    // Once the stacks are reset no chunk is live, so shared chunks are freed with the last frame
    // that uses them.
    EXPECT_EQ(f.undo.getchunks().livechunks(), 0u) << "no chunk outlives the frames";
}

TEST(DesignUndo, UndoOfEditsOfTheModelsObjectsGivesBackTheirDatabaseElements)
{
    struct Case {
        const char* edit;
        UNDOMODES mode;
        std::function<void(DESIGN&)> change;
    };
    const Case cases[] = {
        { "a component deleted", UNDO_VIEW,
            [](DESIGN&) {
                for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
                    if (dynamic_cast<COMPONENT*>(item)) {
                        item->unlink(0);
                        break;
                    }
            } },
        { "a root sheet removed", UNDO_DOCUMENT,
            [](DESIGN& design) {
                design.selectsheet(design.getrootsheets().back());
                design.removerootsheet();
            } },
    };
    // Each case builds the real design with its own project and editor. The DESIGNUNDO lives in an
    // inner block, so it is destroyed before the project is detached and the design reset.
    for (const Case& c : cases) {
        DESIGN& design = realdesign::make();
        APPLNPROJECT project;
        TESTEDITOR editor;
        design.setproject(&project);
        {
            DESIGNUNDO undo(design, editor, nullptr);
            std::string before = realdesign::describe(design);
            design.selectsheet(design.getrootsheets().front());
            // The element count must change with the edit and come back to this value on undo, so
            // undo restores database elements as well.
            int elements = design.getcdb()->numelements();
            undo.takeundoframe(c.mode, nullptr);
            c.change(design);
            undo.takeundoframe(UNDO_EDIT, nullptr);
            std::string after = realdesign::describe(design);
            ASSERT_NE(before, after) << c.edit;
            EXPECT_NE(design.getcdb()->numelements(), elements) << c.edit;
            ASSERT_TRUE(project.restore(UNDO_UNDOING)) << c.edit;
            EXPECT_EQ(design.getcdb()->numelements(), elements) << c.edit;
            EXPECT_EQ(realdesign::describe(design), before) << c.edit;
            ASSERT_TRUE(project.restore(UNDO_REDOING)) << c.edit;
            EXPECT_EQ(realdesign::describe(design), after) << c.edit;
        }
        design.setproject(nullptr);
        design.reset();
    }
}

TEST(DesignUndo, UndoOfADefaultsEditPutsTheDesignsDotsBackInForce)
{
    const DRAWSETTINGS before = drawsettings();
    UNDOFIXTURE f;
    // refreshstyles is called before and inside the edit, so drawsettings follows
    // designdefaults().dotshape. Undo must restore DOTSHAPE_ROUND and redo DOTSHAPE_DIAMOND.
    refreshstyles(f.design, 0);
    f.edit(UNDO_DOCUMENT, [&] {
        designdefaults().dotshape = DOTSHAPE_DIAMOND;
        refreshstyles(f.design, 0);
    });
    ASSERT_TRUE(f.project.restore(UNDO_UNDOING));
    EXPECT_EQ(drawsettings().dotshape, DOTSHAPE_ROUND);
    ASSERT_TRUE(f.project.restore(UNDO_REDOING));
    EXPECT_EQ(drawsettings().dotshape, DOTSHAPE_DIAMOND);
    // drawsettings is global, so the value copied at the start is put back.
    drawsettings() = before;
}

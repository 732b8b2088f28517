// Undo steps of sheet edits that put back only what the edit touched: what they give back, that
// the untouched objects and wires stay the ones on the sheet, and the whole images where the sheet
// no longer holds what the edit left.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/files/ramfile.h"
#include "schematic/design/designfile.h"
#include "schematic/design/tests/realdesign.h"
#include "schematic/design/tests/undofixture.h"
#include "schematic/objects/fileflags.h"

using namespace undotest;

namespace {

// Gives the list's items in list order, as the pointers held there.
std::vector<BASE*> itemsof(OBJECTLIST& list)
{
    std::vector<BASE*> items;
    for (BASE* item = list.first(); item; item = item->getnext())
        items.push_back(item);
    return items;
}

// Null when the sheet has no wires.
WIRE* firstwire()
{
    return static_cast<WIRE*>(getwirelist()->first());
}

// The fixture's sheet with a row of notes after the parts, which no edit below touches.
struct ROWFIXTURE : UNDOFIXTURE {
    ROWFIXTURE()
    {
        // Twenty notes, 100 units apart from x = 5000, clear of the parts.
        for (int i = 0; i < 20; ++i)
            getobjectlist()->add(new NOTE(0, "N" + std::to_string(i), POINT(5000 + i * 100, 0)), 1);
        const std::vector<BASE*> items = itemsof(*getobjectlist());
        // The last twenty items of the list, taken as the notes just added.
        row.assign(items.end() - 20, items.end());
    }
    // Whether the row's notes are the very objects on the sheet, in their order.
    bool rowkept()
    {
        std::vector<BASE*> items = itemsof(*getobjectlist());
        // Pointers are compared, so a note that was remade, or a row reordered or broken up, fails
        // the search.
        return std::search(items.begin(), items.end(), row.begin(), row.end()) != items.end();
    }
    std::vector<BASE*> row;
};

struct SHEETEDIT {
    const char* edit;
    std::function<void(ROWFIXTURE&)> change;
    // Set for an edit that changes a row note itself, which is then exempt from the rowkept check.
    bool touchesrow = false;
};

const std::vector<SHEETEDIT>& sheetedits()
{
    static const std::vector<SHEETEDIT> cases = {
        { "a part moved, its wire following", [](ROWFIXTURE& f) { f.move("A", POINT(254, 127)); } },
        { "a part deleted with its wire", [](ROWFIXTURE&) { named("B")->unlink(0); } },
        { "a wire reshaped between parts that stay",
            [](ROWFIXTURE&) {
                // The wire is reshaped to run up to −400 and across from x = 100 to x = 900.
                POINT path[] = { { 100, 0 }, { 100, -400 }, { 900, -400 }, { 900, 0 } };
                firstwire()->setpoints(path, 4);
            } },
        { "the wire between two parts deleted", [](ROWFIXTURE&) { firstwire()->unlink(0); } },
        { "a part added and wired to one that stays",
            [](ROWFIXTURE&) {
                auto* c = new PINNED(1, "C", POINT(2000, 0));
                getobjectlist()->add(c, 1);
                // The new wire runs from x = 1100 on B to x = 1900 on C.
                auto* wire = new WIRE(named("B"), 1100, 0, c, 1900, 0, 0);
                wire->setpoints(nullptr, 2);
                wire->connect(0);
            } },
        { "a part and a note tagged",
            [](ROWFIXTURE&) {
                named("A")->setflags(OBJ_TAGGED);
                named("R1")->setflags(OBJ_TAGGED);
            } },
        { "a note brought to the front", [](ROWFIXTURE&) { getobjectlist()->add(named("R1"), 1); } },
        { "a note of the row moved", [](ROWFIXTURE& f) { f.move("N7", POINT(30, 254)); }, true },
    };
    return cases;
}

} // namespace

TEST(SheetDelta, UndoAndRedoOfASheetEditGiveBackItsStateAndKeepWhatItDidNotTouch)
{
    for (const SHEETEDIT& c : sheetedits()) {
        // A fresh fixture for each case, so no case sees another's undo steps.
        ROWFIXTURE f;
        const std::string before = state(f.design);
        f.edit(UNDO_VIEW, [&] { c.change(f); });
        const std::string after = state(f.design);
        ASSERT_NE(before, after) << c.edit;
        // Two rounds, so undoing also works after a redo.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(f.project.restore(UNDO_UNDOING)) << c.edit;
            EXPECT_EQ(state(f.design), before) << c.edit << ", round " << round;
            ASSERT_TRUE(f.project.restore(UNDO_REDOING)) << c.edit;
            EXPECT_EQ(state(f.design), after) << c.edit << ", round " << round;
        }
        if (!c.touchesrow) {
            EXPECT_TRUE(f.rowkept()) << c.edit << ": untouched objects are not made anew";
        }
        // Every connection came back: each wire's ends are held by its end objects' pins.
        for (BASE* item = getwirelist()->first(); item; item = item->getnext()) {
            auto* wire = static_cast<WIRE*>(item);
            ASSERT_TRUE(wire->getstartpin() && wire->getendpin()) << c.edit;
            EXPECT_EQ(wire->getstartpin()->getwire(), wire) << c.edit;
            EXPECT_EQ(wire->getendpin()->getwire(), wire) << c.edit;
        }
    }
}

TEST(SheetDelta, TheSelectionAnEditorClearsBeforeAStepComesBackAsTheStepHadIt)
{
    ROWFIXTURE f;
    // The editor clears tagging before each step.
    f.editor.untagfirst = 1;
    named("A")->setflags(OBJ_TAGGED);
    firstwire()->setflags(OBJ_TAGGED);
    const std::string before = state(f.design);
    f.edit(UNDO_VIEW, [&] { f.move("A", POINT(254, 0)); });
    // The edit's tags are cleared after the step was recorded, as an editor would do.
    getobjectlist()->untagall();
    getwirelist()->untagall();
    const std::string after = state(f.design);
    ASSERT_TRUE(f.project.restore(UNDO_UNDOING));
    EXPECT_EQ(state(f.design), before) << "tagged as when the edit began";
    ASSERT_TRUE(f.project.restore(UNDO_REDOING));
    EXPECT_EQ(state(f.design), after) << "as the sheet was when the step was undone";
}

TEST(SheetDelta, AStepIsPutBackWholeWhereTheSheetNoLongerHoldsWhatItsEditLeft)
{
    ROWFIXTURE f;
    const std::string before = state(f.design);
    f.edit(UNDO_VIEW, [&] { f.move("A", POINT(254, 0)); });
    // A change no frame recorded: the step cannot tell what to take off.
    getobjectlist()->add(new NOTE(0, "STRAY", POINT(9, 9)), 1);
    const std::string changed = state(f.design);
    ASSERT_TRUE(f.project.restore(UNDO_UNDOING));
    EXPECT_EQ(state(f.design), before);
    ASSERT_TRUE(f.project.restore(UNDO_REDOING));
    EXPECT_EQ(state(f.design), changed);
}

TEST(SheetDelta, EditsOfTwoSheetsAreUndoneAndRedoneInTurn)
{
    ROWFIXTURE f;
    const std::string first = state(f.design);
    f.edit(UNDO_VIEW, [&] { f.move("A", POINT(254, 0)); });
    const std::string second = state(f.design);
    // The second and third edits are made on the last root sheet.
    f.design.selectsheet(f.design.getrootsheets().back());
    f.edit(UNDO_VIEW, [] { getobjectlist()->add(new NOTE(0, "THERE", POINT(50, 50)), 1); });
    const std::string third = state(f.design);
    f.edit(UNDO_VIEW, [] { named("U1")->map(CTS(POINT(127, 0)), 0); });
    const std::string fourth = state(f.design);
    // Back to the first sheet: its step is undone there.
    f.design.selectsheet(f.design.getrootsheets().front());
    const std::vector<std::string> states = { first, second, third, fourth };
    // Counts down from 3 to 1, undoing to states 2, 1 and 0 in turn.
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(f.project.restore(UNDO_UNDOING)) << i;
        // Each state's first line is dropped, and only the rest of the text is compared.
        EXPECT_EQ(state(f.design).substr(state(f.design).find('\n')),
            states[i - 1].substr(states[i - 1].find('\n')))
            << "undone to state " << i - 1;
    }
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(f.project.restore(UNDO_REDOING)) << i;
        EXPECT_EQ(state(f.design).substr(state(f.design).find('\n')), states[i].substr(states[i].find('\n')))
            << "redone to state " << i;
    }
}

TEST(SheetDelta, ASaveBetweenAnEditAndItsUndoChangesNothingOfTheStep)
{
    ROWFIXTURE f;
    const std::string before = state(f.design);
    f.edit(UNDO_VIEW, [&] {
        f.move("A", POINT(254, 0));
        named("B")->unlink(0);
    });
    const std::string after = state(f.design);
    RAMFILE saved;
    // The same RAMFILE is saved to twice: once before the undo, once between the undo and the
    // redo.
    ASSERT_TRUE(savedesign(f.design, saved, 1, DESIGNVERSION));
    ASSERT_TRUE(f.project.restore(UNDO_UNDOING));
    EXPECT_EQ(state(f.design), before);
    ASSERT_TRUE(savedesign(f.design, saved, 1, DESIGNVERSION));
    ASSERT_TRUE(f.project.restore(UNDO_REDOING));
    EXPECT_EQ(state(f.design), after);
}

// The objects of the current sheet with their descriptions and places, the wires with their
// paths, without putting the sheet away as realdesign::describe does.
std::string sheetstate()
{
    // Reads the live lists only, with no releasesheet, so no sheet is stored during the check.
    std::string text;
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext()) {
        auto* object = static_cast<OBJECT*>(item);
        std::string line;
        object->describe(-1, line);
        text += line + "@" + std::to_string(object->getplacement().x) + ","
            + std::to_string(object->getplacement().y) + "\n";
    }
    for (BASE* item = getwirelist()->first(); item; item = item->getnext()) {
        for (const POINT& p : static_cast<WIRE*>(item)->getpoints())
            text += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        text += "\n";
    }
    return text;
}

TEST(SheetDelta, AMovedComponentComesBackBoundToItsDatabaseElement)
{
    DESIGN& design = realdesign::make();
    APPLNPROJECT project;
    TESTEDITOR editor;
    design.setproject(&project);
    {
        DESIGNUNDO undo(design, editor, nullptr);
        design.selectsheet(design.getrootsheets().front());
        COMPONENT* first = nullptr;
        for (BASE* item = getobjectlist()->first(); item && !first; item = item->getnext())
            first = dynamic_cast<COMPONENT*>(item);
        ASSERT_TRUE(first);
        // A part placed just now and wired to another: binding fills in its pin table only when it
        // is put back.
        COMPONENT* moved = realdesign::part(first->getdevice(), CTS(POINT(6 * realdesign::INCH, 0)), "R9");
        COMPONENT* anchor = realdesign::part(first->getdevice(), CTS(POINT(7 * realdesign::INCH, 0)), "R10");
        ASSERT_TRUE(realdesign::wire(moved, 1, anchor, 0));
        // The first frame is taken after the wire is linked, so the undo returns to the wired
        // pair.
        undo.takeundoframe(UNDO_VIEW, nullptr);
        const std::string before = sheetstate();
        // The element count must stay the same through every undo and redo.
        const int elements = design.getcdb()->numelements();
        std::vector<BASE*> untouched = itemsof(*getobjectlist());
        // Every other object must survive each step as the same pointer.
        std::erase(untouched, static_cast<BASE*>(moved));
        // Moves the part up by one tenth; followwires then drags the wires in its area by the same
        // offset.
        const POINT by(0, realdesign::TENTH);
        moved->map(CTS(by), 0);
        BOX area = moved->getarea(AREACODES(AREA_ALL));
        getwirelist()->followwires(&area, &by, design.getsheetbox());
        // The second frame records the move as an edit.
        undo.takeundoframe(UNDO_EDIT, nullptr);
        const std::string after = sheetstate();
        ASSERT_NE(before, after);

        // Undo, redo, undo: step % 2 selects a redo at step 1 only.
        const std::vector<std::string> expected = { before, after, before };
        for (size_t step = 0; step < expected.size(); ++step) {
            ASSERT_TRUE(project.restore(step % 2 ? UNDO_REDOING : UNDO_UNDOING)) << step;
            EXPECT_EQ(sheetstate(), expected[step]) << step;
            EXPECT_EQ(design.getcdb()->numelements(), elements) << step;
            // Every element of the sheet is held by an object on it.
            std::vector<BASE*> items = itemsof(*getobjectlist());
            for (ELEMENT* element : design.getcurrentsheet()->elements)
                EXPECT_NE(
                    std::find(items.begin(), items.end(), dynamic_cast<BASE*>(element->object)), items.end())
                    << step << ": " << element->name;
            // Each step put back the moved part alone, though binding filled in what it holds.
            for (BASE* item : untouched)
                EXPECT_NE(std::find(items.begin(), items.end(), item), items.end()) << step;
        }
    }
    // The project is detached before reset, so the shared design is left without this test's
    // project.
    design.setproject(nullptr);
    design.reset();
}

/*
 * Drives the edit entry points of wires, scripts, junctions and components through the EditSheet
 * fixture, whose dialogs member answers for the user. Each test installs a callback that changes
 * what a dialog edits and returns 1, or sets dialogs.answer for a yes/no question, then calls edit
 * with the clicked point and, optionally, the label that was hit. Assertions read dialogs.asked
 * for the titles of the dialogs opened and dialogs.told for the messages shown, then check the
 * edited object's labels, reference and properties.
 */
#include <gtest/gtest.h>

#include "schematic/objects/dot.h"
#include "schematic/objects/script.h"
#include "schematic/objects/tests/editsheet.h"

using namespace schematictest;

namespace {

using Edits = EditSheet;

TEST_F(Edits, ANewWireLabelStandsOnTheSegmentThroughThePointTurnedOnAVerticalOne)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(4 * G, 6 * G));
    // The points make a bend at (4G, 0): a horizontal segment along y = 0, then a vertical one up
    // x = 4G, so labels can be tried on each kind of segment.
    WIRE* w = wire(a, b, { { 0, 0 }, { 4 * G, 0 }, { 4 * G, 6 * G } });
    GSTYLE thick = w->getstyle();
    // A width of 50800 gives a half width of 25400, the shift each table row expects between the
    // click and the label's anchor.
    thick.penwidth = 50800;
    w->setstyle(thick);
    const struct {
        POINT at;
        POINT anchor;
        int angle;
    } table[] = {
        { POINT(2 * G, 0), POINT(2 * G, 25400), 0 }, // horizontal: raised by half the width
        { POINT(4 * G, 3 * G), POINT(4 * G - 25400, 3 * G), 900 }, // vertical: turned, to the left
        { POINT(9 * G, 9 * G), POINT(9 * G - 25400, 9 * G), 900 }, // on no segment: the last one's way
    };
    // Every label made here is new, has no text and takes the wire-label style, whichever segment
    // the point falls on.
    for (const auto& row : table) {
        LABEL* made = w->addlabel(row.at);
        EXPECT_EQ(made->getcts().offset(), row.anchor);
        EXPECT_EQ(made->getcts().angle, row.angle);
        EXPECT_TRUE(made->isempty());
        EXPECT_STREQ(made->getstyle().name, WIRELABELSTYLE);
    }
    thick.penwidth = 25400;
    w->setstyle(thick);
    // With the width halved to 25400 the test expects no shift at all, so the anchor is the click
    // point itself.
    EXPECT_EQ(w->addlabel(POINT(4 * G, G))->getcts().offset(), POINT(4 * G, G)) << "a thin line: on it";
    // The first call answers 1 and the second 0 once the labels are already in that state;
    // afterwards the second label reports itself hidden.
    EXPECT_EQ(w->showlabels(0), 1);
    EXPECT_EQ(w->showlabels(0), 0);
    EXPECT_FALSE(w->getlabels()[1].isvisible());
}

TEST_F(Edits, AWireLabelClearedInItsDialogLeavesTheWire)
{
    WIRE* w = wire(pinat(POINT(0, 0)), pinat(POINT(4 * G, 0)), { { 0, 0 }, { 4 * G, 0 } });
    label(w, "A");
    label(w, "B");
    // Emptying the text in the label dialog and confirming is the edit that is expected to delete
    // the label.
    dialogs.onlabel = [](LABEL& edited) {
        edited.settext("");
        return 1;
    };
    // Passing the first label as the hit routes the edit to the label dialog; only label "A" goes,
    // leaving "B" as the sole label.
    EXPECT_EQ(w->edit(POINT(0, 0), &w->getlabels()[0]), 1);
    ASSERT_EQ(w->getlabels().size(), 1u);
    EXPECT_STREQ(w->getlabels()[0].gettext(), "B");
    EXPECT_EQ(dialogs.asked, (std::vector<std::string> { "EDIT WIRE LABEL 10" }));
    // With no label hit the wire opens its style dialog, and since no callback changes the style
    // the edit answers 0.
    EXPECT_EQ(w->edit(POINT(0, 0), nullptr), 0) << "the style editor changed nothing";
    EXPECT_EQ(dialogs.asked.back(), "Edit Wire Style");
}

TEST_F(Edits, AScriptEmptiedInItsDialogLeavesTheSheet)
{
    auto* script = new SCRIPT(POINT(0, 0), "*SCRIPT\nX=1\n");
    objects.add(script, 1);
    dialogs.onblock = [](TEXTBLOCK& block) {
        block.settext("");
        return 1;
    };
    // The edit reports a change, yet the script stays in its list until the fixture's settle runs
    // the list's update, after which the list is empty.
    EXPECT_EQ(script->edit(POINT(0, 0), nullptr), 1);
    EXPECT_EQ(script->getlist(), &objects);
    settle();
    EXPECT_EQ(objects.first(), nullptr);
    EXPECT_EQ(dialogs.asked, (std::vector<std::string> { "EDIT SCRIPT BLOCK" }));
}

TEST_F(Edits, AnObjectWithoutPropertiesSaysSo)
{
    JUNCTION* dot = dotat(POINT(0, 0));
    // A junction has no property dialog: edit answers 0 and the only effect is one message in
    // dialogs.told.
    EXPECT_EQ(dot->edit(POINT(0, 0), nullptr), 0);
    EXPECT_EQ(dialogs.told, (std::vector<std::string> { "12545" }));
}

TEST_F(Edits, AComponentsLabelsOpenTheirOwnDialogs)
{
    COMPONENT* part = place(device("BUF", "*DEVICE\nPREFIX=U\n"), POINT(0, 0), "U1");
    dialogs.onlabel = [](LABEL&) { return 1; };
    dialogs.onblock = [](TEXTBLOCK&) { return 1; };
    // The reference label and the value label each open their own dialog; a label that belongs to
    // no part of this component falls back to the part's property dialog.
    part->edit(POINT(0, 0), &part->getref());
    part->edit(POINT(0, 0), &part->getvalue());
    LABEL elsewhere;
    part->edit(POINT(0, 0), &elsewhere);
    EXPECT_EQ(dialogs.asked,
        (std::vector<std::string> { "EDIT PART ID 9", "EDIT PART VALUE 0", "EDIT PART PROPERTIES" }));
}

TEST_F(Edits, AReferenceInUseIsTakenOnlyWhenTheUserAgrees)
{
    DEVICE* buffer = device("BUF", "*DEVICE\nPREFIX=U\n");
    COMPONENT* first = place(buffer, POINT(0, 0), "U1");
    COMPONENT* second = place(buffer, POINT(10 * G, 0), "U2");
    dialogs.oncomponent = [](COMPONENTEDIT& values) {
        values.reference = "U1";
        values.value = "74HC04";
        return 1;
    };
    // Answer 0 declines the reference clash: the reference stays U2, while the value from the same
    // dialog is still applied and the edit answers 1.
    dialogs.answer = 0;
    EXPECT_EQ(second->edit(POINT(0, 0), nullptr), 1);
    EXPECT_STREQ(second->getref().gettext(), "U2") << "declined";
    EXPECT_STREQ(second->getvalue().gettext(), "74HC04");
    EXPECT_EQ(dialogs.told, (std::vector<std::string> { "Part reference 'U1' is already in use." }));

    // Agreeing moves U1 to the second part and leaves the first with the un-annotated "U?".
    dialogs.answer = 1;
    second->edit(POINT(0, 0), nullptr);
    EXPECT_STREQ(second->getref().gettext(), "U1");
    EXPECT_STREQ(first->getref().gettext(), "U?") << "the part that held it gives it up";

    dialogs.told.clear();
    dialogs.oncomponent = [](COMPONENTEDIT& values) {
        values.reference = "U9:X";
        values.properties = "BOMSKIP=TRUE\nSPEED=FAST\n";
        values.valuehidden = 1;
        return 1;
    };
    // A colon in a typed reference is reported and the text is cut at it; the properties text is
    // parsed into named properties, and valuehidden hides the value label.
    second->edit(POINT(0, 0), nullptr);
    EXPECT_STREQ(second->getref().gettext(), "U9") << "cut at the colon";
    EXPECT_EQ(dialogs.told, (std::vector<std::string> { "Part references should not contain colons." }));
    EXPECT_STREQ(second->getprop("BOMSKIP"), "TRUE");
    EXPECT_EQ(second->prop("SPEED"), "FAST");
    EXPECT_FALSE(second->getvalue().isvisible());
}

TEST_F(Edits, AnotherElementIsSwappedWithThePartHoldingIt)
{
    DEVICE* gate = device("GATE2", DUALGATE);
    COMPONENT* a = place(gate, POINT(0, 0), "U1:A");
    COMPONENT* b = place(gate, POINT(10 * G, 0), "U1:B");
    std::vector<std::string> offered;
    dialogs.oncomponent = [&](COMPONENTEDIT& values) {
        // The dialog gets the reference without its element suffix, so "U1:A" is offered as "U1".
        offered = values.elements;
        EXPECT_EQ(values.reference, "U1");
        EXPECT_EQ(values.maxreference, 48);
        values.element = "U1:B";
        return 1;
    };
    EXPECT_EQ(a->edit(POINT(0, 0), nullptr), 1);
    // Since both elements of U1 are placed, only the part's own element is in the list; choosing
    // U1:B, held by b, swaps the two references after a message.
    EXPECT_EQ(offered, (std::vector<std::string> { "U1:A" })) << "both elements of U1 are held";
    EXPECT_EQ(dialogs.told, (std::vector<std::string> { "Swap element 'U1:A' with 'U1:B'" }));
    EXPECT_STREQ(a->getref().gettext(), "U1:B");
    EXPECT_STREQ(b->getref().gettext(), "U1:A");

    // Renaming b to U2:A frees U1's B element and leaves U2's B element free, so the list grows to
    // the part's own element followed by the free ones.
    b->getref().settext("U2:A");
    dialogs.oncomponent = [&](COMPONENTEDIT& values) {
        offered = values.elements;
        values.element = "U2:B";
        return 1;
    };
    a->edit(POINT(0, 0), nullptr);
    EXPECT_EQ(offered, (std::vector<std::string> { "U1:B", "U1:A", "U2:B" }));
    // Picking a free element is a plain reassignment: no swap and no message.
    EXPECT_STREQ(a->getref().gettext(), "U2:B") << "a free element is taken";
}

} // namespace

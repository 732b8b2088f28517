// The component dialog across the sheets of a board: the reference check, the elements offered
// and swapped.

#include <gtest/gtest.h>

#include "platform/hulvane/cdbcore.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/tests/editsheet.h"

namespace {

// Each test takes its design from NetlistDesign and sends the object dialogs of every edit to the
// scripted dialogs below.
class BoardReferences : public NetlistDesign {
protected:
    void SetUp() override
    {
        NetlistDesign::SetUp();
        // Set after the base SetUp, on the services scope this fixture holds, so each edit asks
        // the scripted dialogs.
        installed->objectdialogs = &dialogs;
    }

    schematictest::SCRIPTEDDIALOGS dialogs;
    MODELSERVICESCOPE installed;
};

// R1 is on the first root sheet and R2 on a second, so the clash exists only across the board's
// sheets; with answer 0 the edit keeps R2 and tells why.
TEST_F(BoardReferences, AReferenceAnotherSheetOfTheBoardHoldsIsTakenOnlyWhenTheUserAgrees)
{
    DEVICE* resistor = device("RES", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n");
    place(resistor, "R1");
    design->syncsheet(0, nullptr);
    design->addrootsheet();
    COMPONENT* second = place(resistor, "R2");
    design->syncsheet(0, nullptr);
    // The part must be bound to a database element by syncsheet before it is edited.
    ASSERT_NE(second->bound.element, nullptr);

    dialogs.oncomponent = [](COMPONENTEDIT& values) {
        values.reference = "R1";
        return 1;
    };
    dialogs.answer = 0;
    // The edit still returns the dialog's 1 though the reference was refused.
    EXPECT_EQ(second->edit(POINT(0, 0), nullptr), 1);
    EXPECT_STREQ(second->getref().gettext(), "R2");
    EXPECT_EQ(dialogs.told, (std::vector<std::string> { "Part reference 'R1' is already in use." }));

    // Cleared so the check below sees only the second edit's messages.
    dialogs.told.clear();
    dialogs.oncomponent = [](COMPONENTEDIT& values) {
        values.reference = "R3";
        return 1;
    };
    second->edit(POINT(0, 0), nullptr);
    EXPECT_STREQ(second->getref().gettext(), "R3") << "a free reference is taken at once";
    EXPECT_TRUE(dialogs.told.empty());
}

TEST_F(BoardReferences, ElementsOnOtherSheetsAreOfferedAndSwappedThroughTheDatabase)
{
    // Each DIL8 package holds two elements, A with pins 1 or 4 and Y with 3 or 6, so U1:A and U1:B
    // share one package.
    DEVICE* gate = device("GATE2", { { "A", "1" }, { "Y", "3" } },
        "*DEVICE\nPREFIX=U\n*COMPONENT\nPACKAGE=DIL8\nVALUE=GATE\n"
        "*PINOUT DIL8\n{ELEMENTS=2}\n{PIN \"A\" = 1,4}\n{PIN \"Y\" = 3,6}\n");
    place(gate, "U1:A");
    COMPONENT* farpart = place(gate, "U2:A");
    design->syncsheet(0, nullptr);
    // Kept to tell the first sheet's two parts apart after the swap has changed one reference.
    const uint32_t other = farpart->getelementid();
    SHEET* first = design->getcurrentsheet();
    design->addrootsheet();
    // With U1:A on the first sheet and U1:B here, package U1 is full; U2 has only A used.
    COMPONENT* here = place(gate, "U1:B");
    design->syncsheet(0, nullptr);
    ASSERT_NE(here->bound.element, nullptr);

    std::vector<std::string> offered;
    // Records what was offered and picks U1:A, held on the first sheet, so the edit must ask to
    // swap.
    dialogs.oncomponent = [&](COMPONENTEDIT& values) {
        offered = values.elements;
        values.element = "U1:A";
        return 1;
    };
    dialogs.answer = 0;
    here->edit(POINT(0, 0), nullptr);
    EXPECT_EQ(offered, (std::vector<std::string> { "U1:B", "U2:B" })) << "U1 is full, U2 has B free";
    EXPECT_EQ(dialogs.told, (std::vector<std::string> { "Swap element 'U1:B' with 'U1:A'" }));
    EXPECT_STREQ(here->getref().gettext(), "U1:B") << "declined";

    // Accepted this time: this part takes U1:A and the first sheet's part is given U1:B.
    dialogs.answer = 1;
    here->edit(POINT(0, 0), nullptr);
    EXPECT_STREQ(here->getref().gettext(), "U1:A");
    design->syncsheet(0, nullptr);
    design->selectsheet(first);
    COMPONENT* swapped = nullptr;
    // Only two parts stand on the first sheet; the one whose element id is not U2's is the one
    // swapped.
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext()) {
        auto* part = dynamic_cast<COMPONENT*>(item);
        if (part && part->getelementid() != other)
            swapped = part;
    }
    ASSERT_NE(swapped, nullptr);
    EXPECT_STREQ(swapped->getref().gettext(), "U1:B") << "the other sheet's element took the old place";
}

TEST_F(BoardReferences, TheFirmwareAnswerOpensTheElementsProject)
{
    COMPONENT* part = place(device("MCU", { { "RB0", "1" } }, "*DEVICE\nPREFIX=U\n"), "U1");
    design->syncsheet(0, nullptr);
    // The id must be non-zero, since the expected question below carries it.
    ASSERT_NE(part->getelementid(), 0u);
    dialogs.oncomponent = [](COMPONENTEDIT&) { return COMPEDIT_FIRMWARE; };
    // edit passes the dialog's answer back, and the last question asked is "firmware " followed by
    // the element id.
    EXPECT_EQ(part->edit(POINT(0, 0), nullptr), COMPEDIT_FIRMWARE);
    EXPECT_EQ(dialogs.asked.back(), "firmware " + std::to_string(part->getelementid()));
}

} // namespace

// The component dialog's reference check across the sheets of a board.

#include <gtest/gtest.h>

#include "platform/hulvane/cdbcore.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/objects/tests/editsheet.h"

namespace {

class BoardReferences : public NetlistDesign {
protected:
    void SetUp() override
    {
        NetlistDesign::SetUp();
        previous = setobjectdialogs(&dialogs);
    }
    void TearDown() override
    {
        setobjectdialogs(previous);
        NetlistDesign::TearDown();
    }

    schematictest::SCRIPTEDDIALOGS dialogs;
    IOBJECTDIALOGS* previous = nullptr;
};

TEST_F(BoardReferences, AReferenceAnotherSheetOfTheBoardHoldsIsTakenOnlyWhenTheUserAgrees)
{
    DEVICE* resistor = device("RES", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n");
    place(resistor, "R1");
    design->syncsheet(0, nullptr);
    design->addrootsheet();
    COMPONENT* second = place(resistor, "R2");
    design->syncsheet(0, nullptr);
    ASSERT_NE(second->bound.element, nullptr);

    dialogs.oncomponent = [](COMPONENTEDIT& values) {
        values.reference = "R1";
        return 1;
    };
    dialogs.answer = 0;
    EXPECT_EQ(second->edit(POINT(0, 0), nullptr), 1);
    EXPECT_STREQ(second->getref().gettext(), "R2");
    EXPECT_EQ(dialogs.told, (std::vector<std::string> { "Part reference 'R1' is already in use." }));

    dialogs.told.clear();
    dialogs.oncomponent = [](COMPONENTEDIT& values) {
        values.reference = "R3";
        return 1;
    };
    second->edit(POINT(0, 0), nullptr);
    EXPECT_STREQ(second->getref().gettext(), "R3") << "a free reference is taken at once";
    EXPECT_TRUE(dialogs.told.empty());
}

} // namespace

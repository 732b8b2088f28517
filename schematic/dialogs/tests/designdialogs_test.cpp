// The dialogs on a design of several sheets: the net names a label is offered, the reference the
// component dialog's New takes, and the firmware project it asks for.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/drelm/tests/drelmtest.h"
#include "schematic/dialogs/objecteditdialogs.h"
#include "schematic/dialogs/tests/dialogdesign.h"
#include "schematic/dialogs/tests/shownform.h"
#include "schematic/objects/objectdialogs.h"

using namespace drelmtest;
using dialogtest::shown;

namespace {

class DesignDialogs : public DialogDesign {
protected:
    // The PINOUT packs two elements into DIL8, so references carry an element suffix such as ":A".
    DEVICE* gate()
    {
        return device("GATE2", { { "A", "1" }, { "Y", "3" } },
            "*DEVICE\nPREFIX=U\n*PROPDEFS\nPROGRAM=\"Program File\",FILENAME\n*COMPONENT\nPACKAGE=DIL8\n"
            "*PINOUT DIL8\n{ELEMENTS=2}\n{PIN \"A\" = 1,4}\n{PIN \"Y\" = 3,6}\n");
    }
};

TEST_F(DesignDialogs, AWireLabelIsOfferedTheNetNamesOfEverySheet)
{
    DEVICE* resistor = device("RES", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n");
    // The FAR net is on the first sheet. syncsheet takes it in before addrootsheet makes a new
    // sheet current.
    wire(place(resistor, "R1"), 1, place(resistor, "R2"), 0, { "FAR" });
    design->syncsheet(0, nullptr);
    design->addrootsheet();
    WIRE* near = wire(place(resistor, "R3"), 1, place(resistor, "R4"), 0, { "NEAR" });

    QStringList offered;
    later([&] {
        auto* names = shown("tabbed_wire_edit")->findChild<QComboBox*>("NAMECBX");
        for (int i = 0; i < names->count(); ++i)
            offered << names->itemText(i);
        shown("tabbed_wire_edit")->findChild<QPushButton*>("CANCEL")->click();
    });
    editlabel("EDIT WIRE LABEL", LABELKIND_NETNAME, &near->getlabels()[0], nullptr, near);
    // The label on the second sheet is offered the net names of both sheets.
    EXPECT_EQ(offered, (QStringList { "FAR", "NEAR" }));
}

TEST_F(DesignDialogs, NewTakesTheNextFreeReferenceOfTheDevicesPrefix)
{
    COMPONENT* part = place(gate(), "U1:A");
    design->syncsheet(0, nullptr);
    // U2 is not yet synchronised, but New still has to skip it. So the next free reference after
    // U1 and U2 is U3.
    place(devices.back().get(), "U2:A"); // placed since the sheet's last synchronisation
    later([] {
        QWidget* form = shown("comp_edit");
        form->findChild<QPushButton*>("NEW")->click();
        EXPECT_EQ(form->findChild<QComboBox*>("ELEMENT")->currentText(), "U3:A");
        EXPECT_EQ(form->findChild<QLineEdit*>("REF")->text(), "U3");
        form->findChild<QPushButton*>("OK")->click();
    });
    EXPECT_EQ(part->edit(POINT(0, 0), nullptr), IDOK);
    EXPECT_STREQ(part->getref().gettext(), "U3:A");
}

TEST_F(DesignDialogs, TheFirmwareButtonSaysWhenTheFirmwareIdeIsNotInstalled)
{
    COMPONENT* part = place(gate(), "U1:A");
    design->syncsheet(0, nullptr);
    later([] { shown("comp_edit")->findChild<QPushButton*>("FIRMWARE")->click(); });
    // FIRMWARE closes the form with its own end code, and shows the box about the missing IDE.
    EXPECT_EQ(part->edit(POINT(0, 0), nullptr), COMPEDIT_FIRMWARE);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("'ZMVSTUDIO' is not installed"), std::string::npos) << boxes()[0].text;
}

} // namespace

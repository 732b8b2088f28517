/*
 * Tests the label form that editlabel opens, on a sheet of wires and a value label. A wire's net
 * name is chosen in an upper-casing combo box and checked as a net name. The SYNC check box
 * decides whether a rename reaches every synchronised label of the net, or only the one edited. A
 * new label on a wire is offered the net's name. A label with no wire gets the plain form, with
 * SYNC disabled. OK on a bad name keeps the form open, and Cancel leaves the label as it was.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/drelm/tests/drelmtest.h"
#include "schematic/dialogs/objecteditdialogs.h"
#include "schematic/dialogs/tests/shownform.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/tests/editsheet.h"

using namespace drelmtest;
using dialogtest::shown;

namespace {

// A net of three wires through a dot, two of them labelled OUT and synchronised, and a net of its
// own labelled IN.
class LabelDialog : public schematictest::EditSheet {
protected:
    void SetUp() override
    {
        EditSheet::SetUp();
        installed->objectdialogs = nullptr;
        // The dot at 4G joins three wires into one net. w3 runs straight down from it, which gives
        // the vertical segment the new label test uses.
        JUNCTION* dot = dotat(POINT(4 * G, 0));
        w1 = wire(pinat(POINT(0, 0)), dot, { { 0, 0 }, { 4 * G, 0 } });
        w2 = wire(dot, pinat(POINT(8 * G, 0)), { { 4 * G, 0 }, { 8 * G, 0 } });
        w3 = wire(dot, pinat(POINT(4 * G, 6 * G)), { { 4 * G, 0 }, { 4 * G, 6 * G } });
        label(w1, "OUT");
        label(w2, "OUT");
        // This wire lies left of the others and touches none of them, so IN is a net of its own.
        other = wire(pinat(POINT(-9 * G, 0)), pinat(POINT(-5 * G, 0)), { { -9 * G, 0 }, { -5 * G, 0 } });
        label(other, "IN");
    }

    Started started;
    RecordedBoxes recorded;
    WIRE* w1 = nullptr;
    WIRE* w2 = nullptr;
    WIRE* w3 = nullptr;
    WIRE* other = nullptr;
};

TEST_F(LabelDialog, RenamingALabelWithSyncTickedRenamesEveryLabelOfTheNet)
{
    later([] {
        QWidget* form = shown("tabbed_wire_edit");
        EXPECT_EQ(form->windowTitle(), "EDIT WIRE LABEL");
        auto* names = form->findChild<QComboBox*>("NAMECBX");
        EXPECT_TRUE(names->isVisible());
        // For a net name, the combo box is used and the plain text field stays hidden.
        EXPECT_FALSE(form->findChild<QLineEdit*>("NAMETXT")->isVisibleTo(form));
        EXPECT_EQ(names->currentText(), "OUT");
        EXPECT_GE(names->findText("IN"), 0) << "the sheet's net names";
        EXPECT_TRUE(form->findChild<QCheckBox*>("SYNC")->isChecked());
        names->setCurrentText("data");
        form->findChild<QPushButton*>("OK")->click();
    });
    EXPECT_EQ(editlabel("EDIT WIRE LABEL", LABELKIND_NETNAME, &w1->getlabels()[0], nullptr, w1), IDOK);
    // The name was typed as "data" and is stored upper-cased.
    EXPECT_STREQ(w1->getlabels()[0].gettext(), "DATA") << "upper-cased";
    // SYNC was ticked, so the rename reached w2's label on the same net but not other's.
    EXPECT_STREQ(w2->getlabels()[0].gettext(), "DATA");
    EXPECT_STREQ(other->getlabels()[0].gettext(), "IN");

    // Without SYNC only the label edited changes, and it leaves the net's synchronised labels.
    later([] {
        QWidget* form = shown("tabbed_wire_edit");
        // Unticks SYNC, which the label has from the first edit.
        form->findChild<QCheckBox*>("SYNC")->click();
        form->findChild<QComboBox*>("NAMECBX")->setCurrentText("ALONE");
        form->findChild<QPushButton*>("OK")->click();
    });
    editlabel("EDIT WIRE LABEL", LABELKIND_NETNAME, &w2->getlabels()[0], nullptr, w2);
    EXPECT_STREQ(w2->getlabels()[0].gettext(), "ALONE");
    EXPECT_STREQ(w1->getlabels()[0].gettext(), "DATA");
    // The label left alone loses its synchronised flag.
    EXPECT_FALSE(w2->getlabels()[0].flags & LABEL_SYNCHRONISED);

    later([] {
        QWidget* form = shown("tabbed_wire_edit");
        auto* names = form->findChild<QComboBox*>("NAMECBX");
        EXPECT_EQ(names->currentText(), "ALONE");
        // Ticking SYNC replaces the typed name with the net's synchronised name, DATA, from w1.
        form->findChild<QCheckBox*>("SYNC")->click();
        EXPECT_EQ(names->currentText(), "DATA") << "ticking SYNC takes the net's name";
        form->findChild<QPushButton*>("CANCEL")->click();
    });
    EXPECT_EQ(editlabel("EDIT WIRE LABEL", LABELKIND_NETNAME, &w2->getlabels()[0], nullptr, w2), 0);
    EXPECT_STREQ(w2->getlabels()[0].gettext(), "ALONE");
}

TEST_F(LabelDialog, ANewLabelOnAWireTakesTheNetsNameAndABadNameKeepsTheFormOpen)
{
    // The label is placed halfway down w3's vertical segment. w3 has no label of its own.
    LABEL* made = w3->addlabel(POINT(4 * G, 3 * G));
    later([] {
        QWidget* form = shown("tabbed_wire_edit");
        auto* names = form->findChild<QComboBox*>("NAMECBX");
        // The new label starts with the name of the net it joins, OUT from w1 and w2.
        EXPECT_EQ(names->currentText(), "OUT");
        EXPECT_TRUE(form->findChild<QCheckBox*>("SYNC")->isChecked());
        EXPECT_TRUE(form->findChild<QCheckBox*>("VERTICAL")->isChecked()) << "on a vertical segment";
        // The key clicks go through the line edit as typing does, so the typed x comes out
        // upper-case.
        QTest::keyClick(names->lineEdit(), Qt::Key_End);
        QTest::keyClicks(names->lineEdit(), "x");
        EXPECT_EQ(names->currentText(), "OUTX") << "typed in upper case";
        names->setCurrentText("TWO WORDS");
        form->findChild<QPushButton*>("OK")->click();
        // One box means the name with a space was refused and the form stayed open for the next
        // try.
        EXPECT_EQ(boxes().size(), 1u) << "refused";
        names->setCurrentText("OUT");
        form->findChild<QPushButton*>("OK")->click();
    });
    EXPECT_EQ(editlabel("EDIT WIRE LABEL", LABELKIND_NETNAME, made, nullptr, w3), IDOK);
    EXPECT_STREQ(made->gettext(), "OUT");
    EXPECT_TRUE(made->flags & LABEL_SYNCHRONISED);

    later([] {
        QWidget* form = shown("tabbed_label_edit");
        // A value label has no wire, so it gets the plain label form and SYNC cannot be ticked.
        EXPECT_FALSE(form->findChild<QCheckBox*>("SYNC")->isEnabled()) << "no wire";
        form->findChild<QLineEdit*>("NAMETXT")->setText("10 k");
        form->findChild<QPushButton*>("CANCEL")->click();
    });
    LABEL value("1k", nullptr);
    // Cancel returns 0 and the typed "10 k" is never stored.
    EXPECT_EQ(editlabel("EDIT PART VALUE", LABELKIND_VALUE, &value, nullptr, nullptr), 0);
    EXPECT_STREQ(value.gettext(), "1k");
}

} // namespace

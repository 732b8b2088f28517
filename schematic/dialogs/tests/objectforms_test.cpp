/*
 * Drives the object edit dialogs the way a user would. Each test queues a closure with later()
 * that waits for the named form to be shown, reads and changes its widgets, and presses a button.
 * The test then calls the edit entry point that opens the dialog and checks what reached the
 * object. The Forms fixture builds on the edit sheet and installs the dialog forms before each
 * test. The in helper finds a named child and records a failure naming it when it is missing; type
 * imitates typing into a line edit so that the form's handlers run.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/drelm/tests/drelmtest.h"
#include "platform/kelmar/textblock.h"
#include "schematic/dialogs/objecteditdialogs.h"
#include "schematic/dialogs/tests/shownform.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/tests/editsheet.h"

using namespace drelmtest;
using dialogtest::shown;

namespace {

// A null form yields null without a lookup. The failing expectation carries the object name, so
// the report says which control was not found.
template <class W> W* in(QWidget* form, const char* name)
{
    W* found = form ? form->findChild<W*>(name) : nullptr;
    EXPECT_TRUE(found) << name;
    return found;
}

// setText clears the modified flag, so setModified must come after it. setText alone never emits
// editingFinished, the signal that typing followed by Enter or a focus change produces, so it is
// emitted by hand.
void type(QWidget* form, const char* name, const char* text)
{
    auto* edit = in<QLineEdit>(form, name);
    edit->setText(text);
    edit->setModified(true);
    emit edit->editingFinished();
}

class Forms : public schematictest::EditSheet {
protected:
    void SetUp() override
    {
        EditSheet::SetUp();
        // Without this, edit would not open the forms that shown() waits for by name.
        installed->objectdialogs = objectdialogforms();
    }

    Started started;
    RecordedBoxes recorded;
};

TEST_F(Forms, TheComponentDialogNamesTheElementFromTheReferenceAndGivesBackWhatWasEdited)
{
    DEVICE* gate = device("74HC00", schematictest::DUALGATE);
    COMPONENT* part = place(gate, POINT(0, 0), "U1:A");
    part->getprops().settext("SPEED=FAST\n");
    // The closure is queued before the edit call because that call returns only after the form is
    // closed; the closure answers the form while edit holds it open.
    later([] {
        QWidget* form = shown("comp_edit");
        EXPECT_EQ(form->windowTitle(), "Edit Component");
        // The reference "U1:A" is split: the field keeps "U1" and the ":A" part selects the entry
        // in the ELEMENT combo.
        EXPECT_EQ(in<QLineEdit>(form, "REF")->text(), "U1");
        EXPECT_EQ(in<QLineEdit>(form, "REF")->maxLength(), 48);
        auto* elements = in<QComboBox>(form, "ELEMENT");
        EXPECT_TRUE(elements->isEnabled());
        EXPECT_EQ(elements->currentText(), "U1:A");
        EXPECT_FALSE(in<QCheckBox>(form, "MODE")->isEnabled());
        EXPECT_EQ(in<QPlainTextEdit>(form, "PROPS")->toPlainText(), "SPEED=FAST\n");
        // A suffix typed into the reference selects that element ("U1:B" picks B), and the field
        // is trimmed back to the bare reference.
        type(form, "REF", "U1:B");
        EXPECT_EQ(elements->currentText(), "U1:B") << "the text names the element";
        EXPECT_EQ(in<QLineEdit>(form, "REF")->text(), "U1");
        // A reference typed without a suffix keeps the initial element's letter, so "U7" becomes
        // "U7:A".
        type(form, "REF", "U7");
        EXPECT_EQ(elements->currentText(), "U7:A") << "the reference with the initial element's letter";
        type(form, "VALUE", "74HC02");
        in<QCheckBox>(form, "HIDEREF")->click();
        in<QPlainTextEdit>(form, "PROPS")->setPlainText("SPEED=SLOW\n");
        in<QPushButton>(form, "OK")->click();
    });
    // OK gives IDOK. The combined reference, the hidden reference from the HIDEREF click, the
    // value and the edited property text all reach the part.
    EXPECT_EQ(part->edit(POINT(0, 0), nullptr), IDOK);
    EXPECT_STREQ(part->getref().gettext(), "U7:A");
    EXPECT_FALSE(part->getref().isvisible());
    EXPECT_STREQ(part->getvalue().gettext(), "74HC02");
    EXPECT_EQ(part->prop("SPEED"), "SLOW");

    later([] {
        QWidget* form = shown("comp_edit");
        type(form, "VALUE", "lost");
        in<QPushButton>(form, "CANCEL")->click();
    });
    // Cancel gives 0 and drops the typed value, so the value from the first edit remains.
    EXPECT_EQ(part->edit(POINT(0, 0), nullptr), 0);
    EXPECT_STREQ(part->getvalue().gettext(), "74HC02");
}

TEST_F(Forms, ABusPinsNameMustCarryARangeAndTheDialogStepsThroughTheSheetsPins)
{
    // Two pins on the sheet. The dialog opens on the left one, and NEXT steps from it to the right
    // one.
    auto* left = new PINOBJ(nullptr);
    left->getpinrecord().setname("CLK");
    left->getpinrecord().setnumber("1");
    objects.add(left, 1);
    auto* right = new PINOBJ(nullptr);
    right->map(CTS(POINT(10 * G, 0)), 0);
    right->getpinrecord().setname("D{2}");
    right->getpinrecord().setnumber("D");
    right->getpinrecord().settype(17);
    objects.add(right, 1);
    later([] {
        QWidget* form = shown("pinobj_edit");
        EXPECT_EQ(in<QLineEdit>(form, "NAME")->text(), "CLK");
        // With BUS checked, "CLK" has no range and OK is refused with a message box. "Q[7..0]" is
        // refused too, which is why two boxes are counted.
        in<QCheckBox>(form, "BUS")->click();
        in<QPushButton>(form, "OK")->click();
        in<QLineEdit>(form, "NAME")->setText("Q[7..0]");
        in<QPushButton>(form, "OK")->click();
        EXPECT_EQ(boxes().size(), 2u) << "no range, then the higher number first";
        in<QLineEdit>(form, "NAME")->setText("Q[0..7]");
        // NEXT accepts "Q[0..7]" onto the left pin before moving on. The right pin's name is shown
        // without its "{2}" suffix.
        in<QPushButton>(form, "NEXT")->click();
        EXPECT_EQ(in<QLineEdit>(form, "NAME")->text(), "D") << "the name before its '{'";
        EXPECT_EQ(in<QComboBox>(form, "TYPE")->currentIndex(), 8) << "no connection shown last";
        // The number "D" matched the name "D", so retyping the name to "E" carries the number
        // along.
        type(form, "NAME", "E");
        EXPECT_EQ(in<QLineEdit>(form, "NUM")->text(), "E") << "the number follows the name";
        in<QComboBox>(form, "TYPE")->setCurrentIndex(1);
        in<QPushButton>(form, "OK")->click();
    });
    // The right pin keeps its "{2}" suffix behind the new name, takes type index 1 from the combo,
    // and is tagged because the dialog stepped to it.
    EXPECT_EQ(left->edit(POINT(0, 0), nullptr), 1);
    EXPECT_STREQ(left->getpinrecord().getname(nullptr), "Q[0..7]");
    EXPECT_TRUE(left->getpinrecord().flags & PIN_BUS);
    EXPECT_STREQ(right->getpinrecord().getname(nullptr), "E{2}");
    EXPECT_STREQ(right->getpinrecord().getnumber(nullptr), "E");
    EXPECT_EQ(right->getpinrecord().gettype(), 1);
    EXPECT_TRUE(right->istagged()) << "the pin stepped to";
}

TEST_F(Forms, ATextBlockTakesItsTextOrientationAndJustification)
{
    TEXTBLOCK block("A=1\n", nullptr);
    later([] {
        QWidget* form = shown("tabbed_block_edit");
        EXPECT_EQ(form->windowTitle(), "EDIT PART PROPERTIES");
        in<QPlainTextEdit>(form, "PROPS")->setPlainText("A=2\nB=3\n");
        // The VERTICAL check yields an angle of 900, and the second radio button of each
        // justification group gives JUSTIFY_CENTRE | JUSTIFY_BOTTOM.
        in<QCheckBox>(form, "VERTICAL")->click();
        in<QRadioButton>(form, "hjust2")->click();
        in<QRadioButton>(form, "vjust2")->click();
        in<QPushButton>(form, "OK")->click();
    });
    // editblock passes its title through to the form; the closure checks it as the window title.
    EXPECT_EQ(editblock("EDIT PART PROPERTIES", &block), IDOK);
    EXPECT_STREQ(block.gettext(), "A=2\nB=3\n");
    EXPECT_EQ(block.getcts().angle, 900);
    EXPECT_EQ(block.getjustification(), JUSTIFY_CENTRE | JUSTIFY_BOTTOM);
}

} // namespace

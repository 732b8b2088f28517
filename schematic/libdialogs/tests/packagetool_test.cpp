// The package tool driven as a user drives it, offscreen: its keys, fields, boxes and closing.

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "schematic/libdialogs/tests/packagetooldevice.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/objects/pin.h"
#include "schematic/objects/tests/devicefixture.h"

using namespace drelmtest;
using namespace packagetooltest;

namespace {

// The tool's clock reading in milliseconds; a step of 60000 is one minute.
long long fakenow = 0;
// What every box answers. It is reset to IDYES when the hook is installed and after each run's
// actions.
int boxanswer = IDYES;

// Records every box as the dialog library's tests do, answering boxanswer.
struct ANSWEREDBOXES {
    MESSAGEBOXHOOK previous;
    ANSWEREDBOXES()
    {
        boxes().clear();
        boxanswer = IDYES;
        previous = setmessageboxhook([](HWND, const char* text, const char* caption, UINT style) {
            boxes().push_back({ caption ? caption : "", text ? text : "", style });
            return boxanswer;
        });
    }
    ~ANSWEREDBOXES() { setmessageboxhook(previous); }
};
long long fakeclock()
{
    return fakenow;
}

class PackageTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock starts well above zero and only moves when a test adds to fakenow; TearDown
        // restores the previous clock.
        fakenow = 1000000;
        previous = setpackagetoolclock(fakeclock);
    }
    void TearDown() override { setpackagetoolclock(previous); }

    // Runs the tool with the actions done once it shows; its answer.
    int run(std::function<void(QWidget*)> actions)
    {
        // The actions are queued to run once the tool's loop is going. The QPointer becomes null
        // if the actions destroy the form, and the visibility check skips a form already closed.
        later([actions] {
            QPointer<QWidget> form = tool();
            ASSERT_TRUE(form);
            actions(form);
            // IDYES answers any question Cancel asks, so the final Cancel click closes the tool
            // and packagetool returns.
            boxanswer = IDYES;
            if (form && form->isVisible())
                form->findChild<QPushButton*>("CANCELBTN")->click();
        });
        // packagetool blocks until its window closes; the queued actions run inside its loop.
        return packagetool(nullptr, device.args);
    }

    Started started;
    ANSWEREDBOXES recorded;
    DEVICE2 device;
    PACKAGETOOLCLOCK previous = nullptr;
};

void press(QWidget* form, const char* edit, const char* text, Qt::Key key)
{
    auto* field = form->findChild<QLineEdit*>(edit);
    // The window is activated and the loop turned until the field holds focus, so the key lands as
    // a user's would.
    form->window()->activateWindow();
    field->setFocus();
    wintest::turnuntil([field] { return QApplication::focusWidget() == field; });
    field->setText(text);
    QTest::keyClick(field, key);
}

// The editor of the cell being edited; null when no edit is under way.
QLineEdit* editor(QTableView* view)
{
    // The first visible line edit in the viewport is the delegate's editor; hidden leftovers are
    // passed over.
    for (QLineEdit* edit : view->viewport()->findChildren<QLineEdit*>()) {
        if (edit->isVisible())
            return edit;
    }
    return nullptr;
}

// Answers the name form with the name once it shows.
void answernameform(const char* name)
{
    QLineEdit* field = nullptr;
    // Searches every widget until a visible one named NAME turns up, then presses OK in that
    // field's window.
    wintest::turnuntil([&field] {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->objectName() == "NAME" && widget->isVisible())
                field = qobject_cast<QLineEdit*>(widget);
        }
        return field != nullptr;
    });
    ASSERT_TRUE(field);
    field->setText(name);
    field->window()->findChild<QPushButton*>("OK")->click();
}

// Opens the pin table's popup menu over a cell and chooses the item.
void choose(QTableView* view, int row, int column, const char* item)
{
    // The popup runs its own loop while sendEvent is being handled, so the chooser is queued
    // first. If no item matches, Return chooses whatever action is already active.
    later([item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* action : menu->actions()) {
            if (action->text() == item) {
                EXPECT_TRUE(action->isEnabled()) << item;
                menu->setActiveAction(action);
            }
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The event takes the cell's centre in viewport coordinates and the same point in global
    // coordinates.
    const QPoint at = view->visualRect(view->model()->index(row, column)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
}

} // namespace

TEST_F(PackageTool, TheGateCountIsRefusedOutsideOneToTwentySix)
{
    // elementsfixed 0 lets the gate count be edited. The table has one column per element after
    // four others: 4 + 2 = 6, and 4 + 3 = 7 once the count is 3.
    device.args.elementsfixed = 0;
    run([](QWidget* form) {
        // 27 is one past the 26 allowed, so it is refused and the count stays 2.
        press(form, "NUMGATES", "27", Qt::Key_Return);
        EXPECT_EQ(statustext(form).toStdString(),
            "The number of gates/elements in a device is must be between 1 and 26 inclusive.");
        EXPECT_EQ(form->findChild<QLineEdit*>("NUMGATES")->text(), "2") << "the old count stays";
        EXPECT_EQ(table(form)->model()->columnCount(), 6);
        press(form, "NUMGATES", "3", Qt::Key_Return);
        EXPECT_EQ(table(form)->model()->columnCount(), 7);
    });
}

TEST_F(PackageTool, TheDefaultPackagingCannotBeUnchecked)
{
    run([](QWidget* form) {
        auto* box = form->findChild<QCheckBox*>("DEFAULTPKG");
        EXPECT_TRUE(box->isChecked());
        box->click();
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(statustext(form).startsWith("You cannot unselect the default packaging."));
    });
}

TEST_F(PackageTool, DigitKeysEditTheirElementAndF2OnlyAnAddedPinsName)
{
    device.args.elementsfixed = 0;
    run([](QWidget* form) {
        QTableView* view = table(form);
        press(form, "NUMGATES", "3", Qt::Key_Return);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0)); // A
        // Digit 3 edits element C's cell in the current row, column 4 + 3 - 1 = 6.
        QTest::keyClick(view, Qt::Key_3);
        QLineEdit* edit = editor(view);
        ASSERT_TRUE(edit);
        EXPECT_EQ(view->currentIndex().column(), 6) << "element C";
        edit->setText("9");
        // Down commits 9 and opens the editor on the next row; the loop waits for that editor to
        // appear.
        QTest::keyClick(edit, Qt::Key_Down);
        EXPECT_EQ(view->model()->index(0, 6).data().toString(), "9");
        wintest::turnuntil([view] { return editor(view) != nullptr; });
        EXPECT_EQ(view->currentIndex(), view->model()->index(1, 6)) << "the edit moved down";
        ASSERT_TRUE(editor(view));
        QTest::keyClick(editor(view), Qt::Key_Escape);

        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        // Row 0 is a pin on the symbol, so F2 opens no editor. The 50 ms turn gives one time to
        // appear before the check.
        QTest::keyClick(view, Qt::Key_F2);
        wintest::turnuntil([] { return false; }, 50);
        EXPECT_FALSE(editor(view));
        EXPECT_EQ(statustext(form).toStdString(),
            "Only the names of pins added here (not on the device symbol) can be edited.");
    });
}

TEST_F(PackageTool, CancelAsksOnlyAfterAMinute)
{
    // Within the first minute Cancel closes at once, and nothing is asked.
    EXPECT_EQ(run([](QWidget* form) { form->findChild<QPushButton*>("CANCELBTN")->click(); }), IDCANCEL);
    EXPECT_TRUE(boxes().empty()) << "within the first minute nothing is asked";

    boxes().clear();
    EXPECT_EQ(run([](QWidget* form) {
        // A minute later Cancel asks, and No keeps the tool open. run then answers IDYES and
        // clicks Cancel again, so two boxes are recorded.
        fakenow += 60000;
        boxanswer = IDNO;
        form->findChild<QPushButton*>("CANCELBTN")->click();
        EXPECT_TRUE(form->isVisible()) << "No keeps the dialog open";
    }),
        IDCANCEL);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].text, "Do you want to lose changes?");
}

TEST_F(PackageTool, APinFileNamingAMissingPinLogsItAndTheRestIsApplied)
{
    // One element and a single SO8 packaging that is also the default.
    device.args.elements = 1;
    device.packagings.clear();
    device.packagings.push_back(std::make_unique<PACKAGING>("SO8"));
    device.defaultname = "SO8";
    {
        // The stream is closed at the end of the block, so the file is complete before the tool
        // reads it.
        std::ofstream("pins.qsf")
            << "# assignments\nset_location_assignment PIN_3 -to a\n"
               "set_location_assignment PIN_4 -to b\nset_location_assignment PIN_9 -to nope\n";
    }
    const int answer = run([](QWidget* form) {
        QTableView* view = table(form);
        // The file dialog opens from the menu action, inside the handling of Return. So its answer
        // is queued before Return is sent.
        later([] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            for (QAction* action : menu->actions()) {
                if (action->text() == "Load Pin Information Script") {
                    EXPECT_TRUE(action->isEnabled());
                    menu->setActiveAction(action);
                }
            }
            later([] {
                auto* dialog = modal<QFileDialog>();
                ASSERT_TRUE(dialog);
                EXPECT_EQ(dialog->windowTitle(), "Load Pin Information File");
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText("pins.qsf");
                // accept is a slot, so it is invoked through the meta-object on the modal dialog.
                QMetaObject::invokeMethod(dialog, "accept");
            });
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint at = view->visualRect(view->model()->index(0, 4)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        // The pins found get pads 3 and 4 in element A's column, while the missing pin is only
        // logged.
        EXPECT_EQ(view->model()->index(0, 4).data().toString(), "3");
        EXPECT_EQ(view->model()->index(1, 4).data().toString(), "4");
    });
    EXPECT_EQ(answer, IDCANCEL);
    ASSERT_FALSE(boxes().empty());
    // The log names pins in upper case and reports the missing pin as an error beside the
    // assignments made.
    EXPECT_NE(boxes()[0].text.find("Error: Missing pin 'NOPE', number '9'"), std::string::npos)
        << boxes()[0].text;
    EXPECT_NE(boxes()[0].text.find("Pin 'A' assigned to number '3'"), std::string::npos);
}

TEST_F(PackageTool, PackagingsAreAddedByNameAndARenameToAnExistingNameIsRefused)
{
    run([](QWidget* form) {
        auto* packagings = form->findChild<QComboBox*>("PKGS");
        later([] { answernameform("SO14"); });
        // The added packaging becomes current but not the default.
        form->findChild<QPushButton*>("ADDPKG")->click();
        EXPECT_EQ(packagings->count(), 2);
        EXPECT_EQ(packagings->currentText(), "SO14");
        EXPECT_FALSE(form->findChild<QCheckBox*>("DEFAULTPKG")->isChecked()) << "DIL14 stays the default";
        later([] { answernameform("dil14"); });
        // The rename is refused because names are compared without case, and dil14 matches DIL14;
        // SO14 stays current.
        form->findChild<QPushButton*>("RENPKG")->click();
        ASSERT_FALSE(boxes().empty());
        EXPECT_EQ(boxes().back().text, "Cannot rename - dil14 already present.");
        EXPECT_EQ(packagings->currentText(), "SO14");
    });
}

TEST_F(PackageTool, APadClickedInThePreviewFillsTheCellBeingEditedAndMovesDown)
{
    // A preview of 14 pads; USEBRIX is checked when a preview is given, and the pads already
    // assigned are marked used.
    FAKEPREVIEW preview("DIL14", 14);
    device.args.preview = &preview;
    run([&preview](QWidget* form) {
        EXPECT_TRUE(form->findChild<QCheckBox*>("USEBRIX")->isChecked());
        EXPECT_TRUE(preview.used.count("14")) << "the pads in use are marked";
        QTableView* view = table(form);
        const QPoint cell = view->visualRect(view->model()->index(0, 4)).center();
        // A single click on element A's cell of row 0 opens its editor.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
        ASSERT_TRUE(editor(view));
        QWidget* pane = form->findChild<QWidget*>("PKGPREVIEW");
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(85, 5)); // pad 9
        EXPECT_EQ(view->model()->index(0, 4).data().toString(), "9");
        EXPECT_TRUE(preview.used.count("9"));
        wintest::turnuntil([view] { return editor(view) != nullptr; });
        EXPECT_EQ(view->currentIndex(), view->model()->index(1, 4)) << "the edit moved down";
        QTest::keyClick(editor(view), Qt::Key_Escape);
        // No edit is under way now, so the pad click only leaves a hint in the status line.
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(85, 5));
        EXPECT_EQ(statustext(form).toStdString(),
            "First click on the pin number in the pin table where you want to assign the pad name.");
    });
}

TEST_F(PackageTool, ScriptsGoThroughTheClipboardWithTheirLineEndsAndPasteAsPackagings)
{
    run([](QWidget* form) {
        QTableView* view = table(form);
        choose(view, 0, 4, "Copy Pinout Script");
        const QString copied = QApplication::clipboard()->text();
        // The copied script has CRLF line ends.
        EXPECT_TRUE(copied.startsWith("*PINOUT DIL14\r\n{ELEMENTS=2}\r\n{PIN \"A\" = 1,4}\r\n"))
            << copied.toStdString();
        later([] { answernameform("SO14"); });
        form->findChild<QPushButton*>("ADDPKG")->click();
        // Spike keeps the clipboard's script and appends the SO14 packaging's script after it.
        choose(view, 0, 4, "Spike Pinout Script");
        const QString spiked = QApplication::clipboard()->text();
        EXPECT_TRUE(spiked.startsWith(copied)) << "the clipboard's script comes first";
        EXPECT_NE(spiked.indexOf("*PINOUT SO14\r\n"), -1);
        // Deleting asks a question, and the default IDYES answer removes SO14.
        form->findChild<QPushButton*>("DELPKG")->click(); // asked, and answered Yes
        auto* packagings = form->findChild<QComboBox*>("PKGS");
        ASSERT_EQ(packagings->count(), 1);
        // Cleared so the count below holds only the paste's question.
        boxes().clear();
        choose(view, 0, 4, "Paste Pinout Script");
        EXPECT_EQ(packagings->count(), 2) << "SO14 is back";
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_NE(boxes()[0].text.find("('DIL14')"), std::string::npos) << "replacing DIL14 was asked";
    });
}

TEST(PackageToolPins, ABusOfMoreMembersThanABusMayHaveIsRefusedBeforeTheToolOpens)
{
    schematictest::SYMBOLFIXTURE symbols;
    // Both buses exceed the 1024-member limit, one of them with an upper bound of the largest int.
    for (const char* bus : { "D[0..99999999]", "D[0..2147483647]" }) {
        std::unique_ptr<DEVICE> device(
            schematictest::makedevice(symbols, "WIDE", { { "BUSPIN", bus, "", POINT(0, 254000) } }, ""));
        ASSERT_TRUE(device->getpin(0)->flags & PIN_BUS);
        PACKAGINGS packagings;
        std::string text = "*COMPONENT\nPACKAGE=DIL8\n";
        FAULTCOLLECTOR faults;
        // The refusal returns 0, leaves the packaging text as it was, and raises exactly one fault
        // naming the bus.
        EXPECT_EQ(editpackagings(nullptr, packagings, { device->getpin(0) }, text, nullptr, nullptr, 1, -1), 0)
            << bus;
        ASSERT_EQ(faults.faults().size(), 1u) << bus;
        EXPECT_EQ(faults.faults()[0].text,
            std::string("Bus pin '") + bus + "' has more than 1024 members: a bus may have at most 1024.");
        EXPECT_EQ(text, "*COMPONENT\nPACKAGE=DIL8\n");
    }
}

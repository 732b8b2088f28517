/*
 * Tests the library's controls end to end. Each TEST starts the library and either opens the
 * SHOWCASE form modelessly or makes a bare top-level window for a standalone control. It then
 * drives controls through their CONTROL methods or by sending toolkit events to their widgets, and
 * checks both the values read back and the messages reported. showcaseproc records callback
 * messages in one static list, which each form test clears first. Messages to plain windows are
 * read back with wintest::messagesof.
 */
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/drelm/combobox.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/fptedit.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"

using namespace drelmtest;
using wintest::received;

namespace {

// One callback message as the form passed it.
struct Event {
    unsigned msg;
    unsigned wparam;
    long lparam;
};

std::vector<Event>& events()
{
    // Static, so it outlives each form and keeps earlier tests' events until cleared.
    static std::vector<Event> list;
    return list;
}

std::vector<Event> eventsof(unsigned msg)
{
    std::vector<Event> found;
    for (const Event& e : events())
        if (e.msg == msg)
            found.push_back(e);
    return found;
}

// The owner-drawn list's callback fills each item with the colour in its data.
DLGCODES showcaseproc(FORM&, unsigned msg, unsigned wparam, long lparam)
{
    // Every message is recorded before it is handled, so the tests can count anything the form
    // sends.
    events().push_back({ msg, wparam, lparam });
    if (msg == WM_MEASUREITEM)
        reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = 21;
    if (msg == WM_DRAWITEM) {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
        HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(draw->itemData));
        FillRect(draw->hDC, &draw->rcItem, fill);
        DeleteObject(fill);
    }
    return DLG_DEFAULT;
}

// The module's own control type 179 over its placeholder window.
struct Preview final : CONTROL {
    // Adds nothing to CONTROL; the test checks only where its window is placed.
    Preview(FORM& form, HWND window, const char* text)
        : CONTROL(form, window, text)
    {
    }
};

void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    // Sends only the press, with no release, straight to the widget.
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &down);
}

} // namespace

TEST(Controls, ListsHoldItemsWithDataAndTheSelectionAndAnOwnerDrawnListIsDrawnByTheCallback)
{
    Started started;
    events().clear();
    FORM form(nullptr, "SHOWCASE", showcaseproc);
    ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);

    CONTROL* combo = form.getctrl("COMBO");
    EXPECT_EQ(combo->numitems(), 3) << "the layout's items";
    // The layout's 3 items come first, so the new item's index is 3.
    EXPECT_EQ(combo->additem("Delta", 44), 3);
    EXPECT_EQ(combo->getitemdata(3), 44);
    combo->setvalue(3);
    EXPECT_EQ(combo->text(), "Delta");
    // An index past the last item leaves no item selected rather than keeping item 3.
    combo->setvalue(9);
    EXPECT_EQ(combo->getvalue(), -1) << "past the last item: none";
    // Emitting activated stands in for a user's choice; the form reports it once as DLGM_UPDATE
    // with index 1 in lparam.
    emit qobject_cast<QComboBox*>(combo->getwidget())->activated(1);
    ASSERT_EQ(eventsof(DLGM_UPDATE).size(), 1u);
    EXPECT_EQ(eventsof(DLGM_UPDATE)[0].lparam, 1);

    CONTROL* view = form.getctrl("VIEW");
    EXPECT_EQ(view->additem("R1\t10k", 1), 0);
    EXPECT_EQ(view->additem("C1\t4n7", 2), 1);
    char cell[32];
    // Items keep the tab between their columns, and getitemtext returns the whole text.
    view->getitemtext(1, cell, sizeof cell);
    EXPECT_STREQ(cell, "C1\t4n7");
    view->setitemtext(0, "R1\t22k");
    view->getitemtext(0, cell, sizeof cell);
    EXPECT_STREQ(cell, "R1\t22k");
    view->setvalue(1);
    EXPECT_EQ(view->getvalue(), 1);

    CONTROL* tree = form.getctrl("TREE");
    const int root = tree->additem("Sheet 1", 100);
    // The third argument is the parent item. numitems counts all three items, the child included,
    // and clearitems then removes all of them.
    const int child = tree->additem("U1", 101, root);
    tree->additem("Sheet 2", 102);
    EXPECT_EQ(tree->numitems(), 3);
    EXPECT_EQ(tree->getitemdata(child), 101);
    tree->setvalue(child);
    EXPECT_EQ(tree->getvalue(), child);
    auto* treewidget = qobject_cast<QTreeWidget*>(tree->getwidget());
    EXPECT_EQ(treewidget->currentItem()->parent()->text(0), "Sheet 1");
    tree->clearitems();
    EXPECT_EQ(tree->numitems(), 0);

    CONTROL* list = form.getctrl("LIST");
    list->additem("red", RGB(200, 0, 0));
    list->additem("green", RGB(0, 200, 0));
    list->settabstop(80);
    EXPECT_EQ(list->gettabstop(), 80);
    auto* listwidget = qobject_cast<QListWidget*>(list->getwidget());
    form.getctrl("TABS")->setvalue(0);
    // Once settled, the list has been measured and drawn, so the callback has had WM_MEASUREITEM
    // and WM_DRAWITEM.
    wintest::settle();
    const QImage shown = listwidget->viewport()->grab().toImage();
    ASSERT_FALSE(eventsof(WM_DRAWITEM).empty());
    ASSERT_FALSE(eventsof(WM_MEASUREITEM).empty());
    EXPECT_EQ(listwidget->visualItemRect(listwidget->item(1)).height(), 21);
    const QRect second = listwidget->visualItemRect(listwidget->item(1));
    // The second row's centre shows the green of its item data, filled by showcaseproc.
    EXPECT_EQ(shown.pixelColor(second.center()), QColor(0, 200, 0)) << "the callback's drawing is shown";
    form.end(IDCANCEL);
}

TEST(Controls, KeyValueSpinSliderAndPictureControlsShowAndReadTheirValues)
{
    Started started;
    events().clear();
    FORM form(nullptr, "SHOWCASE", showcaseproc);
    ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);

    CONTROL* key = form.getctrl("KEY");
    EXPECT_EQ(key->text(), "<No Key Set>");
    press(key->getwidget(), Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift+F5 is read as this value and shown by its key name.
    EXPECT_EQ(key->getvalue(), 0x33000 | 0x74);
    EXPECT_EQ(key->text(), "Ctrl+Shift+F5");
    press(key->getwidget(), Qt::Key_Delete, Qt::NoModifier);
    // A plain Delete replaces the previous key.
    EXPECT_EQ(key->getvalue(), 0x100 | 0x2E) << "Delete is an extended key";
    press(key->getwidget(), Qt::Key_Control, Qt::ControlModifier);
    // A Control press alone leaves the value and sends no update. Only two DLGM_UPDATE come, the
    // first carrying the Ctrl+Shift+F5 value.
    EXPECT_EQ(key->getvalue(), 0x100 | 0x2E) << "a modifier alone is no key";
    ASSERT_EQ(eventsof(DLGM_UPDATE).size(), 2u);
    EXPECT_EQ(eventsof(DLGM_UPDATE)[0].lparam, 0x33000 | 0x74);

    CONTROL* value = form.getctrl("VALUE");
    // Each text is set and read back. A number with a multiplier or unit after it reads as the
    // value, e.g. "4k7" as 4700 and " 2.2u", with its leading blank, as 2.2e-6. Letters, two
    // numbers or an empty text are invalid.
    const struct {
        const char* text;
        bool valid;
        double value;
    } readings[] = { { "4k7", true, 4700 }, { "10Hz", true, 10 }, { " 2.2u", true, 2.2e-6 },
        { "45\xC2\xB0", true, 45 }, { "abc", false, 0 }, { "1 2", false, 0 }, { "", false, 0 } };
    for (const auto& r : readings) {
        SCOPED_TRACE(r.text);
        value->settext(r.text);
        int valid = -1;
        const double v = value->getreal(&valid);
        EXPECT_EQ(valid, r.valid);
        if (r.valid) {
            // The tolerance is 1e-12 of the expected value, checked only for valid readings.
            EXPECT_NEAR(v, r.value, r.value * 1e-12);
        }
    }
    value->setreal(0.0047);
    // 0.0047 is written back as "4.70mHz": two decimals with a multiplier and the unit.
    EXPECT_EQ(value->text(), "4.70mHz");

    CONTROL* spin = form.getctrl("SPIN");
    // 42 is the spin's value from the layout.
    EXPECT_EQ(spin->getvalue(), 42);
    spin->setrange(0, 10);
    EXPECT_EQ(spin->getvalue(), 10) << "kept within the new range";
    // Typed below the range and read at once (OK pressed from the keyboard): the nearest value,
    // shown as taken, not the value before.
    spin->setrange(3, 60);
    spin->getwidget()->findChild<QLineEdit*>()->setText("1");
    EXPECT_EQ(spin->getvalue(), 3);
    EXPECT_EQ(spin->text(), "3");

    CONTROL* picture = form.getctrl("PICTURE");
    EXPECT_EQ(picture->getkind(), CK_PICTURE);
    auto* label = qobject_cast<QLabel*>(picture->getwidget());
    ASSERT_FALSE(label->pixmap().isNull()) << "the module's icon";
    // A null icon empties the picture.
    picture->seticon(nullptr);
    EXPECT_TRUE(label->pixmap().isNull());
    form.end(IDCANCEL);
}

TEST(Controls, MenuAndColourButtonsAskAndReport)
{
    Started started;
    events().clear();
    FORM form(nullptr, "SHOWCASE", showcaseproc);
    ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);

    // The block waits for the popup that pressbutton opens, then moves down twice and presses
    // Return. pressbutton returns once the menu is done.
    later([] {
        QMenu* menu = nullptr;
        wintest::turnuntil(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
        ASSERT_NE(menu, nullptr);
        press(menu, Qt::Key_Down, Qt::NoModifier);
        press(menu, Qt::Key_Down, Qt::NoModifier);
        press(menu, Qt::Key_Return, Qt::NoModifier);
    });
    form.pressbutton(161);
    ASSERT_EQ(eventsof(DLGM_POPUPMENU).size(), 1u);
    EXPECT_NE(eventsof(DLGM_POPUPMENU)[0].lparam, 0) << "the menu, before it shows";
    // One DLGM_MENUCOMMAND follows, carrying the button's id 161 in wparam.
    ASSERT_EQ(eventsof(DLGM_MENUCOMMAND).size(), 1u);
    EXPECT_EQ(eventsof(DLGM_MENUCOMMAND)[0].wparam, 161u);
    EXPECT_EQ(eventsof(DLGM_MENUCOMMAND)[0].lparam, 202) << "the second item, past the separator";

    later([] {
        // Sets and accepts the colour dialog that pressbutton(162) opens. The button then holds
        // the colour as a COLORREF and reports it in one DLGM_UPDATE.
        auto* dialog = modal<QColorDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    form.pressbutton(162);
    EXPECT_EQ(form.getctrl(162)->getvalue(), static_cast<long>(RGB(10, 20, 30)));
    ASSERT_EQ(eventsof(DLGM_UPDATE).size(), 1u);
    EXPECT_EQ(eventsof(DLGM_UPDATE)[0].lparam, static_cast<long>(RGB(10, 20, 30)));
    form.end(IDCANCEL);
}

TEST(Controls, AControlOfTheModulesOwnTypeIsAWindowInItsPlaceholdersPlace)
{
    Started started;
    Factory factory;
    // Only type 179 gets a Preview; the factory returns null for any other type.
    factory.controls = [](FORM& form, int type, HWND window, const char* name) -> CONTROL* {
        return type == 179 ? new Preview(form, window, name) : nullptr;
    };
    FORM form(nullptr, "SHOWCASE");
    ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
    CONTROL* preview = form.getctrl("CUSTOM");
    ASSERT_NE(preview, nullptr);
    // A control of the module's own type is of kind CK_WINDOW and is named by its template text.
    // Its window is a child of the form, carrying the control's id.
    EXPECT_EQ(preview->getkind(), CK_WINDOW);
    EXPECT_STREQ(preview->gettemplatetext(), "CUSTOM");
    EXPECT_EQ(GetParent(preview->gethwnd()), form.gethwnd());
    EXPECT_EQ(GetDlgCtrlID(preview->gethwnd()), preview->getid());
    QWidget* placeholder = form.getroot()->findChild<QWidget*>("CUSTOM");
    RECT area {};
    GetWindowRect(preview->gethwnd(), &area);
    tagPOINT corner { area.left, area.top };
    ScreenToClient(form.gethwnd(), &corner);
    // The window's top-left corner, in the form's client coordinates, must match the placeholder's
    // position in the form's root, and the widths must match too.
    const QPoint expected = placeholder->mapTo(form.getroot(), QPoint(0, 0));
    EXPECT_EQ(QPoint(corner.x, corner.y), expected);
    EXPECT_EQ(area.right - area.left, placeholder->width());
    form.end(IDCANCEL);
}

TEST(Controls, AComboBoxOfItsOwnReportsTheChosenItemToItsParent)
{
    Started started;
    // A bare top-level window is the parent, so messages go to bar and not to a form.
    HWND bar = wintest::toplevel(10, 10, 300, 40, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    COMBOBOX combo(bar, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | CBS_DROPDOWNLIST, 1);
    ASSERT_TRUE(IsWindow(combo.gethwnd()));
    EXPECT_EQ(GetParent(combo.gethwnd()), bar);
    for (const char* item : { "Base design", "A", "B" })
        combo.additem(item, 0);
    combo.setfont(dlg_globalfont);
    combo.setreadonly(1);
    EXPECT_FALSE(qobject_cast<QComboBox*>(combo.getwidget())->isEditable());
    MoveWindow(combo.gethwnd(), 0, 0, 200, 24, TRUE);
    RECT client {};
    GetClientRect(combo.gethwnd(), &client);
    // After MoveWindow, the combo's widget fills the window's client area.
    EXPECT_EQ(combo.getwidget()->size(), QSize(client.right, client.bottom)) << "the list fills its window";
    emit qobject_cast<QComboBox*>(combo.getwidget())->activated(2);
    auto updates = wintest::messagesof(DLGM_UPDATE);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].hwnd, bar);
    // The parent gets DLGM_UPDATE with the control's id 1 in wParam and the chosen index 2 in
    // lParam.
    EXPECT_EQ(updates[0].wParam, 1u);
    EXPECT_EQ(updates[0].lParam, 2);
}

TEST(Controls, ANumericEditOfItsOwnTellsItsParentOfFocusKeysAndThePointer)
{
    Started started;
    HWND bar = wintest::toplevel(10, 10, 300, 40, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // A second child to take the focus away from the edit.
    HWND other = wintest::child(bar, 2, RECT { 100, 0, 150, 20 });
    {
        // Scoped so its destructor runs before the last check.
        FPTEDIT angle(bar, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, 1, 'A');
        SetActiveWindow(bar);
        // The focus checks need the bar to be the toolkit's active window first.
        wintest::turnuntil([bar] { return QApplication::activeWindow() == winqt::widgetof(bar); });
        angle.settext("45\xC2\xB0");
        int valid = 0;
        EXPECT_EQ(angle.getreal(&valid), 45);
        EXPECT_EQ(valid, 1);
        SetFocus(angle.gethwnd());
        EXPECT_TRUE(angle.hasfocus()) << "the window's focus is the edit's";
        // Return is not typed; it reaches the parent as DLGM_KEY with MAKEWPARAM(id, 13).
        press(angle.getwidget(), Qt::Key_Return, Qt::NoModifier);
        // The Enter event makes the edit send 0x503 with its window in wParam and its id in the
        // low word of lParam.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(angle.getwidget(), &enter);
        SetFocus(other);
        EXPECT_FALSE(angle.hasfocus());

        std::vector<WORD> focus;
        for (const auto& r : wintest::messagesof(WM_COMMAND))
            if (r.hwnd == bar && LOWORD(r.wParam) == 1)
                focus.push_back(HIWORD(r.wParam));
        // Focus changes reach the parent as WM_COMMAND with the id in the low word: exactly one
        // set and then one kill.
        EXPECT_EQ(focus, (std::vector<WORD> { EN_SETFOCUS, EN_KILLFOCUS }));
        auto keys = wintest::messagesof(DLGM_KEY);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].wParam, MAKEWPARAM(1, 13));
        auto hints = wintest::messagesof(0x503);
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_EQ(hints[0].wParam, reinterpret_cast<WPARAM>(angle.gethwnd()));
        EXPECT_EQ(LOWORD(hints[0].lParam), 1);
    }
    EXPECT_EQ(GetDlgItem(bar, 1), nullptr) << "its window goes with it";
}

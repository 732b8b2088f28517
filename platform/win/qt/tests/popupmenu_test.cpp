/*
 * Checks that the Win32 menu calls (TrackPopupMenuEx, SetMenu, EndMenu, SC_KEYMENU) show their
 * menus as Qt popups and report to the owner as Win32 does. Three helpers drive the open QMenu.
 * openpopup finds it as the active popup widget. press and click send synthetic key and mouse
 * events straight to it. Typist hooks answer() so that each WM_ENTERIDLE types one queued key,
 * which reaches a modal menu while TrackPopupMenuEx is still blocked. After each menu the tests
 * read what the owner received (messagesof, sequence), the returned or posted command, and whether
 * win::trackedmenu and the popup are gone; modeless menus return at once, so the test turns the
 * loop with turnuntil and settle.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <string>

#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/monitors.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/tests/filemenu.h"

using namespace wintest;

namespace {

// Null when no popup is active or when the active popup is not a QMenu, since qobject_cast gives
// null for both.
QMenu* openpopup()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Press and release are delivered synchronously, outside the event queue; text is the character
// the key types, which a letter key needs so the menu can match it against a mnemonic.
void press(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &down);
    QCoreApplication::sendEvent(widget, &up);
}

// Types the keys into the open popup, one each time the menu waits for input.
struct Typist {
    // Consumed from the front, one entry per idle turn of the menu.
    std::deque<std::pair<int, QString>> keys;
    explicit Typist(std::initializer_list<std::pair<int, QString>> typed)
        : keys(typed)
    {
        // Replaces whatever hook answer() held and captures this, so the Typist has to outlive the
        // menu it types into; the tests keep it in a block around the tracking call.
        answer() = [this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            QMenu* popup = openpopup();
            // Nothing is typed before a popup is open or once the queue is empty; after each key
            // the menu goes idle again, which brings the next key.
            if (message == WM_ENTERIDLE && popup && !keys.empty()) {
                auto [key, text] = keys.front();
                keys.pop_front();
                press(popup, key, text);
            }
            return std::nullopt;
        };
    }
};

// The release reports NoButton as the buttons still held, because the left button is up once it is
// released.
void click(QWidget* widget, QPoint at)
{
    QPointF global = widget->mapToGlobal(QPointF(at));
    QMouseEvent down(
        QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent up(
        QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &down);
    QCoreApplication::sendEvent(widget, &up);
}

} // namespace

TEST(QtPopupMenu, KeysChooseFromAModalMenuAndTheOwnerHearsEverything)
{
    FreshQt fresh;
    FileMenu m;
    HWND owner = toplevel(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    {
        // The keys choose B from the Recent submenu, whose command is 202.
        Typist typist { { Qt::Key_Down, {} }, { Qt::Key_Down, {} }, { Qt::Key_Right, {} },
            { Qt::Key_Down, {} }, { Qt::Key_Return, {} } }; // Open, Recent, into it (A), B
        // With TPM_RETURNCMD the chosen command is the return value and no WM_COMMAND is posted.
        EXPECT_EQ(TrackPopupMenuEx(m.file, TPM_RETURNCMD, 50, 50, owner, nullptr), 202);
    }
    EXPECT_EQ(win::trackedmenu(), nullptr);
    EXPECT_EQ(openpopup(), nullptr);
    // sequence keeps only the listed messages the owner got, in arrival order, so each of the
    // three must appear exactly once.
    auto order = sequence(owner, { WM_ENTERMENULOOP, WM_INITMENU, WM_EXITMENULOOP });
    EXPECT_EQ(order, (std::vector<UINT> { WM_ENTERMENULOOP, WM_INITMENU, WM_EXITMENULOOP }));
    auto popups = messagesof(WM_INITMENUPOPUP);
    ASSERT_EQ(popups.size(), 2u);
    // The wParam of WM_INITMENUPOPUP is the menu being opened: first File, then the submenu
    // reached with Right.
    EXPECT_EQ(reinterpret_cast<HMENU>(popups[0].wParam), m.file);
    EXPECT_EQ(reinterpret_cast<HMENU>(popups[1].wParam), m.recent);
    EXPECT_EQ(LOWORD(popups[1].lParam), 2) << "its place in the parent";
    EXPECT_EQ(messagesof(WM_UNINITMENUPOPUP).size(), 2u);
    auto selects = messagesof(WM_MENUSELECT);
    ASSERT_GE(selects.size(), 4u);
    // selects[1] is the second selection, the Down onto Recent, and it carries the item's position
    // because the item opens a submenu.
    EXPECT_EQ(LOWORD(selects[1].wParam), 2) << "a submenu item is selected by its place";
    // MF_MOUSESELECT must be clear, since the keyboard made the selection.
    EXPECT_EQ(HIWORD(selects[1].wParam) & (MF_POPUP | MF_HILITE | MF_MOUSESELECT), MF_POPUP | MF_HILITE);
    // WM_MENUSELECT with flags 0xFFFF and a null menu in lParam reports that the menu closed.
    EXPECT_EQ(HIWORD(selects.back().wParam), 0xFFFF) << "closing";
    EXPECT_EQ(selects.back().lParam, 0);
    EXPECT_TRUE(messagesof(WM_COMMAND).empty()) << "the command was returned, not sent";

    {
        Typist typist { { Qt::Key_X, "x" }, { Qt::Key_Escape, {} } }; // Exit is greyed: nothing is chosen
        EXPECT_EQ(TrackPopupMenuEx(m.file, TPM_RETURNCMD, 50, 50, owner, nullptr), 0);
    }
    {
        // Down selects the first item, Open (101); without TPM_RETURNCMD the call returns nonzero
        // and posts the command instead.
        Typist typist { { Qt::Key_Down, {} }, { Qt::Key_Return, {} } };
        EXPECT_TRUE(TrackPopupMenuEx(m.file, 0, 50, 50, owner, nullptr));
    }
    MSG command;
    // PM_REMOVE takes the posted command out of the owner's queue.
    ASSERT_TRUE(PeekMessageA(&command, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(command.wParam), 101);
}

TEST(QtPopupMenu, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner)
{
    FreshQt fresh;
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 5, "&Plain");
    // For an MF_OWNERDRAW item the last argument is the item's data rather than text; the owner
    // gets it back as itemData.
    AppendMenuA(popup, MF_OWNERDRAW, 7, reinterpret_cast<LPCSTR>(0x1234));
    // An owner-drawn separator with ID 0, measured by the owner like the item.
    AppendMenuA(popup, MF_OWNERDRAW | MF_SEPARATOR, 0, nullptr);
    HWND owner = toplevel(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    QImage shown;
    QRect item;
    QRect separator;
    // The hook answers measuring and drawing as the owner, and also grabs the popup on its first
    // idle turn.
    answer() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measured.push_back(*m);
            // A separator's width is the menu's: its owner gives none.
            m->itemWidth = m->itemID ? 120 : 0;
            // The separator asks for a 7-pixel row.
            m->itemHeight = m->itemID ? 24 : 7;
            return TRUE;
        }
        if (message == WM_DRAWITEM) {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            drawn.push_back(*d);
            // Item 7 is filled red and any other owner-drawn item blue, so the grab shows whose
            // drawing covers the item.
            HBRUSH red = CreateSolidBrush(d->itemID == 7 ? RGB(255, 0, 0) : RGB(0, 0, 255));
            FillRect(d->hDC, &d->rcItem, red);
            DeleteObject(red);
            return TRUE;
        }
        // The shown.isNull guard takes the picture only once; EndMenu then closes the menu with
        // nothing chosen, so the call returns 0.
        if (message == WM_ENTERIDLE && openpopup() && shown.isNull()) {
            QMenu* menu = openpopup();
            item = menu->actionGeometry(menu->actions().at(1));
            separator = menu->actionGeometry(menu->actions().at(2));
            shown = menu->grab().toImage();
            EndMenu();
        }
        return std::nullopt;
    };
    EXPECT_EQ(TrackPopupMenuEx(popup, TPM_RETURNCMD, 10, 10, owner, nullptr), 0);
    // Only the two owner-drawn entries are measured; the plain string item is not.
    ASSERT_EQ(measured.size(), 2u);
    EXPECT_EQ(measured[0].CtlType, ODT_MENU);
    EXPECT_EQ(measured[0].itemID, 7u);
    EXPECT_EQ(measured[0].itemData, 0x1234u);
    EXPECT_EQ(item.size(), QSize(120, 24)) << "the owner's size";
    EXPECT_EQ(separator.height(), 7) << "a separator measured without a width keeps its row";
    EXPECT_EQ(separator.width(), item.width());
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].CtlType, ODT_MENU);
    EXPECT_EQ(drawn[0].itemData, 0x1234u);
    // For ODT_MENU the hwndItem field holds the menu handle, not a window.
    EXPECT_EQ(reinterpret_cast<HMENU>(drawn[0].hwndItem), popup);
    ASSERT_FALSE(shown.isNull());
    // Geometry is in logical pixels and the grab in device pixels: at ratio 1.5 a center of (60,
    // 12) reads the pixel at (90, 18).
    qreal ratio = shown.devicePixelRatio();
    EXPECT_EQ(shown.pixelColor((QPointF(item.center()) * ratio).toPoint()), QColor(255, 0, 0))
        << "the owner's drawing";
    EXPECT_EQ(openpopup(), nullptr);
    DestroyMenu(popup);
}

TEST(QtPopupMenu, OwnerDrawnItemsWithTextKeepTheirMnemonicsAndNames)
{
    FreshQt fresh;
    HMENU popup = CreatePopupMenu();
    for (auto [id, text] :
        { std::pair<UINT, const char*> { 31, "&Open\tCtrl+O" }, { 32, "&Save\tCtrl+S" } }) {
        MENUITEMINFOA item {};
        item.cbSize = sizeof item;
        // MIIM_STRING together with MFT_OWNERDRAW gives each item text as well as owner drawing;
        // its data is its ID.
        item.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING | MIIM_DATA;
        item.fType = MFT_OWNERDRAW;
        item.wID = id;
        item.dwItemData = id;
        item.dwTypeData = const_cast<char*>(text);
        InsertMenuItemA(popup, static_cast<UINT>(-1), TRUE, &item);
    }
    HWND owner = toplevel(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    QString names;
    // The Typist installs its hook first; the copy in typing lets the test wrap it, handle
    // measuring and names, and still forward every message to the typist.
    Typist typist { { Qt::Key_S, "s" } };
    Answer typing = answer();
    answer() = [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            m->itemWidth = 100;
            m->itemHeight = 20;
            return TRUE;
        }
        // The action texts are read once, on the first idle turn with the popup open.
        if (message == WM_ENTERIDLE && openpopup() && names.isEmpty()) {
            for (QAction* action : openpopup()->actions()) {
                names += action->text() + "|";
            }
        }
        return typing(window, message, wParam, lParam);
    };
    // The typed "s" matches the mnemonic of Save, so its ID 32 is returned.
    EXPECT_EQ(TrackPopupMenuEx(popup, TPM_RETURNCMD, 10, 10, owner, nullptr), 32);
    EXPECT_EQ(names, "&Open\tCtrl+O|&Save\tCtrl+S|") << "what keyboard and screen readers see";
    DestroyMenu(popup);
}

// The menu returns at once from its tracking; the caller pumps its messages.
void modeless(HMENU menu)
{
    // The current style is read first so that MNS_MODELESS is added to the other style bits rather
    // than replacing them.
    MENUINFO info {};
    info.cbSize = sizeof info;
    info.fMask = MIM_STYLE;
    GetMenuInfo(menu, &info);
    info.dwStyle |= MNS_MODELESS;
    SetMenuInfo(menu, &info);
}

TEST(QtPopupMenu, AClickOnAModelessPopupSendsTheCommandLater)
{
    FreshQt fresh;
    FileMenu m;
    modeless(m.file);
    HWND owner = toplevel(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The requested point (100, 100) lies inside the exclusion rectangle; with room on the screen
    // the menu is expected at the point anyway.
    RECT exclude { 90, 90, 130, 130 };
    TPMPARAMS params { sizeof(TPMPARAMS), exclude };
    // A modeless menu returns TRUE at once while it stays open; TPM_NONOTIFY keeps notifications
    // from the owner.
    ASSERT_TRUE(TrackPopupMenuEx(m.file, TPM_RIGHTBUTTON | TPM_NONOTIFY, 100, 100, owner, &params));
    EXPECT_EQ(win::trackedmenu(), m.file) << "still open: the caller pumps";
    QMenu* popup = openpopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->geometry().topLeft(), QPoint(100, 100)) << "where it fits, where it was asked";

    click(popup, popup->actionGeometry(popup->actions().at(0)).center()); // Open
    // The click's command comes to the owner later, so the loop is turned until it arrives; settle
    // lets the rest of the closing be handled.
    ASSERT_TRUE(turnuntil([] { return !messagesof(WM_COMMAND).empty(); }));
    settle();
    auto commands = messagesof(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wParam), 101);
    EXPECT_EQ(win::trackedmenu(), nullptr);
    EXPECT_EQ(openpopup(), nullptr);
    EXPECT_EQ(HIWORD(messagesof(WM_MENUSELECT).back().wParam), 0xFFFF);

    // Closed with nothing chosen, the tracking ends too.
    ASSERT_TRUE(TrackPopupMenuEx(m.file, 0, 100, 100, owner, nullptr));
    // Closing the popup ends the tracking, and the count of commands stays at the one from the
    // click.
    openpopup()->close();
    ASSERT_TRUE(turnuntil([] { return win::trackedmenu() == nullptr; }));
    settle();
    EXPECT_EQ(messagesof(WM_COMMAND).size(), 1u);
}

// A press outside a context menu closes it and is the press of the window under the pointer, once
// and before its release, as the platform delivers it: to the popup, which holds the pointer.
TEST(QtPopupMenu, ThePressThatClosesAContextMenuReachesTheWindowUnderThePointerOnce)
{
    FreshQt fresh;
    FileMenu m;
    modeless(m.file);
    HWND owner = toplevel(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The Qt window behind the owner, so QTest can send input in its coordinates.
    QWindow* window = winqt::widgetof(owner)->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint at(300, 250);
    for (const Qt::MouseButton button : { Qt::LeftButton, Qt::RightButton }) {
        // Cleared at each pass so each button's messages are counted on their own.
        received().clear();
        ASSERT_TRUE(TrackPopupMenuEx(m.file, TPM_RIGHTBUTTON | TPM_NONOTIFY, 50, 50, owner, nullptr));
        QMenu* popup = openpopup();
        ASSERT_NE(popup, nullptr);
        // The point must lie outside the popup for the press to be one that closes it.
        ASSERT_FALSE(popup->geometry().contains(window->mapToGlobal(at)));
        QTest::mousePress(window, button, {}, at);
        QTest::mouseRelease(window, button, {}, at);
        ASSERT_TRUE(turnuntil([] { return win::trackedmenu() == nullptr; }));
        settle();
        EXPECT_EQ(openpopup(), nullptr);
        // down + 1 is the button-up message and down + 2 the double-click, so the expected list
        // rules out a second press that would come as a double-click.
        const UINT down = button == Qt::LeftButton ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        EXPECT_EQ(sequence(owner, { down, down + 1, down + 2 }), (std::vector<UINT> { down, down + 1 }))
            << "button " << button << ": one press, then its release";
        tagPOINT client { at.x(), at.y() };
        ScreenToClient(owner, &client);
        auto presses = messagesof(down);
        ASSERT_EQ(presses.size(), 1u);
        // The press reports client coordinates, x in the low word and y in the high word.
        EXPECT_EQ(presses[0].lParam, MAKELPARAM(client.x, client.y)) << "where it was pressed";
        EXPECT_TRUE(messagesof(WM_COMMAND).empty()) << "nothing chosen";
    }
}

TEST(QtPopupMenu, AMenuThatMustMoveOntoTheScreenKeepsOffTheExclusionRectangle)
{
    FreshQt fresh;
    FileMenu m;
    modeless(m.file);
    HWND owner = toplevel(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The available geometry leaves out the taskbar, so its bottom is where a menu must stop.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // At the foot of the screen: moved up, it goes above the pointer's rectangle, not over it.
    const int x = work.left() + 100;
    // The menu is asked for 10 pixels above a point 5 from the foot; with work.bottom() at 1039
    // that is 1024, and the rectangle spans 1014 to 1054, so the menu has to end at 1014 or
    // higher.
    const int y = work.bottom() - 5;
    TPMPARAMS params { sizeof(TPMPARAMS), RECT { x - 20, y - 20, x + 20, y + 20 } };
    ASSERT_TRUE(TrackPopupMenuEx(m.file, 0, x, y - 10, owner, &params));
    QMenu* popup = openpopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_LE(popup->geometry().bottom(), y - 20) << "above the exclusion rectangle";
    EXPECT_EQ(popup->geometry().left(), x);
    // Closing and waiting for the tracking to end leaves no open menu for the next test.
    popup->close();
    ASSERT_TRUE(turnuntil([] { return win::trackedmenu() == nullptr; }));
}

TEST(QtPopupMenu, AMenuEndsWhenItsOwnerDies)
{
    FreshQt fresh;
    FileMenu m;
    HWND owner = toplevel(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The owner is destroyed from its own idle turn while the modal menu is open.
    answer() = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (window == owner && message == WM_ENTERIDLE && openpopup()) {
            DestroyWindow(owner);
        }
        return std::nullopt;
    };
    EXPECT_EQ(TrackPopupMenuEx(m.file, TPM_RETURNCMD, 50, 50, owner, nullptr), 0);
    EXPECT_EQ(win::trackedmenu(), nullptr);
    // settle lets the popup's close be handled before the check.
    settle();
    EXPECT_EQ(openpopup(), nullptr);

    // A modeless menu whose owner goes with its widget ends too, and the next menu can open.
    MENUINFO info { sizeof(MENUINFO), MIM_STYLE, MNS_MODELESS, 0, nullptr, 0, 0 };
    SetMenuInfo(m.file, &info);
    // Cleared so the new owner is not destroyed by the earlier hook.
    answer() = nullptr;
    owner = toplevel(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_TRUE(TrackPopupMenuEx(m.file, 0, 50, 50, owner, nullptr));
    DestroyWindow(owner);
    ASSERT_TRUE(turnuntil([] { return win::trackedmenu() == nullptr; }));
    owner = toplevel(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // A second menu opens after the first ended with its owner, so no stale tracking blocks it.
    ASSERT_TRUE(TrackPopupMenuEx(m.file, 0, 50, 50, owner, nullptr));
    // EndMenu ends a modeless menu at once; trackedmenu is null with no pumping.
    EndMenu();
    EXPECT_EQ(win::trackedmenu(), nullptr);
}

TEST(QtPopupMenu, TheMenuBarOpensByMnemonicAndArrowsMoveAlongIt)
{
    FreshQt fresh;
    FileMenu m;
    HMENU edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING, 301, "&Undo");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m.file), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    HWND frame = toplevel(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Cleared so that the WM_SIZE checked below is the one SetMenu causes.
    received().clear();
    ASSERT_TRUE(SetMenu(frame, bar));
    RECT client;
    GetClientRect(frame, &client);
    // The bar takes SM_CYMENU pixels from the 300-pixel client height.
    EXPECT_EQ(client.bottom, 300 - GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(HIWORD(messagesof(WM_SIZE).back().lParam), client.bottom);
    EXPECT_EQ(win::menubarlayout(frame).size(), 2u);

    {
        Typist typist { { Qt::Key_Return, {} } }; // the first item of the opened popup
        // SC_KEYMENU with a character in lParam is the Alt+letter keystroke, which opens File;
        // Return chooses its first item, Open (101).
        SendMessageA(frame, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    }
    MSG command;
    ASSERT_TRUE(PeekMessageA(&command, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(command.wParam), 101);
    EXPECT_EQ(HIWORD(command.wParam), 0) << "from a menu";

    {
        // Right leaves File for Edit, the next title, and Return chooses Undo (301).
        Typist typist { { Qt::Key_Right, {} }, { Qt::Key_Return, {} } };
        SendMessageA(frame, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    }
    ASSERT_TRUE(PeekMessageA(&command, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(command.wParam), 301) << "Right moved to the Edit menu";
    auto popups = messagesof(WM_INITMENUPOPUP);
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(reinterpret_cast<HMENU>(popups.back().wParam), edit);
    // Edit is the second title of the bar, position 1.
    EXPECT_EQ(LOWORD(popups.back().lParam), 1);

    // Alt alone makes the bar hot; arrows move along it and Down opens the hot item.
    SetFocus(frame);
    // Posted before SC_KEYMENU with 0 (Alt alone), so the bar's loop finds Right, which makes Edit
    // hot, and then Down, which opens it; lParam 1 is a repeat of one, and 0xC0000001 adds the
    // previous-state and transition bits of a release.
    for (int key : { VK_RIGHT, VK_DOWN }) {
        win::postkey(WM_KEYDOWN, static_cast<WPARAM>(key), 1, 0);
        win::postkey(WM_KEYUP, static_cast<WPARAM>(key), 0xC0000001, 0);
    }
    {
        Typist typist { { Qt::Key_Return, {} } };
        SendMessageA(frame, WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
    ASSERT_TRUE(PeekMessageA(&command, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(command.wParam), 301);
    // -1 means no title of the bar is left hot.
    EXPECT_EQ(win::menubarhot(frame), -1);
    SetMenu(frame, nullptr);
    DestroyMenu(bar);
    m.file = CreatePopupMenu(); // the bar took the File menu with it
}

// Escape closes a menu dropped from the bar and ends the menu altogether: the keyboard is the
// window's again at once (its keys are not kept by a bar left hot), and the focus is where it was.
TEST(QtPopupMenu, EscapeClosesTheBarsMenuAndTheKeysGoBackToTheWindow)
{
    FreshQt fresh;
    FileMenu m;
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m.file), "&File");
    HWND frame = toplevel(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_TRUE(SetMenu(frame, bar));
    // A child takes the focus so the test can show that it is where the focus returns.
    HWND view = child(frame, 1, RECT { 0, 0, 200, 100 });
    SetFocus(view);
    // Should the bar keep the keys, the menu is ended after a while instead of waiting for ever.
    bool ended = false;
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&ended, frame] {
        ended = EndMenu();
        PostMessageA(frame, WM_NULL, 0, 0); // wakes the bar's loop
    });
    fallback.start(3000);
    {
        Typist typist { { Qt::Key_Escape, {} } };
        SendMessageA(frame, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    }
    // ended stays false when Escape alone ended the menu before the fallback ran.
    EXPECT_FALSE(ended) << "the bar stayed hot after Escape";
    EXPECT_EQ(win::menubarhot(frame), -1);
    EXPECT_EQ(GetFocus(), view);
    received().clear();
    // The key is posted and dispatched by hand; exactly one WM_KEYDOWN must come, to the focused
    // child.
    win::postkey(WM_KEYDOWN, VK_F4, 1, 0);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    const auto keys = messagesof(WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].hwnd, view);
    SetMenu(frame, nullptr);
    DestroyMenu(bar);
    m.file = CreatePopupMenu(); // the bar took the File menu with it
}

// A menu of the bar opens below its title wherever the window stands: one too tall for the room
// below is cut to that room (its items scroll) rather than moved up over the bar.
TEST(QtPopupMenu, ABarsMenuOpensBelowItsTitleEvenWithLittleRoomBelow)
{
    FreshQt fresh;
    HMENU file = CreatePopupMenu();
    // Forty items make the menu taller than the room below the bar at any of the positions tried.
    for (int i = 0; i < 40; ++i)
        AppendMenuA(
            file, MF_STRING, static_cast<UINT_PTR>(500 + i), ("Recent project " + std::to_string(i)).c_str());
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // Three positions: at the top of the work area, halfway down, and 120 pixels above its foot.
    for (int top : { work.top(), work.top() + work.height() / 2, work.bottom() - 120 }) {
        HWND frame = toplevel(work.left() + 20, top, 400, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_TRUE(SetMenu(frame, bar));
        const RECT title = win::menubarlayout(frame).at(0);
        QRect shown;
        // On the first idle turn with the popup open, its geometry is kept and the popup closed,
        // which ends the menu.
        answer() = [&shown](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            QMenu* popup = openpopup();
            if (message == WM_ENTERIDLE && popup && shown.isNull()) {
                shown = popup->geometry();
                popup->close();
            }
            return std::nullopt;
        };
        SendMessageA(frame, WM_SYSCOMMAND, SC_KEYMENU, 'f');
        ASSERT_FALSE(shown.isNull()) << top;
        EXPECT_EQ(shown.top(), title.bottom) << "the window at " << top;
        EXPECT_LE(shown.bottom(), work.bottom()) << "the window at " << top;
        // Cleared before the next pass builds another window.
        answer() = nullptr;
        SetMenu(frame, nullptr);
        DestroyWindow(frame);
    }
    DestroyMenu(bar);
}

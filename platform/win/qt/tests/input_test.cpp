/*
 * Sends Qt mouse and key events straight to the widget behind a window and checks which window
 * messages arrive, with which wParam and lParam, and how key state and focus follow. shownwindow
 * makes a visible top-level window with the focus. sendmouse and sendkey build the events and
 * deliver them synchronously with sendEvent. turnuntil waits until the translated messages show up
 * in received(). Each test starts from FreshQt and clears received() so that only the messages
 * caused by its own events are checked.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/win/input.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/winqt.h"

using namespace wintest;

namespace {

HWND shownwindow()
{
    // The key test expects its key messages to have this window as their target, which is why it
    // is given the focus here.
    HWND window = toplevel(50, 60, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetFocus(window);
    return window;
}

void sendmouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // The global position is derived from the local one with mapToGlobal, so the two agree
    // wherever the window is on screen.
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

void sendkey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    // Press and release carry the same modifiers and text, because tests check both the down and
    // the up message.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace

TEST(QtInput, AClickArrivesWithItsButtonModifierFlagsAndClientPosition)
{
    FreshQt fresh;
    HWND window = shownwindow();
    // The pane covers x 100..200 and y 50..150 of the client area, so a click at (120,70) should
    // reach it at (20,20).
    HWND pane = child(window, 5, RECT { 100, 50, 200, 150 });
    QWidget* widget = winqt::widgetof(window);
    ASSERT_NE(widget, nullptr);
    // Clearing here drops the creation and activation messages, so the counts below see only the
    // click.
    received().clear();

    sendmouse(widget, QEvent::MouseButtonPress, QPoint(120, 70), Qt::LeftButton, Qt::LeftButton,
        Qt::ShiftModifier | Qt::ControlModifier);
    sendmouse(
        widget, QEvent::MouseButtonRelease, QPoint(120, 70), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The messages arrive through the queue, so the test turns the loop until the pane has its
    // button-up before checking.
    ASSERT_TRUE(turnuntil([&] { return !sequence(pane, { WM_LBUTTONUP }).empty(); }));

    auto downs = messagesof(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, pane) << "routed to the child under the pointer";
    // The button and the Shift and Ctrl modifiers of the press map to MK_ flags.
    EXPECT_EQ(downs[0].wParam, MK_LBUTTON | MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 20);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 20);
    // The release has no buttons and no modifiers held, so its wParam is 0.
    EXPECT_EQ(messagesof(WM_LBUTTONUP)[0].wParam, 0u);
    // Each button message is expected to come right after a WM_SETCURSOR to the same pane.
    EXPECT_EQ(sequence(pane, { WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP }),
        (std::vector<UINT> { WM_SETCURSOR, WM_LBUTTONDOWN, WM_SETCURSOR, WM_LBUTTONUP }));
}

TEST(QtInput, KeysArriveWithVirtualKeyCodesAndTheExtendedBit)
{
    FreshQt fresh;
    HWND window = shownwindow();
    QWidget* widget = winqt::widgetof(window);
    // Each case gives a Qt key and its modifiers, then the expected virtual key, extended bit and
    // message. KeypadModifier decides the bit: Insert is extended without it and not with it,
    // Enter is extended only with it, and Alt turns the message into WM_SYSKEYDOWN.
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        WPARAM code;
        bool extended;
        UINT message;
    } cases[] = {
        { Qt::Key_A, Qt::NoModifier, 'A', false, WM_KEYDOWN },
        { Qt::Key_F5, Qt::NoModifier, 0x74, false, WM_KEYDOWN },
        { Qt::Key_Insert, Qt::NoModifier, VK_INSERT, true, WM_KEYDOWN },
        { Qt::Key_Insert, Qt::KeypadModifier, VK_INSERT, false, WM_KEYDOWN },
        { Qt::Key_Left, Qt::NoModifier, VK_LEFT, true, WM_KEYDOWN },
        { Qt::Key_Return, Qt::NoModifier, VK_RETURN, false, WM_KEYDOWN },
        { Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN, true, WM_KEYDOWN },
        { Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7, false, WM_KEYDOWN },
        { Qt::Key_Question, Qt::ShiftModifier, VK_OEM_2, false, WM_KEYDOWN },
        { Qt::Key_X, Qt::AltModifier, 'X', false, WM_SYSKEYDOWN },
        { Qt::Key_Tab, Qt::NoModifier, VK_TAB, false, WM_KEYDOWN },
    };
    // Only key messages count: activation and paint messages of the new window may still arrive.
    auto keys = [] {
        std::vector<Received> list;
        for (const auto& r : received())
            if (r.message == WM_KEYDOWN || r.message == WM_SYSKEYDOWN || r.message == WM_KEYUP
                || r.message == WM_SYSKEYUP)
                list.push_back(r);
        return list;
    };
    for (const auto& c : cases) {
        received().clear();
        sendkey(widget, c.key, c.modifiers);
        // Waits for at least the down and the up message; any failure reports the Qt key code.
        ASSERT_TRUE(turnuntil([&] { return keys().size() >= 2; })) << c.key;
        const auto down = keys().front();
        EXPECT_EQ(down.hwnd, window);
        EXPECT_EQ(down.message, c.message) << c.key;
        EXPECT_EQ(down.wParam, c.code) << c.key;
        // KF_EXTENDED_BIT in lParam has to match the case.
        EXPECT_EQ((down.lParam & KF_EXTENDED_BIT) != 0, c.extended) << c.key;
        const auto up = keys().back();
        EXPECT_TRUE(up.message == WM_KEYUP || up.message == WM_SYSKEYUP);
        // The up message must set the transition bit KF_UP_BIT.
        EXPECT_TRUE(up.lParam & KF_UP_BIT);
    }
}

TEST(QtInput, KeyTextBecomesCharacterMessagesAndKeyStateFollowsTheQueue)
{
    FreshQt fresh;
    HWND window = shownwindow();
    QWidget* widget = winqt::widgetof(window);
    received().clear();
    // Shift is pressed on its own with no release yet, so VK_SHIFT is still down while A is typed.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(widget, &shift);
    sendkey(widget, Qt::Key_A, Qt::ShiftModifier, "A");
    ASSERT_TRUE(turnuntil([&] { return !messagesof(WM_CHAR).empty(); }));
    // The text "A" of the key event becomes a WM_CHAR with wParam 'A'.
    EXPECT_EQ(messagesof(WM_CHAR)[0].wParam, static_cast<WPARAM>('A'));
    // A set high bit 0x8000 means the key is down in the key state built from the queue.
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    QKeyEvent unshift(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &unshift);
    // The key state only changes once the release has passed through the queue, so the test waits
    // for it.
    ASSERT_TRUE(turnuntil([&] { return !(GetKeyState(VK_SHIFT) & 0x8000); }));
}

// Alt let go while another window (a popup menu) had the keys never reaches this queue: the mouse
// messages after it tell the state held, else every later click counts as an Alt-click.
TEST(QtInput, AltFollowsTheModifiersOfEachMouseMessage)
{
    FreshQt fresh;
    HWND window = shownwindow();
    QWidget* widget = winqt::widgetof(window);
    received().clear();
    // Alt+G is sent with no separate Alt release, which leaves VK_MENU down, as when Alt is let go
    // while a popup had the keys.
    sendkey(widget, Qt::Key_G, Qt::AltModifier, "g");
    ASSERT_TRUE(turnuntil([&] { return !messagesof(WM_SYSKEYUP).empty(); }));
    ASSERT_TRUE(GetKeyState(VK_MENU) & 0x8000) << "held with the key";
    // A move without Alt has to clear the state, then a move with Alt has to set it again, for
    // both GetKeyState and GetAsyncKeyState.
    for (const Qt::KeyboardModifiers held : { Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier) }) {
        received().clear();
        sendmouse(widget, QEvent::MouseMove, QPoint(40, 30), Qt::NoButton, Qt::NoButton, held);
        ASSERT_TRUE(turnuntil([&] { return !messagesof(WM_MOUSEMOVE).empty(); }));
        const bool alt = held & Qt::AltModifier;
        EXPECT_EQ((GetKeyState(VK_MENU) & 0x8000) != 0, alt);
        EXPECT_EQ((GetAsyncKeyState(VK_MENU) & 0x8000) != 0, alt);
    }
}

// A toolkit control inside a window takes the focus by a click of its own: the layer's focus
// follows it, so that the pane that had the keys gets them back when it is given the focus again.
TEST(QtInput, APaneGivenTheFocusAgainTakesItBackFromAToolkitControl)
{
    FreshQt fresh;
    HWND window = shownwindow();
    HWND pane = child(window, 5, RECT { 0, 0, 100, 100 });
    HWND holder = child(window, 6, RECT { 100, 0, 200, 100 });
    // The control is a Qt child of the holder's widget, so that parent owns it and deletes it.
    auto* list = new QWidget(winqt::widgetof(holder));
    list->setFocusPolicy(Qt::ClickFocus);
    list->show();
    winqt::widgetof(window)->activateWindow();
    // Waits until Qt reports the window as active before the focus is moved inside it.
    ASSERT_TRUE(turnuntil([&] { return QApplication::activeWindow() == winqt::widgetof(window); }));
    SetFocus(pane);
    received().clear();
    // Gives the control the focus the way a click would, without going through SetFocus.
    list->setFocus(Qt::MouseFocusReason);
    // The layer reports the focus on holder, the window that contains the control.
    EXPECT_EQ(GetFocus(), holder);
    // The pane that had the focus receives exactly one WM_KILLFOCUS.
    EXPECT_EQ(sequence(pane, { WM_KILLFOCUS }), (std::vector<UINT> { WM_KILLFOCUS }));
    SetFocus(pane);
    // SetFocus on the pane has to take the Qt focus back from the control to the pane's widget.
    EXPECT_EQ(QApplication::focusWidget(), winqt::widgetof(pane));
}

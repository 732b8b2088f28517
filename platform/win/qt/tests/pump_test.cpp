/*
 * Checks how Win32 messages pass through the Qt event loop: a posted message reaches the message
 * filter set with win::setmessagefilter before the window procedure; a modal GetMessageA loop or a
 * nested loop run inside a handler still gets its messages; timers arrive with their IDs; and a
 * window made on a worker thread is answered on that thread with no widget. The tests hook
 * handling with answer() and turn the loop with turnuntil until a condition holds.
 */
#include <QTimer>
#include <QWidget>

#include <thread>

#include "platform/win/qt/tests/qttest.h"

using namespace wintest;

namespace {

// Shared with watchingfilter, which has no context argument; cleared at the start of the test.
std::vector<UINT> seenbyfilter;

// Records every message it is shown; returning TRUE for WM_USER + 9 keeps that one from the window
// procedure.
BOOL watchingfilter(MSG* message)
{
    seenbyfilter.push_back(message->message);
    return message->message == WM_USER + 9;
}

} // namespace

TEST(QtPump, APostedMessageReachesTheProcedureAfterTheFilterInTheToolkitsLoop)
{
    FreshQt fresh;
    HWND window = toplevel();
    seenbyfilter.clear();
    // The previous filter is kept and put back after the wait, so later tests see the filter they
    // had.
    auto previous = win::setmessagefilter(watchingfilter);
    PostMessageA(window, WM_USER + 8, 1, 2);
    PostMessageA(window, WM_USER + 9, 0, 0);
    bool arrived = turnuntil([&] { return !messagesof(WM_USER + 8).empty() && seenbyfilter.size() >= 2; });
    win::setmessagefilter(previous);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(seenbyfilter, (std::vector<UINT> { WM_USER + 8, WM_USER + 9 }));
    EXPECT_EQ(messagesof(WM_USER + 8)[0].lParam, 2);
    EXPECT_TRUE(messagesof(WM_USER + 9).empty()) << "the filter consumed it";
}

TEST(QtPump, AModalLoopNestedInAHandlerEndsWhenItsWindowIsDestroyed)
{
    FreshQt fresh;
    HWND frame = toplevel();
    HWND dialog = toplevel();
    // 99 is a value GetMessageA never returns (above 0, 0 or -1), so a change shows the loop
    // ended.
    BOOL ended = 99;
    int dispatched = 0;
    answer() = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (window == frame && message == WM_USER + 1) {
            // A modal loop for the dialog, waiting in the toolkit's dispatcher between messages.
            MSG m;
            // Filtered to the dialog, GetMessageA returns -1 once that handle no longer names a
            // window, which ends the loop.
            while ((ended = GetMessageA(&m, dialog, 0, 0)) > 0) {
                ++dispatched;
                DispatchMessageA(&m);
            }
            return 0;
        }
        if (window == dialog && message == WM_USER + 2) {
            // The dialog goes later, from the toolkit, while the loop waits.
            QTimer::singleShot(20, [&] { DestroyWindow(dialog); });
            return 0;
        }
        return std::nullopt;
    };
    // Posted 20 ms later, so it arrives while the nested loop is already waiting; it is the single
    // message that loop dispatches.
    QTimer::singleShot(20, [&] { PostMessageA(dialog, WM_USER + 2, 0, 0); });
    PostMessageA(frame, WM_USER + 1, 0, 0);
    ASSERT_TRUE(turnuntil([&] { return ended != 99; }));
    EXPECT_EQ(ended, -1);
    EXPECT_EQ(dispatched, 1);
}

// A handler that runs a loop of its own on the toolkit's dispatcher (a drag begun by a press) gets
// the messages queued behind its own, as a release that came with the press.
TEST(QtPump, ALoopNestedInAHandlerGetsTheMessagesQueuedBehindIt)
{
    FreshQt fresh;
    HWND window = toplevel();
    bool nestedsaw = false;
    bool handled = false;
    answer() = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER + 1) {
            // The nested loop, limited to 2000, has to find WM_USER + 2, which was posted behind
            // the message now being handled.
            nestedsaw = turnuntil([&] { return !messagesof(WM_USER + 2).empty(); }, 2000);
            handled = true;
            return 0;
        }
        return std::nullopt;
    };
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostMessageA(window, WM_USER + 2, 0, 0);
    ASSERT_TRUE(turnuntil([&] { return handled; }));
    EXPECT_TRUE(nestedsaw);
}

TEST(QtPump, ATimerFiresWithItsIdInTheToolkitsLoopAndInAWait)
{
    FreshQt fresh;
    HWND window = toplevel();
    // Timer 12 fires every 20 ms; the toolkit's loop has to deliver it as WM_TIMER with that ID.
    SetTimer(window, 12, 20, nullptr);
    ASSERT_TRUE(turnuntil([&] { return !messagesof(WM_TIMER).empty(); }));
    EXPECT_EQ(messagesof(WM_TIMER)[0].wParam, 12u);
    EXPECT_EQ(messagesof(WM_TIMER)[0].hwnd, window);
    KillTimer(window, 12);

    SetTimer(window, 1, 15, nullptr);
    MSG message;
    // GetMessageA filtered to WM_TIMER blocks until timer 1 comes, so it tests a wait outside the
    // toolkit's loop.
    ASSERT_TRUE(GetMessageA(&message, window, WM_TIMER, WM_TIMER));
    EXPECT_EQ(message.wParam, 1u);
    KillTimer(window, 1);
}

namespace {

// Answers WM_USER with wParam + 1, so 41 gives 42.
LRESULT answering(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_USER ? LRESULT(wParam + 1) : DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

TEST(QtPump, AWindowAWorkerThreadMakesHasNoWidgetAndAnswersOnThatThread)
{
    FreshQt fresh;
    WNDCLASSEXA windowclass {};
    windowclass.cbSize = sizeof windowclass;
    windowclass.lpfnWndProc = answering;
    windowclass.lpszClassName = "WorkerWindow";
    ASSERT_NE(RegisterClassExA(&windowclass), 0);
    HWND made = nullptr;
    // Set to a non-null value so that a null afterwards shows widgetof wrote it.
    QWidget* widget = reinterpret_cast<QWidget*>(1);
    LRESULT answer = 0;
    BOOL destroyed = FALSE;
    // Creating, sending and destroying all happen on the worker thread; the send has to be
    // answered there.
    std::thread worker([&] {
        made = CreateWindowExA(0, "WorkerWindow", "worker", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        widget = winqt::widgetof(made);
        answer = SendMessageA(made, WM_USER, 41, 0);
        destroyed = DestroyWindow(made);
    });
    worker.join();
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(widget, nullptr);
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(IsWindow(made));
    // Unregistering frees the class name for any later registration.
    UnregisterClassA("WorkerWindow", nullptr);
}

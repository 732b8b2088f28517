/*
 * Each case moves the pointer to A, holds a button there if the case says so, queues its events
 * and runs a loop in the case's mode. It then checks the final state, the result, the two points
 * in world units, and that the pointer and the view's handler are free again. The other tests end
 * a loop by destroying its view, by Escape after a release the loop took, by an arrow key, and by
 * a press beyond the view, each checking what the loop hands back.
 */
#include "framework/input/inputloop.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <vector>

#include "framework/input/tests/inputtest.h"

using namespace inputtest;
using demotest::runwithdemo;

namespace {

constexpr tagPOINT A { 100, 100 };
constexpr tagPOINT B { 200, 150 };
constexpr tagPOINT C { 300, 120 };

enum Held { NONE, LEFT, RIGHT };

} // namespace

TEST(InputLoop, EveryModeMovesThroughItsStatesByTheButtons)
{
    struct Case {
        const char* what;
        INPUTLOOP::MODES mode;
        Held held; // the button down at A when the loop starts
        std::vector<EVENT> events;
        INPUTLOOP::STATES end;
        // A cancelled case still lists where the points would be; they are never compared.
        tagPOINT p1, p2; // when done; a cancelled loop's points are not to be used
    };
    // E.g. left clicks from a press held: begin takes the held press at A as FIRST, the release
    // makes TRACKING, the moves to C then B carry p2, and the press at B ends DONE with A and B.
    const std::vector<Case> cases = {
        { "left click: the start is the first point", INPUTLOOP::LEFTCLICK, NONE,
            { move(B), press(WM_LBUTTONDOWN, B), press(WM_LBUTTONUP, B) }, INPUTLOOP::DONE, A, B },
        { "left click twice at one place", INPUTLOOP::LEFTCLICK, NONE, { press(WM_LBUTTONDOWN, A) },
            INPUTLOOP::DONE, A, A },
        { "left click cancelled by the right button", INPUTLOOP::LEFTCLICK, NONE,
            { move(B), press(WM_RBUTTONDOWN, B) }, INPUTLOOP::CANCELLED, A, B },
        { "right click", INPUTLOOP::RIGHTCLICK, NONE, { move(B), press(WM_RBUTTONDOWN, B) }, INPUTLOOP::DONE,
            A, B },
        { "right click cancelled by the left button", INPUTLOOP::RIGHTCLICK, NONE,
            { press(WM_LBUTTONDOWN, A) }, INPUTLOOP::CANCELLED, A, A },
        { "left clicks waiting for the first press", INPUTLOOP::LEFTCLICKS, NONE,
            { move(C), move(A), press(WM_LBUTTONDOWN, A), press(WM_LBUTTONUP, A), move(B),
                press(WM_LBUTTONDOWN, B) },
            INPUTLOOP::DONE, A, B },
        { "left clicks from a press held", INPUTLOOP::LEFTCLICKS, LEFT,
            { press(WM_LBUTTONUP, A), move(C), move(B), press(WM_LBUTTONDOWN, B) }, INPUTLOOP::DONE, A, B },
        { "right clicks from a press held", INPUTLOOP::RIGHTCLICKS, RIGHT,
            { press(WM_RBUTTONUP, A), move(B), press(WM_RBUTTONDOWN, B) }, INPUTLOOP::DONE, A, B },
        { "right clicks waiting", INPUTLOOP::RIGHTCLICKS, NONE,
            { move(A), press(WM_RBUTTONDOWN, A), press(WM_RBUTTONUP, A), move(B), press(WM_RBUTTONDOWN, B) },
            INPUTLOOP::DONE, A, B },
        { "left drag from a press held", INPUTLOOP::LEFTDRAG, LEFT,
            { move(C), move(B), press(WM_LBUTTONUP, B) }, INPUTLOOP::DONE, A, B },
        { "left drag waiting for its press", INPUTLOOP::LEFTDRAG, NONE,
            { move(A), press(WM_LBUTTONDOWN, A), move(B), press(WM_LBUTTONUP, B) }, INPUTLOOP::DONE, A, B },
        { "left drag cancelled by the right button", INPUTLOOP::LEFTDRAG, LEFT,
            { move(B), press(WM_RBUTTONDOWN, B) }, INPUTLOOP::CANCELLED, A, B },
        { "right drag", INPUTLOOP::RIGHTDRAG, RIGHT, { move(B), press(WM_RBUTTONUP, B) }, INPUTLOOP::DONE, A,
            B },
        { "right drag cancelled by the left button", INPUTLOOP::RIGHTDRAG, RIGHT,
            { press(WM_LBUTTONDOWN, A) }, INPUTLOOP::CANCELLED, A, A },
        { "Escape cancels", INPUTLOOP::RIGHTCLICK, NONE, { move(B), keydown(VK_ESCAPE) }, INPUTLOOP::CANCELLED,
            A, B },
        { "Enter is the left button", INPUTLOOP::LEFTCLICKS, NONE,
            { move(A), keydown(VK_RETURN), keyup(VK_RETURN), move(B), keydown(VK_RETURN), keyup(VK_RETURN) },
            INPUTLOOP::DONE, A, B },
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR&, APPLNVIEWDVC& device) {
        POINT origin;
        // With the cursor at the pointer, each expected point is just an event's place converted
        // to world units.
        device.setsnap(origin, 0, 0, 1); // the cursor is the pointer
        for (const Case& c : cases) {
            mouse(device, WM_MOUSEMOVE, A);
            // Held through the mouse message with its button flag, so begin finds the button down.
            if (c.held != NONE)
                mouse(device, c.held == LEFT ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, A,
                    c.held == LEFT ? MK_LBUTTON : MK_RBUTTON);
            deliver();
            // Queued before the loop runs, so its pumping takes them in order.
            for (const EVENT& event : c.events)
                queue(device, event);
            WATCHDOG watchdog;
            INPUTLOOP loop;
            int result = loop.run(&device, c.mode);
            EXPECT_EQ(loop.getstate(), c.end) << c.what;
            EXPECT_EQ(result, c.end == INPUTLOOP::DONE ? 1 : 0) << c.what;
            if (c.end == INPUTLOOP::DONE) {
                // Points are kept in world units, so the client places are converted the same way.
                EXPECT_EQ(loop.getp1(), device.client2world(c.p1)) << c.what;
                EXPECT_EQ(loop.getp2(), device.client2world(c.p2)) << c.what;
            }
            // end has to release the pointer in every case, done or cancelled.
            EXPECT_EQ(GetCapture(), nullptr) << c.what << ": the pointer is free again";
            EXPECT_EQ(device.getinputhandler(), nullptr) << c.what;
            // Whatever the loop left queued goes, and every button comes up.
            deliver();
            // Releases at C whatever was held, so no button stays down into the next case.
            mouse(device, WM_LBUTTONUP, C);
            mouse(device, WM_RBUTTONUP, C);
            key(WM_KEYUP, VK_RETURN);
            deliver();
        }
    });
}

TEST(InputLoop, ALoopWhoseViewIsDestroyedEndsCancelled)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        mouse(device, WM_MOUSEMOVE, A);
        deliver();
        // Destroyed on the first pump, while the loop waits for its second point.
        QTimer::singleShot(0, [&] { demo.destroywindow(); });
        WATCHDOG watchdog;
        INPUTLOOP loop;
        EXPECT_EQ(loop.run(&device, INPUTLOOP::LEFTCLICK), 0);
        EXPECT_EQ(loop.getstate(), INPUTLOOP::CANCELLED);
        // Its timer still being active means the loop stopped on its own when the window went.
        EXPECT_TRUE(watchdog.timer.isActive()) << "it ended by itself";
        EXPECT_EQ(GetCapture(), nullptr);
    });
}

// A loop started by a press (a wire from a pin) takes the release and is cancelled: the handler it
// gives the view back must not go on as if the button were held, or its next move drags a box.
TEST(InputLoop, TheHandlerALoopGivesTheViewBackMissesNoReleaseTheLoopTook)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR&, APPLNVIEWDVC& device) {
        INPUTHANDLER outer;
        // The handler the loop will hand the view back to; it records the left press below.
        outer.attach(&device);
        mouse(device, WM_MOUSEMOVE, A);
        mouse(device, WM_LBUTTONDOWN, A, MK_LBUTTON);
        deliver();
        ASSERT_EQ(outer.islbuttondown(), 1);
        // Given during the loop: the release and the move go to the loop, then Escape cancels it.
        QTimer::singleShot(0, [&] {
            mouse(device, WM_LBUTTONUP, A);
            mouse(device, WM_MOUSEMOVE, B);
            key(WM_KEYDOWN, VK_ESCAPE);
        });
        WATCHDOG watchdog;
        INPUTLOOP loop;
        EXPECT_EQ(loop.run(&device, INPUTLOOP::LEFTCLICK), 0);
        EXPECT_EQ(device.getinputhandler(), &outer);
        // The release went to the loop, yet the outer handler must end with the button up.
        EXPECT_EQ(outer.islbuttondown(), 0);
        EXPECT_EQ(GetCapture(), nullptr);
        outer.detach();
    });
}

TEST(InputLoop, AnArrowKeyDuringALoopKeepsThePointerConfined)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR&, APPLNVIEWDVC& device) {
        mouse(device, WM_MOUSEMOVE, A);
        deliver();
        POINT start = device.getcursorpos();
        HWND captured = nullptr;
        POINT moved;
        QTimer::singleShot(0, [&] {
            // An arrow key moves the cursor by the keyboard while the loop holds the pointer;
            // capture and position are read before Escape ends it.
            key(WM_KEYDOWN, VK_RIGHT, true);
            deliver();
            captured = GetCapture();
            moved = device.getcursorpos();
            key(WM_KEYDOWN, VK_ESCAPE);
        });
        WATCHDOG watchdog;
        INPUTLOOP loop;
        loop.run(&device, INPUTLOOP::LEFTCLICK);
        EXPECT_EQ(moved, POINT(start.x + 254000, start.y)) << "one step of the demo's grid to the right";
        EXPECT_EQ(captured, device.gethwnd());
    });
}

// A press beyond the view (on a bar the pointer went to while the loop ran) cancels the loop
// instead of ending it at the view's edge, and goes on to the window it was made on.
TEST(InputLoop, APressBeyondTheViewCancelsTheLoopAndGoesToTheWindowUnderIt)
{
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        RECT client {};
        GetClientRect(device.gethwnd(), &client);
        // Five pixels above the client area, halfway across, so it lies on whatever window borders
        // the view's top.
        tagPOINT beyond { client.right / 2, -5 }; // just above the view
        tagPOINT screen = beyond;
        ClientToScreen(device.gethwnd(), &screen);
        HWND under = WindowFromPoint(screen);
        ASSERT_NE(under, nullptr);
        // The test needs some other window there, or the press would not be beyond the view.
        ASSERT_NE(under, device.gethwnd());
        INPUTLOOP loop;
        // Given once the loop holds the pointer, as a user's hand gives them.
        QTimer::singleShot(0, [&device, beyond] {
            // A move inside first, then out, then the press that the loop must not take.
            for (const EVENT& event : { move(A), move(beyond), press(WM_LBUTTONDOWN, beyond) })
                queue(device, event);
        });
        WATCHDOG watchdog;
        EXPECT_EQ(loop.run(&device, INPUTLOOP::LEFTCLICKS), 0);
        EXPECT_EQ(loop.getstate(), INPUTLOOP::CANCELLED);
        MSG handed {};
        // The reposted press waits in the queue once run returns, found by message type alone.
        ASSERT_TRUE(PeekMessageA(&handed, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
        EXPECT_EQ(handed.hwnd, under) << "the press is the window's under the pointer";
    });
}

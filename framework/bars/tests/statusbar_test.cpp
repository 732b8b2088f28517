/*
 * Tests STATUSBAR's three layers of text: timed messages over hints, and hints over the default
 * text. FAKETIMERBAR replaces the message timer so a test can see the requested interval and fire
 * WM_TIMER itself. Further tests check that setting the same default text again causes no repaint,
 * that calls from a worker thread set the text at once but start the timer only on the GUI thread,
 * and that clicks reach the parent window as STATUSBAR_ notifications.
 */
#include "framework/bars/statusbar.h"

#include <QThread>
#include <thread>

#include "framework/bars/tests/bartest.h"
#include "platform/win/qt/tests/paintcounter.h"

using namespace bartest;
using namespace wintest;

namespace {

// The message timer in the test's hands: it runs when started and fires when the test says.
struct FAKETIMERBAR : STATUSBAR {
    using STATUSBAR::STATUSBAR;
    // Records the requested interval in milliseconds instead of starting a real timer, and notes
    // any call made off the Qt application's thread.
    void starttimer(unsigned milliseconds) override
    {
        running = milliseconds;
        startedoffthread |= QThread::currentThread() != QCoreApplication::instance()->thread();
    }
    void stoptimer() override { running = 0; }
    // Delivers the timer tick synchronously as WM_TIMER with id 1.
    void fire() { SendMessageA(hwnd, WM_TIMER, 1, 0); }
    unsigned running = 0;
    bool startedoffthread = false;
};

struct StatusBarTest : testing::Test {
    StatusBarTest()
    {
        // A visible top-level parent for the bar, whose id is 3; the parent receives the bar's
        // click notifications.
        parent.hwnd = toplevel(100, 100, 500, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        bar = new FAKETIMERBAR(&parent, 3);
    }
    void say(int timeout)
    {
        // Shows message 'S' with text Busy and keeps both colours; the timeout is in seconds, so 3
        // asks for a 3000 ms timer.
        bar->message('S', "Busy", 0, 0, STATUSBAR_KEEPCOLOUR, STATUSBAR_KEEPCOLOUR, timeout);
    }

    FreshQt fresh;
    BASEHWND parent;
    FAKETIMERBAR* bar;
};

TEST_F(StatusBarTest, AMessageGoesWithItsTimeoutOrAtTheNextResetAsItsTimeoutSays)
{
    // Positive time-out: reset(0) cannot clear the message while its timer runs; the tick clears
    // the message and stops the timer.
    say(3);
    EXPECT_EQ(bar->running, 3000u);
    bar->reset(0);
    EXPECT_TRUE(bar->showmessage()) << "a running time-out keeps the message from reset";
    bar->fire();
    EXPECT_FALSE(bar->showmessage());
    EXPECT_EQ(bar->running, 0u);

    // Negative time-out: a 3000 ms timer still runs and shields the message from reset, but its
    // tick leaves the message in place, so the next reset clears it.
    say(-3);
    EXPECT_EQ(bar->running, 3000u);
    bar->reset(0);
    EXPECT_TRUE(bar->showmessage());
    bar->fire();
    EXPECT_TRUE(bar->showmessage()) << "a negative time-out only shields";
    EXPECT_EQ(bar->running, 0u);
    bar->reset(0);
    EXPECT_FALSE(bar->showmessage());

    // Zero time-out: no timer starts, and the next reset clears both the code and the text, the
    // text going back to null.
    say(0);
    EXPECT_EQ(bar->running, 0u);
    EXPECT_EQ(bar->message(), 'S');
    EXPECT_STREQ(bar->text(), "Busy");
    bar->reset(0);
    EXPECT_FALSE(bar->showmessage());
    EXPECT_EQ(bar->message(), 0);
    EXPECT_EQ(bar->text(), nullptr);

    say(5);
    say(0);
    EXPECT_EQ(bar->running, 0u) << "a new message stops the old one's timer";
}

TEST_F(StatusBarTest, AMessageHidesTheHintAndTheHintTheDefaultText)
{
    EXPECT_TRUE(bar->showdefault());
    bar->setdeftext(0, 0, "Ready: %d parts", 12);
    EXPECT_TRUE(bar->showdefault());
    say(0);
    bar->sethint("Draws a wire");
    EXPECT_TRUE(bar->showmessage());
    EXPECT_FALSE(bar->showhint()) << "the hint waits under the message";
    // reset(0) removes the message and uncovers the hint; reset(1) removes the hint too.
    bar->reset(0);
    EXPECT_TRUE(bar->showhint());
    bar->reset(1);
    EXPECT_TRUE(bar->showdefault());
    // A message containing tabs marks the bar tabbed; the next plain message clears that mark.
    bar->message('I', "a\tb\tc", 0, 0, 0, STATUSBAR_KEEPCOLOUR, 0);
    EXPECT_TRUE(bar->istabbed());
    say(0);
    EXPECT_FALSE(bar->istabbed());
}

// Editors set their default text on every idle turn.
TEST_F(StatusBarTest, TheSameDefaultTextAgainRepaintsNothing)
{
    ShowWindow(bar->gethwnd(), SW_SHOW);
    bar->setdeftext(0, 0, "Ready");
    // settle lets pending paints finish before counting starts.
    settle();
    PaintCounter counter { winqt::widgetof(bar->gethwnd()) };
    for (int turn = 0; turn < 3; ++turn) {
        // This formats to the same Ready, so no repaint is expected.
        bar->setdeftext(0, 0, "%s", "Ready");
        settle();
    }
    EXPECT_EQ(counter.paints, 0);
    bar->setdeftext(0, 0, "Busy");
    EXPECT_TRUE(turnuntil([&] { return counter.paints > 0; }));
    EXPECT_STREQ(bar->getdeftext(), "Busy");
}

TEST_F(StatusBarTest, AWorkerThreadSetsTheTextAtOnceAndTheWindowCatchesUpOnItsOwnThread)
{
    std::thread worker([this] {
        say(4);
        bar->sethint("from the worker");
        bar->setdeftext(0, 0, "%s", "done");
    });
    worker.join();
    // The message is set at once, but the timer starts only when the GUI thread handles the
    // request; turnuntil pumps that thread until it sees the 4000 ms timer.
    EXPECT_TRUE(bar->showmessage());
    EXPECT_EQ(bar->running, 0u) << "the timer is the window's, on its thread";
    ASSERT_TRUE(turnuntil([this] { return bar->running == 4000; }));
    EXPECT_FALSE(bar->startedoffthread);
}

TEST_F(StatusBarTest, ClicksOnTheBarGoToItsWindow)
{
    ShowWindow(bar->gethwnd(), SW_SHOW);
    // Clears the recorded messages, then sends a left down, a left up and a right double-click to
    // the bar.
    received().clear();
    mouse(bar->gethwnd(), WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    mouse(bar->gethwnd(), WM_LBUTTONUP, 5, 5);
    mouse(bar->gethwnd(), WM_RBUTTONDBLCLK, 5, 5, MK_RBUTTON);
    // Of the four notifications filtered from what the parent received, only the left down and the
    // right double-click arrive; the left up produces none.
    EXPECT_EQ(sequence(parent.hwnd,
                  { STATUSBAR_LBUTTONDOWN, STATUSBAR_LBUTTONDBLCLK, STATUSBAR_RBUTTONDOWN,
                      STATUSBAR_RBUTTONDBLCLK }),
        (std::vector<UINT> { STATUSBAR_LBUTTONDOWN, STATUSBAR_RBUTTONDBLCLK }));
}

} // namespace

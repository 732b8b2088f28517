// The editor's console, in the demo editor's window: its place under the view, the lines it
// sends to the editor with Enter (and those it does not), Escape, and the lines of its messages.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <string>

#include "framework/bars/sizingbar.h"
#include "framework/context/windowmessages.h"
#include "framework/editor/applnconsole.h"
#include "framework/tests/demoeditor/demofixture.h"
#include "platform/drelm/logctrl.h"
#include "platform/win/messagequeue.h"
#include "platform/win/window.h"

using demotest::runwithdemo;

namespace {

// Sends only a key press, with no release and no modifier, straight to the log's widget, so the
// console handles Enter or Escape before the next check runs.
void press(APPLNCONSOLE& console, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(console.getlog()->getwidget(), &down);
}

void type(APPLNCONSOLE& console, const std::string& text)
{
    // EM_REPLACESEL inserts the text at the log control's caret as if it had been typed, without
    // any key events, so Enter still has to come from press.
    SendMessageA(console.getlog()->gethwnd(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The console's message to the editor waiting in the queue, if any.
bool posted(HWND editor, MSG& message)
{
    // PM_REMOVE takes the message off the queue, so each call returns the next waiting message,
    // and a loop over this drains the queue.
    return PeekMessageA(&message, editor, WM_CONSOLELINE, WM_CONSOLECANCEL, PM_REMOVE);
}

} // namespace

TEST(Console, ShownUnderTheViewItSendsTheTypedLineWithEnter)
{
    // The view loses 84 pixels at its bottom: the console's 80 pixels plus a 4-pixel gap. Enter
    // posts WM_CONSOLELINE with wParam pointing at the line's text and lParam holding its length,
    // which is 6 for "R1 10k".
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& view) {
        APPLNCONSOLE& console = *demo.getconsole();
        const BOX before = demo.getviewarea();
        demo.showconsole(1);
        ASSERT_TRUE(console.isopen());
        RECT placed {};
        GetWindowRect(console.gethwnd(), &placed);
        EXPECT_EQ(placed.bottom - placed.top, 80) << "the sizing bar's 80 pixels";
        EXPECT_EQ(demo.getviewarea().y2, before.y2 - 84) << "the view ends 4 pixels above the console";

        MSG message {};
        // Drains messages left from start-up so that the checks below see only the ones this test
        // causes.
        while (posted(demo.gethwnd(), message)) { }
        demo.writeconsole(nullptr, RGB(0, 0, 128), "%s", "ready");
        // waitforinput starts the input on a line of its own, so the typed text follows "ready"
        // after a line break.
        console.waitforinput();
        type(console, "R1 10k");
        press(console, Qt::Key_Return);
        ASSERT_TRUE(posted(demo.gethwnd(), message));
        EXPECT_EQ(message.message, WM_CONSOLELINE);
        EXPECT_STREQ(reinterpret_cast<const char*>(message.wParam), "R1 10k");
        EXPECT_EQ(message.lParam, 6);
        EXPECT_EQ(console.getlog()->text(), "ready\nR1 10k") << "Enter is not typed";

        press(console, Qt::Key_Escape);
        ASSERT_TRUE(posted(demo.gethwnd(), message));
        EXPECT_EQ(message.message, WM_CONSOLECANCEL);

        demo.showconsole(0);
        EXPECT_FALSE(console.isopen());
        EXPECT_EQ(demo.getviewarea(), before);
    });
}

TEST(Console, SendsOnlyLinesOf1To254Bytes)
{
    // The cases sit on both sides of each limit: lengths 0 and 255 are not posted, while 1 and 254
    // are.
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNCONSOLE& console = *demo.getconsole();
        struct Case {
            size_t length;
            bool sent;
        } const cases[] = { { 0, false }, { 1, true }, { 254, true }, { 255, false }, { 300, false } };
        MSG message {};
        while (posted(demo.gethwnd(), message)) { }
        for (const Case& c : cases) {
            // Clears the log so the line holds only this case's bytes and nothing left from the
            // case before.
            console.clear();
            type(console, std::string(c.length, 'x'));
            press(console, Qt::Key_Return);
            const bool any = posted(demo.gethwnd(), message);
            EXPECT_EQ(any, c.sent) << c.length;
            if (any) {
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(message.wParam)), std::string(c.length, 'x'));
            }
        }
    });
}

TEST(Console, MessagesStartLinesAndInputStartsOnAnEmptyLine)
{
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNCONSOLE& console = *demo.getconsole();
        LOGCTRL& log = *console.getlog();
        // Consecutive messages are joined by a line break with none at the end; waitforinput adds
        // a break only when the last line is not empty, as the later "done\n" case shows.
        console.message("> ", RGB(200, 0, 0), "%s", "one");
        console.message("> ", RGB(200, 0, 0), "%s %d", "two", 2);
        EXPECT_EQ(log.text(), "> one\n> two 2");
        console.waitforinput();
        EXPECT_EQ(log.text(), "> one\n> two 2\n") << "input on a line of its own";
        console.clear();
        console.message(nullptr, 0, "done\n");
        console.waitforinput();
        EXPECT_EQ(log.text(), "done\n") << "no empty line after a line break";
    });
}

/*
 * Each case opens a two-item menu over the demo's view, with the object the menu is about set in
 * the edit status. It acts once the menu is up, then checks the loop's answer and the presses the
 * view took. It also checks that the menu, the view's handler and the modal state are all gone. A
 * second loop over the same menu then has to wait for its own choice, so nothing of the first
 * outlives it.
 */
#include "framework/input/contextmenuloop.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/input/tests/inputtest.h"
#include "platform/win/menu.h"
#include "platform/win/menutracking.h"

using namespace inputtest;
using demotest::runwithdemo;

namespace {

constexpr tagPOINT A { 100, 100 };
constexpr unsigned short FIRSTITEM = 0x801;
constexpr unsigned short SECONDITEM = 0x802;
constexpr unsigned short LEFTCOMMAND = 0x803;

// A minimal object, only something for the edit status to point at.
class THING : public APPLNOBJECT {
public:
    BOX getarea(AREACODES) override { return BOX(0, 0, 10, 10); }
    void map(CTS) override { }
    void plot(VGDVC*, DRAWMODES) override { }
};

} // namespace

TEST(ContextMenuLoop, AnswersTheChoiceOrZeroWhenDismissed)
{
    THING menuobject;
    THING other;
    struct Case {
        const char* what;
        std::function<void(APPLNVIEWDVC&, APPLNEDITSTATUS&)> user; // once the menu is up
        unsigned short result;
        // The command a left press on the menu's object chooses; 0 leaves the press to the view.
        unsigned short leftcommand = LEFTCOMMAND;
        int viewclicks = 0; // the presses the view itself takes
    };
    const Case cases[] = {
        { "an item chosen", [](auto&, auto&) { win::menuchosen(SECONDITEM); }, SECONDITEM },
        { "dismissed", [](auto&, auto&) { win::menuclosed(); }, 0 },
        { "Escape", [](auto&, auto&) { key(WM_KEYDOWN, VK_ESCAPE); }, 0 },
        { "a click on the menu's object", [](APPLNVIEWDVC& d, auto&) { queue(d, press(WM_LBUTTONDOWN, A)); },
            LEFTCOMMAND },
        { "a click on another object",
            [&](APPLNVIEWDVC& d, APPLNEDITSTATUS& status) {
                // The object under the press is no longer the menu's, so the press chooses
                // nothing.
                status.ctxobject = &other;
                queue(d, press(WM_LBUTTONDOWN, A));
            },
            0 },
        // Without a command for the button the click is the view's, once the menu is gone.
        { "a click with no command for the button",
            [](APPLNVIEWDVC& d, auto&) { queue(d, press(WM_LBUTTONDOWN, A)); }, 0, 0, 1 },
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        for (const Case& c : cases) {
            mouse(device, WM_MOUSEMOVE, A);
            deliver();
            demo.geteditstatus().ctxobject = &menuobject;
            HMENU menu = CreatePopupMenu();
            AppendMenuA(menu, MF_STRING, FIRSTITEM, "First");
            AppendMenuA(menu, MF_STRING, SECONDITEM, "Second");
            // After 20 ms the loop has shown the menu and is pumping, so the user's act lands
            // inside it.
            QTimer::singleShot(20, [&] { c.user(device, demo.geteditstatus()); });
            WATCHDOG watchdog;
            GSLIST<unsigned short> contexts;
            contexts.append(0x140);
            CONTEXTMENULOOP loop(&demo, contexts);
            loop.setlbuttoncmd(c.leftcommand);
            const int clicks = demo.geteditstatus().leftclicks;
            EXPECT_EQ(loop.run(&device, menu), c.result) << c.what;
            // Counts the view's own left clicks: only the case without a left command expects one,
            // given after the loop ends.
            EXPECT_EQ(demo.geteditstatus().leftclicks - clicks, c.viewclicks) << c.what;
            EXPECT_EQ(win::trackedmenu(), nullptr) << c.what << ": the menu is closed";
            EXPECT_EQ(device.getinputhandler(), nullptr) << c.what;
            EXPECT_EQ(demo.geteditstatus().modal, 0) << c.what;
            deliver();
            // Releases the button the click cases pressed, so the next run starts with none held.
            mouse(device, WM_LBUTTONUP, A);
            deliver();
            // Nothing of the menu outlives it: the next one stays up until its item is chosen.
            QTimer::singleShot(300, [] { win::menuchosen(FIRSTITEM); });
            CONTEXTMENULOOP next(&demo, contexts);
            EXPECT_EQ(next.run(&device, menu), FIRSTITEM) << c.what << ": the menu after it";
            DestroyMenu(menu);
            deliver();
        }
        demo.geteditstatus().ctxobject = nullptr;
    });
}

// The toolbox's selector pages: their buttons from letter strings, the commands they send, what a
// library selector lists, choosing by name, the rows' tips, and a pick through the demo editor's
// toolbox.

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QListWidget>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "framework/appln/tests/testprocess.h"
#include "framework/bars/barmessages.h"
#include "framework/commands/cmdinfotable.h"
#include "framework/context/windowmessages.h"
#include "framework/editor/applneditor.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "framework/libraries/tests/libtestsupport.h"
#include "framework/tests/demoeditor/demofixture.h"
#include "platform/drelm/selector.h"
#include "platform/lunder/mlib.h"
#include "platform/lunder/tests/libtest.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/modules.h"
#include "platform/win/pathboundary.h"
#include "testsupport/temp_folder.h"

using demotest::runwithdemo;
using libtest::PICKFORMS;
using libtest::RECORDINGWINDOW;
using libtest::STANDINPICKFORM;

namespace {

// Test entry that also carries a library number and a description, for the tip tests. The number
// goes into the inherited library field, where -1 adds no library line to a tip. The text pointer
// is kept as given and may be null. Only string literals are passed, so it outlives the entry.
class DESCRIBEDENTRY : public TESTENTRY {
public:
    DESCRIBEDENTRY(const char* name, int number, const char* text)
        : TESTENTRY(name)
        , text(text)
    {
        library = number;
    }
    const char* description() override { return text; }

    const char* text;
};

// Reads the text of rows 0 to numitems()-1 from the page's list in display order. Tests compare
// the result with the sorted order they expect the page to show.
std::vector<std::string> rows(const OBJSELECTOR& page)
{
    std::vector<std::string> names;
    // Each row is read into a 64-character buffer, which is enough for the short names these tests
    // use.
    char text[64];
    SELECTOR* list = page.getselector();
    for (int i = 0; i < list->numitems(); ++i) {
        list->getitemtext(i, text, sizeof text);
        names.push_back(text);
    }
    return names;
}

// Drains the thread's queue without blocking. PeekMessageA with PM_REMOVE returns zero once the
// queue is empty, so queued messages reach their windows before the checks that follow.
void pump()
{
    MSG message {};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

// Keeps only the low word of wParam of each recorded WM_COMMAND, which is the command id, in the
// order the messages arrived. The high word and lParam are dropped.
std::vector<unsigned> commands(const RECORDINGWINDOW& parent)
{
    std::vector<unsigned> ids;
    for (const libtest::SEEN& seen : parent.of(WM_COMMAND))
        ids.push_back(LOWORD(seen.wParam));
    return ids;
}

} // namespace

// Each case builds a page from a letter string and checks its buttons. For "pl!c", lower case
// gives the same commands as upper case, and the '!' before 'c' makes the third button, index 2,
// the default. Without a '!', or with no buttons at all, the default stays 0. In "PLCEUDTMP", nine
// letters make eight buttons, and the images do not follow command order: the fifth button uses
// image 6.
TEST(Selectors, ButtonsComeFromTheLetterString)
{
    runwithdemo(4, [](auto&, DEMOEDITOR&, APPLNVIEWDVC&) {
        RECORDINGWINDOW parent;
        struct Case {
            const char* letters;
            std::vector<int> commands;
            std::vector<int> images;
            int defaultbutton;
        } const cases[] = {
            { "!PL", { 289, 290 }, { 0, 1 }, 0 },
            { "pl!c", { 289, 290, 292 }, { 0, 1, 2 }, 2 },
            { "PLCEUDTMP", { 289, 290, 292, 293, 294, 295, 296, 299 }, { 0, 1, 2, 3, 6, 4, 5, 7 }, 0 },
            { "P?L", { 289, 290 }, { 0, 1 }, 0 }, // a letter of no button is left out
            { nullptr, {}, {}, 0 },
        };
        for (const Case& c : cases) {
            // The 7 is the page's id. In the hint test the same value comes back as the lParam of
            // the page's own hints.
            OBJSELECTOR page(parent.hwnd, c.letters, 7, "Parts", nullptr, nullptr);
            // ASSERT ends the loop on a count mismatch, so the indexing into c.commands and
            // c.images below stays in bounds.
            ASSERT_EQ(page.numbuttons(), int(c.commands.size())) << (c.letters ? c.letters : "none");
            for (int i = 0; i < page.numbuttons(); ++i) {
                EXPECT_EQ(page.getbutton(i).idCommand, c.commands[size_t(i)]) << c.letters << " " << i;
                EXPECT_EQ(page.getbutton(i).iBitmap, c.images[size_t(i)]) << c.letters << " " << i;
            }
            // The toolbar control itself must hold as many buttons as the page reports.
            EXPECT_EQ(SendMessageA(page.gettoolbar(), TB_BUTTONCOUNT, 0, 0), page.numbuttons());
            EXPECT_EQ(page.getdefaultbutton(), c.defaultbutton) << c.letters;
        }
    });
}

TEST(Selectors, CommandsGoToTheParent)
{
    runwithdemo(4, [](auto&, DEMOEDITOR&, APPLNVIEWDVC&) {
        RECORDINGWINDOW parent;
        OBJSELECTOR page(parent.hwnd, "!PL", 7, "Parts", nullptr, nullptr);
        HWND window = page.gethwnd();

        // The caption strip and the list's rows run the default button while it is enabled.
        SendMessageA(window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(60, 5));
        // The list's double-click notice runs the default button, just as the caption's double
        // click above does.
        SendMessageA(window, SELM_DBLCLK, 0, 0);
        // The mask holds one bit per button, Pick in bit 0 and Library in bit 1. With bit 0 clear
        // the default button is disabled, so the next double click sends nothing.
        page.enablebuttons(0b10);
        SendMessageA(window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(60, 5));
        // Both buttons are enabled again before the button and list messages.
        page.enablebuttons(0b11);
        // A button's command goes on unchanged, the list's does not; a changed row is told.
        SendMessageA(window, WM_COMMAND, OBJSEL_LIBMANAGER, reinterpret_cast<LPARAM>(page.gettoolbar()));
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(OBJSEL_LISTID, 1), 0);
        SendMessageA(window, SELM_SELCHANGE, 0, 0);
        // Five actions leave four ids: the two runs of the default button, the forwarded button
        // command, and a single 377 from the two list messages.
        EXPECT_EQ(commands(parent), (std::vector<unsigned> { 289, 289, 290, 377 }));
        // The forwarded toolbar command is excluded because its lParam is whatever the sender put
        // there. Every other command names the page's window as its source.
        for (const libtest::SEEN& seen : parent.of(WM_COMMAND)) {
            if (LOWORD(seen.wParam) != OBJSEL_LIBMANAGER) {
                EXPECT_EQ(seen.lParam, reinterpret_cast<LPARAM>(window));
            }
        }

        // Without buttons nothing runs.
        parent.seen.clear();
        // An empty letter string gives a page with no buttons, so there is no default to run.
        OBJSELECTOR bare(parent.hwnd, "", 8, "Parts", nullptr, nullptr);
        SendMessageA(bare.gethwnd(), WM_LBUTTONDBLCLK, 0, 0);
        EXPECT_TRUE(commands(parent).empty());
    });
}

TEST(Selectors, ALibrarySelectorListsByPrefixAndLeavesOutSystemEntries)
{
    runwithdemo(4, [](auto&, DEMOEDITOR&, APPLNVIEWDVC&) {
        TESTLIB loaded(nullptr);
        for (const char* name : { "$PIN", "$TERM", "R1", "C2", "$MKR" })
            loaded.add(new TESTENTRY(name));
        RECORDINGWINDOW parent;
        // With prefix "$", only names that begin with it are listed, with the prefix stripped and
        // in sorted order. ptr() still returns the entry under its full name.
        LIBSELECTOR pins(parent.hwnd, "P", 1, "Pins", "$", nullptr, &loaded, BROWSE_SYMBOLS, 0, nullptr);
        EXPECT_EQ(rows(pins), (std::vector<std::string> { "MKR", "PIN", "TERM" }));
        EXPECT_STREQ(pins.itemname(1), "PIN");
        pins.select(1);
        ASSERT_NE(pins.ptr(), nullptr);
        EXPECT_STREQ(pins.ptr()->name, "$PIN");

        const char* fixed[] = { "$TERM", "NOSUCH", nullptr };
        // Without a prefix, names that begin with '$' are left out unless they are in the
        // null-ended fixed list. A fixed name the set lacks, such as NOSUCH, is not listed. '$'
        // sorts before letters, so "$TERM" comes first.
        LIBSELECTOR devices(parent.hwnd, "P", 2, "Devices", nullptr, fixed, &loaded, BROWSE_DEVICES, 0, nullptr);
        EXPECT_EQ(rows(devices), (std::vector<std::string> { "$TERM", "C2", "R1" }))
            << "a fixed name is listed although it begins with $; one the set lacks is not";
        // defentry indexes the fixed array as given, whether or not the name was listed. Index 2
        // is its null terminator.
        EXPECT_STREQ(devices.defentry(1), "NOSUCH");
        EXPECT_EQ(devices.defentry(2), nullptr);

        // A change to the set lists anew; a change to another index does not.
        loaded.add(new TESTENTRY("L3"));
        TESTLIB other(nullptr);
        // The page relists only when told about its own set. Here the rows stay at three although
        // L3 was already added.
        devices.refresh(&other);
        EXPECT_EQ(rows(devices).size(), 3u);
        devices.refresh(&loaded);
        EXPECT_EQ(rows(devices), (std::vector<std::string> { "$TERM", "C2", "L3", "R1" }));

        // An entry added through the selector joins the set.
        auto* added = new TESTENTRY("D4");
        // Adding with the show flag set returns 1, puts the entry into the page's set and chooses
        // it. Adding the same entry again returns 0.
        EXPECT_EQ(devices.add(added, 1), 1);
        EXPECT_EQ(loaded["D4"], added);
        EXPECT_STREQ(devices.ptr()->name, "D4") << "added with show: chosen";
        EXPECT_EQ(devices.add(added, 1), 0) << "listed already";
    });
}

TEST(Selectors, SetChoosesByNameReloadingOnceForANewName)
{
    runwithdemo(4, [](auto&, DEMOEDITOR&, APPLNVIEWDVC&) {
        DIDX names;
        names.add(const_cast<char*>("$RES"));
        names.add(const_cast<char*>("$CAP"));
        RECORDINGWINDOW parent;
        // No letters means no buttons. The names come from the given index, filtered by "$" and
        // shown stripped: CAP and RES, so RES is row 1.
        OBJSELECTOR page(parent.hwnd, nullptr, 3, "Parts", "$", &names);
        page.set("$RES", 0);
        EXPECT_EQ(page.selecteditem(), 1);
        // Adding to the index does not change the rows until the page reloads.
        names.add(const_cast<char*>("$BAT")); // not shown yet
        EXPECT_EQ(rows(page).size(), 2u);
        // "$BAT" is not listed, so set() reloads once. The rows become BAT, CAP, RES, and BAT is
        // chosen at row 0.
        page.set("$BAT", 0);
        EXPECT_EQ(rows(page), (std::vector<std::string> { "BAT", "CAP", "RES" }));
        EXPECT_EQ(page.selecteditem(), 0);
        // A name that is still absent after the reload clears the choice to -1 instead of keeping
        // the old row.
        page.set("$NONE", 0);
        EXPECT_EQ(page.selecteditem(), -1) << "reloaded for a name never listed, which is not chosen";
        page.set("$CAP", 0);
        EXPECT_EQ(page.selecteditem(), 1);
        // A null name clears the choice, and ptr() then returns null.
        page.set(nullptr, 0);
        EXPECT_EQ(page.selecteditem(), -1);
        EXPECT_EQ(page.ptr(), nullptr);
        EXPECT_GT(page.getselector()->gethorizontalextent(), 10) << "as wide as the widest name and 10";
    });
}

TEST(Selectors, TheButtonsTipsAreTheSelectorMenusNames)
{
    runwithdemo(4, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        // Keeps the demo editor as the current module while the command table loads from the
        // executable's own module handle.
        MODULESCOPE scope(&demo);
        ASSERT_EQ(demo.getcmdinfotable()->load("SELECTORCONTEXTS", GetModuleHandleA(nullptr)), 1);
        RECORDINGWINDOW parent;
        OBJSELECTOR page(parent.hwnd, "!PLC", 7, "Parts", nullptr, nullptr);
        // The tips are the menu names with their '&' marks kept. The third case expects empty
        // text, so the buffer starts empty and stays empty when no name is found.
        const std::pair<int, const char*> cases[] = { { OBJSEL_PICK, "&Pick from Libraries" },
            { OBJSEL_LIBMANAGER, "&Library Manager" }, { OBJSEL_CREATE, "" } };
        for (const auto& [command, tip] : cases) {
            char text[80] = "";
            NMTBGETINFOTIPA request {};
            // The notification names the toolbar as its sender, as a real toolbar's request would,
            // but it is sent to the page window, which answers for its toolbar.
            request.hdr = { page.gettoolbar(), 0, TBN_GETINFOTIPA };
            request.pszText = text;
            request.cchTextMax = sizeof text;
            request.iItem = command;
            SendMessageA(page.gethwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
            EXPECT_STREQ(text, tip) << command;
        }
    });
}

TEST(Selectors, HintsOfTheButtonsTheListAndTheCaptionReachTheParent)
{
    runwithdemo(4, [](auto&, DEMOEDITOR&, APPLNVIEWDVC&) {
        RECORDINGWINDOW parent;
        // The parent and the page are shown and sized to 200 by 150, so the list point (20, 100)
        // lies below the caption and the cursor messages below act on a visible window.
        ShowWindow(parent.hwnd, SW_SHOW);
        OBJSELECTOR page(parent.hwnd, "!PL", 7, "Parts", nullptr, nullptr);
        SetWindowPos(page.gethwnd(), nullptr, 0, 0, 200, 150, SWP_NOZORDER | SWP_SHOWWINDOW);
        const auto window = reinterpret_cast<WPARAM>(page.gethwnd());
        const auto list = reinterpret_cast<WPARAM>(page.getselector()->gethwnd());
        const auto bar = reinterpret_cast<WPARAM>(page.gettoolbar());
        // The caption rectangle is in the page's client coordinates. Its centre is converted to
        // screen coordinates because SetCursorPos takes screen positions.
        const RECT caption = page.getcaptionrect();
        ASSERT_LT(caption.left, caption.right);
        ASSERT_LT(caption.top, caption.bottom);
        tagPOINT incaption { (caption.left + caption.right) / 2, (caption.top + caption.bottom) / 2 };
        tagPOINT inlist { 20, 100 };
        ClientToScreen(page.gethwnd(), &incaption);
        ClientToScreen(page.gethwnd(), &inlist);

        using HINT = std::tuple<UINT, WPARAM, LPARAM>;
        struct Case {
            const char* what;
            std::function<void()> act;
            std::vector<HINT> told;
        } const cases[] = {
            { "the list: its hint as the page's, the tip taken down",
                [&] { SendMessageA(page.gethwnd(), WM_COMMANDHINT, list, MAKELONG(OBJSEL_LISTID, 0)); },
                { { WM_COMMANDTIP, 0, 0 }, { WM_COMMANDHINT, list, 7 } } },
            { "a button: its command in the selector's command context",
                [&] { SendMessageA(page.gethwnd(), WM_COMMANDHINT, bar, MAKELONG(OBJSEL_PICK, 0)); },
                { { WM_COMMANDTIP, bar, MAKELONG(OBJSEL_PICK, OBJSEL_TIPCONTEXT) },
                    { WM_COMMANDHINT, bar, MAKELONG(OBJSEL_PICK, OBJSEL_TIPCONTEXT) } } },
            { "the pointer over the caption: tip and hint of the page",
                [&] {
                    SetCursorPos(incaption.x, incaption.y);
                    // WM_SETCURSOR is answered from where the cursor actually is. Over the caption
                    // the page sends both a tip and a hint; below it, only the hint.
                    SendMessageA(page.gethwnd(), WM_SETCURSOR, window, 0);
                },
                { { WM_COMMANDTIP, window, 7 }, { WM_COMMANDHINT, window, 7 } } },
            { "the pointer below the caption: the hint alone",
                [&] {
                    SetCursorPos(inlist.x, inlist.y);
                    SendMessageA(page.gethwnd(), WM_SETCURSOR, window, 0);
                },
                { { WM_COMMANDHINT, window, 7 } } },
        };
        for (const Case& c : cases) {
            parent.seen.clear();
            c.act();
            std::vector<HINT> told;
            // Other messages the parent receives are ignored, so each case compares only tips and
            // hints, in order.
            for (const libtest::SEEN& s : parent.seen)
                if (s.message == WM_COMMANDTIP || s.message == WM_COMMANDHINT)
                    told.emplace_back(s.message, s.wParam, s.lParam);
            EXPECT_EQ(told, c.told) << c.what;
        }
    });
}

TEST(Selectors, TheListAnswersThePointerAsAListBoxDoes)
{
    runwithdemo(4, [](auto&, DEMOEDITOR&, APPLNVIEWDVC&) {
        TESTLIB loaded(nullptr);
        loaded.add(new DESCRIBEDENTRY("$C1", -1, "Capacitor"));
        loaded.add(new DESCRIBEDENTRY("$R1", 2, "Resistor"));
        RECORDINGWINDOW parent;
        ShowWindow(parent.hwnd, SW_SHOW);
        // With prefix "$", the rows are C1 then R1, so row 1 is the entry whose description is
        // "Resistor".
        LIBSELECTOR page(parent.hwnd, "!PL", 1, "Parts", "$", nullptr, &loaded, BROWSE_DEVICES, 0, nullptr);
        SetWindowPos(page.gethwnd(), nullptr, 0, 0, 200, 150, SWP_NOZORDER | SWP_SHOWWINDOW);
        // The page's list must be a QListWidget. qobject_cast yields null otherwise, and the
        // assert stops the test there.
        auto* list = qobject_cast<QListWidget*>(page.getselector()->getwidget());
        ASSERT_NE(list, nullptr);
        // Mouse events go to the viewport, the widget the rows are drawn in. The point is the
        // centre of the second row in viewport coordinates.
        QWidget* rows = list->viewport();
        const QPoint second = list->visualItemRect(list->item(1)).center();

        // Resting on a row shows its tip where the pointer is.
        QTest::mouseMove(rows, second);
        // Waits up to 3000 milliseconds for the tip to appear before reading its text.
        ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
        EXPECT_TRUE(QToolTip::text().contains("Resistor")) << QToolTip::text().toStdString();

        // A right click chooses the row under the pointer and asks the parents for the menu.
        QTest::mousePress(rows, Qt::RightButton, {}, second);
        EXPECT_EQ(page.selecteditem(), 1);
        // The context menu event is built and sent by hand with the same point in viewport and
        // global coordinates.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, second, rows->mapToGlobal(second));
        QCoreApplication::sendEvent(rows, &menu);
        const auto asked = parent.of(WM_CONTEXTMENU);
        ASSERT_EQ(asked.size(), 1u);
        // The parent is told the list's own window, and the global position packed into two 16-bit
        // words, as WM_CONTEXTMENU carries it.
        EXPECT_EQ(asked[0].wParam, reinterpret_cast<WPARAM>(page.getselector()->gethwnd()));
        const QPoint at = rows->mapToGlobal(second);
        EXPECT_EQ(asked[0].lParam, MAKELPARAM(WORD(at.x()), WORD(at.y())));
        QTest::mouseRelease(rows, Qt::RightButton, {}, second);
        // The button is released and the tip hidden so the next test starts with no tip shown.
        QToolTip::hideText();
    });
}

TEST(Selectors, TipsTellTheLibraryAndTheDescription)
{
    runwithdemo(4, [](auto&, DEMOEDITOR&, APPLNVIEWDVC&) {
        TESTLIB loaded(nullptr);
        loaded.add(new DESCRIBEDENTRY("$ABARE", -1, nullptr));
        loaded.add(new DESCRIBEDENTRY("$BLIB", 3, nullptr));
        loaded.add(new DESCRIBEDENTRY("$CTEXT", -1, "Resistor"));
        loaded.add(new DESCRIBEDENTRY("$DBOTH", 0, "Capacitor"));
        RECORDINGWINDOW parent;
        // Stripped names sort as ABARE, BLIB, CTEXT, DBOTH, so the item numbers below match the
        // order entries were added.
        LIBSELECTOR page(parent.hwnd, nullptr, 1, "Parts", "$", nullptr, &loaded, BROWSE_DEVICES, 0, nullptr);
        struct Case {
            int item;
            const char* tip;
        } const cases[] = {
            { 0, "ABARE" },
            { 1, "BLIB\r\nLibrary 3" },
            { 2, "CTEXT\r\nResistor" },
            { 3, "DBOTH\r\nLibrary 0\r\nCapacitor" },
        };
        for (const Case& c : cases)
            EXPECT_STREQ(page.tooltip(c.item), c.tip) << c.item;
        // Indexes past either end give no tip.
        EXPECT_EQ(page.tooltip(4), nullptr);
        EXPECT_EQ(page.tooltip(-1), nullptr);
        // The tips wrap at 1.6 list widths, never below 320 pixels.
        for (int width : { 100, 400 }) {
            SetWindowPos(page.gethwnd(), nullptr, 0, 0, width, 200, SWP_NOZORDER | SWP_NOMOVE);
            RECT client {};
            GetClientRect(page.gethwnd(), &client);
            const int expected = width == 100 ? 320 : int(1.6 * client.right);
            // TTM_SETMAXTIPWIDTH returns the previous maximum, so this reads the width the page
            // set on resize. At width 100, 1.6 times the client width is below 320, so 320 is
            // expected. At 400, the client width times 1.6 is truncated to an int.
            EXPECT_EQ(SendMessageA(page.gettooltip(), TTM_SETMAXTIPWIDTH, 0, -1), expected) << width;
        }
        OBJSELECTOR plain(parent.hwnd, nullptr, 2, "Parts", nullptr, &loaded);
        EXPECT_EQ(plain.tooltip(0), nullptr) << "an object selector has no tips";
    });
}

TEST(Selectors, APickThroughTheToolboxReachesTheEditorWindow)
{
    // The library folder and the index set are made before the demo runs, and the set is captured
    // by reference for use inside it.
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("libraries");
    writelibrary(folder / "PARTS.LIB", "DEVICE LIBRARY",
        { { "7400", 100, record("7400", "nand", "") }, { "7404", 100, record("7404", "not", "") } });
    MLIB set(50, 1, nullptr);
    // The index set opens every "*.LIB" file in the folder with the header "DEVICE LIBRARY", given
    // as a Windows path. The return value 1 is required.
    ASSERT_EQ(set.openidx(towindowspath(folder.string()).c_str(), nullptr, "*.LIB", "DEVICE LIBRARY"), 1);
    runwithdemo(4, [&set](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        TESTLIB loaded(&set);
        APPLNTOOLBOX& toolbox = *demo.gettoolbox();
        LIBSELECTOR* page
            = toolbox.createlibsel(1, "!PL", 1, "Devices", nullptr, nullptr, &loaded, BROWSE_DEVICES, 0, nullptr);
        // Showing the page makes it the browser's target, so a pick made through the browser
        // reports to this page.
        toolbox.showselector(page);
        EXPECT_EQ(page->getbrowser()->gettarget(), page);

        // The vector is static because the subclass procedure is a plain function pointer made
        // from a captureless lambda, which can reach only static or global data.
        static std::vector<libtest::SEEN> seen;
        seen.clear();
        // Records only picks and OBJSEL_CHANGED commands, reading a pick's nonzero wParam as the
        // picked name. Every message is then passed on so the editor window behaves as usual.
        SUBCLASSPROC record = [](HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) -> LRESULT {
            if (m == WM_LIBRARYPICK || (m == WM_COMMAND && LOWORD(wp) == OBJSEL_CHANGED))
                seen.push_back({ m, wp, lp, m == WM_LIBRARYPICK && wp ? reinterpret_cast<const char*>(wp) : "" });
            return DefSubclassProc(w, m, wp, lp);
        };
        SetWindowSubclass(demo.gethwnd(), record, 1, 0);
        // Stands in for the pick form: it picks "7404" through the browser it was given and closes
        // with 1.
        PICKFORMS forms([](STANDINPICKFORM& form) {
            form.args.browser->pickobject("7404", 0, nullptr, nullptr);
            form.done(1);
        });
        // A double click on the caption runs the default button: the pick.
        SendMessageA(page->gethwnd(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(60, 5));
        // Delivers messages left in the queue by the pick before the subclass is removed with the
        // same procedure and id it was added with.
        pump();
        RemoveWindowSubclass(demo.gethwnd(), record, 1);
        EXPECT_EQ(forms.opened, 1);
        EXPECT_EQ(forms.last.owner, demo.gethwnd());
        // The editor must see the pick naming "7404", then OBJSEL_CHANGED from the page's window,
        // and nothing else of either kind.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].message, UINT(WM_LIBRARYPICK));
        EXPECT_EQ(seen[0].text, "7404");
        EXPECT_EQ(seen[1].message, UINT(WM_COMMAND));
        EXPECT_EQ(seen[1].lParam, reinterpret_cast<LPARAM>(page->gethwnd()));

        // The picked entry, loaded into the set, is listed once the toolbox passes the change on.
        RLIB_ENTRY* entry = page->getpickobject(0);
        ASSERT_NE(entry, nullptr);
        // The toolbox passes the change to its pages. After that, choosing "7404" by name yields
        // the very entry the pick loaded.
        toolbox.refresh(&loaded);
        page->set("7404", 0);
        EXPECT_EQ(page->ptr(), entry);
    });
}

namespace {

// Opens no module: records which module window the library selector asks for.
class LIBMANPROCESS : public appltest::TESTPROCESS {
public:
    using APPLNPROCESS::loadmodulewindow;
    // Records a null name as empty and returns no window, so the caller takes the window as
    // missing. The using declaration keeps the base class's other loadmodulewindow overloads
    // visible despite this override.
    APPLNWINDOW* loadmodulewindow(const char* name, int activate, unsigned flags) override
    {
        asked.push_back({ name ? name : "", activate, flags });
        return nullptr;
    }
    struct ASKED {
        std::string name;
        int activate;
        unsigned flags;
        // The defaulted comparison lets EXPECT_EQ compare whole vectors of requests.
        bool operator==(const ASKED&) const = default;
    };
    std::vector<ASKED> asked;
};

// At namespace scope so the captureless message box hook can reach it.
std::vector<std::string> boxtexts;

} // namespace

TEST(Selectors, TheLibraryManagerButtonAsksForItsWindowAndSaysWhenItIsMissing)
{
    LIBMANPROCESS process;
    process.start = [&process] {
        boxtexts.clear();
        // Replaces message boxes for the test, answering each with IDOK and recording its text.
        // The previous hook is kept and restored before start returns.
        MESSAGEBOXHOOK previous = setmessageboxhook([](HWND, const char* text, const char*, UINT) {
            boxtexts.push_back(text ? text : "");
            return IDOK;
        });
        TESTLIB loaded(nullptr);
        RECORDINGWINDOW parent;
        // The 5 passed here comes back as the flags of the module window request, along with the
        // name "LIBMAN" and activate 1.
        LIBSELECTOR page(parent.hwnd, "!PL", 1, "Symbols", nullptr, nullptr, &loaded, BROWSE_SYMBOLS, 5, nullptr);
        // With no window returned, the command gives 0 and the page shows the not-installed
        // message once.
        EXPECT_EQ(page.oncommand(parent.hwnd, OBJSEL_LIBMANAGER), 0);
        EXPECT_EQ(process.asked, (std::vector<LIBMANPROCESS::ASKED> { { "LIBMAN", 1, 5 } }));
        EXPECT_EQ(boxtexts, (std::vector<std::string> { "The library manager is not installed." }));
        // A command the page does not take also gives 0, and it asks for no window: the request
        // count stays at one.
        EXPECT_EQ(page.oncommand(parent.hwnd, OBJSEL_CREATE), 0) << "a command the page does not take";
        EXPECT_EQ(process.asked.size(), 1u);
        setmessageboxhook(previous);
        return 1; // ends the run
    };
    process.runall();
}

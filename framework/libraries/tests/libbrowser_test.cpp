// The library browser in the demo editor's module: its captions, its refusals, how a pick reaches
// the owner window or ends the dialog, the close without a pick, and where the dialog goes.

#include <gtest/gtest.h>

#include <string>

#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libbrowser.h"
#include "framework/libraries/tests/libtestsupport.h"
#include "framework/tests/demoeditor/demofixture.h"
#include "platform/lunder/mlib.h"
#include "platform/lunder/tests/libtest.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/pathboundary.h"
#include "testsupport/temp_folder.h"

using demotest::runwithdemo;
using libtest::PICKFORMS;
using libtest::RECORDINGWINDOW;
using libtest::STANDINPICKFORM;

namespace {

// One message box as recordbox received it. A null text or caption is stored as an empty string.
struct BOXSHOWN {
    std::string text;
    std::string caption;
};
// Shared by every test, and SetUp clears it before each one.
std::vector<BOXSHOWN> boxes;

// Installed as the message box hook, so no box appears. It records the box and answers IDOK at
// once.
int recordbox(HWND, const char* text, const char* caption, UINT)
{
    boxes.push_back({ text ? text : "", caption ? caption : "" });
    return IDOK;
}

// A device library set with one library of two entries.
class Browser : public testing::Test {
protected:
    // Writes one library file with the two entries into a fresh temp folder and opens it as the
    // set. openidx must return 1 or the test stops. The hook goes in last, and TearDown puts the
    // previous hook back so later tests get it again.
    void SetUp() override
    {
        const std::filesystem::path folder = vkt::test::makeTempSubfolder("libraries");
        writelibrary(folder / "PARTS.LIB", "DEVICE LIBRARY",
            { { "7400", 100, record("7400", "nand", "") }, { "7404", 100, record("7404", "not", "") } });
        ASSERT_EQ(set.openidx(towindowspath(folder.string()).c_str(), nullptr, "*.LIB", "DEVICE LIBRARY"), 1);
        boxes.clear();
        previousbox = setmessageboxhook(recordbox);
    }
    void TearDown() override { setmessageboxhook(previousbox); }

    MLIB set { 50, 1, nullptr };
    // loaded is built over the address of set, so set must live at least as long as loaded. Both
    // live as long as each test.
    TESTLIB loaded { &set };
    MESSAGEBOXHOOK previousbox = nullptr;
};

// Dispatches every message queued for this thread, so posted picks reach a RECORDINGWINDOW before
// the test reads what it saw.
void pump()
{
    MSG message {};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

} // namespace

TEST_F(Browser, CaptionsAreCapitalisedAndTheKindNameIsCutToFit)
{
    LIBBROWSER browser;
    browser.initialize("device", "$", &loaded, BROWSE_DEVICES, nullptr);
    EXPECT_STREQ(browser.getpickcaption(), "Pick Device");
    EXPECT_STREQ(browser.getsettingscaption(), "Pick Device Settings");
    // Both captions keep the first 58 characters of the 70-character name, with the first one
    // capitalised. The pick caption is then 5 + 58 = 63 characters. The settings caption is "Pick
    // X", then 57 more x, then " Settings".
    const std::string longname(70, 'x');
    browser.initialize(longname.c_str(), nullptr, &loaded, BROWSE_DEVICES, nullptr);
    EXPECT_EQ(std::string(browser.getsettingscaption()), "Pick X" + std::string(57, 'x') + " Settings");
    EXPECT_EQ(std::string(browser.getpickcaption()).size(), 63u) << "\"Pick \" and 58 characters fill its 64 bytes";
}

TEST_F(Browser, RefusesWithoutLibrariesAndForTheObsoleteKinds)
{
    runwithdemo(4, [this](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        PICKFORMS forms(nullptr);
        // A set with no libraries. openpickform refuses with one box and returns 0 before any
        // dialog is made.
        MLIB none(10, 0, nullptr);
        TESTLIB empty(&none);
        LIBBROWSER browser;
        browser.bind(&demo, unsigned(-1));
        browser.initialize("device", nullptr, &empty, BROWSE_DEVICES, nullptr);
        EXPECT_EQ(browser.openpickform(demo.gethwnd(), nullptr), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "No Libraries Found!");
        // Each obsolete kind is refused with its own box, even though libraries are loaded.
        for (BROWSEFORMS obsolete : { BROWSE_OBSOLETE1, BROWSE_OBSOLETE2 }) {
            boxes.clear();
            browser.initialize("thing", nullptr, &loaded, obsolete, nullptr);
            EXPECT_EQ(browser.openpickform(demo.gethwnd(), nullptr), 0);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Obsolete picker");
            EXPECT_EQ(boxes[0].caption, "Not Implemented");
        }
        // opened counts calls to the registered maker, so 0 shows that no refusal got as far as
        // making a dialog.
        EXPECT_EQ(forms.opened, 0) << "no dialog was made";
    });
}

TEST_F(Browser, APickIsPostedToTheOwnerAndTheDialogsResultDecides)
{
    runwithdemo(4, [this](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        RECORDINGWINDOW owner;
        QObject importer;
        LIBBROWSER browser;
        browser.bind(&demo, unsigned(-1));
        browser.setImportServer(&importer);
        browser.initialize("device", "", &loaded, BROWSE_DEVICES, nullptr);
        // The pick is posted before the dialog ends either way. Only the dialog's result decides
        // openpickform's answer: 1 gives 1 and 0 gives 0.
        struct Case {
            int result; // what the dialog ends with after the pick
            int answer;
        } const cases[] = { { 1, 1 }, { 0, 0 } };
        for (const Case& c : cases) {
            owner.seen.clear();
            // The script runs from a zero-delay timer once the dialog's loop starts. It picks 7404
            // with view 2, then ends the dialog with the case's result.
            PICKFORMS forms([&](STANDINPICKFORM& form) {
                form.args.browser->pickobject("7404", 2, nullptr, nullptr);
                form.done(c.result);
            });
            EXPECT_EQ(browser.openpickform(owner.hwnd, "ignored"), c.answer);
            EXPECT_EQ(forms.last.owner, owner.hwnd);
            EXPECT_EQ(forms.last.kind, 0) << "devices are the indexed dialog's kind 0";
            EXPECT_EQ(forms.last.importserver, &importer);
            EXPECT_STREQ(forms.last.caption, "Pick Device");
            // The pick is posted, not sent, so the owner sees it only after pump.
            pump();
            auto picks = owner.of(WM_LIBRARYPICK);
            ASSERT_EQ(picks.size(), 1u);
            EXPECT_EQ(picks[0].text, "7404");
            // lParam carries the browser, through which the owner can read the pick back.
            EXPECT_EQ(picks[0].lParam, reinterpret_cast<LPARAM>(&browser));
        }
        // After both cases the last pick is still held, and no dialog remains.
        EXPECT_STREQ(browser.getpickobjname(), "7404");
        EXPECT_EQ(browser.getpickobjview(), 2);
        EXPECT_EQ(browser.getpickform(), nullptr) << "the dialog is gone after its loop";
    });
}

TEST_F(Browser, WithoutAnOwnerAPickEndsTheDialogAndIsReadBack)
{
    runwithdemo(4, [this](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        RECORDINGWINDOW owner;
        LIBBROWSER browser;
        browser.bind(&demo, unsigned(-1));
        browser.initialize("symbol", nullptr, &loaded, BROWSE_SYMBOLS, nullptr);
        const std::string longname(80, 'N');
        PICKFORMS forms([&](STANDINPICKFORM& form) { form.args.browser->pickobject(longname.c_str(), 1, nullptr, nullptr); });
        // With the extra argument 1 the dialog is made without an owner, as forms.last.owner
        // shows. The pick alone ends it with 1, because the script never calls done.
        EXPECT_EQ(browser.openpickform(owner.hwnd, nullptr, 1), 1);
        EXPECT_EQ(forms.last.owner, nullptr);
        EXPECT_EQ(forms.last.importserver, nullptr) << "the symbol dialog has no web search";
        pump();
        EXPECT_TRUE(owner.of(WM_LIBRARYPICK).empty());
        // The 80-character name is kept as its first 63 characters.
        EXPECT_EQ(std::string(browser.getpickobjname()), std::string(63, 'N'));

        // A pick for a target window is sent to it at once, whatever the owner.
        browser.pickobject("7400", 0, nullptr, owner.hwnd);
        ASSERT_EQ(owner.of(WM_LIBRARYPICK).size(), 1u);
        EXPECT_EQ(owner.of(WM_LIBRARYPICK)[0].text, "7400");
        // getpickobject(0) gives the picked entry, and the set's lookup returns that same pointer.
        RLIB_ENTRY* entry = browser.getpickobject(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->name, "7400");
        EXPECT_EQ(loaded["7400"], entry) << "loaded into the set";
    });
}

TEST_F(Browser, ClosingWithoutAPickTellsTheOwner)
{
    runwithdemo(4, [this](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        RECORDINGWINDOW owner;
        LIBBROWSER browser;
        browser.bind(&demo, unsigned(-1));
        browser.initialize("package", nullptr, &loaded, BROWSE_PACKAGES, nullptr);
        // Closing without a pick posts WM_LIBRARYPICK with wParam 0, meaning no name, and
        // openpickform answers 0.
        PICKFORMS forms([](STANDINPICKFORM& form) { form.args.browser->onclosepickform(); });
        EXPECT_EQ(browser.openpickform(owner.hwnd, nullptr), 0);
        EXPECT_EQ(forms.last.kind, 1) << "packages are the indexed dialog's kind 1";
        pump();
        auto picks = owner.of(WM_LIBRARYPICK);
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_EQ(picks[0].wParam, 0u);
    });
}

TEST_F(Browser, ThePickAreaIsTheApplicationWindowsAnswerElseItsRectangleMoved)
{
    runwithdemo(4, [this](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        LIBBROWSER browser;
        browser.bind(&demo, unsigned(-1));
        browser.initialize("device", nullptr, &loaded, BROWSE_DEVICES, nullptr);
        PICKFORMS forms(nullptr);
        // While scope lives, getapplnwinhdl returns the demo's window, as the assert below checks.
        MODULESCOPE scope(&demo); // as when the editor's selector opens the dialog
        browser.openpickform(demo.gethwnd(), nullptr);
        HWND application = getapplnwinhdl();
        ASSERT_EQ(application, demo.gethwnd());
        RECT window {};
        GetWindowRect(application, &window);

        // An editor answers with its window less the toolbox's strip.
        HWND toolbox = demo.gettoolbox()->hwnd;
        ASSERT_TRUE(IsWindowVisible(toolbox));
        RECT strip {};
        GetWindowRect(toolbox, &strip);
        ASSERT_GT(strip.right, window.left);
        // With the toolbox visible, the area's left edge is the toolbox's right edge. With it
        // hidden, the whole window rectangle comes back.
        EXPECT_EQ(browser.getpickwinarea(), BOX(strip.right, window.top, window.right, window.bottom));
        ShowWindow(toolbox, SW_HIDE);
        EXPECT_EQ(browser.getpickwinarea(), BOX(window.left, window.top, window.right, window.bottom));
        ShowWindow(toolbox, SW_SHOW);

        // Another window's own answer; a window that does not answer: its rectangle moved by 20.
        RECORDINGWINDOW answering;
        answering.answerarea = true;
        answering.area = BOX(1, 2, 3, 4);
        // relay answers WM_GETPICKAREA by forwarding it to the window stored in the subclass data.
        // It returns 0 when that data is 0, and then the application window does not answer.
        SUBCLASSPROC relay = [](HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) -> LRESULT {
            if (m == WM_GETPICKAREA)
                return data ? SendMessageA(reinterpret_cast<HWND>(data), m, wp, lp) : 0;
            return DefSubclassProc(w, m, wp, lp);
        };
        SetWindowSubclass(application, relay, 1, reinterpret_cast<DWORD_PTR>(answering.hwnd));
        EXPECT_EQ(browser.getpickwinarea(), BOX(1, 2, 3, 4));
        // Calling SetWindowSubclass again with the same proc and id replaces its data, so this
        // call only turns the forwarding off.
        SetWindowSubclass(application, relay, 1, 0);
        // A window that answers 0 gives its rectangle shifted by 20 on each edge, so a left edge
        // of 100 becomes 120.
        EXPECT_EQ(browser.getpickwinarea(), BOX(window.left + 20, window.top + 20, window.right + 20, window.bottom + 20));
        RemoveWindowSubclass(application, relay, 1);
    });
}

/*
 * Tests the application process end to end through TESTPROCESS. The areas covered are start-up
 * steps, the main loop's idle passes, frames and their closing, key routing, and the text tables
 * of the program and its modules. Further tests cover program identity and folders, collected
 * translation strings, module windows and the help launcher. Each test sets start and idle
 * callbacks, calls runall and reads back what the process recorded in steps, idlepasses and
 * activity. Message boxes, help requests and window messages are caught through hooks that each
 * test installs and restores; the help and box records are namespace-level vectors that each test
 * clears first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "framework/appln/tests/modulecalls.h"
#include "framework/appln/tests/testprocess.h"
#include "framework/context/stringtranslator.h"
#include "platform/win/htmlhelp.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/monitors.h"
#include "platform/win/pathboundary.h"
#include "platform/win/styles.h"
#include "platform/win/window.h"
#include "testsupport/temp_folder.h"

namespace {

using appltest::TESTPROCESS;

// Keeps Qt's dispatcher waking while the main loop waits, as user input and timers would.
struct Ticker {
    // Started in the constructor at 5 ms and stopped when the object is destroyed, so it ticks for
    // exactly the test's scope.
    QTimer timer;
    Ticker()
    {
        timer.setInterval(5);
        timer.start();
    }
};

TEST(MainLoop, IdlePassesRunUntilAQuitThenTheFramesCloseAndTheRunEndsInOrder)
{
    Ticker ticker;
    TESTPROCESS process;
    int framesatquit = -1;
    // Hooked to aboutToQuit so the quit shows in steps before appln_term, and the frame count at
    // that moment is kept.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [&] {
        process.steps.push_back("aboutToQuit");
        framesatquit = process.numframes();
    });
    HWND first = nullptr;
    // start returns 0 here, which lets the main loop run; the first frame exists but stays hidden
    // until the command line has run.
    process.start = [&] {
        first = process.getframe(0)->hwnd;
        EXPECT_FALSE(IsWindowVisible(first)) << "shown only after the command line";
        return 0;
    };
    // Pass numbers start at 1: pass 1 checks that the frame is now shown and opens a second frame,
    // and pass 3 asks to quit.
    process.idle = [&](int pass) {
        if (pass == 1) {
            EXPECT_TRUE(IsWindowVisible(first));
            process.createnewframe(nullptr);
        }
        if (pass == 3)
            process.quit(0);
    };
    EXPECT_EQ(process.runall(), 0);
    // Pass 3's quit is seen at that pass's own check, so no fourth pass runs.
    EXPECT_EQ(process.idlepasses, 3) << "the loop ends at the quit check of the pass that quit";
    EXPECT_EQ(framesatquit, 0) << "both frames closed before the loop ended";
    // onfirstrun follows the command line, and the second createnewframe comes from pass 1.
    EXPECT_EQ(process.steps,
        (std::vector<std::string> { "appln_init", "createnewframe", "executecommandline", "onfirstrun",
            "createnewframe", "aboutToQuit", "appln_term" }));
    // The first frame's window is destroyed by the end of the run.
    EXPECT_FALSE(IsWindow(first));
    // Disconnects so the lambda, which refers to this test's locals, is not called by later tests.
    QObject::disconnect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, nullptr, nullptr);
}

TEST(MainLoop, AFrameAskedToCloseFromItsOwnHandlerClosesOnTheNextPass)
{
    Ticker ticker;
    TESTPROCESS process;
    APPLNWINDOW window;
    APPLNFRAME* second = nullptr;
    std::vector<int> framecounts;
    // framecounts records the frame count at the start of each pass.
    process.idle = [&](int pass) {
        framecounts.push_back(process.numframes());
        if (pass == 1) {
            second = process.createnewframe(nullptr);
            window.setowner(&process);
            window.createwindow(second);
            // The close is posted, not sent, so it arrives while the loop pumps messages and at
            // first only marks the frame for closing.
            PostMessageA(second->hwnd, WM_CLOSE, 0, 0);
        }
        if (pass == 2) {
            EXPECT_EQ(process.gettoclose(), second) << "asked, not yet closed";
        }
        if (pass == 4)
            process.quit(1);
    };
    process.runall();
    // Pass 1 sees 1 frame and adds one, pass 2 sees 2 with the second frame marked, and from pass
    // 3 only 1 is left; quit comes at pass 4.
    EXPECT_EQ(framecounts, (std::vector<int> { 1, 2, 1, 1 }));
    EXPECT_EQ(window.getparentframe(), nullptr) << "its windows closed with it";
}

TEST(MainLoop, TheActiveWindowsModulePumpsItsMessagesInItsOwnContext)
{
    Ticker ticker;
    modulecalls().clear();
    TESTPROCESS process;
    APPLNWINDOW window;
    process.start = [&] {
        // The window's owner is module alpha, reached by casting the interface to IWINDOWMODULE
        // and then to APPLNMODULE.
        window.setowner(
            static_cast<APPLNMODULE*>(static_cast<IWINDOWMODULE*>(process.getmoduleinterface("alpha", 0))));
        window.createwindow(process.getframe(0));
        // With the window loaded into the frame, the check below finds alpha's onidle recorded in
        // alpha's own context.
        process.getframe(0)->loadwindow(&window);
        return 0;
    };
    process.idle = [&](int pass) {
        if (pass == 3)
            process.quit(1);
    };
    process.runall();
    std::vector<std::string>& calls = modulecalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "alpha: onidle (own context)"), calls.end());
}

TEST(MainLoop, AKeyGoesToTheFocusWindowAsAQueryAndAHandledKeyIsNotDispatched)
{
    Ticker ticker;
    TESTPROCESS process;
    // Static, so the local struct's member function, which cannot capture, can still record into
    // it.
    static std::vector<UINT> seen;
    seen.clear();
    struct KEYWINDOW : APPLNWINDOW {
        LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
        {
            seen.push_back(message);
            // A nonzero answer to the query marks the key as handled: 'A' gets 4 and 'B' gets 0.
            if (message == WM_KEYQUERY)
                return wParam == 'A' ? 4 : 0;
            return APPLNWINDOW::msghlr(window, message, wParam, lParam);
        }
    } window;
    process.start = [&] {
        window.setowner(&process);
        window.createwindow(process.getframe(0));
        return 0;
    };
    process.idle = [&](int pass) {
        if (pass == 1) {
            SetFocus(window.hwnd);
            // Both keys are posted after focus moves to the window, so each reaches it first as a
            // query.
            PostMessageA(window.hwnd, WM_KEYDOWN, 'A', 0);
            PostMessageA(window.hwnd, WM_KEYDOWN, 'B', 0);
        }
        if (pass == 4)
            process.quit(1);
    };
    process.runall();
    // Each key is queried once, and only 'B' reaches msghlr as WM_KEYDOWN.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_KEYQUERY), 2);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_KEYDOWN), 1) << "only the key nobody took";
    EXPECT_EQ(process.activity, 3) << "each keyboard message counts as the user's: two keys, one character";
}

TEST(Frames, AWindowThatRefusesKeepsEveryFrameUnlessTheQuitIsForcedAndBroadcastsReachEveryWindow)
{
    TESTPROCESS process;
    static std::vector<std::pair<HWND, UINT>> received;
    received.clear();
    struct STUBBORN : APPLNWINDOW {
        // queryclose returns agree: the stubborn window refuses with 0, and plain agrees with 1.
        int agree = 0;
        int queryclose() override { return agree; }
        LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // Only the test's own message, WM_USER + 77, is recorded, together with the window it
            // reached.
            if (message == WM_USER + 77)
                received.push_back({ window, message });
            return APPLNWINDOW::msghlr(window, message, wParam, lParam);
        }
    } stubborn, plain;
    plain.agree = 1;
    HWND first = nullptr;
    HWND other = nullptr;
    process.start = [&] {
        APPLNFRAME* second = process.createnewframe(nullptr);
        stubborn.setowner(&process);
        stubborn.createwindow(process.getframe(0));
        plain.setowner(&process);
        plain.createwindow(second);
        first = stubborn.hwnd;
        other = plain.hwnd;
        // Posted during start, so the windows receive it once the loop pumps, the first frame's
        // window first.
        process.broadcastmessage(WM_USER + 77, 0, 0);
        // Given a frame, queryclose asks only that frame's windows, here plain, which agrees; with
        // no argument every frame is asked and the stubborn window refuses.
        EXPECT_EQ(process.queryclose(second), 1) << "with two frames only that frame is asked";
        EXPECT_EQ(process.queryclose(), 0);
        // quit(0) is refused, so both frames stay; quit(1) in pass 1 closes them anyway, leaving
        // none after the run.
        process.quit(0);
        EXPECT_EQ(process.numframes(), 2) << "refused: nothing closes";
        return 0;
    };
    process.idle = [&](int pass) {
        if (pass == 1)
            process.quit(1);
    };
    process.runall();
    EXPECT_EQ(
        received, (std::vector<std::pair<HWND, UINT>> { { first, WM_USER + 77 }, { other, WM_USER + 77 } }))
        << "posted, frame order then window order";
    EXPECT_EQ(process.numframes(), 0);
}

TEST(StartUp, AnAbortedRunShowsNoFrameAndRunsNoLoop)
{
    TESTPROCESS process;
    HWND first = nullptr;
    // abort during start: runall still returns start's 0, but no idle pass runs and the process
    // stays hidden.
    process.start = [&] {
        first = process.getframe(0)->hwnd;
        process.abort();
        return 0;
    };
    EXPECT_EQ(process.runall(), 0);
    EXPECT_EQ(process.idlepasses, 0);
    EXPECT_TRUE(process.ishidden());
}

TEST(StartUp, TheContextsTablesHoldTheProgramsAndTheLibrarysTexts)
{
    TESTPROCESS process;
    process.start = [&] {
        // Message 1 and string 1 come from the program's tables and message 0xF105 from the
        // library's; after pushcontext, the module's own tables answer for id 1 while 0xF105 is
        // unchanged.
        EXPECT_STREQ(getapplnmessage(1), "process message");
        EXPECT_STREQ(getapplnmessage(0xF105), "Restore key map to the default?");
        EXPECT_STREQ(getapplnstring(1), "process string");
        EXPECT_EQ(getapplnmodule(), &process);
        APPLNMODULE* alpha
            = static_cast<APPLNMODULE*>(static_cast<IWINDOWMODULE*>(process.getmoduleinterface("alpha", 0)));
        alpha->pushcontext();
        EXPECT_STREQ(getapplnmessage(1), "module message");
        EXPECT_STREQ(getapplnmessage(0xF105), "Restore key map to the default?");
        EXPECT_STREQ(getapplnstring(1), "module string");
        EXPECT_STREQ(getapplnname(), "alpha");
        // popcontext must make the process the current module again.
        alpha->popcontext();
        EXPECT_EQ(getapplnmodule(), &process);
        return 1;
    };
    process.runall();
}

TEST(StartUp, TheApplicationTakesTheProgramsIdentityAndIcon)
{
    // The icon is cleared first so the check below proves that the run set it.
    QApplication::setWindowIcon(QIcon());
    TESTPROCESS process;
    process.start = [&] {
        EXPECT_EQ(QCoreApplication::applicationName(), "TESTAPP");
        EXPECT_EQ(QCoreApplication::organizationName(), "Venthorne Electronics");
        EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
        QStringList paths = QCoreApplication::libraryPaths();
        // Entry 1 is the program's plugins folder; the entries from index 2 on must still include
        // Qt's own plugin path.
        EXPECT_TRUE(paths.value(1).endsWith("/plugins"));
        EXPECT_TRUE(paths.mid(2).contains(QLibraryInfo::path(QLibraryInfo::PluginsPath)))
            << "Qt's own plugins (TLS backends) stay reachable";
        EXPECT_FALSE(QApplication::windowIcon().isNull());
        std::string bin = process.getbinpath();
        // The binaries lie in a folder named bin, and the root is the folder above it: …\ROOT\bin
        // gives …\ROOT.
        EXPECT_EQ(bin.substr(bin.rfind('\\')), "\\bin");
        EXPECT_EQ(std::string(process.getrootpath()), bin.substr(0, bin.rfind('\\')));
        EXPECT_STREQ(process.getdatapath(), process.getrootpath()) << "no ProgramData value: the root";
        EXPECT_STREQ(process.getcachepath(), process.getrootpath()) << "a build folder keeps its caches";
        // A named data folder is the data path plus a backslash and the name.
        EXPECT_EQ(std::string(process.getdatapath("TEMP")), std::string(process.getrootpath()) + "\\TEMP");
        return 1;
    };
    process.runall();
}

TEST(StartUp, AnInstallationsMachineSettingsPutTheUsersDataAndCachesInTheUsersFolders)
{
    // A machine-wide settings hive written as a text file into the folder that VKT_REGISTRY_DIR
    // names, so the process finds it when it starts.
    const std::filesystem::path machine = std::filesystem::path(std::getenv("VKT_REGISTRY_DIR")) / "machine.reg";
    std::filesystem::create_directories(machine.parent_path());
    const std::string key = "VKT registry hive 1\n[Software\\Venthorne Electronics\\TESTAPP]\n";
    // The values hold environment references, which must come back expanded to the user's XDG
    // folders.
    std::ofstream(machine) << key << "\"ProgramCache\"=sz:\"$XDG_CACHE_HOME/vkt\"\n"
                           << "\"ProgramData\"=sz:\"$XDG_DATA_HOME/vkt\"\n";
    TESTPROCESS process;
    process.start = [&] {
        EXPECT_EQ(toposixpath(process.getdatapath()), std::string(std::getenv("XDG_DATA_HOME")) + "/vkt");
        EXPECT_EQ(toposixpath(process.getcachepath()), std::string(std::getenv("XDG_CACHE_HOME")) + "/vkt");
        // getsubpath for SAMPLES still gives a folder below the root, not below the data folder.
        EXPECT_EQ(std::string(process.getsubpath("SAMPLES")), std::string(process.getrootpath()) + "\\SAMPLES")
            << "what the suite ships stays below the root";
        return 1;
    };
    process.runall();

    // A data folder named without a cache folder keeps the caches too.
    std::ofstream(machine) << key << "\"ProgramData\"=sz:\"/srv/vkt\"\n";
    TESTPROCESS named;
    named.start = [&] {
        EXPECT_EQ(toposixpath(named.getdatapath()), "/srv/vkt");
        EXPECT_STREQ(named.getcachepath(), named.getdatapath());
        return 1;
    };
    named.runall();
    // Removes the hive so later tests see no machine settings.
    std::filesystem::remove(machine);
}

TEST(StartUp, CollectedStringsAreWrittenAtTheEndWithTheProgramsVersion)
{
    std::string path = (vkt::test::tempFolder() / "collected.txt").string();
    TESTPROCESS process;
    process.start = [&] {
        // Asks the process to collect untranslated strings into the file; the caller frees the
        // translated result.
        process.updatetranslationfile(path.c_str());
        free(process.gettranslator()->translate("Untranslated", "Context"));
        return 1;
    };
    // The file is read only after runall, because the strings are written when the run ends.
    process.runall();
    std::ifstream in(path);
    std::string header, entry;
    std::getline(in, header);
    std::getline(in, entry);
    EXPECT_EQ(header, "//Strings For translation");
    EXPECT_EQ(entry.rfind("QT_TRANSLATE_NOOP3(\"Context\", \"Untranslated\", \"\") //Updated on: ", 0), 0u);
    // The last 16 characters are the version text; whatever lies between "Updated on: " and that
    // ending is not checked.
    EXPECT_EQ(entry.substr(entry.size() - 16), "Version: 1.2.3.4") << entry;
}

TEST(ModuleWindows, AModulesPrimaryWindowIsLoadedIntoTheActiveFrameAndSelected)
{
    static std::vector<MSG> selections;
    selections.clear();
    // The filter keeps a copy of each message numbered 0x541 and returns FALSE for every message.
    auto previous = win::setmessagefilter([](MSG* message) -> BOOL {
        if (message->message == 0x541)
            selections.push_back(*message);
        return FALSE;
    });
    TESTPROCESS process;
    APPLNWINDOW* window = nullptr;
    process.start = [&] {
        APPLNFRAME* frame = process.getframe(0);
        window = process.loadmodulewindow("alpha", 1, 0);
        // The second request, with 0 in place of 1, returns the same window and, by the count
        // below, sends no further 0x541 message; a null module gives null.
        EXPECT_EQ(process.loadmodulewindow("alpha", 0, 0), window) << "the same primary window";
        EXPECT_EQ(process.loadmodulewindow(static_cast<IMODULE*>(nullptr), 1, 0), nullptr);
        EXPECT_NE(window, nullptr);
        EXPECT_EQ(window ? window->getparentframe() : nullptr, frame);
        // The window's parent is the first frame, which now holds exactly one window.
        EXPECT_EQ(frame->numwindows(), 1);
        return 1;
    };
    process.runall();
    win::setmessagefilter(previous);
    ASSERT_EQ(selections.size(), 1u) << "only the activating request selects";
    EXPECT_EQ(selections[0].lParam, static_cast<LPARAM>(0xFFFF0000u));
}

struct HelpRequest {
    // One intercepted HtmlHelp call: the target file, the command and its data.
    std::string file;
    UINT command;
    DWORD_PTR data;
};
std::vector<HelpRequest> helprequests;
std::vector<std::string> boxes;

TEST(Help, AMissingTopicIsToldPlainlyAndAnInstalledOneShowsItsPageInTheNamedWindow)
{
    helprequests.clear();
    boxes.clear();
    // The help hook records each call and opens nothing; the box hook records each text and
    // answers 1.
    auto previoushelp = sethtmlhelphook([](HWND, const char* file, UINT command, DWORD_PTR data) -> HWND {
        helprequests.push_back({ file, command, data });
        return nullptr;
    });
    auto previousbox = setmessageboxhook([](HWND, const char* text, const char*, UINT) {
        boxes.push_back(text);
        return 1;
    });
    std::filesystem::path root = vkt::test::makeTempSubfolder("root");
    std::filesystem::create_directories(root / "HELP" / "GUIDE");
    std::ofstream(root / "HELP" / "GUIDE" / "index.html") << "<p>contents</p>";
    std::ofstream(root / "HELP" / "GUIDE" / "42.html") << "<p>topic</p>";
    // The root is given in a drive-letter form with backslashes, while the boxes below name the
    // same folder as root.string() with forward slashes.
    std::string windowsroot = "Z:" + root.string();
    for (char& c : windowsroot)
        if (c == '/')
            c = '\\';

    TESTPROCESS process;
    process.start = [&] {
        process.setrootpath(windowsroot.c_str());
        // Five requests: MISSING has no folder, GUIDE.CHM opens the index page in window Main,
        // GUIDE 42 opens its page in Popup, GUIDE 43 has no page, and a 600-character name cannot
        // form a path. The three failures give the three boxes.
        process.launchhelp("MISSING.CHM", 0, nullptr, nullptr);
        process.launchhelp("GUIDE.CHM", 0, nullptr, nullptr);
        process.launchhelp("GUIDE", 42, "Popup", nullptr);
        process.launchhelp("GUIDE", 43, nullptr, nullptr);
        process.launchhelp(std::string(600, 'L').c_str(), 0, nullptr, nullptr);
        return 1;
    };
    process.runall();
    sethtmlhelphook(previoushelp);
    setmessageboxhook(previousbox);

    ASSERT_EQ(boxes.size(), 3u);
    ASSERT_EQ(helprequests.size(), 2u);
    const std::string nohelp = "No help is installed for this topic.";
    // The ".CHM" ending is dropped, and the folder named is HELP plus the base name.
    EXPECT_EQ(boxes[0], nohelp + "\n\nHelp pages are looked for in '" + root.string() + "/HELP/MISSING'.")
        << "the folder as the system names it";
    EXPECT_EQ(boxes[1], nohelp + "\n\nHelp pages are looked for in '" + root.string() + "/HELP/GUIDE'.")
        << "a topic without its page";
    EXPECT_EQ(boxes[2], nohelp) << "a name too long for a path";
    // Topic 0 shows index.html with HH_DISPLAY_TOPIC in window Main; topic 42 uses HH_HELP_CONTEXT
    // and passes 42 as the data.
    EXPECT_EQ(helprequests[0].file, windowsroot + "\\HELP\\GUIDE\\index.html>Main");
    EXPECT_EQ(helprequests[0].command, HH_DISPLAY_TOPIC);
    EXPECT_EQ(helprequests[1].file, windowsroot + "\\HELP\\GUIDE\\42.html>Popup");
    EXPECT_EQ(helprequests[1].command, HH_HELP_CONTEXT);
    EXPECT_EQ(helprequests[1].data, 42u);
}

} // namespace

namespace {

TEST(Help, APopupHelpWindowTakesTheRightHalfOfTheWorkAreaBesideItsOwner)
{
    helprequests.clear();
    auto previoushelp = sethtmlhelphook([](HWND, const char* file, UINT command, DWORD_PTR data) -> HWND {
        helprequests.push_back({ file, command, data });
        return nullptr;
    });
    RECT work { 0, 0, 1600, 1000 };
    // A single monitor with a 1600 × 1000 work area, so the placement below comes out in fixed
    // numbers.
    win::overridemonitors(std::vector<win::Monitor> { { work, work, true, 96 } });
    std::filesystem::path root = vkt::test::makeTempSubfolder("popuproot");
    std::filesystem::create_directories(root / "HELP" / "GUIDE");
    std::ofstream(root / "HELP" / "GUIDE" / "7.html") << "<p>topic</p>";
    std::string windowsroot = root.string();

    TESTPROCESS process;
    RECT owner {};
    HH_WINTYPE* placed = nullptr;
    process.start = [&] {
        process.setrootpath(windowsroot.c_str());
        HWND frame = process.getframe(0)->hwnd;
        // The owner frame is put at 100,100 with a size of 700 × 600, so it spans 100 to 800
        // across.
        SetWindowPos(frame, nullptr, 100, 100, 700, 600, SWP_NOZORDER);
        // The owner is moved so its right edge sits at 780, 20 short of the middle at 800, and
        // keeps its width of 700. The help window spans 820 to 1580 across, 20 in from each side
        // of the right half, and 100 to 900 down.
        process.popuphelp("GUIDE>Popup", 7, frame, 1);
        GetWindowRect(frame, &owner);
        std::string target = windowsroot + "\\HELP\\GUIDE\\7.html>Main";
        // The stored placement is read back through HtmlHelpA as the window type of the page with
        // window Main.
        HtmlHelpA(nullptr, target.c_str(), HH_GET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&placed));
        return 1;
    };
    process.runall();
    sethtmlhelphook(previoushelp);
    // Clears the override so later tests see the real monitors.
    win::overridemonitors(std::nullopt);

    EXPECT_EQ(owner.right, 800 - 20);
    EXPECT_EQ(owner.right - owner.left, 700) << "moved, not sized";
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->rcWindowPos.left, 820);
    EXPECT_EQ(placed->rcWindowPos.top, 100);
    EXPECT_EQ(placed->rcWindowPos.right, 1580);
    EXPECT_EQ(placed->rcWindowPos.bottom, 900);
    ASSERT_EQ(helprequests.size(), 1u);
    EXPECT_EQ(helprequests[0].command, HH_HELP_CONTEXT);
    EXPECT_EQ(helprequests[0].data, 7u);
}

TEST(Help, AStoredWindowTypeIsCappedAndCentredBeforeAContextIsShown)
{
    helprequests.clear();
    auto previoushelp = sethtmlhelphook([](HWND, const char* file, UINT command, DWORD_PTR data) -> HWND {
        helprequests.push_back({ file, command, data });
        return nullptr;
    });
    std::filesystem::path root = vkt::test::makeTempSubfolder("typeroot");
    std::filesystem::create_directories(root / "HELP" / "GUIDE");
    std::ofstream(root / "HELP" / "GUIDE" / "3.html") << "<p>topic</p>";
    std::string windowsroot = root.string();
    std::string target = windowsroot + "\\HELP\\GUIDE\\3.html>Wide";
    // A stored window type 5000 wide with the user-position flag, set before the run, which
    // launchhelp must correct.
    HH_WINTYPE wide {};
    wide.cbStruct = sizeof wide;
    wide.fsWinProperties = HHWIN_PROP_USER_POS;
    wide.rcWindowPos = { 0, 0, 5000, 100 };
    HtmlHelpA(nullptr, target.c_str(), HH_SET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&wide));

    TESTPROCESS process;
    process.start = [&] {
        process.setrootpath(windowsroot.c_str());
        process.launchhelp("GUIDE", 3, "Wide", nullptr);
        return 1;
    };
    process.runall();
    sethtmlhelphook(previoushelp);
    EXPECT_EQ(helprequests.size(), 1u) << "the context shown";
    HH_WINTYPE* placed = nullptr;
    HtmlHelpA(nullptr, target.c_str(), HH_GET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&placed));
    ASSERT_NE(placed, nullptr);
    // With a screen 1920 wide, for example, the width becomes 1920 × 8 / 10 = 1536 and left
    // becomes (1920 − 1536) / 2 = 192; the height must stay on screen and the user-position flag
    // must be cleared.
    int screenwidth = GetSystemMetrics(SM_CXSCREEN);
    int screenheight = GetSystemMetrics(SM_CYSCREEN);
    int width = placed->rcWindowPos.right - placed->rcWindowPos.left;
    EXPECT_EQ(width, screenwidth * 8 / 10) << "capped at 80 % of the screen";
    EXPECT_EQ(placed->rcWindowPos.left, (screenwidth - width) / 2);
    EXPECT_GE(placed->rcWindowPos.top, 0);
    EXPECT_LE(placed->rcWindowPos.bottom, screenheight);
    EXPECT_EQ(placed->fsWinProperties & HHWIN_PROP_USER_POS, 0u);
}

} // namespace

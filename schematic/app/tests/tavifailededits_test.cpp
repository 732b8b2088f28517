// Design edits that end without a change, run as the user runs them: every edit of the Library,
// Tools and Design menus cancelled or refused while a graph is tagged, the user taking a second or
// more over each dialog and box, leaves the design as it was, not read anew, and its library pages
// on the design's sets: they paint, and a Quick Pick goes through the devices' page. An undo that
// reads the whole design anew, and an entry taken off a page's set, leave the pages on the sets
// as they are then.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/text/strutil.h"
#include "framework/documents/applnproject.h"
#include "framework/libraries/libselector.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/win/messagebox.h"
#include "platform/win/pathboundary.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/winqt.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodes.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/libtools/tests/entrylibrary.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/devicefixture.h"
#include "testsupport/temp_folder.h"

namespace {

constexpr int INCH = 2540000;

// A user's pause over a dialog or a box: the clock's second turns before it is answered.
void letasecondpass()
{
    const std::time_t start = std::time(nullptr);
    while (std::time(nullptr) == start)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Writable libraries on the library path: CAP and RES among the devices, no symbols.
class LIBRARIES {
public:
    LIBRARIES()
    {
        const std::filesystem::path folder = vkt::test::makeTempSubfolder("failededits");
        std::vector<std::unique_ptr<RLIB_ENTRY>> devices;
        for (const char* name : { "CAP", "RES" })
            devices.emplace_back(
                schematictest::makedevice(symbols, name, { { "PIN900", "A", "1", POINT(0, 0) } }, "*DEVICE\n"));
        std::string error;
        EXPECT_TRUE(entrylibrary(folder / "FEDEV.LIB", "DEVICE LIBRARY", devices, error)) << error;
        EXPECT_TRUE(entrylibrary(folder / "FESYM.LIB", "SYMBOL LIBRARY", {}, error)) << error;
        strnzcpy(library_paths, towindowspath(folder.string()).c_str(), LIBRARYPATHSIZE - 1);
    }
    ~LIBRARIES() { library_paths[0] = 0; }

    schematictest::SYMBOLFIXTURE symbols;
};

// The module in its window with the design in an undo history of its own; the boxes it shows are
// answered after a second, as the window's answer says.
struct SESSION {
    SESSION(appltest::TESTPROCESS& process, TAVIAPP& tavi)
        : window(process, tavi)
    {
        getdesign().setproject(&project);
        forwarded = setmessageboxhook([](HWND owner, const char* text, const char* caption, UINT style) {
            letasecondpass();
            return forwarded(owner, text, caption, style);
        });
    }
    ~SESSION()
    {
        setmessageboxhook(forwarded);
        project.resetundostacks();
        getdesign().setproject(nullptr);
    }

    tavitest::WINDOWED window;
    APPLNPROJECT project;
    inline static MESSAGEBOXHOOK forwarded = nullptr;
};

// Quick Pick of the name, chosen and confirmed with OK; whether the form showed.
bool quickpick(TAVIAPP& tavi, const char* name)
{
    return withform(tavi, CMD_QUICKPICK, "MATCHES", [name](QWidget& form) {
        child<QLineEdit>(form, "TEXT").setText(name);
        auto& list = child<QListWidget>(form, "MATCHES");
        ASSERT_TRUE(wintest::turnuntil([&] { return list.count() == 1; }, 5000)) << name;
        list.setCurrentRow(0);
        child<QPushButton>(form, "OK").click();
    });
}

// Every library page painted, as the toolbox paints them.
void paintpages(TAVIAPP& tavi)
{
    for (const TAVISELECTOR& page : TAVISELECTORS)
        if (OBJSELECTOR* selector = tavi.getselector(page.page))
            winqt::widgetof(selector->hwnd)->grab();
}

// The names the devices' page lists, the chosen one marked with "*"; "(not on the design's set)"
// when the page lists another set than the design's.
std::string devicepage(TAVIAPP& tavi)
{
    LIBSELECTOR* page = tavi.getdeviceselector();
    if (page->getlibraries() != getdesign().devices.get())
        return "(not on the design's set)";
    std::string names;
    for (int row = 0; page->inbounds(row); ++row)
        names += std::string(names.empty() ? "" : " ") + (row == page->selecteditem() ? "*" : "") + page->itemname(row);
    return names;
}

// Ends each dialog a command opens, a second after it showed: the script works it, or without
// one it is cancelled. Its title goes into shown.
class DIALOGENDER {
public:
    DIALOGENDER(QWidget* frame, std::vector<std::string>& shown)
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this, frame, &shown] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top == frame || !top->isVisible() || top->windowType() == Qt::ToolTip)
                    continue;
                shown.push_back(top->windowTitle().toStdString());
                letasecondpass();
                if (script)
                    std::exchange(script, nullptr)(*top);
                else if (auto* dialog = qobject_cast<QDialog*>(top))
                    QMetaObject::invokeMethod(dialog, "reject");
                else
                    top->close();
                return;
            }
        });
        poll.start();
    }

    std::function<void(QWidget&)> script; // for the next dialog only
    QTimer poll;
};

TEST(TaviFailedEdits, ACancelledOrRefusedDesignEditReadsNothingAnewAndLeavesThePagesOnTheDesign)
{
    LIBRARIES libraries;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        SESSION session(process, tavi);
        ASSERT_TRUE(quickpick(tavi, "CAP"));
        auto* graph = new tavi::TRANSIENT(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        getobjectlist()->add(graph, 1);
        graph->setflags(OBJ_TAGGED);
        tavi.refresh(0);
        session.project.resetundostacks();

        struct CASE {
            unsigned short command;
            const char* what;
            int answer; // to the boxes it shows
            const char* shows; // the title of the dialog it opens, or the start of its box's text
            std::function<void(QWidget&)> script; // works its dialog; none: cancelled
        };
        const auto makesymbolnamed = [](QWidget& form) {
            child<QLineEdit>(form, "NAME").setText("ARROW");
            child<QPushButton>(form, "OK").click();
        };
        const CASE cases[] = {
            { CMD_PROPERTYTOOL, "Tool > Property Assignment Tool, cancelled", IDOK, "Property Assignment Tool", {} },
            { CMD_ANNOTATOR, "Tool > Global Annotator, cancelled", IDOK, "Annotator", {} },
            { CMD_ASCIIIMPORT, "Tool > ASCII Data Import Tool, cancelled", IDOK, "ASCII Data Import", {} },
            { CMD_DESIGNPROPERTIES, "Design > Edit Design Properties, cancelled", IDOK, "Edit Design Properties", {} },
            { CMD_SHEETPROPERTIES, "Design > Edit Sheet Properties, cancelled", IDOK, "Edit Sheet Properties", {} },
            { CMD_DESIGNNOTES, "Design > Edit Design Notes, cancelled", IDOK, "Edit Design Notes", {} },
            { CMD_POWERRAILS, "Design > Configure Power Rails, cancelled", IDOK, "Power Rail Configuration", {} },
            { CMD_REMOVESHEET, "Design > Remove/Delete Sheet, answered No", IDNO, "Remove/delete current sheet?", {} },
            { CMD_REMOVESHEET, "Design > Remove/Delete Sheet of the last root sheet, refused", IDYES,
                "Remove/delete current sheet?", {} },
            { CMD_PICKPARTS, "Library > Pick Parts, cancelled", IDOK, "Pick Devices", {} },
            { CMD_QUICKPICK, "Library > Quick Pick, cancelled", IDOK, "Pick/Replace Library Part", {} },
            { CMD_MAKEDEVICE, "Library > Make Device of a graph, refused", IDOK, "Cannot make the device!", {} },
            { CMD_MAKESYMBOL, "Library > Make Symbol, cancelled", IDOK, "Make Symbol", {} },
            { CMD_MAKESYMBOL, "Library > Make Symbol of a graph, refused", IDOK, "Make Symbol", makesymbolnamed },
            { CMD_PACKAGINGTOOL, "Library > Packaging Tool on a graph, refused", IDOK,
                "Only components should be tagged for packaging.", {} },
            { CMD_DECOMPOSE, "Library > Decompose of a graph, refused", IDOK, "", {} },
            { CMD_MANAGECHANGES, "Library > Manage Changes, refused", IDOK, "The library manager module", {} },
            { CMD_LIBRARYMANAGER, "Library > Library Manager, refused", IDOK, "The library manager is not installed.",
                {} },
            { CMD_IMPORTPARTS, "Library > Import Parts, refused", IDOK, "The design import module", {} },
        };
        const RLIB_BASE* devices = getdesign().devices.get();
        for (const CASE& c : cases) {
            SCOPED_TRACE(c.what);
            session.window.messages.clear();
            session.window.answer = c.answer;
            std::vector<std::string> shown;
            {
                DIALOGENDER ender(winqt::widgetof(session.window.frame->hwnd), shown);
                ender.script = c.script;
                tavi.pushcontext();
                tavi.docommand(c.command);
                tavi.popcontext();
            }
            shown.insert(shown.end(), session.window.messages.begin(), session.window.messages.end());
            EXPECT_EQ(shown.empty() ? std::string() : shown.front().substr(0, std::strlen(c.shows)), c.shows);
            EXPECT_EQ(getdesign().devices.get(), devices) << "the design was read anew";
            EXPECT_EQ(getobjectlist()->first(), graph) << "the design was read anew";
            EXPECT_FALSE(session.project.canundo(UNDO_UNDOING)) << "a step of an edit that changed nothing";
            paintpages(tavi);
            ASSERT_TRUE(quickpick(tavi, "CAP"));
            EXPECT_EQ(devicepage(tavi), "*CAP");
            if (!graph->istagged())
                graph->setflags(OBJ_TAGGED);
        }
    });
}

TEST(TaviFailedEdits, AnUndoThatReadsTheDesignAnewLeavesThePagesOnItsSetsWithTheirChoice)
{
    LIBRARIES libraries;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        SESSION session(process, tavi);
        ASSERT_TRUE(quickpick(tavi, "CAP"));
        ASSERT_TRUE(quickpick(tavi, "RES"));
        ASSERT_TRUE(quickpick(tavi, "CAP"));
        EXPECT_EQ(devicepage(tavi), "*CAP RES");

        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(devicepage(tavi), "*CAP") << "the pick of RES undone, CAP still chosen";
        paintpages(tavi);
        tavi.docommand(CMD_REDO);
        EXPECT_EQ(devicepage(tavi), "*CAP RES");
        paintpages(tavi);
        ASSERT_TRUE(quickpick(tavi, "RES"));
        EXPECT_EQ(devicepage(tavi), "CAP *RES");
        tavi.docommand(EDITCMD_UNDO);
        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(devicepage(tavi), "") << "nothing picked, nothing chosen";
        paintpages(tavi);
        ASSERT_TRUE(quickpick(tavi, "CAP"));
        EXPECT_EQ(devicepage(tavi), "*CAP");
    });
}

// The page lets go of an entry taken off its set, the chosen one too, whichever way it goes.
TEST(TaviFailedEdits, AnEntryTakenOffThePagesSetLeavesThePageListingTheSet)
{
    LIBRARIES libraries;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        SESSION session(process, tavi);
        ASSERT_TRUE(quickpick(tavi, "RES"));
        ASSERT_TRUE(quickpick(tavi, "CAP"));
        session.window.answer = IDYES;
        tavi.docommand(OBJSEL_DELETE);
        EXPECT_EQ(devicepage(tavi), "RES") << "deleted from the page";
        paintpages(tavi);
        ASSERT_TRUE(quickpick(tavi, "CAP"));
        tavi.docommand(CMD_TIDY);
        EXPECT_EQ(devicepage(tavi), "") << "tidied away";
        paintpages(tavi);
        ASSERT_TRUE(quickpick(tavi, "CAP"));
        EXPECT_EQ(devicepage(tavi), "*CAP");
    });
}

} // namespace

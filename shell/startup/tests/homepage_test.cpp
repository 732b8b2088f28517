// The home page module loaded by name into a process that has the program's commands: its window
// in the frame, each entry posting the frame's command, the tutorial's help and the recent
// projects.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/appln/applnframe.h"
#include "framework/appln/tests/testprocess.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/pathboundary.h"
#include "platform/win/window.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The commands that reach the process, as the program's own command handling receives them.
class RECORDER : public appltest::TESTPROCESS {
public:
    int docommand(unsigned short id) override
    {
        commands.push_back(id);
        return 1;
    }
    std::vector<unsigned short> commands;
};

std::vector<std::string> boxes;

int recordbox(HWND, const char* text, const char*, UINT)
{
    boxes.emplace_back(text);
    return IDOK;
}

// Lets the program's loop run until the condition holds (at most ten seconds).
bool turnuntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Runs body with the home page loaded by name into the shown frame of a started process.
void withhomepage(const std::function<void(RECORDER&, APPLNFRAME*, APPLNWINDOW*)>& body)
{
    RECORDER process;
    process.start = [&] {
        APPLNFRAME* frame = process.getframe(0);
        ShowWindow(frame->hwnd, SW_SHOW);
        APPLNWINDOW* home = process.loadmodulewindow("STARTUP", 1, 0);
        EXPECT_TRUE(home) << "the module is not found beside the tests";
        if (home)
            body(process, frame, home);
        return 1;
    };
    process.runall();
}

template <typename WIDGET> WIDGET* entry(APPLNWINDOW* home, const char* name)
{
    return home->getqtwidget()->findChild<WIDGET*>(QString::fromLatin1(name));
}

// A project file the recent list can name (the list leaves out files that are gone).
fs::path recentproject(const fs::path& folder, const char* name)
{
    const fs::path project = folder / name;
    std::ofstream(project) << "project";
    return project;
}

TEST(HomePage, LoadsByNameAsAWindowOfTheFrameAndComesBackAfterItWasClosed)
{
    withhomepage([](RECORDER& process, APPLNFRAME* frame, APPLNWINDOW* home) {
        ASSERT_TRUE(turnuntil([&] { return frame->getactivewindow() == home; }));
        EXPECT_EQ(frame->numwindows(), 1);
        EXPECT_STREQ(home->getparentmodule()->getapplnname(), "STARTUP");
        EXPECT_EQ(process.loadmodulewindow("STARTUP", 1, 0), home) << "one page, shown again";
        EXPECT_EQ(frame->numwindows(), 1);

        SendMessageA(home->hwnd, WM_CLOSE, 0, 0);
        EXPECT_EQ(frame->numwindows(), 0);
        APPLNWINDOW* again = process.loadmodulewindow("STARTUP", 1, 0);
        ASSERT_TRUE(again);
        EXPECT_EQ(frame->numwindows(), 1);
        EXPECT_TRUE(entry<QCommandLinkButton>(again, "newProjectButton")) << "the form is made anew";
    });
}

TEST(HomePage, EachEntryIsNamedAsItsCommandAndPostsItToTheFrame)
{
    const fs::path folder = vkt::test::makeTempSubfolder("entries");
    withhomepage([&](RECORDER& process, APPLNFRAME*, APPLNWINDOW* home) {
        for (const char* name : { "older.vktprj", "newest.vktprj" })
            process.addmrufile(towindowspath(recentproject(folder, name).string()).c_str());
        SendMessageA(home->hwnd, WM_ACTIVATE, WA_ACTIVE, 0);

        const struct {
            const char* button;
            std::string text; // the command's name and hint, as the File menu and status bar give them
            unsigned short command;
        } entries[] = {
            { "newProjectButton", "&New Project - Start a new project.", 512 },
            { "openProjectButton", "&Open Project - Open an existing project.", 514 },
            { "sampleProjectButton", "Open Sa&mple Project - Open a sample project.", 515 },
            { "legacyImportButton",
                "Import &Legacy Project - Import DSN and LYT files from Corvane 7 or earlier.", 513 },
            // A recent project by its name and folder, newest first.
            { "recentProject0", "newest.vktprj - " + folder.string(), 0x0175 },
            { "recentProject1", "older.vktprj - " + folder.string(), 0x1175 },
        };
        for (const auto& e : entries) {
            SCOPED_TRACE(e.button);
            auto* button = entry<QCommandLinkButton>(home, e.button);
            ASSERT_TRUE(button);
            EXPECT_TRUE(button->isVisibleTo(home->getqtwidget()));
            EXPECT_EQ((button->text() + " - " + button->description()).toStdString(), e.text);
            process.commands.clear();
            button->click();
            EXPECT_TRUE(process.commands.empty()) << "posted, not run inside the click";
            ASSERT_TRUE(turnuntil([&] { return !process.commands.empty(); }));
            EXPECT_EQ(process.commands, std::vector<unsigned short> { e.command });
        }
    });
}

TEST(HomePage, TheTutorialOpensTheSchematicTutorialsHelp)
{
    const fs::path root = vkt::test::makeTempSubfolder("help");
    boxes.clear();
    MESSAGEBOXHOOK previous = setmessageboxhook(recordbox);
    withhomepage([&](RECORDER& process, APPLNFRAME*, APPLNWINDOW* home) {
        process.setrootpath(towindowspath(root.string()).c_str());
        auto* tutorial = entry<QCommandLinkButton>(home, "tutorialButton");
        ASSERT_TRUE(tutorial);
        tutorial->click();
        EXPECT_EQ(boxes,
            std::vector<std::string> {
                "No help is installed for this topic.\n\nHelp pages are looked for in '"
                + (root / "HELP" / "TAVITUT").string() + "'." });
        EXPECT_TRUE(process.commands.empty());
    });
    setmessageboxhook(previous);
}

TEST(HomePage, TheRecentProjectsAreListedAnewWhenThePageIsShownAgain)
{
    const fs::path folder = vkt::test::makeTempSubfolder("recent");
    withhomepage([&](RECORDER& process, APPLNFRAME* frame, APPLNWINDOW* home) {
        const fs::path project = recentproject(folder, "filter.vktprj");
        process.addmrufile(towindowspath(project.string()).c_str());
        // Another window of the frame shows meanwhile, and then the page again.
        APPLNWINDOW other;
        other.setowner(&process);
        ASSERT_TRUE(other.createwindow(frame));
        frame->loadwindow(&other);
        ASSERT_TRUE(turnuntil([&] { return frame->getactivewindow() == &other; }));
        process.loadmodulewindow("STARTUP", 1, 0);
        ASSERT_TRUE(turnuntil([&] { return frame->getactivewindow() == home; }));
        auto* first = entry<QCommandLinkButton>(home, "recentProject0");
        ASSERT_TRUE(first);
        EXPECT_EQ(first->text(), QStringLiteral("filter.vktprj"));
        EXPECT_EQ(first->toolTip().toStdString(), project.string());
        EXPECT_FALSE(entry<QLabel>(home, "noRecentLabel")->isVisibleTo(home->getqtwidget()));
        other.destroywindow();
    });
}

} // namespace

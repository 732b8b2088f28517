// The module's report viewer: one window that each report replaces, the name it proposes to save
// a report under, and the debugger's reports going to the simulation host when there is one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "framework/documents/applnproject.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/textviewer.h"
#include "platform/win/pathboundary.h"
#include "platform/win/window.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/recordedboxes.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/design/design.h"
#include "testsupport/temp_folder.h"

namespace {

using tavitest::withtavi;

// A project at a path, or untitled there.
class PLACEDPROJECT : public APPLNPROJECT {
public:
    // The fields are public so that the test can retitle the project, or mark it untitled, after
    // the design already points at it.
    PLACEDPROJECT(std::string path, int untitled)
        : path(std::move(path))
        , untitled(untitled)
    {
    }
    const char* pathname() override { return path.c_str(); }
    // Returns the text after the last backslash. With no backslash, npos + 1 wraps to 0 and the
    // whole path comes back. For example, "x\\amplifier.vktprj" gives "amplifier.vktprj".
    const char* filename() override { return path.c_str() + path.find_last_of('\\') + 1; }
    int isuntitled() override { return untitled; }
    std::string path;
    int untitled;
};

// Reads into an 80-byte buffer, so a longer title comes back cut to 79 characters.
std::string title(const TEXTVIEWER& viewer)
{
    char text[80] = {};
    GetWindowTextA(viewer.gethwnd(), text, sizeof text);
    return text;
}

// A report with no text shows a message box and makes no viewer. An ERC report with last argument
// 0 creates the viewer hidden. A netlist with last argument 1 reuses the same viewer, shows it,
// and replaces its title, text and save name.
TEST(TaviReportViewer, ASecondReportReplacesTheFirstWithItsTitleTextAndSaveName)
{
    RECORDEDBOXES boxes;
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        MODULESCOPE scope(&tavi);
        tavi.reports().showreport(nullptr, nullptr, nullptr, nullptr, 1);
        EXPECT_EQ(RECORDEDBOXES::texts, std::vector<std::string> { "No text to view!" });
        EXPECT_EQ(tavi.reports().getviewer(), nullptr);

        const std::filesystem::path folder = vkt::test::makeTempSubfolder("saved");
        const std::string path = towindowspath((folder / "amplifier.vktprj").string());
        PLACEDPROJECT project(path, 0);
        // The save name comes from the project's folder and base name plus the report's extension:
        // amplifier.vktprj with "ERC" gives amplifier.ERC.
        getdesign().setproject(&project);
        FILESELECTOR chooser("Electrical Rules Check", "ERC files/*.ERC/All Files/*.*", "ERC");
        tavi.reports().showreport("ELECTRICAL RULES CHECK", "Pin U1(3) is not driven.", &chooser, "ERC", 0);
        const TEXTVIEWER* viewer = tavi.reports().getviewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_FALSE(viewer->isvisible()) << "not asked to open";
        EXPECT_EQ(viewer->getsavename(), towindowspath((folder / "amplifier.ERC").string()));

        std::ostringstream netlist;
        netlist << "R1 1 2 10k\n";
        // With no extension given, the save name takes TXT.
        tavi.reports().showreportstream("NETLIST", netlist, nullptr, nullptr, 1);
        EXPECT_EQ(tavi.reports().getviewer(), viewer) << "one viewer for every report";
        EXPECT_TRUE(viewer->isvisible());
        EXPECT_EQ(title(*viewer), "NETLIST");
        EXPECT_EQ(viewer->text(), "R1 1 2 10k\n");
        EXPECT_EQ(viewer->getsavename(), towindowspath((folder / "amplifier.TXT").string()));

        // An untitled project's report is offered in the documents folder, or the nearest folder
        // above it that exists.
        const std::filesystem::path documents = vkt::test::makeTempSubfolder("documents");
        // The documents setting names a folder that was never created. The expected save name lies
        // in its existing parent.
        setenv("XDG_DOCUMENTS_DIR", (documents / "not made").c_str(), 1);
        project.path = towindowspath((folder / "UNTITLED.vktprj").string());
        project.untitled = 1;
        tavi.reports().showreport("NETLIST", "R1 1 2 10k", nullptr, "NET", 0);
        EXPECT_EQ(viewer->getsavename(), towindowspath((documents / "UNTITLED.NET").string()));
        unsetenv("XDG_DOCUMENTS_DIR");

        // Closing the report drops the viewer. The project is unset before the local PLACEDPROJECT
        // is destroyed.
        tavi.reports().closereport();
        EXPECT_EQ(tavi.reports().getviewer(), nullptr);
        getdesign().setproject(nullptr);
        // Across the whole test only the first empty report produced a message box.
        EXPECT_EQ(RECORDEDBOXES::texts.size(), 1u);
    });
}

// With no report anywhere, the command shows a message. Once the host has a report, the command
// reopens the host's viewer. A debugger report goes to the host and leaves the module without a
// viewer. After a module report, the command shows the module's viewer and leaves the host's
// reopen count unchanged.
TEST(TaviReportViewer, TheTextViewerCommandOpensTheModulesReportBeforeTheHostsAndTheDebuggersGoToTheHost)
{
    RECORDEDBOXES boxes;
    tavitest::HOSTPROCESS host;
    withtavi<tavitest::HOSTPROCESS>(host, [](tavitest::HOSTPROCESS& process, TAVIAPP& tavi) {
        MODULESCOPE scope(&tavi);
        tavi.docommand(CMD_TEXTVIEWER);
        EXPECT_EQ(RECORDEDBOXES::texts, std::vector<std::string> { "No text to view!" });
        process.viewer.showreport("SIMULATION LOG", "done", 0);
        tavi.docommand(CMD_TEXTVIEWER);
        EXPECT_EQ(process.viewer.reopened, 1) << "the host's last report";

        EXPECT_EQ(tavi.reports().showdebugreport("NETLIST ERRORS", "U1: no model", 1), 1);
        // The host records each shown report as title|text|flag.
        EXPECT_EQ(process.viewer.shown.back(), "NETLIST ERRORS|U1: no model|1");
        EXPECT_EQ(tavi.reports().getviewer(), nullptr) << "the debugger's report is the host's";

        tavi.reports().showreport("NETLIST", "R1 1 2 10k", nullptr, nullptr, 0);
        tavi.docommand(CMD_TEXTVIEWER);
        EXPECT_EQ(process.viewer.reopened, 1);
        EXPECT_TRUE(tavi.reports().getviewer()->isvisible());
        EXPECT_EQ(RECORDEDBOXES::texts.size(), 1u);
    });
}

// A process without the simulation host.
class NOHOSTPROCESS : public appltest::TESTPROCESS {
public:
    // Only the simulation host's name is refused. Every other lookup falls through to the test
    // process.
    IMODULE* getmoduleinterface(const char* name, unsigned id) override
    {
        if (name && std::string(name) == SIMULATIONHOSTMODULE)
            return nullptr;
        return TESTPROCESS::getmoduleinterface(name, id);
    }
};

TEST(TaviReportViewer, WithoutTheSimulationHostTheDebuggersReportsShowInTheModulesViewer)
{
    NOHOSTPROCESS process;
    withtavi<NOHOSTPROCESS>(process, [](NOHOSTPROCESS&, TAVIAPP& tavi) {
        // A debugger report or log with null text returns 0.
        EXPECT_EQ(tavi.reports().showdebugreport("NETLIST ERRORS", nullptr, 1), 0);
        EXPECT_EQ(tavi.reports().showdebuglog("SIMULATION LOG", nullptr, 1), 0);
        // With no host, the debugger's report opens in the module's own viewer, shown.
        EXPECT_EQ(tavi.reports().showdebugreport("NETLIST ERRORS", "U1: no model", 1), 1);
        ASSERT_NE(tavi.reports().getviewer(), nullptr);
        EXPECT_EQ(title(*tavi.reports().getviewer()), "NETLIST ERRORS");
        EXPECT_EQ(tavi.reports().getviewer()->text(), "U1: no model");
        EXPECT_TRUE(tavi.reports().getviewer()->isvisible());
    });
}

} // namespace

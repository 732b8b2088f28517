// A graph shown maximised in its window from the schematic module's window menu command: the
// window takes the module's graph menus, tool bar and keys, and the graph becomes current; every
// kind's edit form opens from it as from the sheet.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnmenu.h"
#include "framework/commands/keytranslator.h"
#include "framework/xml/xmldocument.h"
#include "framework/xml/xmlelement.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/window.h"
#include "platform/win/menu.h"
#include "platform/win/messagequeue.h"
#include "platform/win/qt/tests/qttest.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/output/tavioutput.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/circuit.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/editing/editmodes.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/objectlist.h"
#include "schematic/graphs/window/graphwin.h"

namespace {

constexpr int INCH = 2540000;

std::string popuptitle(HMENU bar, int i)
{
    char text[64] = {};
    GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
    return text;
}

} // namespace

TEST(TaviGraphWindow, TheWindowMenuCommandShowsTheGraphInItsWindowWithItsMenusAndKeys)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        APPLNFRAME* frame = process.getframe(0);
        ASSERT_NE(frame, nullptr);
        frame->loadwindow(tavi.getprimarywindow(frame, 0));
        tavi::TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        const auto& graphs = graphlist();
        const int n = int(std::find(graphs.begin(), graphs.end(), &graph) - graphs.begin());

        tavi.docommand(static_cast<unsigned short>(CMD_SELECTGRAPH | n << 12));
        auto* window = static_cast<GRAPHWIN*>(graph.getwindow());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(currentgraph(), &graph);
        EXPECT_TRUE(graph.iswindowmode());
        ASSERT_NE(window->getmenubar(), nullptr);
        HMENU bar = window->getmenubar()->gethandle();
        std::vector<std::string> titles;
        for (int i = 0; i < GetMenuItemCount(bar); ++i)
            titles.push_back(popuptitle(bar, i));
        // The program's global menus merge in (the test program's System menu among them).
        EXPECT_EQ(titles, (std::vector<std::string> { "&File", "&View", "&Graph", "&Options", "S&ystem", "&Help" }));
        EXPECT_EQ(window->numtoolbars(), 1);
        EXPECT_EQ(window->getcmdctx(), GRAPHCTX);
        KEYTRANSLATOR* keys = tavi.getkeytranslator();
        EXPECT_EQ(keys->getcommand(GRAPHCTX, VK_ESCAPE, 0), GRAPHCMD_CLOSE);
        EXPECT_EQ(keys->getcommand(GRAPHCTX, VK_RIGHT | 0x100, 0), GRAPHCMD_CURSORRIGHT);
        EXPECT_EQ(keys->getcommand(GRAPHCTX, 'T' | 0x2000, 0), CMD_ADDTRACES) << "Add Traces in the graph's own tab";

        window->oncommand(GRAPHCMD_CLOSE);
        wintest::turnuntil([&] { return graph.getwindow() == nullptr; }, 2000);
        EXPECT_EQ(graph.getwindow(), nullptr);
        EXPECT_FALSE(graph.iswindowmode());
        currentgraph() = nullptr;
    });
}

// The workspace restores a graph window only onto a graph of the list, and nothing at all without
// a project; only a window of another type is the editor's own.
TEST(TaviGraphWindow, TheWorkspaceRestoresAGraphWindowOnlyOntoItsGraph)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        APPLNFRAME* frame = process.getframe(0);
        tavi::TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        const std::string count = std::to_string(graphlist().size());
        XML::DOCUMENT document("WINDOW");
        XML::ELEMENT saved(document.documentElement());
        saved.setattribute("type", "GRAPH");
        saved.setattribute("binding", count.c_str());
        EXPECT_EQ(tavi.restorewindow(frame, saved), nullptr) << "no project";

        SCRIPTPROJECT project;
        getdesign().setproject(&project);
        EXPECT_EQ(tavi.restorewindow(frame, saved), nullptr) << "binding " << count << " is past the list";
        saved.setattribute("binding", std::to_string(graphlist().size() - 1).c_str());
        APPLNWINDOW* restored = tavi.restorewindow(frame, saved);
        EXPECT_NE(restored, nullptr);
        EXPECT_EQ(restored, static_cast<APPLNWINDOW*>(static_cast<GRAPHWIN*>(graph.getwindow())));
        saved.setattribute("type", "default");
        EXPECT_EQ(tavi.restorewindow(frame, saved), tavi.getprimarywindow(frame, 0));
        delete static_cast<GRAPHWIN*>(graph.getwindow());
        getdesign().setproject(nullptr);
        currentgraph() = nullptr;
    });
}

// Every graph kind's edit form opens from the sheet's Graph menu and from the graph's own window
// (its tool bar and Graph menu send the window the command; a message from the frame comes with no
// module's context current, so the window must make the module's current to find the form).
TEST(TaviGraphWindow, EveryGraphKindsEditFormOpensFromTheSheetAndFromItsWindow)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        APPLNFRAME* frame = process.getframe(0);
        frame->loadwindow(tavi.getprimarywindow(frame, 0));
        const struct {
            int kind;
            const char* form;
        } kinds[] = { { GRAPH_TRANSIENT, "TRAN_EDIT" }, { GRAPH_INTERACTIVE, "TRAN_EDIT" },
            { GRAPH_CONFORMANCE, "VERIFY_EDIT" }, { GRAPH_FREQUENCY, "FREQ_EDIT" }, { GRAPH_ACSWEEP, "ACSW_EDIT" },
            { GRAPH_DCSWEEP, "DCSW_EDIT" }, { GRAPH_NOISE, "NOISE_EDIT" }, { GRAPH_DISTORTION, "DISTO_EDIT" },
            { GRAPH_FOURIER, "FFT_EDIT" }, { GRAPH_AUDIO, "AUDIO_EDIT" }, { GRAPH_TRANSFER, "TRANSFER_EDIT" } };
        for (const auto& row : kinds) {
            std::unique_ptr<GRAPH> graph = makegraph(row.kind);
            ASSERT_NE(graph, nullptr) << row.form;
            graph->setbox(BOX(0, 0, 6 * INCH, 4 * INCH));
            currentgraph() = graph.get();
            const auto cancel = [](QWidget& form) { form.findChild<QPushButton*>("CANCEL")->click(); };
            EXPECT_TRUE(withform(tavi, CMD_EDITGRAPH, row.form, cancel)) << "sheet: " << row.form;

            const auto& graphs = graphlist();
            const int n = int(std::find(graphs.begin(), graphs.end(), graph.get()) - graphs.begin());
            tavi.docommand(static_cast<unsigned short>(CMD_SELECTGRAPH | n << 12));
            auto* window = static_cast<GRAPHWIN*>(graph->getwindow());
            ASSERT_NE(window, nullptr) << row.form;
            for (const unsigned short command : { GRAPHCMD_EDIT, GRAPHCMD_EDITOBJECT })
                EXPECT_TRUE(whileform(row.form, cancel, [&] { SendMessageA(window->hwnd, WM_COMMAND, command, 0); }))
                    << "window, command " << command << ": " << row.form;
            window->oncommand(GRAPHCMD_CLOSE);
            wintest::turnuntil([&] { return graph->getwindow() == nullptr; }, 2000);
            currentgraph() = nullptr;
        }
    });
}

// The Sheet Size form over a graph window sizes the window's sheet, the page its graph prints and
// exports on, and leaves the design's sheets as they are.
TEST(TaviGraphWindow, TheSheetSizeFormOverAGraphWindowSizesTheGraphsPageAndNotTheSheet)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        APPLNFRAME* frame = process.getframe(0);
        ASSERT_NE(frame, nullptr);
        ShowWindow(frame->hwnd, SW_SHOW);
        frame->loadwindow(tavi.getprimarywindow(frame, 0));
        // As the main loop's first pass: the edit mode is established.
        tavi.editor_preamble();
        tavi.geteditstatus().modepending = 0;
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        const SHEETSIZE sheet = currentsheetsize();
        // On the sheet, where the module finds its graphs.
        auto* placed = new tavi::TRANSIENT(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
        getobjectlist()->add(placed, 1);
        tavi::TRANSIENT& graph = *placed;
        tavi.editor_preamble();
        const auto& graphs = graphlist();
        const int n = int(std::find(graphs.begin(), graphs.end(), &graph) - graphs.begin());
        ASSERT_LT(n, int(graphs.size()));
        tavi.docommand(static_cast<unsigned short>(CMD_SELECTGRAPH | n << 12));
        auto* window = static_cast<GRAPHWIN*>(graph.getwindow());
        ASSERT_NE(window, nullptr);
        SetActiveWindow(frame->hwnd);
        wintest::turnuntil([&] { return graph.isactivegraphwindow() != 0; }, 2000);
        tavi.editor_preamble();
        ASSERT_EQ(tavi.getmode(), MODE_GRAPHWINDOW);

        ASSERT_TRUE(withform(tavi, CMD_SHEETSIZES, "WIDTHUSER", [](QWidget& top) {
            QWidget& form = *child<QWidget>(top, "WIDTHUSER").window();
            EXPECT_EQ(form.windowTitle().toStdString(), "GRAPH SIZE CONFIGURATION");
            child<QRadioButton>(form, "sizeA3").click();
            child<QPushButton>(form, "OK").click();
        }));
        EXPECT_EQ(tavi.getoutput().graphsheet.width, DEFAULTSHEETSIZES[2]);
        EXPECT_EQ(tavi.getoutput().graphsheet.height, DEFAULTSHEETSIZES[3]);
        EXPECT_EQ(currentsheetsize().width, sheet.width) << "the design's sheet stays";
        EXPECT_EQ(currentsheetsize().height, sheet.height);

        // Shown again, the form starts from the graph's page.
        ASSERT_TRUE(withform(tavi, CMD_SHEETSIZES, "WIDTHUSER", [](QWidget& top) {
            QWidget& form = *child<QWidget>(top, "WIDTHUSER").window();
            EXPECT_TRUE(child<QRadioButton>(form, "sizeA3").isChecked());
            child<QPushButton>(form, "CANCEL").click();
        }));
        window->oncommand(GRAPHCMD_CLOSE);
        wintest::turnuntil([&] { return graph.getwindow() == nullptr; }, 2000);
        tavi.getoutput().graphsheet = {};
    });
}

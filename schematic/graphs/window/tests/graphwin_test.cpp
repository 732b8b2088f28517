/*
 * Tests the graph window end to end inside a running demo editor. Each test builds a small
 * transient graph, opens its window on the demo's frame through openwindow, and drives it by
 * commands, the mouse wheel, pointer moves, posted mouse messages or saved settings. Results are
 * read back from the graph's state and, for cursor lines, from the pixels the view shows on
 * screen. A modal form is answered by a timer queued before the command that opens it, because the
 * command returns only once the form is closed. settle and wintest::turnuntil pump messages so
 * that posted work, such as closing or activation, has happened before each check.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "framework/appln/applnframe.h"
#include "framework/tests/demoeditor/demofixture.h"
#include "framework/views/applnviewdvc.h"
#include "framework/xml/xmldocument.h"
#include "framework/xml/xmlelement.h"
#include "platform/win/gdi.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/window.h"
#include "schematic/graphs/graphcolours.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/graphs/window/grapheditdialog.h"
#include "schematic/graphs/window/graphwin.h"
#include "schematic/objects/modelservices.h"

namespace {

// Device units per inch as the graph boxes here are sized, so a graph's box is 6 by 4 of these.
constexpr int INCH = 2540000;

std::unique_ptr<tavi::TRANSIENT> makegraph()
{
    auto graph = std::make_unique<tavi::TRANSIENT>(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
    OPERAND none[4];
    TRACE* v = graph->addtrace("V", nullptr, none, TRACETYPE_ANALOG, AXIS_LEFT);
    const double samples[] = { 0, 0, 1, 1 };
    // Run 0 gets two (x, y) points, (0, 0) and (1, 1), read from the four doubles.
    v->setrun(0, samples, 2);
    graph->setrange(0, 1);
    graph->autoscale();
    return graph;
}

// The colour the view shows a quarter down the plot (clear of the trace and the grid), at device x
// of the graph, the exclusive-or overlay combined in.
COLORREF shownat(GRAPHWIN& window, int dx)
{
    const PLOTMAP& map = window.getgraph()->getplotmap();
    APPLNVIEWDVC* view = window.getdevice();
    // The point goes from graph device units to world units through the plot map, then to client
    // pixels through the view. Device y is plottop plus a quarter of the span down to the x axis,
    // plus 7.
    const tagPOINT at = view->world2client(map.toworld(dx, map.plottop + (map.xaxisy - map.plottop) / 4 + 7));
    // The pixel is read from the window's own DC, so it is what is on screen, cursor overlay
    // included, and not what the model holds.
    HDC dc = GetDC(view->gethwnd());
    const COLORREF colour = GetPixel(dc, at.x, at.y);
    ReleaseDC(view->gethwnd(), dc);
    return colour;
}

// Whether the view shows the colour within a pixel of device x (a pixel is about five device units).
bool showsnear(GRAPHWIN& window, int dx, COLORREF colour)
{
    // Seventeen samples, from dx-8 to dx+8, cover about a pixel and a half on each side. Rounding
    // in the device-to-client mapping then cannot step over a one-pixel line.
    for (int d = -8; d <= 8; ++d)
        if (shownat(window, dx + d) == colour)
            return true;
    return false;
}

// The predicate never holds, so the loop always runs for the full 100. This gives posted
// activation, painting and closing their turn.
void settle()
{
    wintest::turnuntil([] { return false; }, 100);
}

} // namespace

// A second openwindow on the same graph returns the same window. While the window is open, the
// graph is in window mode and its current box is the view's visible area. After the close it goes
// back to its own box.
TEST(GraphWindow, OneWindowPerGraphAndClosingPutsTheGraphBack)
{
    demotest::runwithdemo(10, [](auto& process, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNFRAME* frame = process.getframe(0);
        auto graph = makegraph();
        GRAPHWIN* window = openwindow(graph.get(), &demo, frame);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(openwindow(graph.get(), &demo, frame), window);
        EXPECT_EQ(findwindow(graph.get()), window);
        EXPECT_TRUE(graph->iswindowmode());
        EXPECT_EQ(graph->getcurrentbox(), window->getdevice()->getvisiblearea());
        window->activate();
        settle();
        EXPECT_EQ(currentgraph(), graph.get()) << "its window's activation makes the graph current";

        // The close is waited for in the loop, for up to 2000, because the window leaves
        // findwindow only once its messages are handled.
        window->oncommand(GRAPHCMD_CLOSE);
        wintest::turnuntil([&] { return findwindow(graph.get()) == nullptr; }, 2000);
        EXPECT_EQ(findwindow(graph.get()), nullptr);
        EXPECT_FALSE(graph->iswindowmode());
        EXPECT_EQ(graph->getcurrentbox(), graph->getbox());
        // currentgraph() is a reference. It is cleared so that it does not point at the graph
        // destroyed when the lambda ends.
        currentgraph() = nullptr;
    });
}

// Only the graph is destroyed, with no close command. The frame's window count must still fall
// back to its value before the open.
TEST(GraphWindow, DeletingTheGraphClosesItsWindow)
{
    demotest::runwithdemo(10, [](auto& process, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNFRAME* frame = process.getframe(0);
        const int before = frame->numwindows();
        auto graph = makegraph();
        ASSERT_NE(openwindow(graph.get(), &demo, frame), nullptr);
        EXPECT_EQ(frame->numwindows(), before + 1);
        // Resetting the unique_ptr destroys the graph. settle then lets the window's removal run.
        graph.reset();
        settle();
        EXPECT_EQ(frame->numwindows(), before);
    });
}

// The saved "binding" is the graph's index in graphlist(), and restoregraphwindow maps the index
// back to the graph. The first graph is made so that the second's index differs from it.
TEST(GraphWindow, TheWorkspaceFindsTheGraphByItsPlaceInTheList)
{
    demotest::runwithdemo(10, [](auto& process, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNFRAME* frame = process.getframe(0);
        auto first = makegraph();
        auto second = makegraph();
        GRAPHWIN* window = openwindow(second.get(), &demo, frame);
        ASSERT_NE(window, nullptr);
        XML::DOCUMENT document("WINDOW");
        XML::ELEMENT saved(document.documentElement());
        saved.setattribute("type", window->getwindowtype());
        window->savesettings(saved);
        const auto& graphs = graphlist();
        const long index = std::find(graphs.begin(), graphs.end(), second.get()) - graphs.begin();
        EXPECT_EQ(std::string(saved.getattribute("binding", "")), std::to_string(index));
        // Deleting the window directly unregisters it, so a restore has to make a new window
        // rather than find the old one.
        delete window;
        EXPECT_EQ(findwindow(second.get()), nullptr);

        GRAPHWIN* restored = restoregraphwindow(&demo, frame, saved);
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->getgraph(), second.get());
        // Empty, non-numeric, negative and far out-of-range bindings each give no window, rather
        // than a wrong graph.
        for (const char* binding : { "", "x", "-1", "100000" }) {
            saved.setattribute("binding", binding);
            EXPECT_EQ(restoregraphwindow(&demo, frame, saved), nullptr) << binding;
        }
        saved.setattribute("binding", "0");
        // A valid binding is rejected when the saved window type is not the graph window's.
        saved.setattribute("type", "default");
        EXPECT_EQ(restoregraphwindow(&demo, frame, saved), nullptr) << "no graph window";
    });
}

TEST(GraphWindow, ACursorStepMovesItsLineOverTheDrawnGraph)
{
    demotest::runwithdemo(10, [](auto& process, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNFRAME* frame = process.getframe(0);
        auto graph = makegraph();
        GRAPHWIN* window = openwindow(graph.get(), &demo, frame);
        ASSERT_NE(window, nullptr);
        // The window is loaded and settled so that its view is shown and painted before any pixel
        // is read.
        frame->loadwindow(window);
        settle();
        window->redraw();
        graph->setcursor(0, 0.53, nullptr, 0);
        window->showcursors();
        // The line is laid over the graph's background by exclusive-or.
        const COLORREF green = graphcolours().cursor[0] ^ graphcolours().background[0];
        const int before = graph->xtodevice(0.53);
        EXPECT_TRUE(showsnear(*window, before, green));

        window->oncommand(GRAPHCMD_CURSORRIGHT);
        const int after = graph->xtodevice(graph->getcursor(0)->x);
        // More than 16 device units is twice the scan's half-width of 8. The scans at before and
        // after therefore cannot overlap, and the last check is meaningful.
        ASSERT_GT(after, before + 16);
        EXPECT_TRUE(showsnear(*window, after, green));
        EXPECT_FALSE(showsnear(*window, before, green)) << "the old line is taken off";

        window->oncommand(GRAPHCMD_ZOOMALL); // a redraw: the line is drawn once, not twice
        EXPECT_TRUE(showsnear(*window, after, green));
        window->oncommand(GRAPHCMD_CURSOR1 + (GRAPHCMD_CURSOREND - GRAPHCMD_CURSORRIGHT));
        ASSERT_NE(graph->getcursor(1), nullptr);
        EXPECT_EQ(graph->getcursor(1)->x, graph->getplotmap().xleft) << "a missing cursor is made first, at the left edge";
    });
}

// One notch up halves the x span from 1 to 0.5 and centres it on the pointer's x of 0.25, giving
// about 0..0.5 at zoom depth 1. One notch down restores exactly 0..1.
TEST(GraphWindow, TheWheelZoomsAboutThePointerAndBack)
{
    demotest::runwithdemo(10, [](auto& process, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNFRAME* frame = process.getframe(0);
        auto graph = makegraph();
        GRAPHWIN* window = openwindow(graph.get(), &demo, frame);
        ASSERT_NE(window, nullptr);
        frame->loadwindow(window);
        settle();
        APPLNVIEWDVC* view = window->getdevice();
        // The pointer is put over x=0.25, 10 device units above the x axis, so it lies inside the
        // plot.
        view->movecursor(graph->getplotmap().toworld(graph->xtodevice(0.25), graph->getplotmap().xaxisy - 10));
        // 120 is one standard wheel notch.
        window->onmousewheel(view, 120, 0);
        EXPECT_NEAR(graph->getviewstop() - graph->getviewstart(), 0.5, 1e-9);
        EXPECT_NEAR((graph->getviewstart() + graph->getviewstop()) / 2, 0.25, 0.01) << "about the pointer";
        EXPECT_EQ(graph->zoomdepth(), 1);
        window->onmousewheel(view, -120, 0);
        // Exact equality holds because unzooming restores the previous range rather than
        // recomputing it.
        EXPECT_EQ(graph->getviewstart(), 0);
        EXPECT_EQ(graph->getviewstop(), 1);

        // The window answers UI state for the graph's commands. Closing the window is enabled, and
        // viewing the log is not, since no log exists yet.
        UISTATE state {};
        ASSERT_TRUE(window->getuistate(GRAPHCMD_CLOSEWINDOW, &state));
        EXPECT_TRUE(state.enabled) << "the graph answers for its window's commands";
        ASSERT_TRUE(window->getuistate(GRAPHCMD_VIEWLOG, &state));
        EXPECT_FALSE(state.enabled) << "no log yet";
    });
}

TEST(GraphWindow, APointerHeldAtTheEdgePansAndMovesWithThePlot)
{
    demotest::runwithdemo(10, [](auto& process, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNFRAME* frame = process.getframe(0);
        auto graph = makegraph();
        GRAPHWIN* window = openwindow(graph.get(), &demo, frame);
        ASSERT_NE(window, nullptr);
        frame->loadwindow(window);
        settle();
        // Zoomed to 0.2..0.4, x=0.38 lies near the right edge, which is where the pointer goes.
        graph->zoomto(0.2, 0.4);
        window->redraw();
        APPLNVIEWDVC* view = window->getdevice();
        const PLOTMAP& map = graph->getplotmap();
        view->movecursor(map.toworld(graph->xtodevice(0.38), map.xaxisy - 10));
        int dx;
        int dy;
        // The pointer's world position is turned into graph device units. Only dx is used.
        window->todevice(view->getpointerpos(), dx, dy);
        const double under = graph->devicetox(dx);
        // Direction (1, 0) pans right, so the view start must rise past 0.2. The pointer is moved
        // with the plot and stays within 0.002 of the x it was over.
        window->autopan(view, 1, 0);
        EXPECT_GT(graph->getviewstart(), 0.2);
        window->todevice(view->getpointerpos(), dx, dy);
        EXPECT_NEAR(graph->devicetox(dx), under, 0.002) << "the pointer stays over the same x";
    });
}

TEST(GraphWindow, TheGraphsOwnSimulatorOptionsAreEdited)
{
    demotest::runwithdemo(10, [](auto& process, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNFRAME* frame = process.getframe(0);
        auto graph = makegraph();
        graph->properties().putblock("OPTIONS", "RELTOL=0.01\n");
        GRAPHWIN* window = openwindow(graph.get(), &demo, frame);
        ASSERT_NE(window, nullptr);
        // Queued first, because oncommand runs the options dialog modally. The timer fires inside
        // that modal loop, waits until the dialog is the active modal widget, and accepts it.
        QTimer::singleShot(0, [] {
            QDialog* dialog = nullptr;
            wintest::turnuntil([&] { return (dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) != nullptr; });
            ASSERT_NE(dialog, nullptr);
            dialog->accept();
        });
        window->oncommand(GRAPHCMD_SIMOPTIONS);
        std::ostringstream block;
        graph->properties().getblock("OPTIONS", 0, block);
        const std::string options = block.str();
        EXPECT_NE(options.find("RELTOL=0.01"), std::string::npos) << "the graph's own value";
        // More than five newlines shows that the dialog's other options were added to the graph's
        // one line.
        EXPECT_GT(std::count(options.begin(), options.end(), '\n'), 5) << "and the dialog's others";
    });
}

TEST(GraphWindow, EditingTheGraphOpensItsKindsFormWhoseOptionsButtonEditsTheGraphsOptions)
{
    demotest::runwithdemo(10, [](auto& process, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        // Within this scope the model services get graphdialogforms() as their graph dialogs, so
        // the edit command has a form to show.
        MODELSERVICESCOPE installed;
        installed->graphdialogs = graphdialogforms();
        auto graph = makegraph();
        graph->properties().putblock("OPTIONS", "RELTOL=0.01\n");
        GRAPHWIN* window = openwindow(graph.get(), &demo, process.getframe(0));
        ASSERT_NE(window, nullptr);
        // The outer timer runs inside the graph's form, found by the visible TRAN_EDIT widget. It
        // queues an inner timer for the options dialog, clicks SPICEOPTS, then sets TITLE and
        // confirms.
        QTimer::singleShot(0, [] {
            QWidget* form = nullptr;
            wintest::turnuntil([&] {
                for (QWidget* w : QApplication::allWidgets())
                    if (w->objectName() == "TRAN_EDIT" && w->isVisible())
                        form = w;
                return form != nullptr;
            });
            ASSERT_NE(form, nullptr);
            // Queued before the click, because the click blocks in the modal options dialog until
            // the inner timer accepts it.
            QTimer::singleShot(0, [] {
                QDialog* options = nullptr;
                wintest::turnuntil([&] {
                    options = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    return options && options->windowTitle() == "Simulator Options";
                });
                ASSERT_NE(options, nullptr);
                options->accept();
            });
            form->findChild<QPushButton*>("SPICEOPTS")->click();
            auto* title = form->findChild<QLineEdit*>("TITLE");
            title->setText("EDITED");
            form->findChild<QPushButton*>("OK")->click();
        });
        window->oncommand(GRAPHCMD_EDIT);
        EXPECT_STREQ(graph->gettitle(), "EDITED");
        std::ostringstream block;
        graph->properties().getblock("OPTIONS", 0, block);
        const std::string options = block.str();
        EXPECT_NE(options.find("RELTOL=0.01"), std::string::npos);
        // The OPTIONS block keeps its RELTOL line and gains the dialog's lines, so the options
        // button wrote straight into this graph's properties.
        EXPECT_GT(std::count(options.begin(), options.end(), '\n'), 5) << "written back from the dialog";
    });
}

TEST(GraphWindow, ADoubleClickOnATraceLabelOpensTheTracesDialog)
{
    demotest::runwithdemo(10, [](auto& process, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        MODELSERVICESCOPE installed;
        installed->graphdialogs = graphdialogforms();
        auto graph = makegraph();
        GRAPHWIN* window = openwindow(graph.get(), &demo, process.getframe(0));
        ASSERT_NE(window, nullptr);
        process.getframe(0)->loadwindow(window);
        settle();
        TRACE* v = graph->gettrace(0);
        // Laying out first makes labelarea current. Its centre is then taken from device units
        // through world and client coordinates to screen coordinates for the posted messages.
        graph->layout();
        const TRACE::LABELAREA area = v->labelarea();
        APPLNVIEWDVC* view = window->getdevice();
        tagPOINT at = view->world2client(
            graph->getplotmap().toworld(area.left + area.width / 2, area.top + area.height / 2));
        ClientToScreen(view->gethwnd(), &at);
        // The form is answered from a timer, which runs inside its modal loop.
        std::string shown;
        QTimer answer;
        // Each 20 tick scans the widgets. If the graph's own form appears instead, the tick
        // records that and cancels it, so the test fails on a readable value rather than hanging.
        // For the trace form it records title, name and whether EXPR is enabled, then renames the
        // trace to OUT, ticks SHOWPOINTS and confirms.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::allWidgets()) {
                if (w->objectName() == "TRAN_EDIT" && w->isVisible()) {
                    answer.stop();
                    shown = "the graph's form";
                    w->findChild<QPushButton*>("CANCEL")->click();
                    return;
                }
                if (w->objectName() != "TRC_EDIT" || !w->isVisible())
                    continue;
                answer.stop();
                shown = w->windowTitle().toStdString() + "|"
                    + w->findChild<QLineEdit*>("NAME")->text().toStdString() + "|"
                    + (w->findChild<QLineEdit*>("EXPR")->isEnabled() ? "expression" : "no expression");
                w->findChild<QLineEdit*>("NAME")->setText("OUT");
                w->findChild<QCheckBox*>("SHOWPOINTS")->setChecked(true);
                w->findChild<QPushButton*>("OK")->click();
                return;
            }
        });
        answer.start(20);
        // A double click as the toolkit gives it, each message after the one before was taken.
        const UINT clicks[] = { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP };
        // Posted at 0, 40, 80 and 120, each from its own timer. The key state is MK_LBUTTON on
        // down and double-click, and 0 on each up.
        for (int i = 0; i < 4; ++i)
            QTimer::singleShot(40 * i, [&, i] {
                win::postmouse(clicks[i], at, clicks[i] == WM_LBUTTONUP ? 0 : MK_LBUTTON, 0, view->gethwnd());
            });
        // Waits up to 5000 until an answer is recorded and the repeating timer has stopped itself.
        wintest::turnuntil([&] { return !shown.empty() && !answer.isActive(); }, 5000);
        settle();
        EXPECT_EQ(shown, "Edit Graph Trace|V|expression");
        EXPECT_STREQ(v->getname(), "OUT");
        EXPECT_EQ(v->showpoints, 1);
    });
}

// graphviewmode gives 'd' at 800 by 600 and 1024 by 600, and 'x' at 1024 by 768. The opened
// window's view must be GDI double-buffered either way.
TEST(GraphWindow, ItsViewIsDoubleBufferedWhateverTheScreen)
{
    EXPECT_EQ(graphviewmode(800, 600), 'd');
    EXPECT_EQ(graphviewmode(1024, 600), 'd');
    EXPECT_EQ(graphviewmode(1024, 768), 'x');
    demotest::runwithdemo(10, [](auto& process, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        auto graph = makegraph();
        GRAPHWIN* window = openwindow(graph.get(), &demo, process.getframe(0));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->getdevice()->isgdidoublebuffer()) << "no accelerated mode to be had";
    });
}

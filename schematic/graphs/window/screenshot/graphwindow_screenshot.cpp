// Under a real X server (Xvfb): a transient graph with analog and digital traces maximised in its
// graph window with both cursors set; the screen is grabbed, kept as the artifact named by
// VKT_SCREENSHOT_PATH, and checked for the two cursors in the plot and the readout in the bar.

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

#include "framework/appln/applnframe.h"
#include "framework/bars/statusbar.h"
#include "framework/tests/demoeditor/demofixture.h"
#include "framework/views/applnviewdvc.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/tests/screenshot.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/graphs/window/graphwin.h"

namespace {

constexpr int INCH = 2540000;

// n points, each pushed as x then f(x), with x spread evenly from 0 to stop inclusive; for n =
// 2000 and stop 2e-3 the step is 2e-3/1999.
std::vector<double> samples(int n, double stop, double (*f)(double))
{
    std::vector<double> s;
    for (int i = 0; i < n; ++i) {
        const double x = stop * i / (n - 1);
        s.push_back(x);
        s.push_back(f(x));
    }
    return s;
}

void filltraces(tavi::TRANSIENT& graph)
{
    OPERAND none[4];
    TRACE* vin = graph.addtrace("VIN", nullptr, none, TRACETYPE_ANALOG, AXIS_LEFT);
    // 2 kHz over 2 ms: four whole periods.
    const auto sine = samples(2000, 2e-3, [](double t) { return std::sin(2 * M_PI * 2000 * t); });
    vin->setrun(0, sine.data(), 2000);
    TRACE* vout = graph.addtrace("VOUT", nullptr, none, TRACETYPE_ANALOG, AXIS_LEFT);
    // A cosine of the same frequency whose height starts at 0.8 and falls by a factor of e each
    // millisecond.
    const auto decay = samples(2000, 2e-3, [](double t) { return 0.8 * std::exp(-t / 1e-3) * std::cos(2 * M_PI * 2000 * t); });
    vout->setrun(0, decay.data(), 2000);
    TRACE* clock = graph.addtrace("CLK", nullptr, none, TRACETYPE_DIGITAL, AXIS_LEFT);
    std::vector<unsigned char> raw;
    // 17 edges, one every 125 µs from 0 to 2 ms, low at i = 0 and then alternating.
    for (int i = 0; i <= 16; ++i) {
        const double t = i * 1.25e-4;
        const uint32_t state = i % 2 ? STATE_HIGH : STATE_LOW;
        // Each record is the time's 8 bytes followed by the state's 4, 12 bytes in all, laid end
        // to end for setrun's 17 records.
        raw.insert(raw.end(), reinterpret_cast<const unsigned char*>(&t), reinterpret_cast<const unsigned char*>(&t) + 8);
        raw.insert(raw.end(), reinterpret_cast<const unsigned char*>(&state), reinterpret_cast<const unsigned char*>(&state) + 4);
    }
    clock->setrun(0, raw.data(), 17);
    graph.setrange(0, 2e-3);
    graph.autoscale();
}

TEST(XvfbScreenshot, AMaximisedGraphWindowWithBothCursorsAndTheReadout)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    demotest::runwithdemo(10, [](auto& process, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNFRAME* frame = process.getframe(0);
        // A fixed 1000 by 700 frame; onresize lays its children out again at that size.
        MoveWindow(frame->hwnd, 0, 0, 1000, 700, FALSE);
        frame->onresize();
        tavi::TRANSIENT graph(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 1);
        filltraces(graph);
        GRAPHWIN* window = openwindow(&graph, &demo, frame);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(openwindow(&graph, &demo, frame), window) << "one window per graph";
        frame->loadwindow(window);
        // The condition never holds, so the wait runs its whole 300 ms, giving the window time to
        // open and paint.
        wintest::turnuntil([] { return false; }, 300);
        EXPECT_TRUE(graph.iswindowmode());
        // Cursor 0 goes on VOUT and cursor 1 on CLK, both inside the 0 to 2 ms range.
        graph.setcursor(0, 5e-4, graph.gettrace(1), 0);
        graph.setcursor(1, 1.25e-3, graph.gettrace(2), 0);
        window->oncommand(GRAPHCMD_CURSORRIGHT); // cursor 0 one step along its trace's grid
        window->redraw();
        wintest::turnuntil([] { return false; }, 500);
        // Both cursors are set, so the readout has a difference in x and in y to show.
        const READOUT readout = graph.getreadout();
        EXPECT_FALSE(readout.dx.empty());
        EXPECT_FALSE(readout.dy.empty());

        wintest::SCREENSHOT shot(frame->hwnd);
        EXPECT_TRUE(shot.saved);
        const PLOTMAP& map = graph.getplotmap();
        APPLNVIEWDVC* view = window->getdevice();
        for (int i = 0; i < 2; ++i) {
            // The cursor's line crosses the middle of the plot in its colour.
            const tagPOINT at = view->world2client(map.toworld(graph.xtodevice(graph.getcursor(i)->x),
                (map.plottop + map.xaxisy) / 2));
            bool found = false;
            // Two pixels either side allow for rounding of the line's place.
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor c = shot.at(view->gethwnd(), at.x + dx, at.y);
                // Cursor 0 is looked for as green and cursor 1 as red, each with the other two
                // channels low.
                const int mine = i == 0 ? c.green() : c.red();
                const int other = i == 0 ? c.red() : c.green();
                found = found || (mine > 120 && other < 80 && c.blue() < 80);
            }
            EXPECT_TRUE(found) << "cursor " << i;
        }
        // The readout: green text on black somewhere in the status bar.
        RECT bar {};
        HWND status = window->getstatusbar()->gethwnd();
        GetClientRect(status, &bar);
        int green = 0;
        // Scans at most 990 pixels across, inside the 1000-pixel frame.
        for (int x = 0; x < std::min<LONG>(bar.right, 990); ++x)
            for (int y = 0; y < bar.bottom; ++y) {
                const QColor c = shot.at(status, x, y);
                green += c.green() > 100 && c.red() < 60 && c.blue() < 60;
            }
        EXPECT_GT(green, 5);

        window->oncommand(GRAPHCMD_CLOSE);
        // Waits until the graph has no window, at most 2 s.
        wintest::turnuntil([&] { return findwindow(&graph) == nullptr; }, 2000);
        EXPECT_EQ(findwindow(&graph), nullptr);
        EXPECT_FALSE(graph.iswindowmode());
        // Out of window mode the graph is back in its box on the sheet.
        EXPECT_EQ(graph.getcurrentbox(), graph.getbox());
    });
}

} // namespace

// Drawing a graph of 8 traces of 1,000,000 points each into a plot 1600 pixels wide, the redraws
// that follow a zoom and a pan, and a cursor move over the drawn graph, on a bitmap device at
// screen resolution.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/casq/devices.h"
#include "schematic/graphs/graphkinds.h"

namespace {

constexpr int POINTS = 1000000;
constexpr int TRACES = 8;
constexpr int DPI = 140;

struct SCENE {
    // 12 inches at 140 pixels to the inch: a plot of about 1600 pixels.
    BOX box { 0, 0, 12 * SHEETUNITS, 9 * SHEETUNITS };
    tavi::TRANSIENT graph { box, 1, 0 };
    BMDVC device { nullptr, 0, 0, RGB(0, 0, 0), SHEETUNITS, DPI };

    SCENE()
    {
        std::vector<double> samples(2 * POINTS);
        for (int t = 0; t < TRACES; ++t) {
            OPERAND operands[4];
            operands[0].key = "P" + std::to_string(t);
            TRACE* trace = graph.addtrace(("V" + std::to_string(t)).c_str(), nullptr, operands, TRACETYPE_ANALOG, t % 2);
            for (int i = 0; i < POINTS; ++i) {
                const double x = i * 1e-6;
                samples[2 * size_t(i)] = x;
                samples[2 * size_t(i) + 1] = std::sin(2 * M_PI * (t + 1) * 5 * x) + 0.01 * (i % 13);
            }
            trace->setrun(0, samples.data(), POINTS);
        }
        graph.setrange(0, POINTS * 1e-6);
        graph.autoscale();
        device.begin();
        device.setmapping(1, 1, 1, 0, 0);
        device.setwindow(box);
    }
};

SCENE& scene()
{
    static SCENE s;
    return s;
}

void Draw(benchmark::State& state)
{
    SCENE& s = scene();
    for (auto _ : state)
        s.graph.drawgraph(&s.device, 0);
    const PLOTMAP& map = s.graph.getplotmap();
    state.counters["plotpixels"] = (map.plotright - map.plotleft) / map.pixel;
}
BENCHMARK(Draw)->Unit(benchmark::kMillisecond);

void ZoomStep(benchmark::State& state)
{
    SCENE& s = scene();
    for (auto _ : state) {
        s.graph.zoomto(0.2, 0.6);
        s.graph.drawgraph(&s.device, 0);
        s.graph.zoomout();
    }
}
BENCHMARK(ZoomStep)->Unit(benchmark::kMillisecond);

void PanStep(benchmark::State& state)
{
    SCENE& s = scene();
    s.graph.zoomto(0.2, 0.6);
    int direction = 1;
    for (auto _ : state) {
        direction > 0 ? s.graph.panright() : s.graph.panleft();
        direction = -direction;
        s.graph.drawgraph(&s.device, 0);
    }
    s.graph.zoomall();
}
BENCHMARK(PanStep)->Unit(benchmark::kMillisecond);

void CursorStep(benchmark::State& state)
{
    // As the graph window moves a cursor: its old marks taken off the overlay by drawing them
    // again by exclusive-or, the new ones laid on, and the readout; the graph is not drawn again.
    SCENE& s = scene();
    s.graph.setwindowmode(1);
    s.graph.setcursor(0, 0.1, s.graph.gettrace(0), 0);
    s.graph.drawgraph(&s.device, 0, 0);
    CURSORMARKS shown = s.graph.cursormarks();
    s.device.setdrawmode(DRAWMODE_XOR);
    for (auto _ : state) {
        s.graph.stepcursor(0, 0);
        drawcursormarks(shown, &s.device);
        shown = s.graph.cursormarks();
        drawcursormarks(shown, &s.device);
        benchmark::DoNotOptimize(s.graph.getreadout());
    }
    s.device.setdrawmode(DRAWMODE_COPY);
    s.graph.setwindowmode(0);
}
BENCHMARK(CursorStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

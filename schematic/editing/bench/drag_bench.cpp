// Dragging 200 components of the large design with the 160 wires between them, as the drag loop
// does on every pointer move over the tagged selection: the ghost at its last place drawn again
// by exclusive-or (which takes it off) and drawn at the new place, each object and wire moved
// there and back. On a bitmap device over the dragged area, 72 pixels to the inch.
// Run: QT_QPA_PLATFORM=offscreen build/bin/schematic_editing_bench

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "framework/objects/selection.h"
#include "platform/casq/devices.h"
#include "schematic/design/bench/largedesign.h"
#include "schematic/objects/objectlist.h"

namespace {

constexpr int DPI = 72;

struct SCENE {
    SELECTION selection;
    BMDVC device { nullptr, 0, 0, RGB(255, 255, 255), benchdesign::STEP, DPI };
    int components = 0;
    int wires = 0;

    SCENE()
    {
        benchdesign::largedesign();
        // The current sheet's 100 components, and 100 more above them.
        auto* first = static_cast<COMPONENT*>(getobjectlist()->first());
        DEVICE* part = first->getdevice();
        benchdesign::drawsheet([part](const CTS& at) {
            return new COMPONENT(CTS(at.offset() + POINT(0, 12 * benchdesign::STEP)), part, 0);
        });
        BOX area = VOIDBOX;
        for (OBJECTLIST* list : { getobjectlist(), getwirelist() })
            for (BASE* item = list->first(); item; item = item->getnext()) {
                item->tag();
                selection.addobject(item);
                area |= item->getarea(AREACODES(0));
                ++(list == getwirelist() ? wires : components);
            }
        for (OBJECTLIST* list : { getobjectlist(), getwirelist() }) {
            BOX old, now;
            list->update(old, now);
        }
        area.grow(benchdesign::STEP);
        device.begin();
        device.setmapping(1, 1, 1, 0, 0);
        device.setwindow(area);
        device.setdrawmode(DRAWMODE_XOR);
    }

    // The ghost at the offset: the selection's objects moved there, drawn, and moved back.
    void ghost(const CTS& at)
    {
        selection.map(at);
        for (int i = 0; i < selection.count(); ++i)
            selection.getobject(i)->plot(&device, DRAW_DRAG);
        selection.map(at.inverse());
    }
};

SCENE& scene()
{
    static SCENE s;
    return s;
}

void DragStep(benchmark::State& state)
{
    SCENE& s = scene();
    CTS shown(POINT(0, 0));
    s.ghost(shown);
    int step = 0;
    for (auto _ : state) {
        ++step;
        const CTS next(POINT((step % 40) * 25400, (step % 25) * 25400));
        s.ghost(shown);
        s.ghost(next);
        shown = next;
    }
    s.ghost(shown);
    state.counters["components"] = s.components;
    state.counters["wires"] = s.wires;
}
BENCHMARK(DragStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

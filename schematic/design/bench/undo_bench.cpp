// Undo and redo of a move of 100 components, their wires following, on a sheet of the large design
// (largedesign.h) and on the one sheet of 5,000 components; and the memory 100 such steps keep.
#include <benchmark/benchmark.h>

#include "framework/documents/applnproject.h"
#include "schematic/design/bench/largedesign.h"
#include "schematic/design/designundo.h"

namespace {

using namespace benchdesign;

class NOEDITOR : public UNDOEDITOR {
public:
    BOX undochanges() override { return VOIDBOX; }
    int undoconfirm(UNDOMODES) override { return 1; }
    void undobegin(bool) override { }
    void undoend(const BOX&, bool) override { }
    void undomodified() override { }
};

struct UNDOBENCH {
    explicit UNDOBENCH(DESIGN& design)
        : design(design)
    {
        project.setmaxundolevels(1000);
        design.setproject(&project);
        design.selectsheet(design.getrootsheets().front());
    }
    ~UNDOBENCH()
    {
        design.setproject(nullptr);
        design.reset();
    }

    // One edit: the sheet's first 100 components moved by a tenth of an inch, the wires following.
    void move()
    {
        undo.takeundoframe(UNDO_VIEW, nullptr);
        const POINT by(0, 254000);
        BOX moved;
        int count = 0;
        for (BASE* item = getobjectlist()->first(); item && count < PARTS; item = item->getnext(), ++count) {
            auto* object = static_cast<OBJECT*>(item);
            object->map(CTS(by), 0);
            moved |= object->getarea(AREACODES(AREA_ALL));
        }
        getwirelist()->followwires(&moved, &by, design.getsheetbox());
        BOX old;
        BOX now;
        design.getcurrentcircuit()->getextents(old, now);
        undo.takeundoframe(UNDO_EDIT, nullptr);
    }

    DESIGN& design;
    APPLNPROJECT project;
    NOEDITOR editor;
    DESIGNUNDO undo { design, editor, nullptr };
};

// The design of the benchmark's argument: 0 the 50 sheets of 100 components, 1 one sheet of 5,000.
DESIGN& benchdesign(const benchmark::State& state)
{
    return state.range(0) ? largesheetdesign() : largedesign();
}

void BM_UndoMove100(benchmark::State& state)
{
    UNDOBENCH bench(benchdesign(state));
    bench.move();
    for (auto _ : state) {
        bench.project.restore(UNDO_UNDOING);
        state.PauseTiming();
        bench.project.restore(UNDO_REDOING);
        state.ResumeTiming();
    }
    state.counters["objects"] = getobjectlist()->count() + getwirelist()->count();
}
BENCHMARK(BM_UndoMove100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RedoMove100(benchmark::State& state)
{
    UNDOBENCH bench(benchdesign(state));
    bench.move();
    for (auto _ : state) {
        state.PauseTiming();
        bench.project.restore(UNDO_UNDOING);
        state.ResumeTiming();
        bench.project.restore(UNDO_REDOING);
    }
}
BENCHMARK(BM_RedoMove100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The bytes the frames of 100 steps hold (chunk contents, and about 100 bytes for each chunk's
// bookkeeping), beside the images one frame would hold whole.
void BM_MemoryOf100MoveSteps(benchmark::State& state)
{
    UNDOBENCH bench(benchdesign(state));
    for (auto _ : state) {
        bench.project.resetundostacks();
        for (int step = 0; step < 100; ++step)
            bench.move();
    }
    UNDOCHUNKS& chunks = bench.undo.getchunks();
    double bytes = static_cast<double>(chunks.livebytes() + 100 * chunks.livechunks());
    state.counters["frames_MB"] = bytes / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_MemoryOf100MoveSteps)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

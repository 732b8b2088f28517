// Undo and redo of a move of the 100 components of a sheet of the large design (largedesign.h),
// their wires following, and the memory 100 such steps keep.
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
    void undobegin() override { }
    void undoend(const BOX&) override { }
    void undomodified() override { }
};

struct UNDOBENCH {
    UNDOBENCH()
        : design(largedesign())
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

    // One edit: every component of the sheet moved by a tenth of an inch, the wires following.
    void move()
    {
        undo.takeundoframe(UNDO_VIEW, nullptr);
        const POINT by(0, 254000);
        BOX moved;
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext()) {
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

void BM_UndoMove100(benchmark::State& state)
{
    UNDOBENCH bench;
    bench.move();
    for (auto _ : state) {
        bench.project.restore(UNDO_UNDOING);
        state.PauseTiming();
        bench.project.restore(UNDO_REDOING);
        state.ResumeTiming();
    }
    state.counters["objects"] = getobjectlist()->count() + getwirelist()->count();
}
BENCHMARK(BM_UndoMove100)->Unit(benchmark::kMillisecond);

void BM_RedoMove100(benchmark::State& state)
{
    UNDOBENCH bench;
    bench.move();
    for (auto _ : state) {
        state.PauseTiming();
        bench.project.restore(UNDO_UNDOING);
        state.ResumeTiming();
        bench.project.restore(UNDO_REDOING);
    }
}
BENCHMARK(BM_RedoMove100)->Unit(benchmark::kMillisecond);

// The bytes the frames of 100 steps hold (chunk contents, and about 100 bytes for each chunk's
// bookkeeping), beside the images one frame would hold whole.
void BM_MemoryOf100MoveSteps(benchmark::State& state)
{
    UNDOBENCH bench;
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
BENCHMARK(BM_MemoryOf100MoveSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

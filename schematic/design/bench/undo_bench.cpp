// Undo and redo of a move of the 100 parts of a sheet of the large design (largedesign.h), their
// wires following, and the memory 100 such steps keep. Components do not write their records yet,
// so the parts are stand-ins of two pins with a record of the size a component's would have.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/files/vfnumbers.h"
#include "framework/documents/applnproject.h"
#include "platform/ombrel/geomfile.h"
#include "schematic/design/bench/largedesign.h"
#include "schematic/design/designundo.h"
#include "schematic/design/objectblock.h"
#include "schematic/objects/pinconn.h"

namespace {

using namespace benchdesign;

constexpr int BENCHPARTCLASS = 250;
constexpr int PROPERTYBYTES = 96;

// Pins 0.1 inch left and half an inch right of its place, as the resistor's.
class BENCHPART : public OBJECT {
public:
    explicit BENCHPART(const CTS& at = CTS())
        : OBJECT(at)
    {
        std::strcpy(properties, "REF=R1\nVALUE=10k\nPACKAGE=RES40\n");
    }

    int write(VFILE* file) override
    {
        return vfputu8(BENCHPARTCLASS, *file) && vfwrite(placement, *file)
            && file->write(properties, PROPERTYBYTES) == PROPERTYBYTES && pins[0].write(*file) && pins[1].write(*file);
    }
    int read(VFILE* file) override
    {
        if (!vfread(placement, *file) || file->read(properties, PROPERTYBYTES) != PROPERTYBYTES)
            return 0;
        for (int i = 0; i < 2; ++i) {
            POINT at;
            getpinpos(&at, i);
            if (!pins[i].read(*file, this, at.x, at.y))
                return 0;
        }
        return 1;
    }
    int numpins() override { return 2; }
    PINCONN* getpin(int i) override { return i == 0 || i == 1 ? &pins[i] : OBJECT::getpin(i); }
    void getpinpos(POINT* point, int i) override
    {
        POINT at = placement.offset();
        *point = POINT(at.x + (i ? 1270000 : -254000), at.y);
    }
    BOX getarea(AREACODES) override
    {
        POINT at = placement.offset();
        return BOX(at.x, at.y - 254000, at.x + 1016000, at.y + 254000);
    }
    void plot(VGDVC*, DRAWMODES) override { }

private:
    OBJECT* copy() const override { return new BENCHPART(*this); }

    char properties[PROPERTYBYTES] = {};
    PINCONN pins[2];
};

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
        : design(getdesign())
    {
        setobjectmaker(BENCHPARTCLASS, [](int) -> OBJECT* { return new BENCHPART(); });
        design.reset();
        drawsheets(design, [](const CTS& at) { return new BENCHPART(at); });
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
        undo.takeundoframe(UNDO_SHEET, nullptr);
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
        bench.project.restore(UNDO_REDO);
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
        bench.project.restore(UNDO_REDO);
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

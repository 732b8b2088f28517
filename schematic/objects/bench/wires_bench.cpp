// A sheet of 20,200 wire segments: 100 rows of 100 two-pin parts, neighbours in a row joined by a
// wire of two segments, and every row's first part joined to the next row's through a junction
// dot (a long net down the left edge). Timed: one wire added and taken away again, one wire split
// by a junction dot and joined again, one part moved with its wires following (and another whose
// wire has no route), each with the walk that finds its net afterwards; and a walk of every net of
// the sheet.
// Run: build/bin/schematic_objects_bench --benchmark_filter=Wire

#include <benchmark/benchmark.h>

#include <vector>

#include "schematic/objects/bench/settle.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/subnet.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

namespace {

constexpr int G = 254000;
constexpr int ROWS = 100;
constexpr int COLUMNS = 100;

// Counts what a walk reaches.
class COUNTER : public SUBNET {
public:
    void visitwire(WIRE*) override { ++wires; }
    int wires = 0;
};

struct WIRESHEET {
    WIRESHEET()
    {
        BLOCK::recording = false;
        setcurrentlists(&objects, &wires);
        for (int row = 0; row < ROWS; ++row)
            for (int column = 0; column < COLUMNS; ++column) {
                const POINT at(column * 10 * G, row * 4 * G);
                auto* part = new BLOCK(BOX(at.x, at.y - G / 2, at.x + 4 * G, at.y + G / 2), { at, POINT(at.x + 4 * G, at.y) });
                objects.add(part, 1);
                parts.push_back(part);
                if (column > 0)
                    join(parts[parts.size() - 2], 1, part, 0, G);
            }
        for (int row = 0; row + 1 < ROWS; ++row) {
            auto* dot = new JUNCTION(POINT(-2 * G, row * 4 * G));
            objects.add(dot, 1);
            join(parts[size_t(row * COLUMNS)], 0, dot, 0, 0);
            if (row > 0)
                join(dots.back(), 1, dot, 2, 0);
            dots.push_back(dot);
        }
        settle();
    }
    ~WIRESHEET() { setcurrentlists(nullptr, nullptr); }

    // A wire from the pin to the pin, with a jog of the height when it is not zero.
    WIRE* join(OBJECT* a, int pa, OBJECT* b, int pb, int jog)
    {
        const POINT from = a->pinnode(pa), to = b->pinnode(pb);
        auto* wire = new WIRE(a, from.x, from.y, b, to.x, to.y, 0);
        wire->link();
        std::vector<POINT> path { from };
        if (jog)
            path.insert(path.end(), { POINT(from.x, from.y + jog), POINT(to.x, from.y + jog), POINT(to.x, to.y) });
        else if (from.x != to.x && from.y != to.y)
            path.push_back(POINT(from.x, to.y));
        path.push_back(to);
        wire->setpoints(path.data(), int(path.size()));
        return wire;
    }
    void settle()
    {
        ::settle(objects);
        ::settle(wires);
    }

    OBJECTLIST objects;
    OBJECTLIST wires;
    std::vector<BLOCK*> parts;
    std::vector<JUNCTION*> dots;
};

WIRESHEET& sheet()
{
    static WIRESHEET shared;
    return shared;
}

void WireAdd(benchmark::State& state)
{
    WIRESHEET& s = sheet();
    // A free pin beside the dot of row 50, wired to the dot's free record: the net of the left edge.
    JUNCTION* dot = s.dots[50];
    const POINT at = dot->getplacement().offset();
    auto* free = new BLOCK(BOX(at.x - 3 * G, at.y + G, at.x - 2 * G, at.y + 2 * G), { POINT(at.x - 2 * G, at.y + G) });
    s.objects.add(free, 1);
    s.settle();
    int reached = 0;
    for (auto _ : state) {
        WIRE* wire = s.join(free, 0, dot, 3, 0);
        COUNTER walk;
        walk.visit(free->getpin(0));
        reached = walk.wires;
        wire->unlink(0);
        s.settle();
    }
    free->unlink(0);
    s.settle();
    state.counters["wires"] = reached;
}
BENCHMARK(WireAdd)->Unit(benchmark::kMicrosecond);

void WireSplitAndJoin(benchmark::State& state)
{
    WIRESHEET& s = sheet();
    BLOCK* a = s.parts[size_t(50 * COLUMNS + 50)];
    int reached = 0;
    for (auto _ : state) {
        WIRE* wire = a->getpin(1)->getwire();
        const POINT middle = wire->getpoints()[2];
        auto* dot = new JUNCTION(POINT(middle.x - G, middle.y));
        s.objects.add(dot, 1);
        wire->split(dot, dot->getplacement().offset());
        COUNTER walk;
        walk.visit(a->getpin(1));
        reached = walk.wires;
        joinwires(dot, dot->getpin(0)->getwire(), dot->getpin(1)->getwire());
        dot->unlink(UNLINK_DETACH);
        delete dot;
        s.settle();
    }
    state.counters["wires"] = reached;
}
BENCHMARK(WireSplitAndJoin)->Unit(benchmark::kMicrosecond);

// A part of the sheet stepped up and down by a grid step with its two wires following, as the
// steps of a drag: from where it stands and back (start 0), or between one and two steps above it
// (start 1), so that both parities of the moves are timed. The part and its wires are put back
// after each run, so that every repetition starts alike.
void dragsteps(benchmark::State& state, BLOCK* part)
{
    WIRESHEET& s = sheet();
    const BOX routebox(-10 * G, -10 * G, COLUMNS * 10 * G, ROWS * 4 * G);
    WIRE* wires[] = { part->getpin(0)->getwire(), part->getpin(1)->getwire() };
    std::vector<POINT> paths[] = { wires[0]->getpoints(), wires[1]->getpoints() };
    POINT ends[] = { wires[0]->getstart(), wires[1]->getstart() };
    auto move = [&](int by) {
        part->map(CTS(POINT(0, by)), 0);
        BOX moved = part->getarea(AREACODES(AREA_ALL));
        s.wires.followwires(&moved, nullptr, routebox);
        s.settle();
    };
    const int first = int(state.range(0)) * G;
    move(first);
    int step = G;
    int reached = 0;
    for (auto _ : state) {
        move(step);
        COUNTER walk;
        walk.visit(part->getpin(0));
        reached = walk.wires;
        step = -step;
    }
    part->map(CTS(POINT(0, -first - (step < 0 ? G : 0))), 0);
    for (int i = 0; i < 2; ++i) {
        if (wires[i]->getstart() != ends[i])
            wires[i]->reverse();
        wires[i]->setpoints(paths[i].data(), int(paths[i].size()));
    }
    s.settle();
    state.counters["wires"] = reached;
}

void WireMoveAndFollow(benchmark::State& state)
{
    dragsteps(state, sheet().parts[size_t(50 * COLUMNS + 50)]);
}
BENCHMARK(WireMoveAndFollow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same steps of another part whose right wire has no route: the pin it ends on is walled in
// two steps out, so that every search for it ends at the expansion cap.
void WireMoveWithoutRoute(benchmark::State& state)
{
    WIRESHEET& s = sheet();
    BLOCK* part = s.parts[size_t(70 * COLUMNS + 50)];
    const POINT target = s.parts[size_t(70 * COLUMNS + 51)]->pinnode(0);
    std::vector<BLOCK*> ring;
    for (BOX side : { BOX(target.x - 3 * G, target.y + 2 * G, target.x + 3 * G, target.y + 2 * G + 1000),
             BOX(target.x - 3 * G, target.y - 2 * G - 1000, target.x + 3 * G, target.y - 2 * G),
             BOX(target.x + 2 * G, target.y - 3 * G, target.x + 2 * G + 1000, target.y + 3 * G),
             BOX(target.x - 2 * G - 1000, target.y - 3 * G, target.x - 2 * G, target.y + 3 * G) }) {
        ring.push_back(new BLOCK(side));
        s.objects.add(ring.back(), 1);
    }
    s.settle();
    dragsteps(state, part);
    for (BLOCK* wall : ring)
        wall->unlink(0);
    s.settle();
}
BENCHMARK(WireMoveWithoutRoute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void WireWalkEveryNet(benchmark::State& state)
{
    WIRESHEET& s = sheet();
    for (auto _ : state) {
        COUNTER walk;
        for (BASE* item = s.wires.first(); item; item = item->getnext())
            if (!(item->getflags() & OBJ_VISITED))
                walk.enter(static_cast<WIRE*>(item), nullptr);
        walk.clear();
        benchmark::DoNotOptimize(walk.wires);
        state.counters["wires"] = walk.wires;
    }
}
BENCHMARK(WireWalkEveryNet)->Unit(benchmark::kMillisecond);

} // namespace

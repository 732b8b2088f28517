// The router on a sheet of 2,025 two-pin parts (45 by 45 on a one-inch pitch, bodies of 0.2 by 0.05
// inch) whose neighbours in a row are wired: a route from a pin at one side of the sheet to a pin
// of the next row at the other, as the wiring input asks on every pointer move (obstacles marked,
// search, tidying); a route to a pin walled in two steps out, which ends at the expansion cap; and 50
// parts (a block of 10 by 5) moved by an inch with the wires following.
// Run: build/bin/schematic_objects_bench --benchmark_filter=Route

#include <benchmark/benchmark.h>

#include <vector>

#include "schematic/objects/bench/settle.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/router.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

namespace {

constexpr int G = ROUTEGRID;
constexpr int SIDE = 45;
constexpr int PITCH = 10 * G;

struct ROUTESHEET {
    ROUTESHEET()
    {
        BLOCK::recording = false;
        setcurrentlists(&objects, &wires);
        for (int row = 0; row < SIDE; ++row)
            for (int column = 0; column < SIDE; ++column) {
                const POINT at(column * PITCH, row * PITCH);
                auto* part = new BLOCK(BOX(at.x + G, at.y - G / 2 + G / 4, at.x + 3 * G, at.y + G / 2 - G / 4),
                    { at, POINT(at.x + 4 * G, at.y) });
                objects.add(part, 1);
                parts.push_back(part);
                if (column > 0) {
                    BLOCK* left = parts[parts.size() - 2];
                    const POINT from = left->pinnode(1), to = part->pinnode(0);
                    auto* wire = new WIRE(left, from.x, from.y, part, to.x, to.y, 0);
                    wire->link();
                    wire->setpoints(nullptr, 2);
                }
            }
        settle();
    }
    ~ROUTESHEET() { setcurrentlists(nullptr, nullptr); }

    void settle()
    {
        ::settle(objects);
        ::settle(wires);
    }

    OBJECTLIST objects;
    OBJECTLIST wires;
    std::vector<BLOCK*> parts;
    const BOX box = BOX(-2 * PITCH, -2 * PITCH, (SIDE + 1) * PITCH, (SIDE + 1) * PITCH);
};

ROUTESHEET& sheet()
{
    static ROUTESHEET shared;
    return shared;
}

void RouteAcrossTheSheet(benchmark::State& state)
{
    ROUTESHEET& s = sheet();
    // From the free left pin of row 20 to the free right pin of row 21, 45 inches away.
    const POINT from = s.parts[size_t(20 * SIDE)]->pinnode(0);
    const POINT to = s.parts[size_t(21 * SIDE + SIDE - 1)]->pinnode(1);
    int found = 0;
    size_t points = 0;
    for (auto _ : state) {
        WIREROUTER router;
        router.markobstacles(&s.wires, &s.objects);
        std::vector<POINT> path;
        found = router.route(from, to, s.box, path, 0, 0, ROUTEPOINTS);
        points = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["found"] = found;
    state.counters["points"] = double(points);
}
BENCHMARK(RouteAcrossTheSheet)->Unit(benchmark::kMillisecond);

void RouteToTheExpansionCap(benchmark::State& state)
{
    ROUTESHEET& s = sheet();
    const POINT target(SIDE * PITCH / 2 + 5 * G, SIDE * PITCH / 2 + 5 * G);
    std::vector<BLOCK*> ring;
    for (BOX side : { BOX(target.x - 3 * G, target.y + 2 * G, target.x + 3 * G, target.y + 2 * G + 1000),
             BOX(target.x - 3 * G, target.y - 2 * G - 1000, target.x + 3 * G, target.y - 2 * G),
             BOX(target.x + 2 * G, target.y - 3 * G, target.x + 2 * G + 1000, target.y + 3 * G),
             BOX(target.x - 2 * G - 1000, target.y - 3 * G, target.x - 2 * G, target.y + 3 * G) }) {
        ring.push_back(new BLOCK(side));
        s.objects.add(ring.back(), 1);
    }
    int expansions = 0;
    for (auto _ : state) {
        WIREROUTER router;
        router.markobstacles(&s.wires, &s.objects);
        std::vector<POINT> path;
        benchmark::DoNotOptimize(router.route(s.parts.front()->pinnode(0), target, s.box, path, 0, 0, ROUTEPOINTS));
        expansions = router.getexpansions();
    }
    state.counters["expansions"] = expansions;
    for (BLOCK* wall : ring) {
        wall->unlink(UNLINK_DETACH);
        delete wall;
    }
}
BENCHMARK(RouteToTheExpansionCap)->Unit(benchmark::kMillisecond);

void RouteFiftyPartsMoved(benchmark::State& state)
{
    ROUTESHEET& s = sheet();
    std::vector<BLOCK*> block;
    for (int row = 20; row < 25; ++row)
        for (int column = 20; column < 30; ++column)
            block.push_back(s.parts[size_t(row * SIDE + column)]);
    int sign = 1;
    for (auto _ : state) {
        const POINT by(0, sign * PITCH / 2);
        BOX moved;
        for (BLOCK* part : block) {
            part->map(CTS(by), 0);
            moved |= part->getarea(AREACODES(AREA_ALL));
        }
        s.wires.followwires(&moved, &by, s.box);
        s.settle();
        sign = -sign;
    }
}
BENCHMARK(RouteFiftyPartsMoved)->Unit(benchmark::kMillisecond);

} // namespace

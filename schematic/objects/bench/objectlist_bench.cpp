// A sheet of 10,000 two-pin parts (0.6 by 0.2 inch, on a half-inch pitch over 50 by 50 inches):
// hit-testing a point as the editor does under the cursor, collecting the items a view of 10 by
// 6 inches shows, and the edits that keep the list up to date (an object added and removed, an
// object moved), each with the update and the redraw of what it touched.
// Run: build/bin/schematic_objects_bench.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "schematic/objects/bench/settle.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/testobjects.h"

namespace {

constexpr int INCH = 2540000;
constexpr int SIDE = 100;
constexpr int PITCH = INCH / 2;
constexpr int TOLERANCE = INCH / 50; // the pick distance of a view at its usual zoom

BLOCK* part(int x, int y)
{
    auto* item = new BLOCK(BOX(0, -INCH / 10, 6 * INCH / 10, INCH / 10), { POINT(0, 0), POINT(6 * INCH / 10, 0) });
    item->map(CTS(POINT(x, y)), 0);
    return item;
}

struct SHEET {
    OBJECTLIST list;
    std::vector<BLOCK*> parts;

    SHEET()
    {
        BLOCK::recording = false;
        for (int row = 0; row < SIDE; ++row)
            for (int column = 0; column < SIDE; ++column) {
                parts.push_back(part(column * PITCH, row * PITCH));
                list.add(parts.back(), 1);
            }
        settle(list);
    }
};

SHEET& sheet()
{
    static SHEET made;
    return made;
}

std::vector<POINT> points(int count)
{
    std::mt19937 random(65);
    std::vector<POINT> made;
    for (int i = 0; i < count; ++i)
        made.emplace_back(int(random() % unsigned(SIDE * PITCH)), int(random() % unsigned(SIDE * PITCH)));
    return made;
}

void HitTest(benchmark::State& state)
{
    OBJECTLIST& list = sheet().list;
    const std::vector<POINT> at = points(1024);
    size_t i = 0;
    for (auto _ : state) {
        const POINT point = at[i++ % at.size()];
        benchmark::DoNotOptimize(list.hittest(point.x, point.y, TOLERANCE));
    }
}
BENCHMARK(HitTest)->Unit(benchmark::kMicrosecond);

void AreaQuery(benchmark::State& state)
{
    OBJECTLIST& list = sheet().list;
    const std::vector<POINT> at = points(256);
    std::vector<BASE*> items;
    size_t i = 0, met = 0;
    for (auto _ : state) {
        const POINT corner = at[i++ % at.size()];
        list.collect(BOX(corner.x, corner.y, corner.x + 10 * INCH, corner.y + 6 * INCH), items);
        met += items.size();
    }
    state.counters["items"] = double(met) / double(state.iterations());
}
BENCHMARK(AreaQuery)->Unit(benchmark::kMicrosecond);

void AddAndRemove(benchmark::State& state)
{
    OBJECTLIST& list = sheet().list;
    const std::vector<POINT> at = points(256);
    size_t i = 0;
    for (auto _ : state) {
        const POINT point = at[i++ % at.size()];
        BLOCK* item = part(point.x, point.y);
        list.add(item, 1);
        settle(list);
        list.remove(item);
        settle(list);
    }
}
BENCHMARK(AddAndRemove)->Unit(benchmark::kMicrosecond);

void Move(benchmark::State& state)
{
    SHEET& made = sheet();
    std::mt19937 random(66);
    int step = PITCH / 5;
    for (auto _ : state) {
        BLOCK* item = made.parts[random() % made.parts.size()];
        item->map(CTS(POINT(step, 0)), 0);
        settle(made.list);
        step = -step;
    }
}
BENCHMARK(Move)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

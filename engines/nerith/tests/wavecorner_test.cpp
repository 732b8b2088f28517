// The corner test of the lines' break points: a change of slope sets one, unless the wave moved too
// little over the three points for its size, as ripple on a steady wave does.
#include "engines/nerith/devices/linebranches.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Point {
    double time;
    double wave;
};

TEST(WaveCorner, RippleOnASteadyWaveIsNoCornerWhereTheWaveMustMove)
{
    const struct {
        const char* name;
        std::vector<Point> points;
        double steadyrelative, steadyabsolute;
        bool corner;
    } cases[] = {
        { "ripple on 1 V without the steady test", { { 0, 1 }, { 1, 1 + 1e-9 }, { 2, 1 } }, 0, 0, true },
        { "ripple on 1 V moves less than 50 reltol of it", { { 0, 1 }, { 1, 1 + 1e-9 }, { 2, 1 } }, 0.05,
            5e-11, false },
        { "a ramp's start on 1 V moves enough", { { 0, 1 }, { 1, 1 }, { 2, 1.1 } }, 0.05, 5e-11, true },
        { "a ramp's end by a little of its size is no corner", { { 0, 0.99 }, { 1, 1 }, { 2, 1 } }, 0.05,
            5e-11, false },
        { "a wave near 0 moves by the absolute part", { { 0, 0 }, { 1, 0 }, { 2, 1e-10 } }, 0.05, 5e-11,
            true },
        { "below the absolute part near 0", { { 0, 0 }, { 1, 0 }, { 2, 1e-11 } }, 0.05, 5e-11, false },
        { "a negative wave takes the size of its mean", { { 0, -1 }, { 1, -1 }, { 2, -1.1 } }, 0.05, 5e-11,
            true },
        { "a straight ramp is no corner", { { 0, 0 }, { 1, 1 }, { 2, 2 } }, 0, 0, false },
    };
    for (const auto& c : cases) {
        // The wave on the first port, the second held at 0.
        const bool corner = nerith::wavecorner(
            std::span<const Point>(c.points), 1, 0,
            [](const Point& p) {
                return nerith::Waves { p.wave, 0 };
            },
            c.steadyrelative, c.steadyabsolute);
        EXPECT_EQ(corner, c.corner) << c.name;
    }
}

} // namespace

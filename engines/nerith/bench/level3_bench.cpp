// The level 3 drain current, as the transient of a 10 V MOS logic circuit evaluates it: the N and
// P cards of a 3 um process with velocity saturation, static feedback, mobility modulation, narrow
// width, junction depth and NSUB, at biases below the threshold (without fast surface states: no
// current), in the linear region and in saturation, with the bulk reverse and forward biased (a
// reversed channel sees its bulk-drain voltage as vbs). The counter "evaluations" is per second.
#include "engines/nerith/bench/channelbench.h"

#include <vector>

namespace {

using namespace nerith::mos;
using channelbench::Channel;
using channelbench::Kelvin;
using channelbench::Point;

Channel channel(bool pchannel)
{
    Channel c;
    Model& m = c.model;
    m.polarity = pchannel ? -1 : 1;
    m.vto = pchannel ? -1.28 : 0.895;
    m.vtogiven = true;
    m.u0 = pchannel ? 224 : 726;
    m.kappa = 0.02;
    m.eta = pchannel ? 2.48 : 1.41;
    m.theta = pchannel ? 9.81e-2 : 3.08e-2;
    m.vmax = pchannel ? 1.24e6 : 1.92e5;
    m.delta = pchannel ? 0.501 : 6.9;
    m.nsub = pchannel ? 2.95e15 : 3.52e16;
    m.nsubgiven = true;
    m.tox = 4.5e-8;
    m.tpg = pchannel ? -1 : 1;
    m.xj = 0.6e-6;
    m.js = 1e-7;
    m.cj = pchannel ? 1.3e-4 : 4e-4;
    m.pb = pchannel ? 0.9 : 0.92;
    m.mj = 0.5;
    m.mjsw = 0.33;
    m.fc = 0.5;
    m.is = 1e-14;
    Process p;
    const double area = pchannel ? 504e-12 : 207e-12;
    if (fromdoping(m, Kelvin, IntrinsicDensity, p) == nullptr)
        scale(m, p, Geometry { 3e-6, pchannel ? 56e-6 : 23e-6, 1, area, area, 0, 0, 1, 1 }, Kelvin, Kelvin,
            c.constants);
    c.constants.at.three = levelthreeterms(m, c.constants.at);
    return c;
}

// Biases in the channel's frame across a 10 V supply.
std::vector<Point> points()
{
    std::vector<Point> all;
    for (double vgs = -0.5; vgs <= 10.1; vgs += 0.5)
        for (double vds = 0.01; vds <= 10.1; vds += 0.6)
            for (double vbs = 0.4; vbs >= -10.0; vbs -= 1.2)
                all.push_back({ vgs, vds, vbs });
    return all;
}

void BM_LevelThreeCurrent(benchmark::State& state)
{
    channelbench::run(state, level3current, channel(state.range(0) != 0), points());
}
BENCHMARK(BM_LevelThreeCurrent)->ArgName("pmos")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();

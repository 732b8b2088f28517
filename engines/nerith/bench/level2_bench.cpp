// The level 2 drain current, as the transient of a CMOS ring evaluates it: the N and P cards of a
// 1.25 um process with velocity saturation, fast surface states, junction depth and NSUB, at biases
// over weak inversion, the linear region and saturation, with the bulk reverse and forward biased
// (a reversed channel sees its bulk-drain voltage as vbs). The counter "evaluations" is per second.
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
    m.tox = 225e-10;
    m.nsub = pchannel ? 6.575441e16 : 1.066e16;
    m.nsubgiven = true;
    m.vto = pchannel ? -0.63025 : 0.62249;
    m.vtogiven = true;
    m.kp = pchannel ? 2.63544e-5 : 6.32664e-5;
    m.kpgiven = true;
    m.gamma = pchannel ? 0.618101 : 0.639243;
    m.gammagiven = true;
    m.phi = pchannel ? 0.541111 : 0.31;
    m.phigiven = true;
    m.u0 = pchannel ? 361.941 : 1215.74;
    m.uexp = pchannel ? 8.886957e-2 : 4.612355e-2;
    m.ucrit = pchannel ? 637449 : 174667;
    m.vmax = pchannel ? 63253.3 : 177269;
    m.xj = pchannel ? 0.112799e-6 : 0.9e-6;
    m.nfs = pchannel ? 1.668437e11 : 4.55168e12;
    m.neff = pchannel ? 0.64354 : 4.6883;
    m.nss = 3e10;
    m.tpg = pchannel ? -1 : 1;
    m.ld = pchannel ? 0.03e-6 : 0;
    m.pb = 0.8;
    m.mj = 0.5;
    m.mjsw = 0.33;
    m.fc = 0.5;
    m.is = 1e-14;
    Process p;
    if (fromdoping(m, Kelvin, IntrinsicDensity, p) == nullptr)
        scale(m, p, Geometry { 1.25e-6, 5e-6, 1, 5e-12, 5e-12, 6e-6, 6e-6, 1, 1 }, Kelvin, Kelvin, c.constants);
    c.constants.at.two = leveltwoterms(m, c.constants.at);
    return c;
}

// Biases in the channel's frame across a 3 V supply.
std::vector<Point> points()
{
    std::vector<Point> all;
    for (double vgs = -0.2; vgs <= 3.1; vgs += 0.15)
        for (double vds = 0.01; vds <= 3.1; vds += 0.2)
            for (double vbs = -3.0; vbs <= 0.4; vbs += 0.35)
                all.push_back({ vgs, vds, vbs });
    return all;
}

void BM_LevelTwoCurrent(benchmark::State& state)
{
    channelbench::run(state, level2current, channel(state.range(0) != 0), points());
}
BENCHMARK(BM_LevelTwoCurrent)->ArgName("pmos")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();

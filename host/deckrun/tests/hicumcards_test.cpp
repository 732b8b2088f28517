// HICUM level 2 cards (bipolar models of LEVEL 8) through the parser into the engine: every
// parameter name reads; a Gummel plot, self-heating at a given and an own thermal node, the small
// signal, switching with the non-quasi-static delays and the noise against ngspice-39's figures on
// the same decks (host/deckrun/decks/hicum_*.cir); a PNP mirrors the NPN of its card, where the
// reference applies the type twice and finds no operating point; a model the equations cannot take
// is named.
#include "engines/nerith/descriptor.h"
#include "engines/nerith/nerith.h"
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/safeareacards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::expectrefused;
using decktest::expectrows;
using decktest::Result;
using decktest::rundeck;
using decktest::valueat;

} // namespace

TEST(HicumCards, EveryParameterNameReads)
{
    IFfrontEnd front {};
    IFsimulator* d = nullptr;
    ASSERT_EQ(siminit(&front, &d), 0);
    std::string card = ".model n npn level=8";
    std::string instance = "q1 c b 0 0 n";
    for (int32_t k = 0; k < d->numDevices; ++k) {
        const IFdevice* device = d->devices[k];
        if (std::string(device->name) != "HICUM2")
            continue;
        for (int32_t i = 0; i < device->numModelParms; ++i) {
            const IFparm& p = device->modelParms[i];
            if ((p.dataType & IF_SET) && !(p.dataType & IF_FLAG))
                card += std::string("\n+ ") + p.keyword + "=" + (p.dataType & IF_INTEGER ? "0" : "1");
        }
        for (int32_t i = 0; i < device->numInstanceParms; ++i) {
            const IFparm& p = device->instanceParms[i];
            if ((p.dataType & IF_SET) && !(p.dataType & (IF_FLAG | IF_VECTOR)))
                instance += std::string(" ") + p.keyword + "=1";
        }
    }
    ASSERT_GT(card.size(), 1000u); // the table was found
    const Result r = rundeck("every name\nvc c 0 1\nvb b 0 0.7\n" + instance + "\n" + card + "\n.op\n.end\n");
    EXPECT_EQ(r.err.find("unknown parameter"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no parameter"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("not built"), std::string::npos) << r.err;
}

// The collector, base and substrate currents from cut-off to high injection: tunnelling at low
// bias, avalanche turning the base current negative, the current's fall at high density.
TEST(HicumCards, GummelPlotFollowsTheReference)
{
    expectrows(rundeck(deckfile("hicum_gummel.cir")), 15,
        {
            { 0, { 0.4, -5.85200e-10, 7.005840e-12, 1.500001e-12 } },
            { 4, { 0.6, -1.01278e-06, 6.530224e-09, 1.499997e-12 } },
            { 9, { 0.85, -3.22654e-03, -8.98083e-06, 1.487094e-12 } },
            { 14, { 1.1, -6.62138e-02, -3.60863e-03, 1.235119e-12 } },
        },
        2e-5, 1e-14);
}

// The device heats by the transfer and avalanche currents' power at the node t it is given, by
// all its currents' at one of its own; the rise feeds back into every parameter.
TEST(HicumCards, SelfHeatingFollowsTheReference)
{
    expectrows(rundeck(deckfile("hicum_heat.cir")), 10,
        {
            { 0, { 0.25, -6.59591e-03, 6.128704e-01, 8.523026e-01, 8.522178e-01 } },
            { 3, { 1.0, -6.89506e-03, 2.723106e+00, 8.505023e-01, 8.504119e-01 } },
            { 6, { 1.75, -1.40158e-02, 9.823446e+00, 8.779440e-01, 8.775759e-01 } },
            { 9, { 2.5, -6.04498e-02, 6.556343e+01, 9.340127e-01, 9.275737e-01 } },
        },
        // The reference settles its self-heating points only to its tolerances.
        1e-3, 1e-12);
}

// The gain and phase of a stage up to past its transit frequency: transfer current, depletion,
// diffusion and parasitic charges and the shunt across the inner base resistance.
TEST(HicumCards, SmallSignalFollowsTheReference)
{
    const Result r = rundeck(deckfile("hicum_ac.cir"));
    expectrows(r, 21,
        {
            { 0, { 1e6, 2.645680e+01, 3.141435 } },
            { 8, { 1e8, 2.645589e+01, 3.125793 } },
            { 12, { 1e9, 2.636689e+01, 2.984569 } },
            { 16, { 1e10, 2.150731e+01, 2.038783 } },
            { 20, { 1e11, -7.19890e-01, 6.449320e-01 } },
        },
        // The reference's small-signal model leaves out some cross derivatives of the inner base
        // resistance and of the charges: 0.0005 dB at low frequency, 0.005 degrees (9e-5) at the top.
        5e-5, 1e-3);
}

// A stage switched on and off through the excess-phase network, heating itself.
TEST(HicumCards, SwitchingFollowsTheReference)
{
    const Result r = rundeck(deckfile("hicum_tran.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    struct Point {
        double time, collector, base;
    };
    const Point points[] = {
        { 2.28e-11, 2.999706, 0.6000427 },
        { 2.45e-10, 0.7087288, 0.9177601 },
        { 5.25e-10, 0.4176671, 0.9274362 },
        { 1.085e-9, 0.3920962, 0.9285253 },
        { 1.582161e-9, 2.999662, 0.6000330 },
        { 2.653e-9, 2.199997, 0.8706882 },
        { 2.925e-9, 0.4377178, 0.9258644 },
    };
    for (const Point& p : points) {
        EXPECT_NEAR(valueat(rows, p.time, 1), p.collector, 2e-2) << p.time;
        EXPECT_NEAR(valueat(rows, p.time, 2), p.base, 2e-3) << p.time;
    }
}

// The output and input noise: flicker below 1 kHz, shot and thermal noise above, the transistor's
// roll-off at the top.
TEST(HicumCards, NoiseFollowsTheReference)
{
    expectrows(rundeck(deckfile("hicum_noise.cir")), 21,
        {
            { 0, { 1, 9.516594e-08, 2.413937e-09 } },
            { 4, { 100, 4.049582e-08, 1.027199e-09 } },
            { 12, { 1e6, 3.956011e-08, 1.003465e-09 } },
            { 18, { 1e9, 3.653159e-08, 1.004335e-09 } },
            { 20, { 1e10, 9.950107e-09, 1.087147e-09 } },
        },
        5e-4, 0);
}

// A PNP biased in mirror carries the currents of the NPN of the same card, which match the
// reference's at a temperature, area and multiplier of their own.
TEST(HicumCards, PnpMirrorsTheNpn)
{
    const Result r = rundeck(deckfile("hicum_pnp.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 11u);
    for (const std::vector<double>& row : rows)
        EXPECT_NEAR(row[1], row[2], 1e-9 * std::fabs(row[2])) << row[0];
    const std::pair<std::size_t, double> npn[]
        = { { 0, 2.975033e-01 }, { 4, 1.942181e-02 }, { 7, 2.871765e-04 }, { 10, 2.056395e-06 } };
    for (const auto& [index, current] : npn)
        EXPECT_NEAR(rows[index][2], current, 5e-4 * current) << index;
}

TEST(HicumCards, UnusableModelsAreNamed)
{
    const std::pair<const char*, const char*> cases[] = {
        { "zei=1", "grading coefficient" },
        { "mbei=0", "ideality factor" },
        { "rcx=-1", "resistance" },
        { "flsh=3", "FLSH" },
        { "qp0=0", "QP0" },
    };
    for (const auto& [parameter, problem] : cases)
        expectrefused(std::string("bad\nvc c 0 1\nvb b 0 0.7\nq1 c b 0 n\n.model n npn level=8 ") + parameter
                + "\n.op\n.end\n",
            problem);
}

// The collector supply ramped past the limits of the terminal voltages (.options warn=1
// maxwarns=2): each warns at ngspice's time points with its values, and as often under other
// options and analyses (a DC sweep warns without a time).
TEST(HicumCards, SafeOperatingAreaWarnsWhereTheReferenceDoes)
{
    const decktest::SafeAreaCase cases[] = {
        { {}, 6,
            { "q1 (model qh) at time 0: |vbe| = 0.785532 V is above VBE_MAX = 0.75 V",
                "q1 (model qh) at time 1e-07: |vbe| = 0.785532 V is above VBE_MAX = 0.75 V",
                "q1 (model qh) at time 0.0004456: |vce| = 3.0835 V is above VCE_MAX = 3 V",
                "q1 (model qh) at time 0.0004656: |vce| = 3.1835 V is above VCE_MAX = 3 V",
                "q1 (model qh) at time 0.0008056: |vbc| = 4.09797 V is above VBC_MAX = 4 V",
                "q1 (model qh) at time 0.0008256: |vbc| = 4.19797 V is above VBC_MAX = 4 V" } },
        { { { "maxwarns=2", "maxwarns=1" } }, 3, {} },
        { { { "warn=1", "warn=0" } }, 0, {} },
        { { { ".tran 50u 1m\n.print tran", ".dc vcc 1 6 0.25\n.print dc" } }, 6,
            { "q1 (model qh): |vbe| = 0.785532 V is above VBE_MAX = 0.75 V" } },
    };
    decktest::expectsafearea("soa_hicum_ramp.cir", cases);
}

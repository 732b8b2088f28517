// HiSIM_HV cards through the parser into the engine: LEVEL 73 names the model, every parameter
// name of its tables reads, and our decks of each behaviour give ngspice's results.
#include "engines/nerith/descriptor.h"
#include "engines/nerith/nerith.h"
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using decktest::deckfile;
using decktest::expectattimes;
using decktest::Result;
using decktest::rundeck;

namespace {

// The cards of a deck of host/deckrun/decks with its model library (of version 2 or 1) in place of
// the include.
std::string withlibrary(const char* name)
{
    std::string deck = deckfile(name);
    for (const char* library : { "hisimhv.lib", "hisimhv1.lib" }) {
        const std::string include = std::string(".include ") + library + "\n";
        if (const auto at = deck.find(include); at != std::string::npos)
            deck.replace(at, include.size(), deckfile(library));
    }
    return deck;
}

struct Value {
    std::size_t row, column; // the column after the sweep's
    double expected;
};

// A deck's result of `rows` rows with `values` in them, each within 2e-5 of it.
void expectvalues(
    const std::string& deck, std::size_t rows, const std::vector<Value>& values, const char* what)
{
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << what << r.err;
    const std::vector<std::vector<double>> got = r.rows();
    ASSERT_EQ(got.size(), rows) << what;
    for (const Value& v : values)
        EXPECT_NEAR(got[v.row][v.column], v.expected, 2e-5 * std::fabs(v.expected))
            << what << " row " << v.row << " column " << v.column;
}

} // namespace

TEST(HisimhvCards, EveryParameterNameReads)
{
    IFfrontEnd front {};
    IFsimulator* d = nullptr;
    ASSERT_EQ(siminit(&front, &d), 0);
    std::string card;
    for (int32_t k = 0; k < d->numDevices; ++k) {
        const IFdevice* device = d->devices[k];
        if (std::string(device->name) != "HiSIM_HV")
            continue;
        for (int32_t i = 0; i < device->numModelParms; ++i) {
            const IFparm& p = device->modelParms[i];
            if ((p.dataType & IF_SET) && (p.dataType & IF_REAL))
                card += std::string("\n+ ") + p.keyword + "=0";
        }
    }
    ASSERT_GT(card.size(), 3000u); // the table was found
    const Result r = rundeck(
        "every name\nvd d 0 1\nvg g 0 1\nm1 d g 0 0 n\n.model n nmos level=73" + card + "\n.op\n.end\n");
    EXPECT_EQ(r.err.find("unknown parameter"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("level 1 used"), std::string::npos) << r.err;
}

// Each deck's vectors at a few of its rows against ngspice's.
TEST(HisimhvCards, DecksGiveNgspiceResults)
{
    const struct {
        const char* deck;
        std::size_t rows;
        std::vector<Value> values;
    } cases[] = {
        // Output curves through the drift region: forward, reverse, with body bias, and the p
        // channel.
        { "hisimhv_iv.cir", 93,
            { { 20, 1, -1.97601e-04 }, { 30, 2, 4.946875e-03 }, { 61, 1, -7.48177e-03 },
                { 51, 3, -5.36830e-03 }, { 61, 4, 5.471266e-03 }, { 82, 2, 9.771267e-03 },
                { 92, 1, -1.49726e-02 }, { 92, 4, 1.371333e-02 } } },
        // A device heating itself (its fifth terminal the thermal node) beside the same one
        // without: the current, the rise in K, the current unheated.
        { "hisimhv_heat.cir", 16,
            { { 1, 1, -5.71553e-03 }, { 5, 1, -7.31022e-03 }, { 15, 1, -7.31447e-03 }, { 5, 2, 4.711370 },
                { 15, 2, 14.39022 }, { 15, 3, -7.48177e-03 } } },
        // The heated device's drain admittance and its rise through the thermal node's pole at 1 kHz,
        // 1 MHz and 1 GHz.
        { "hisimhv_heatac.cir", 13,
            { { 0, 1, 2.751176e-07 }, { 0, 2, -4.32568e-08 }, { 0, 3, 4.860370e-01 }, { 6, 1, -4.31530e-06 },
                { 6, 3, 5.544098e-03 }, { 6, 4, -5.16268e-02 }, { 12, 2, -3.58295e-05 } } },
        // The drain's and the body's currents with impact ionisation in the channel and the drift
        // region, the bulk potential it raises and the gate-induced leakages.
        { "hisimhv_leakage.cir", 21,
            { { 1, 1, -2.08722e-03 }, { 1, 2, 1.388474e-09 }, { 5, 1, -1.11127e-02 }, { 5, 2, 4.371491e-03 },
                { 20, 1, -1.71651e-02 }, { 20, 2, 7.314326e-03 } } },
        // Transfer curves with the isolation's parasitic channel and without.
        { "hisimhv_sti.cir", 13,
            { { 4, 1, -2.40029e-07 }, { 4, 2, -7.11078e-10 }, { 8, 1, -1.95714e-04 }, { 8, 2, -1.83538e-04 },
                { 12, 1, -1.41226e-03 }, { 12, 2, -1.39067e-03 } } },
        // The gate's and the drain's currents with the gate's tunnelling, forward and in reverse.
        { "hisimhv_gate.cir", 17,
            { { 0, 1, -2.84074e-05 }, { 0, 2, 9.906708e-03 }, { 4, 1, -2.18745e-05 }, { 4, 2, 5.746927e-06 },
                { 8, 1, -8.52260e-06 }, { 16, 1, -6.96557e-06 }, { 16, 2, -1.10650e-02 } } },
        // The gate's and the n drains' admittances, the p drain's and the gate's behind its
        // electrode's resistance with a body network, at 1 MHz, 100 MHz and 10 GHz: the channel's, the
        // overlaps' and the
        // junctions' charges.
        { "hisimhv_ac.cir", 11,
            { { 2, 2, -3.83636e-07 }, { 2, 3, -4.05796e-03 }, { 6, 4, 8.585971e-05 }, { 6, 6, -2.21256e-05 },
                { 10, 1, -1.16094e-03 }, { 10, 2, -2.98658e-03 }, { 10, 3, -7.03038e-04 },
                { 10, 4, 2.562108e-03 }, { 10, 5, -3.02133e-04 }, { 10, 6, -1.98225e-03 },
                { 2, 8, -5.87477e-07 }, { 10, 7, -1.95706e-03 }, { 10, 8, -1.49980e-03 } } },
        // The output's and the input's noise at 10 Hz (flicker), 100 kHz and 1 GHz (thermal, the
        // induced gate noise).
        { "hisimhv_noise.cir", 46,
            { { 0, 1, 8.630340e-03 }, { 0, 2, 1.837100e-05 }, { 20, 1, 5.447460e-05 },
                { 20, 2, 1.159568e-07 }, { 40, 1, 1.746772e-07 }, { 40, 2, 3.275887e-09 } } },
        // The poles and zeros of an amplifier through its gate resistance into a loaded drain.
        { "hisimhv_pz.cir", 1,
            { { 0, 0, -2.50840e+11 }, { 0, 2, -1.95046e+09 }, { 0, 4, -4.09934e+08 }, { 0, 6, -1.45007e+12 },
                { 0, 8, 1.066721e+11 } } },
        // Depletion-mode channels through the doped layer's surface, resistive and back regions:
        // forward, reverse, body-biased and the p channel's with its leakages, at three gate
        // voltages.
        { "hisimhv_dep.cir", 33,
            { { 3, 2, 9.507734e-05 }, { 3, 4, 1.510803e-04 }, { 10, 4, 4.957122e-03 },
                { 14, 1, -9.95722e-05 }, { 14, 3, -7.63159e-07 }, { 21, 2, 4.400238e-04 },
                { 27, 3, -8.36738e-04 }, { 32, 1, -9.56051e-04 }, { 32, 2, 1.201388e-03 },
                { 32, 4, 9.826694e-03 } } },
        // Their gate's and drain's admittances at 1 MHz and 10 GHz: the layer's charges.
        { "hisimhv_depac.cir", 5,
            { { 0, 2, -7.43484e-08 }, { 4, 1, -2.53436e-05 }, { 4, 2, -7.41958e-04 }, { 0, 3, -1.57227e-04 },
                { 4, 3, -1.31884e-04 }, { 4, 4, 4.577734e-04 }, { 0, 5, -9.71493e-09 },
                { 4, 5, -9.60626e-06 }, { 4, 6, -3.25312e-04 } } },
        // The gate's and the drains' admittances at 1 MHz and 10 GHz with the lateral field's
        // charge and with the overlaps' outer share, forward and reversed.
        { "hisimhv_overlapext.cir", 5,
            { { 0, 2, -1.54798e-06 }, { 4, 1, -1.79934e-03 }, { 4, 2, -1.48612e-02 }, { 0, 3, -4.00538e-03 },
                { 4, 3, -2.91982e-03 }, { 4, 4, 3.216847e-03 }, { 0, 6, 3.842718e-07 },
                { 4, 5, 1.299734e-03 }, { 4, 6, 3.823170e-03 } } },
        // The drain's admittance with the channel's charges lagging beside the quasi-static one's, at
        // 1 MHz to 10 GHz, through the lag's pole.
        { "hisimhv_nqs.cir", 5,
            { { 0, 2, 3.432664e-07 }, { 3, 1, -4.53776e-04 }, { 3, 2, 2.483441e-04 }, { 4, 1, -1.58551e-04 },
                { 4, 2, 6.192334e-04 }, { 3, 3, -5.86942e-04 }, { 4, 4, 3.419441e-03 } } },
        // The drift region depleted by the substrate's node: the biased series resistances, the
        // drift region's heating itself on a sixth terminal (its rise), one reversed, at -20, -10
        // and 0 V on the substrate.
        { "hisimhv_sub.cir", 48,
            { { 3, 1, -5.14293e-03 }, { 3, 2, -3.61555e-03 }, { 3, 4, 5.290057e-01 }, { 15, 3, -4.57211e-03 },
                { 15, 5, 1.467674e-02 }, { 30, 2, -4.58561e-03 }, { 47, 1, -5.21648e-03 },
                { 47, 4, 3.413797e+00 } } },
        // The drain currents' response to the substrate's voltage at 1 kHz and 1 GHz.
        { "hisimhv_subac.cir", 7,
            { { 0, 1, -9.19124e-09 }, { 0, 2, -4.68057e-06 }, { 0, 3, 7.800610e-06 }, { 6, 1, -1.18516e-08 },
                { 6, 2, -4.72031e-06 }, { 6, 3, 7.800933e-06 }, { 6, 4, -1.26075e-07 } } },
    };
    for (const auto& c : cases)
        expectvalues(withlibrary(c.deck), c.rows, c.values, c.deck);
}

// A substrate's terminal at ground takes the ground's voltage against a raised source, as one
// held at 0 V by a source does (ngspice takes no substrate voltage at all for a grounded terminal:
// -9.75618e-03 A for the first, -9.71969e-03 A for the second); a sixth terminal needs COSUBNODE.
TEST(HisimhvCards, SubstrateTerminalAtGroundIsAVoltage)
{
    const std::string model = ".model lds nmos level=73 version=2.20 corsrd=1 rd=5e-3 rs=1e-3 rdvd=0.02"
                              " ldrift1=1e-6 ldrift2=2e-6 nover=5e16 nsubsub=2e15 xldld=1.2e-6"
                              " loverld=1.5e-6 cosubnode=";
    const Result r = rundeck("grounded substrate\nvd d 0 20\nvd2 d2 0 20\nvg g 0 7\nvs s 0 2\nvsub sub 0 0\n"
                             "m1 d g s s 0 lds w=20u l=2u\nm2 d2 g s s sub lds w=20u l=2u\n"
        + model + "1\n.op\n.print op i(vd) i(vd2)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> got = r.rows();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0][0], -9.71969e-03, 1e-8);
    EXPECT_DOUBLE_EQ(got[0][0], got[0][1]);

    const Result six = rundeck(
        "sixth\nvd d 0 20\nvg g 0 7\nm1 d g 0 0 0 t lds w=20u l=2u\nr t 0 1k\n" + model + "0\n.op\n.end\n");
    EXPECT_NE(six.status, 0);
    EXPECT_NE(six.err.find("COSUBNODE"), std::string::npos) << six.err;
}

// Version 1's decks against ngspice's HiSIM_HV 1.2.4: its punch-through, poly depletion moving with
// the drain, oxide widening, impact ionisation at the channel's drain with the bulk potential it
// raises along the channel, its own defaults, junctions with GMIN across them and the breakdown at
// CVBK, and the drain resistance of RDVD alone.
TEST(HisimhvCards, VersionOneDecksGiveNgspiceResults)
{
    const struct {
        const char* deck;
        std::size_t rows;
        std::vector<Value> values;
    } cases[] = {
        // Output curves: the n channel's drain and body currents (the drift region's ionisation by
        // the instance's SUBLD2), a copy with COLDRIFT 1, the p channel mirrored.
        { "hisimhv1_iv.cir", 93,
            { { 10, 1, -8.15257e-08 }, { 20, 2, 5.754351e-07 }, { 30, 3, -2.81373e-03 },
                { 45, 1, -2.33876e-03 }, { 61, 2, 4.587433e-04 }, { 61, 3, -3.59465e-03 },
                { 61, 4, 3.440179e-03 }, { 92, 1, -3.80168e-03 }, { 92, 2, 7.382026e-04 },
                { 92, 4, 1.075322e-02 }, { 75, 4, 1.062530e-02 } } },
        // Transfer curves from accumulation at 0.1 V and 10.1 V on the drain: the n drain's, the p
        // drain's and the p body's currents.
        { "hisimhv1_vg.cir", 58,
            { { 0, 1, -1.02730e-13 }, { 0, 2, -1.20001e-13 }, { 0, 3, 1.560462e-12 }, { 14, 2, 8.380069e-05 },
                { 28, 1, -2.43324e-05 }, { 29, 3, -6.47527e-12 }, { 40, 1, -1.01046e-11 },
                { 57, 1, -1.86551e-03 }, { 57, 2, 1.082659e-02 } } },
        // The n gate's and drain's and the p drain's admittances at 100 kHz to 10 GHz.
        { "hisimhv1_ac.cir", 11,
            { { 0, 2, -6.76102e-08 }, { 2, 4, 3.340887e-08 }, { 4, 5, -4.33344e-06 }, { 6, 2, -6.76010e-05 },
                { 6, 3, -2.68169e-05 }, { 8, 6, -2.35158e-04 }, { 10, 1, -2.42529e-03 },
                { 10, 2, -3.49554e-03 }, { 10, 3, 9.785732e-05 }, { 10, 4, 1.661762e-04 },
                { 10, 5, -2.39154e-04 }, { 10, 6, -2.23129e-03 } } },
    };
    for (const auto& c : cases)
        expectvalues(withlibrary(c.deck), c.rows, c.values, c.deck);
}

// The first VERSION on a card picks the model, as ngspice's reading of a card does; a version 1.x
// other than 1.23 and 1.24 runs as 1.24, said once.
TEST(HisimhvCards, VersionOneIsPickedByTheFirstVersion)
{
    const auto run = [](const std::string& versions) {
        return rundeck("versions\nvd d 0 10\nvg g 0 5\nm1 d g 0 0 n w=20u l=2u\nm2 d g 0 0 n w=40u l=2u\n"
                       ".model n nmos level=73 "
            + versions + "\n.op\n.print op i(vd)\n.end\n");
    };
    const Result first = run("version=1.24");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err.find("version"), std::string::npos) << first.err;
    const Result other = run("version=1.1 version=2.20");
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.rows(), first.rows());
    const std::string said = "version 1.1 given; the equations are those of 1.24";
    const auto at = other.err.find(said);
    ASSERT_NE(at, std::string::npos) << other.err;
    EXPECT_EQ(other.err.find(said, at + 1), std::string::npos) << other.err;
    const Result second = run("version=2.20 version=1.24");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.rows(), first.rows());
}

// A drain step cut short by the limiting moves the outer drain with the channel's, so the drift
// region in between is not handed the cut as its own voltage: a device in saturation behind its
// drift region finds its operating point by Newton alone, as ngspice's (which needs 6 iterations
// for this deck) where the drift region's current had sent the inner drain round a cycle.
TEST(HisimhvCards, ALimitedDrainStepMovesTheDriftRegionsOuterEnd)
{
    const Result r = rundeck(deckfile("hisimhv_nqs.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("trying gmin stepping"), std::string::npos) << r.err;
}

// Outputs whose devices have no junction areas are held at the first iteration only by the
// channels and drift regions, about 1e-16 S, a pivot 1e-14 of its row: it is pivoted on, as ngspice
// does, and the operating point is found by Newton alone (ngspice: 10 iterations, these values).
TEST(HisimhvCards, AnOutputHeldByATinyConductanceIsSolvedByNewton)
{
    const Result r = rundeck(withlibrary("hisimhv_noarea.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("trying gmin stepping"), std::string::npos) << r.err;
    EXPECT_NEAR(r.last("v(1)"), 6.526644, 1e-5);
    EXPECT_NEAR(r.last("v(2)"), 17.65997, 1e-4);
    EXPECT_NEAR(r.last("i(vdd)"), -2.168276e-2, 1e-7);
}

// In a transient an instance whose used roles' voltages all stand near its last full evaluation
// (within VNTOL of one of an earlier time point, within about 0.1 mV of one of the same point)
// keeps that evaluation, moved along its derivatives, with its charges' companions integrated
// anew, in either direction of its channel: the inverter chain, a slowly ramped gate (whose current
// is its capacitances' alone) and a switched-on channel whose drain is swept through 0 by microvolts
// follow the runs that evaluate every instance (.options bypass=0) to 1e-5 of each vector's range,
// and part from them in the last digits, so that the keep is taken.
TEST(HisimhvCards, InstancesStandingStillKeepTheirEvaluation)
{
    for (const char* name : { "hisimhv_chain.cir", "hisimhv_ramp.cir", "hisimhv_pass.cir" }) {
        EXPECT_TRUE(decktest::followsevaluated(withlibrary(name), 1e-5, name)) << name;
    }
}

// A device heating itself takes its currents' change with the rise (the Newton matrix's column of
// the thermal node) from where it last took it while its voltages stand within a tenth of the
// thermal voltage of there: through a transient that heats it by 100 K and cools it again it follows
// the run that evaluates every instance in full to 1e-5 of each vector's range, and ngspice's
// drain current, rise and the unheated device's current.
TEST(HisimhvCards, ADeviceHeatingItselfFollowsItsRiseThroughATransient)
{
    const std::string deck = withlibrary("hisimhv_heattran.cir");
    EXPECT_TRUE(decktest::followsevaluated(deck, 1e-5, "hisimhv_heattran.cir"));
    expectattimes(rundeck(deck),
        { { 4.95e-6, -4.627432e-3, 21.91969, -4.783347e-3 },
            { 1.065e-5, -6.751795e-3, 69.46948, -7.420419e-3 },
            { 1.835e-5, -1.728421e-3, 41.12162, -1.802208e-3 } },
        2e-6, 0);
}

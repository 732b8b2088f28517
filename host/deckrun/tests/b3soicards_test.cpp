// Partially depleted SOI cards (MOSFET level 57) through the parser into the engine: output curves
// of floating-body N and P devices, an inverter's switching, a stage's gain and noise, a body tied
// through its resistance, models without the channel's charges and devices heating themselves,
// against ngspice-39's figures on the same decks (host/deckrun/decks/b3soi_*.cir); the M card's four
// to seven nodes, every parameter name of the table, and what is not built refused by name.
#include "engines/nerith/descriptor.h"
#include "engines/nerith/nerith.h"
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/soicards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::expectrefused;
using decktest::replaced;
using decktest::Result;
using decktest::rundeck;
using decktest::valueat;
using soitest::expectrow;
using soitest::expectrows;

// A small N card: the tests of the card's forms need a device, not its figures.
const char* const Card = ".model n nmos level=57 tox=5e-9 tsi=1e-7 tbox=1e-7 vth0=0.4 k1=0.5 nch=5e17 "
                         "nsub=-1e15 rbody=1\n";

} // namespace

// Drain currents of an N device and of a P device driven to mirror it, from the linear region
// through impact ionisation and the parasitic bipolar transistor's onset.
TEST(B3soiCards, FloatingBodyCurvesFollowTheReference)
{
    const Result r = rundeck(deckfile("b3soi_floating.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 204u);
    // ngspice-39's values at tight tolerances (RELTOL 1e-7): at its defaults the inexact derivatives
    // of its impact ionisation current stop its iterates up to 3e-4 short of the solution, which
    // ours, of exact derivatives, reaches at the defaults.
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 0, { 0, 5e-13, -5e-13 } }, // GMIN from gate to drain
        { 29, { 1.45, -5.963804262e-05, 6.3354444473e-06 } },
        { 69, { 0.9, -4.834203114e-04, 2.4722812661e-04 } },
        { 119, { 0.85, -1.153104404e-03, 7.3663158069e-04 } },
        { 149, { 2.35, -1.529815201e-03, 9.8773734252e-04 } },
        { 203, { 2.5, -2.421311919e-03, 1.7346965354e-03 } },
    };
    expectrows(rows, expected, 1e-6, 1e-15);
}

// The gate's tunnelling current into the body (IGMOD 1) of thin oxides, in inversion and in
// accumulation, on the same devices.
TEST(B3soiCards, GateCurrentFollowsTheReference)
{
    std::string deck = deckfile("b3soi_floating.cir");
    deck = replaced(deck, "capmod=2", "capmod=2 igmod=1 toxqm=1e-9 toxref=1e-9 vgb1=100");
    deck = replaced(deck, "capmod=3", "capmod=3 igmod=1 toxqm=1.2e-9");
    deck = replaced(deck, ".print dc i(vdn) i(edp)", ".print dc i(vgn) i(egp)");
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 204u);
    // ngspice-39's values at RELTOL 1e-7.
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 60, { 0.45, -2.237287445e-08, 2.9585228847e-09 } },
        { 150, { 2.4, -5.178629876e-06, 1.5628136890e-06 } },
        { 199, { 2.3, -3.704693942e-05, 1.5041792652e-05 } },
    };
    expectrows(rows, expected, 1e-6, 1e-15);
}

// The operating point's values in both modes, the drain below the source in the second: each by
// the device's own source and drain as the reference reports them (ngspice-39's figures).
TEST(B3soiCards, OperatingPointValuesFollowTheReference)
{
    std::string deck = deckfile("b3soi_floating.cir");
    const std::string model
        = deck.substr(deck.find(".model nsoi"), deck.find(".model psoi") - deck.find(".model nsoi"));
    const char* const names[] = { "@m1[gm]", "@m1[gds]", "@m1[gmbs]", "@m1[ids]", "@m1[vth]", "@m1[vbs]" };
    const struct {
        const char* vd;
        double expected[6];
    } cases[] = {
        { "1",
            { 1.4817611854e-03, 1.8929957855e-05, 6.6439335963e-04, 7.8296605634e-04, 3.8500695352e-01,
                4.7347717147e-01 } },
        { "-0.6",
            { 1.1838605903e-03, 9.4851272278e-04, 6.0105703554e-04, 1.3627401079e-03, 5.1726855768e-01,
                -4.595066663e-01 } },
    };
    for (const auto& c : cases) {
        std::string print = ".print op";
        for (const char* name : names)
            print += std::string(" ") + name;
        const Result r = rundeck(std::string("op\nvd d 0 ") + c.vd
            + "\nvg g 0 1.2\nve e 0 0\nm1 d g 0 e nsoi w=5u l=0.3u\n" + model + ".op\n" + print + "\n.end\n");
        ASSERT_EQ(r.status, 0) << r.err;
        for (std::size_t k = 0; k < std::size(names); ++k)
            EXPECT_NEAR(r.last(names[k]), c.expected[k], 1e-6 * std::fabs(c.expected[k]))
                << c.vd << " " << names[k];
    }
}

// An inverter of an N device with CAPMOD 2 and a P device with CAPMOD 3 into a load, through both
// edges: the charges of the channel, body junctions, overlaps and back gate.
TEST(B3soiCards, InverterSwitchesAsTheReference)
{
    const Result r = rundeck(deckfile("b3soi_inverter.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 532u); // ngspice-39 takes as many steps
    const std::pair<double, double> expected[] = { { 0.24e-9, 1.8225633782 }, { 0.26e-9, 1.5133341763 },
        { 0.28e-9, 0.76575989764 }, { 0.30e-9, 0.15283614741 }, { 1.40e-9, 1.0735713175 },
        { 1.44e-9, 1.7644384953 }, { 3.80e-9, 1.0742403808 } };
    for (const auto& [time, value] : expected)
        EXPECT_NEAR(valueat(rows, time, 1), value, 2e-3) << time;
}

// Models without the channel's charges (CAPMOD 1, warned of, and a negative XPART) keep the
// junctions', overlaps' and the source and drain bottoms': a follower's floating body and an
// inverter through both edges.
TEST(B3soiCards, ChargelessModelsSwitchAsTheReference)
{
    const Result r = rundeck(deckfile("b3soi_chargeless.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("SOI model ncap1: CAPMOD 1 has no channel charges, only CAPMOD 2 and 3 do"),
        std::string::npos)
        << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 556u); // ngspice-39 takes as many steps
    const std::vector<double> expected[]
        = { { 0.26e-9, 1.312813, 0.2155854 }, { 0.3e-9, 0.0387869, 0.7855961 },
              { 0.6e-9, 0.0048301635, 0.9669511 }, { 1.45e-9, 1.783572, 0.20726295 },
              { 1.5e-9, 1.783696, 0.13033525 }, { 4e-9, 1.783576, 0.051539745 } };
    for (const std::vector<double>& e : expected) {
        EXPECT_NEAR(valueat(rows, e[0], 1), e[1], 2e-3) << e[0];
        EXPECT_NEAR(valueat(rows, e[0], 2), e[2], 1e-4) << e[0];
    }
}

// Each chargeless device has its own charges, and exact derivatives of its gate-side junctions'.
// ngspice-39 starts a CAPMOD 0 or 1 device's charges from those of the device it loaded before,
// and adds those junctions' derivatives to the last iteration's, so that two such followers differ
// by their order on the deck and one converges short of its solution.
TEST(B3soiCards, ChargelessDevicesKeepTheirOwnCharges)
{
    const std::string model
        = ".model c nmos level=57 tox=5e-9 tsi=1.2e-7 tbox=1e-7 vth0=0.45 k1=0.55 nch=5e17 "
          "nsub=-1e15 u0=400 vsat=1.2e5 isbjt=1e-6 isdif=1e-7 isrec=1e-4 capmod=0 "
          "cgso=1e-10 cgdo=1e-10 cjswg=1e-12 tt=1e-10\n";
    const std::string x = "mx dd in x 0 c w=2u l=0.25u\nrx x 0 20k\ncx x 0 5f\n";
    const std::string y = "my dd in y 0 c w=3u l=0.3u\nry y 0 10k\n";
    const std::string head = "followers\nvdd dd 0 1.8\nvin in 0 pulse 0 1.8 0.2n 0.1n 0.1n 1n 2.4n\n";
    const std::string tail = model + ".tran 10p 3n 0 10p\n.print tran v(x) v(y)\n";
    const Result decks[] = { rundeck(head + x + y + tail + ".end\n"), rundeck(head + y + x + tail + ".end\n"),
        rundeck(head + x + y + tail + ".options reltol=1e-6 vntol=1e-9\n.end\n") };
    for (const Result& r : decks)
        ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> first = decks[0].rows();
    for (double time : { 0.3e-9, 0.6e-9, 1.2e-9, 1.5e-9, 2.8e-9 }) {
        for (std::size_t column : { 1u, 2u }) {
            const double value = valueat(first, time, column);
            EXPECT_NEAR(valueat(decks[1].rows(), time, column), value, 1e-9) << time << " " << column;
            EXPECT_NEAR(valueat(decks[2].rows(), time, column), value, 1e-3) << time << " " << column;
        }
    }
}

// A common source stage's gain and phase from 1 kHz to 100 GHz and its output noise: the series
// resistances', the channel's thermal and flicker noise and the floating body's shot noise.
TEST(B3soiCards, AmplifierGainAndNoiseFollowTheReference)
{
    const Result r = rundeck(deckfile("b3soi_amplifier.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    auto find = [&](double frequency, std::size_t from) {
        for (std::size_t k = from; k < rows.size(); ++k) {
            if (rows[k].size() == 3 && std::fabs(rows[k][0] / frequency - 1) < 1e-9)
                return k;
        }
        return rows.size();
    };
    // ngspice-39's gain (dB) and phase (radians).
    const std::vector<double> gain[] = { { 1e3, 11.182676064, -3.111849447 },
        { 1e7, 11.191926195, 3.140753388 }, { 1e11, 3.1306405248, 0.5412675932 } };
    for (const std::vector<double>& g : gain) {
        const std::size_t k = find(g[0], 0);
        ASSERT_LT(k, rows.size()) << g[0];
        expectrow(rows[k], g, 1e-6, 1e-6, k);
    }
    // Its output and input noise (V/sqrt(Hz)), after the gain's rows.
    const std::size_t noise = find(1e11, 0) + 1;
    const std::vector<double> densities[]
        = { { 1e3, 1.1288840192e-05, 3.1154122400e-06 }, { 1e6, 4.4211009680e-08, 1.2188045140e-08 },
              { 1e8, 1.5721286921e-08, 4.3340985772e-09 }, { 1e10, 1.2971798353e-08, 4.0929625318e-09 } };
    for (const std::vector<double>& d : densities) {
        const std::size_t k = find(d[0], noise);
        ASSERT_LT(k, rows.size()) << d[0];
        expectrow(rows[k], d, 1e-5, 0, k);
    }
}

// The same stage's poles and zeros give the gain its AC analysis has (ngspice-39's figures above).
// ngspice-39's pole-zero analysis of this device leaves the back gate, the body's currents and
// their charges out, and finds other roots than its own AC analysis shows.
TEST(B3soiCards, PolesAndZerosGiveTheSmallSignalGain)
{
    std::string deck = deckfile("b3soi_amplifier.cir");
    deck = deck.substr(0, deck.find(".ac")) + ".pz in 0 out 0 vol pz\n.print pz all\n.end\n";
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const soitest::Roots roots = soitest::roots(r.names(), r.rows().front());
    ASSERT_EQ(roots.poles.size(), 3u);
    const double reference = 11.191926195 - roots.gain(1e7);
    EXPECT_NEAR(roots.gain(1e9) + reference, 11.177814259, 1e-4);
    EXPECT_NEAR(roots.gain(1e11) + reference, 3.1306405248, 1e-4);
}

// A body tied through its intrinsic and contact resistances (RBODY, RBSH times NRB) to the fifth
// node. ngspice-39 binds an M card's fifth, sixth and seventh nodes to the body, temperature and
// contact in that order and so leaves a five-node body floating (its own t4 deck's reference
// output was made before): its figures here are of the same device written with seven nodes, the
// contact last.
TEST(B3soiCards, BodyTiedThroughItsResistanceFollowsTheReference)
{
    const Result r = rundeck(deckfile("b3soi_tied.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 93u);
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 10, { 0.5, -2.192252704e-08, 1.3201245652e-15 } },
        { 25, { 1.25, -1.573253721e-04, 1.3201245652e-15 } },
        { 40, { 0.45, -1.749100825e-07, 1.1056077131e-16 } },
        { 70, { 0.4, -1.955333891e-06, -1.628905344e-13 } },
        { 90, { 1.4, -3.016279131e-04, -1.628905344e-13 } },
    };
    expectrows(rows, expected, 2e-3, 1e-20);
}

// Four nodes float the body; a fifth ties it to the contact, through the body resistance or, with
// RBODY and RBSH both 0, ideally; a sixth names the body; a seventh, with TNODEOUT, is the
// temperature node, which stays unconnected without self-heating. The body's own node is printed
// as that of the instance.
TEST(B3soiCards, CardsOfFourToSevenNodesRead)
{
    const std::string head = "nodes\nvd d 0 1\nvg g 0 1\nve e 0 0\nvp p 0 0.6\nrt t 0 1\n";
    const struct {
        const char* device;
        bool tied;
    } cases[] = { { "m1 d g 0 e n w=2u l=0.5u", false }, { "m1 d g 0 e p n w=2u l=0.5u", true },
        { "m1 d g 0 e p b n w=2u l=0.5u", true }, { "m1 d g 0 e p b t n w=2u l=0.5u tnodeout", true } };
    for (const auto& c : cases) {
        const Result r = rundeck(head + c.device + "\n" + Card + ".op\n.print op i(vp)\n.end\n");
        ASSERT_EQ(r.status, 0) << c.device << r.err;
        EXPECT_EQ(std::fabs(r.last("i(vp)")) > 1e-14, c.tied) << c.device << " " << r.last("i(vp)");
    }
    const Result ideal = rundeck(head + "m1 d g 0 e p n w=2u l=0.5u\n"
        + ".model n nmos level=57 tox=5e-9 tsi=1e-7 tbox=1e-7 vth0=0.4 k1=0.5 nch=5e17 nsub=-1e15\n"
        + ".op\n.print op i(vp)\n.end\n");
    ASSERT_EQ(ideal.status, 0) << ideal.err;
    EXPECT_GT(std::fabs(ideal.last("i(vp)")), 1e-14); // the body junctions forward biased by VP
}

// The heated N device's model of the switching deck (RTH0 0.1, CTH0 1e-7).
std::string heatedmodel()
{
    const std::string deck = deckfile("b3soi_selfheat.cir");
    return deck.substr(deck.find(".model nsoi"), deck.find(".model psoi") - deck.find(".model nsoi"));
}

// A device heating itself at its operating point: the values ngspice-39 reports, and its
// temperature node (TNODEOUT) risen by the channel's dissipation times the thermal resistance,
// RTH0 over the effective width.
TEST(B3soiCards, HeatedOperatingPointFollowsTheReference)
{
    const Result r
        = rundeck("heated\nvd d 0 2\nvg g 0 1.5\nve e 0 0\nm1 d g 0 e t nsoi w=5u l=0.3u tnodeout\n"
            + heatedmodel() + ".op\n.print op @m1[ids] @m1[vbs] @m1[gm] @m1[gds] @m1[vth] v(t)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39's figures, of the same device with its temperature node inside.
    const std::pair<const char*, double> expected[] = { { "@m1[ids]", 1.1950401016e-03 },
        { "@m1[vbs]", 6.4360509308e-01 }, { "@m1[gm]", 1.4602609541e-03 }, { "@m1[gds]", 9.6936884127e-06 },
        { "@m1[vth]", 2.6804949213e-01 } };
    for (const auto& [name, value] : expected)
        EXPECT_NEAR(r.last(name), value, 1e-7 * std::fabs(value)) << name;
    // The drain's current holds the body's besides the channel's, which alone dissipates.
    EXPECT_NEAR(r.last("v(t)"), r.last("@m1[ids]") * 2 * 0.1 / 5e-6, 1e-4 * r.last("v(t)"));
    // An instance's RTH0 and CTH0 take the model's place; an RTH0 of 0 leaves it at the run's
    // temperature, its node held by a resistor.
    const struct {
        const char* instance;
        double rth0;
    } cases[] = { { "rth0=0.05 cth0=1e-6", 0.05 }, { "rth0=0", 0 } };
    for (const auto& c : cases) {
        const Result k = rundeck(std::string("heated\nvd d 0 2\nvg g 0 1.5\nve e 0 0\nrt t 0 1\n")
            + "m1 d g 0 e t nsoi w=5u l=0.3u tnodeout " + c.instance + "\n" + heatedmodel()
            + ".op\n.print op @m1[ids] v(t)\n.end\n");
        ASSERT_EQ(k.status, 0) << k.err;
        const double rise = k.last("@m1[ids]") * 2 * c.rth0 / 5e-6;
        EXPECT_NEAR(k.last("v(t)"), rise / (1 + c.rth0 / 5e-6), 1e-4 * rise + 1e-12) << c.instance;
        EXPECT_GT(k.last("@m1[ids]"), r.last("@m1[ids]")) << c.instance; // cooler than at RTH0 0.1
    }
}

// A DC sweep of a heated device gives at each bias its operating point there. ngspice-39 works the
// surface potential out of the temperature of the sweep's point before, so that its sweep (of 0.05 V
// steps, -1.80012e-3 A at the last point) departs from its own operating point at the same bias.
TEST(B3soiCards, HeatedSweepGivesTheOperatingPoints)
{
    const std::string head
        = "heated\nvd d 0 2.5\nvg g 0 2\nve e 0 0\nm1 d g 0 e nsoi w=5u l=0.3u\n" + heatedmodel();
    const Result sweep = rundeck(head + ".dc vd 0 2.5 0.05 vg 1 2 0.5\n.print dc i(vd)\n.end\n");
    const Result op = rundeck(head + ".op\n.print op i(vd)\n.end\n");
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    ASSERT_EQ(op.status, 0) << op.err;
    EXPECT_NEAR(sweep.rows().back()[1], op.last("i(vd)"), 1e-9 * std::fabs(op.last("i(vd)")));
    EXPECT_NEAR(op.last("i(vd)"), -1.7528786003e-03, 1e-9); // ngspice-39's operating point
}

// A gate pulse heats N and P floating body devices, whose current falls as their temperature rises
// over its 10 ns, and which cool after it. The P device's figures are its own: ngspice-39 gives the
// temperature's terms of a P device's charges the wrong sign on the right-hand side, so that its
// figures for it depend on the time step (1.0611 V at 60 ns, 1.0720 V at steps of 0.1 ns at most).
TEST(B3soiCards, HeatedDevicesSwitchAsTheReference)
{
    const std::string deck = deckfile("b3soi_selfheat.cir");
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    const std::pair<double, double> expected[]
        = { { 6.0613535432e-09, 1.2004655122 }, { 1.7544338264e-08, 1.3236465072 },
              { 3.0044338264e-08, 1.3522013316 }, { 5.5044338264e-08, 1.3675590218 }, { 1.0e-7, 2.0 } };
    for (const auto& [time, value] : expected)
        EXPECT_NEAR(valueat(rows, time, 1), value, 2e-4) << time;
    // The P device's output at finer steps stays where it was.
    const Result f = rundeck(replaced(deck, ".tran 0.5n 150n", ".tran 0.5n 150n 0 0.1n"));
    ASSERT_EQ(f.status, 0) << f.err;
    for (double time : { 20e-9, 40e-9, 60e-9, 80e-9 })
        EXPECT_NEAR(valueat(f.rows(), time, 2), valueat(rows, time, 2), 1e-3) << time;
    EXPECT_LT(valueat(rows, 60e-9, 2), valueat(rows, 10e-9, 2) - 0.02); // heated, it conducts less
}

// The gain of a heated stage falls past its thermal pole (1/(2 pi RTH CTH), 318 kHz): below it the
// temperature follows the signal and lowers the current it raises.
TEST(B3soiCards, HeatedGainFollowsTheReference)
{
    const Result r = rundeck(deckfile("b3soi_heatedgain.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 81u);
    // ngspice-39's gain (dB) and phase (radians).
    const std::pair<std::size_t, std::vector<double>> expected[]
        = { { 0, { 1e3, 4.6706076101, -3.1239928349 } }, { 30, { 1e6, 8.1581407758, -3.131388505 } },
              { 40, { 1e7, 8.1630329191, -3.1411892289 } }, { 60, { 1e9, 8.1601921980, 3.0781175317 } },
              { 80, { 1e11, 5.5357726604, 0.62472328299 } } };
    expectrows(rows, expected, 1e-6, 2e-3);
}

TEST(B3soiCards, EveryParameterNameReads)
{
    IFfrontEnd front {};
    IFsimulator* d = nullptr;
    ASSERT_EQ(siminit(&front, &d), 0);
    std::string card;
    for (int32_t k = 0; k < d->numDevices; ++k) {
        const IFdevice* device = d->devices[k];
        if (std::string(device->name) != "B3SOIPD")
            continue;
        for (int32_t i = 0; i < device->numModelParms; ++i) {
            const IFparm& p = device->modelParms[i];
            if ((p.dataType & IF_SET) && !(p.dataType & IF_FLAG))
                card += std::string("\n+ ") + p.keyword + "=0";
        }
    }
    ASSERT_GT(card.size(), 3000u); // the table was found
    const Result r
        = rundeck("every name\nvd d 0 1\nvg g 0 1\nm1 d g 0 0 n\n.model n nmos level=57" + card + "\n.end\n");
    EXPECT_EQ(r.err.find("unknown parameter"), std::string::npos) << r.err;
}

// Without self-heating an RTH0 is of no account.
TEST(B3soiCards, ThermalResistanceWithoutSelfHeatingIsOfNoAccount)
{
    const std::string deck
        = "unheated\nvd d 0 1\nvg g 0 1\nm1 d g 0 0 n\n.model n nmos level=57 rth0=0.005\n";
    EXPECT_EQ(rundeck(deck + ".op\n.end\n").status, 0);
}

// SOI MOSFET cards (MOSFET levels 10 and 58) through the parser into the engine: every parameter
// name of the tables reads, the four to seven nodes of an M card, bodies floating, tied and joined
// through the body resistance, self-heating with its thermal node, switching, small signal and noise against
// ngspice-39's figures on the same decks (host/deckrun/decks/b4soi_*.cir), and the selectors whose
// equations are not built refused by name.
#include "engines/nerith/descriptor.h"
#include "engines/nerith/nerith.h"
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/safeareacards.h"
#include "host/deckrun/tests/soicards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::expectrefused;
using decktest::expectrows;
using decktest::replaced;
using decktest::Result;
using decktest::rundeck;
using decktest::valueat;

// The N channel card of the stage, inverter and noise decks, and what a mode adds to it.
const char* const StageCard
    = ".model soin nmos level=10 soimod=0 shmod=1 capmod=2 mobmod=2 igbmod=1 igcmod=1";
const std::string SeriesCard = std::string(StageCard)
    + " rdsmod=1 rsh=20 rsw=120 rdw=180 rswmin=20 rdwmin=30 prwg=0.8 prwb=0.05 ngate=3e20";
const std::string IdealCard = replaced(StageCard, "soimod=0", "soimod=2");
const std::string JunctionCard = std::string(StageCard) + " rbodymod=1 rbdb=80 rbsb=60";
const std::string MaterialCard = std::string(StageCard)
    + " mtrlmod=1 eot=1.8n epsrsub=12.5 bg0sub=1.1 tbgasub=6e-4 tbgbsub=700 ni0sub=2e10 phig=4.45 easub=4.0"
      " etsi=45n";

// A small N channel card of the partially depleted body.
const char* const Card = ".model n nmos level=10 tox=2.5n tsi=50n tbox=150n vth0=0.3 nch=5e17 u0=300\n";

} // namespace

TEST(B4soiCards, EveryParameterNameReadsAtBothLevels)
{
    IFfrontEnd front {};
    IFsimulator* d = nullptr;
    ASSERT_EQ(siminit(&front, &d), 0);
    std::string card;
    for (int32_t k = 0; k < d->numDevices; ++k) {
        const IFdevice* device = d->devices[k];
        if (std::string(device->name) != "B4SOI")
            continue;
        for (int32_t i = 0; i < device->numModelParms; ++i) {
            const IFparm& p = device->modelParms[i];
            if ((p.dataType & IF_SET) && !(p.dataType & IF_FLAG))
                card += std::string("\n+ ") + p.keyword + "=0";
        }
    }
    ASSERT_GT(card.size(), 5000u); // the table was found
    for (const char* level : { "10", "58" }) {
        const Result r
            = rundeck(std::string("every name\nvd d 0 1\nvg g 0 1\nm1 d g 0 0 n\n.model n nmos level=")
                + level + card + "\n.end\n");
        EXPECT_EQ(r.err.find("unknown parameter"), std::string::npos) << level << r.err;
        EXPECT_EQ(r.err.find("level 1 used"), std::string::npos) << level << r.err;
    }
}

// Four nodes float the body; a fifth is the body contact (tied without resistance here), a sixth the
// body itself, and with TNODEOUT the last is the thermal node. The current of a body contact and
// the node count the card reads show which.
TEST(B4soiCards, TheNodesOfAnMCardAreFourToSeven)
{
    const struct {
        const char* device;
        bool contact; // the body contact carries the body's current
    } cases[] = {
        { "m1 d g 0 0 n w=2u l=0.2u", false },
        { "m1 d g 0 0 p n w=2u l=0.2u", true },
        { "m1 d g 0 0 p b n w=2u l=0.2u", true },
        { "m1 d g 0 0 p b t n w=2u l=0.2u", true },
        { "m1 d g 0 0 t n w=2u l=0.2u tnodeout", false },
        { "m1 d g 0 0 p t n w=2u l=0.2u tnodeout", true },
    };
    for (const auto& c : cases) {
        const Result r = rundeck(std::string("nodes\nvd d 0 1\nvg g 0 1\nvp p 0 0.4\nrb b 0 1g\nrt t 0 1g\n")
            + c.device + "\n" + Card + ".op\n.print op i(vd) i(vp)\n.end\n");
        ASSERT_EQ(r.status, 0) << c.device << "\n" << r.err;
        EXPECT_LT(r.last("i(vd)"), -1e-5) << c.device;
        EXPECT_EQ(std::fabs(r.last("i(vp)")) > 1e-17, c.contact) << c.device << " " << r.last("i(vp)");
    }
    expectrefused("few\nvd d 0 1\nm1 d 0 0 n\n" + std::string(Card) + ".op\n.end\n", "model name expected");
}

// Bodies tied to their contacts: N and P channel curves, the body contact's current of impact
// ionisation and gate tunnelling included.
TEST(B4soiCards, TiedBodiesFollowTheReference)
{
    expectrows(rundeck(deckfile("b4soi_idvd.cir")), 21,
        {
            { 5, { 1, -7.69674e-07, 1.372851e-12, 1.462266e-07 } },
            { 8, { 0.2, -1.31974e-04, 9.368673e-18, 4.405410e-05 } },
            { 13, { 1.2, -1.83156e-04, 1.426342e-10, 5.869392e-05 } },
            { 19, { 1, -5.56236e-04, 4.774093e-12, 2.038081e-04 } },
            { 20, { 1.2, -5.66402e-04, 5.565271e-11, 2.069849e-04 } },
        },
        2e-5, 1e-20);
}

// A floating body's potential balances its diodes against impact ionisation, the parasitic bipolar,
// gate-induced leakage and the gate's tunnelling to the body: the kink of the drain curves.
TEST(B4soiCards, AFloatingBodyBalancesItsCurrents)
{
    expectrows(rundeck(deckfile("b4soi_float.cir")), 42,
        {
            { 5, { 0.5, -7.81429e-05 } },
            { 8, { 0.8, -1.09345e-04 } },
            { 13, { 1.3, -1.54938e-04 } },
            { 20, { 2, -2.14489e-04 } },
            { 29, { 0.8, -6.32981e-04 } },
            { 35, { 1.4, -7.31230e-04 } },
            { 41, { 2, -7.97653e-04 } },
        },
        1e-4, 1e-18);
}

// Fully depleted films (SOIMOD 1, FDMOD 0 and 1) under three substrate biases: the back gate moves
// the front threshold through the film's potential.
TEST(B4soiCards, FullyDepletedFilmsFollowTheBackGate)
{
    expectrows(rundeck(deckfile("b4soi_fd.cir")), 48,
        {
            { 5, { 0.5, -6.22959e-04, -2.46683e-04 } },
            { 15, { 1.5, -7.98757e-04, -2.57819e-04 } },
            { 19, { 0.3, -5.20384e-04, -2.05925e-04 } },
            { 26, { 1, -7.16301e-04, -2.40009e-04 } },
            { 39, { 0.7, -7.91333e-04, -3.67931e-04 } },
            { 47, { 1.5, -9.37032e-04, -3.96080e-04 } },
        },
        3e-4, 1e-15);
}

// The channel's heat through the thermal resistance: the temperature's rise on the thermal node.
TEST(B4soiCards, TheThermalNodeRisesWithTheChannelsHeat)
{
    expectrows(rundeck(deckfile("b4soi_heat.cir")), 9,
        {
            { 5, { 1.25, -7.11556e-04, 3.557774 } },
            { 8, { 2, -7.97721e-04, 6.380365 } },
        },
        3e-4, 1e-12);
}

// The small-signal gain of a stage whose body reaches its contact through the body resistance.
TEST(B4soiCards, SmallSignalFollowsTheReference)
{
    expectrows(rundeck(deckfile("b4soi_ac.cir")), 36,
        {
            { 0, { 1e4, 4.123101, 3.141586 } },
            { 13, { 3.981072e6, 4.121576, 3.138935 } },
            { 20, { 1e8, 4.103744, 3.07708 } },
            { 29, { 6.309573e9, -7.90503, 1.74489 } },
            { 35, { 1e11, -23.4515, 0.4881981 } },
        },
        2e-5, 1e-4);
}

// The output noise of two stages, one with series resistances and its body joined to its contact
// through the body resistance, one floating: flicker noise below, the channel's and the resistances'
// thermal noise above.
TEST(B4soiCards, NoiseFollowsTheReference)
{
    expectrows(rundeck(deckfile("b4soi_noise.cir")), 46,
        {
            { 0, { 10, 6.762107e-06 } },
            { 8, { 3.981072e+02, 1.071800e-06 } },
            { 23, { 3.981072e+05, 3.633755e-08 } },
            { 38, { 3.981072e+08, 1.315016e-08 } },
            { 45, { 1e10, 1.212387e-08 } },
        },
        2e-6, 1e-15);
}

// The gate electrode's resistance (RGATEMOD 1) delays the stage at high frequency.
TEST(B4soiCards, TheGateElectrodesResistanceFollowsTheReference)
{
    expectrows(rundeck(deckfile("b4soi_gate.cir")), 36,
        {
            { 0, { 1e4, 4.123101, 3.141586 } },
            { 20, { 1e8, 4.103713, 3.076776 } },
            { 29, { 6.309573e9, -7.91754, 1.729222 } },
            { 35, { 1e11, -23.7030, 0.2661746 } },
        },
        2e-5, 1e-4);
}

// The gate reaching the channel through the contact's bias-dependent conductance (RGATEMOD 2): the
// stage's gain falls further at high frequency than behind the electrode alone, and an inverter pair
// switches through it (its times and voltages ngspice's).
TEST(B4soiCards, TheGateContactFollowsTheReference)
{
    expectrows(rundeck(deckfile("b4soi_contact.cir")), 36,
        {
            { 0, { 1e4, 4.123101, 3.141586 } },
            { 29, { 6.309573e9, -7.96737, 1.682742 } },
            { 35, { 1e11, -26.1226, -0.2385801 } },
        },
        2e-5, 1e-4);
    const Result r = rundeck(deckfile("b4soi_contacttran.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    const struct {
        double time, mid, out;
    } cases[] = {
        { 7.5e-11, 4.564268e-02, -2.49691e-01 },
        { 1.63e-10, -1.77502e-01, -1.98825e-01 },
        { 2.63e-10, -1.88245e-01, 5.740889e-02 },
        { 3.51e-10, 5.567246e-03, 2.590099e-01 },
        { 4.39e-10, -1.97671e-01, 3.350759e-01 },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(valueat(rows, c.time, 1), c.mid, 3e-3) << c.time;
        EXPECT_NEAR(valueat(rows, c.time, 2), c.out, 3e-3) << c.time;
    }
    // The contact's thermal noise (the electrode's share of it) adds to the output's: without the
    // contact the deck gives 1.311e-08 at 1 GHz.
    expectrows(rundeck(deckfile("b4soi_contactnoise.cir")), 46,
        {
            { 0, { 10, 6.762108e-06 } },
            { 23, { 3.981072e+05, 3.647425e-08 } },
            { 38, { 3.981072e+08, 1.352215e-08 } },
            { 45, { 1e10, 1.199591e-08 } },
        },
        2e-6, 1e-15);
}

// The gate's capacitance under CAPMOD 2 and under CAPMOD 3's charge centroid, with and without
// self-heating (each of the three charge partitions), as the imaginary part of the gate's current.
TEST(B4soiCards, CapacitanceModelsFollowTheReference)
{
    expectrows(rundeck(deckfile("b4soi_capmods.cir")), 10,
        {
            { 0, { 1e6, -6.56210e-09, -6.57342e-09, -6.57383e-09 } },
            { 9, { 1e9, -6.56210e-06, -6.57342e-06, -6.57368e-06 } },
        },
        1e-5, 1e-20);
}

// An inverter pair switching through its charges, the second's bodies floating.
TEST(B4soiCards, InvertersSwitchAsTheReference)
{
    const Result r = rundeck(deckfile("b4soi_inverter.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    const struct {
        double time, mid, out;
    } cases[] = {
        { 0, 8.277307e-01, 3.136379e-08 },
        { 5.5e-11, 2.417772e-01, -2.06748e-01 },
        { 1.35e-10, 1.897399e-03, -1.96741e-01 },
        { 2.03e-10, -2.31896e-01, -1.00479e-01 },
        { 2.77e-10, -1.02242e-01, 1.459668e-01 },
        { 4.19e-10, -2.56683e-01, 2.939454e-01 },
        { 4.99e-10, -2.11733e-01, 5.193949e-01 },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(valueat(rows, c.time, 1), c.mid, 3e-3) << c.time;
        EXPECT_NEAR(valueat(rows, c.time, 2), c.out, 3e-3) << c.time;
    }
}

// A device whose voltages, and the currents its linearisation predicts, stand within the
// tolerances keeps its companion: through an iteration, or into a new time point with its charges
// integrated anew, and its charges are moved along its capacitances to the solution it converges
// on. The pair switches as with every device evaluated at every iteration (without that move, 3.5 mV
// apart).
TEST(B4soiCards, DevicesStandingStillKeepTheirCompanions)
{
    const std::string deck = deckfile("b4soi_inverter.cir");
    const Result kept = rundeck(deck);
    const Result evaluated = rundeck(replaced(deck, "\n.tran", "\n.options bypass=0\n.tran"));
    ASSERT_EQ(kept.status, 0) << kept.err;
    ASSERT_EQ(evaluated.status, 0) << evaluated.err;
    const std::vector<std::vector<double>> a = kept.rows(), b = evaluated.rows();
    for (double time = 1e-12; time < 5e-10; time += 1e-12) {
        EXPECT_NEAR(valueat(a, time, 1), valueat(b, time, 1), 2e-5) << time;
        EXPECT_NEAR(valueat(a, time, 2), valueat(b, time, 2), 2e-5) << time;
    }
}

// The second step of a run extrapolates the devices' voltages from the operating point's, not from
// zero: before, the P devices' (50/50 partition) came in at twice their bias, the bodies were knocked
// 30 mV off and the run ended in "time step too small" at 8 ps. ngspice takes 76 points.
TEST(B4soiCards, TheSecondStepExtrapolatesFromTheOperatingPoint)
{
    const Result r = rundeck(deckfile("b4soi_predictor.cir"));
    decktest::expectattimes(r,
        { { 3.84e-12, 4.209966e-13, 1.169904 }, { 2.465714e-11, 3.040744e-02, 1.252911 },
            { 8.75e-11, -3.11175e-01, 6.837678e-01 }, { 2.875e-10, -1.06434e-01, 6.87063e-01 } },
        1e-3, 1e-3);
    EXPECT_EQ(r.rows().size(), 76U);
}

// Floating bodies held off balance currents of 1e-18 A, where the millionth of GMIN from each body
// to its source counts, and in the first iterations a drain swings volts below its source, where
// the body is limited from the side that is the source now: the operating point settles directly,
// as the reference's does (before: a singular matrix, gmin and source stepping and a body 0.56 mV
// off). ngspice's figures: it prints the iterate before its last solve, b2 1 uV behind its last.
TEST(B4soiCards, FloatingBodiesHeldOffSettleDirectly)
{
    const Result r = rundeck(
        replaced(deckfile("b4soi_predictor.cir"), ".tran 5p 300p\n.print tran v(out) v(b4)", ".op"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("stepping"), std::string::npos) << r.err;
    const struct {
        const char* node;
        double value;
    } cases[] = { { "v(a)", 1.199998 }, { "v(b1)", 1.894474e-01 }, { "v(b2)", 6.543156e-01 },
        { "v(b3)", 2.328330e-01 }, { "v(b4)", 1.169904 } };
    for (const auto& c : cases)
        EXPECT_NEAR(r.last(c.node), c.value, 2e-6) << c.node;
}

// Heating with no thermal capacitance, a step over the input's falling edge diverges (a node at
// -130 V) and is taken again shorter: there the devices limit against the voltages predicted at
// the new time, as the reference does, not against the diverged iterate, which held every shorter
// step off by 3 V an iteration (before, "time step too small"). Settled levels against ngspice's.
TEST(B4soiCards, AStepTakenAgainLimitsAgainstThePrediction)
{
    decktest::expectattimes(rundeck(deckfile("b4soi_heatedswitch.cir")),
        { { 1.4e-6, -4.231e-07, 2.5 }, { 2.9e-6, 2.474605, 1.782e-3 }, { 14e-6, 2.472209, -1.433e-3 },
            { 16e-6, -8.366e-05, 2.500062 }, { 29.9e-6, 2.474654, 1.848e-3 } },
        1e-3, 2e-3);
}

// A series resistance that PRT drives below a milliohm at the circuit's temperature (here -12 ohm at
// -50 degC) is left out with a warning, as the reference's checks do.
TEST(B4soiCards, ASeriesResistanceBelowAMilliohmIsLeftOut)
{
    const Result r
        = rundeck("cold\nvd d 0 1\nvg g 0 1.2\nm1 d g 0 0 0 n w=1u l=0.1u\n"
                  ".model n nmos level=10 tox=2.5n tsi=50n tbox=150n vth0=0.1 nch=1e17 u0=300 k1=0.3 "
                  "k2=0 rdsw=0.7 prt=51\n.options temp=-50\n.op\n.print op i(vd)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("i(vd)"), -9.21956e-04, 1e-5 * 9.21956e-04); // ngspice: -9.21956e-04
    EXPECT_NE(r.err.find("below 0.001 ohm"), std::string::npos) << r.err;
}

// A model of the ideal film (soiMod 2) whose doping would bend the film's bands beyond the gap less
// 0.1 V takes the most it can, with a warning, as the reference does.
TEST(B4soiCards, AnIdealFilmHoldsItsDoping)
{
    // The film's limit of silicon, then of the material model's gap and effective thickness.
    const struct {
        const char* material;
        double current;
        const char* taken;
    } cases[] = {
        { "", -8.64089e-13, "nch=5.27607e+17 taken" }, // ngspice: -8.64089e-13
        { " mtrlmod=1 eot=2n bg0sub=1.3 etsi=60n epsrsub=12.5", -3.63452e-05,
            "etsi=6e-08: nch=4.60525e+17 taken" }, // ngspice: -3.63452e-05
    };
    for (const auto& c : cases) {
        const Result r = rundeck(std::string("doped\nvd d 0 1\nvg g 0 1.2\nm1 d g 0 0 n w=1u l=0.1u\n"
                                             ".model n nmos level=10 soimod=2 tox=2.5n tsi=50n tbox=150n "
                                             "vth0=0.3 nch=1e18 u0=300")
            + c.material + "\n.op\n.print op i(vd)\n.end\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NEAR(r.last("i(vd)"), c.current, 1e-5 * std::fabs(c.current)) << c.material;
        EXPECT_NE(r.err.find(c.taken), std::string::npos) << r.err;
    }
}

// The junctions' own bodies (rbodyMod 1) switching: joined to the body by a hundredth of an ohm they
// follow the body's own junctions (ngspice-39's transient of this mode does not: it moves v(out) by
// 0.17 V at 91 ps where its other analyses agree with ours).
TEST(B4soiCards, JunctionBodiesJoinedCloselySwitchAsTheBody)
{
    const std::string tied
        = replaced(deckfile("b4soi_inverter.cir"), "mn2 out mid 0 0 soin", "mn2 out mid 0 0 0 soin");
    const Result merged = rundeck(tied);
    const Result joined
        = rundeck(replaced(tied, StageCard, std::string(StageCard) + " rbodymod=1 rbdb=0.01 rbsb=0.01"));
    ASSERT_EQ(merged.status, 0) << merged.err;
    ASSERT_EQ(joined.status, 0) << joined.err;
    const std::vector<std::vector<double>> a = merged.rows(), b = joined.rows();
    for (double time = 2e-11; time < 5e-10; time += 2e-11) {
        EXPECT_NEAR(valueat(a, time, 1), valueat(b, time, 1), 1e-4) << time;
        EXPECT_NEAR(valueat(a, time, 2), valueat(b, time, 2), 1e-4) << time;
    }
}

// The mobility models 1 to 4 (MOBMOD 4 with its Coulomb scattering, UD and UCS).
TEST(B4soiCards, MobilityModelsFollowTheReference)
{
    const struct {
        const char* mobmod;
        double current; // ngspice
    } cases[]
        = { { "1", -3.95687e-04 }, { "2", -4.64735e-04 }, { "3", -3.95687e-04 }, { "4", -4.87136e-04 } };
    for (const auto& c : cases) {
        const Result r
            = rundeck(std::string("mobility\nvd d 0 1\nvg g 0 1.2\nm1 d g 0 0 0 n w=1u l=0.1u\n"
                                  ".model n nmos level=10 tox=2.5n tsi=50n tbox=150n vth0=0.2 nch=3e17 "
                                  "u0=300 ud=0.1 ucs=1.5 ua=1e-10 ub=1e-18 uc=-1e-11 mobmod=")
                + c.mobmod + "\n.op\n.print op i(vd)\n.end\n");
        ASSERT_EQ(r.status, 0) << c.mobmod << r.err;
        EXPECT_NEAR(r.last("i(vd)"), c.current, 1e-5 * std::fabs(c.current)) << c.mobmod;
    }
}

TEST(B4soiCards, SelectorsNotBuiltAreRefusedByName)
{
    const struct {
        const char* model;
        const char* instance;
        const char* named;
    } cases[] = {
        { "capmod=1", "", "capMod=1 is not supported yet" },
        { "mobmod=5", "", "mobMod=5 is not supported yet" },
        { "rgatemod=4", "", "rgateMod=4 is not supported yet" },
        { "", "rbodymod=2", "rbodyMod=2 is not supported yet" },
    };
    for (const auto& c : cases) {
        expectrefused(std::string("refused\nvd d 0 1\nvg g 0 1\nm1 d g 0 0 n ") + c.instance + "\n" + Card
                + "+ " + c.model + "\n.op\n.end\n",
            c.named);
    }
}

// The selectors beyond the partially depleted body's defaults, each through our decks edited into
// that mode: DC sweeps, small signal, noise and switching against ngspice's figures on the same
// decks.
TEST(B4soiCards, ModesFollowTheReference)
{
    using Edits = std::vector<std::pair<std::string, std::string>>;
    // The capacitance deck's three models in the material model, CAPMOD 3's given `more`.
    auto materialcapacitors = [](const std::string& more) {
        const std::string material = " mtrlmod=1 eot=2.2n epsrsub=12.5 phig=4.4 easub=4.05";
        return Edits { { "c2 nmos level=10 capmod=2", "c2 nmos level=10 capmod=2" + material },
            { "c3 nmos level=10 capmod=3", "c3 nmos level=10 capmod=3" + more + material },
            { "c3h nmos level=10 capmod=3", "c3h nmos level=10 capmod=3" + material } };
    };
    const struct {
        const char* mode;
        const char* deck;
        Edits edits;
        std::size_t count;
        std::vector<std::pair<std::size_t, std::vector<double>>> rows;
        double relative, absolute;
    } sweeps[] = {
        { "rdsMod 1: N and P drain curves", "b4soi_series.cir", {}, 27,
            {
                { 1, { -0.2, 4.677237e-05, -1.25076e-15, -1.86154e-05 } },
                { 9, { -0.4, 4.962457e-04, -5.63404e-13, -2.01973e-04 } },
                { 13, { 0.4, -1.37056e-04, 1.021473e-17, 5.253946e-05 } },
                { 26, { 1.2, -5.15440e-04, 7.641135e-12, 2.028046e-04 } },
            },
            1e-5, 1e-15 },
        { "rdsMod 1: a stage's gain", "b4soi_ac.cir",
            { { StageCard, SeriesCard }, { "nrb=2", "nrb=2 nrd=2 nrs=1.5" } }, 36,
            {
                { 0, { 1e4, 2.690932, 3.141586 } },
                { 13, { 3.981072e6, 2.689581, 3.138907 } },
                { 20, { 1e8, 2.671576, 3.076104 } },
                { 29, { 6.309573e9, -9.35753, 1.70801 } },
                { 35, { 1e11, -23.6582, 0.2865377 } },
            },
            2e-5, 1e-4 },
        { "rdsMod 1: a stage's noise", "b4soi_noise.cir", { { StageCard, SeriesCard } }, 46,
            {
                { 0, { 10, 5.656601e-06 } },
                { 8, { 3.981072e+02, 8.965987e-07 } },
                { 23, { 3.981072e+05, 3.106858e-08 } },
                { 38, { 3.981072e+08, 1.273900e-08 } },
                { 45, { 1e10, 1.178717e-08 } },
            },
            2e-6, 1e-15 },
        { "soiMod 2: drain curves under three substrate biases", "b4soi_ideal.cir", {}, 48,
            {
                { 5, { 0.5, -4.13655e-04, -2.46681e-04 } },
                { 15, { 1.5, -4.86625e-04, -2.84353e-04 } },
                { 24, { 0.8, -4.43372e-04, -2.34745e-04 } },
                { 40, { 0.8, -6.13515e-04, -3.72120e-04 } },
                { 47, { 1.5, -6.63217e-04, -3.96007e-04 } },
            },
            1e-5, 1e-15 },
        { "soiMod 3 choosing the ideal film", "b4soi_ideal.cir",
            { { "soimod=2 k1b", "soimod=3 vbs0fd=-1.5 vbs0pd=-2 k1b" },
                { "soimod=2 fdmod=1", "soimod=3 vbs0fd=-1.5 vbs0pd=-2 fdmod=1" } },
            48,
            {
                { 5, { 0.5, -4.13655e-04, -2.46681e-04 } },
                { 47, { 1.5, -6.63217e-04, -3.96007e-04 } },
            },
            1e-5, 1e-15 },
        { "soiMod 2: a stage's gain, its body contact left unconnected", "b4soi_ac.cir",
            { { StageCard, IdealCard } }, 36,
            {
                { 0, { 1e4, -27.6324, 3.14158 } },
                { 20, { 1e8, -27.6372, 3.020591 } },
                { 29, { 6.309573e9, -28.8253, 0.5142724 } },
                { 35, { 1e11, -28.9073, 0.03319142 } },
            },
            2e-5, 1e-4 },
        { "soiMod 2: a stage's noise", "b4soi_noise.cir", { { StageCard, IdealCard } }, 46,
            {
                { 0, { 10, 9.626090e-08 } },
                { 8, { 3.981072e+02, 1.771831e-08 } },
                { 23, { 3.981072e+05, 9.138126e-09 } },
                { 45, { 1e10, 8.902923e-09 } },
            },
            2e-6, 1e-15 },
        { "soiMod 2: gate capacitances of CAPMOD 2 and 3", "b4soi_capmods.cir",
            { { "level=10 capmod=2", "level=10 soimod=2 capmod=2" },
                { "c3 nmos level=10 capmod=3", "c3 nmos level=10 soimod=2 capmod=3" },
                { "c3h nmos level=10 capmod=3", "c3h nmos level=10 soimod=2 capmod=3" } },
            10,
            {
                { 0, { 1e6, -3.106129e-09, -2.982031e-09, -2.982053e-09 } },
                { 9, { 1e9, -3.106129e-06, -2.982031e-06, -2.982043e-06 } },
            },
            1e-5, 1e-20 },
        { "rgateMod 3: a stage's gain behind the mid gate", "b4soi_contact.cir",
            { { "rgatemod=2", "rgatemod=3" } }, 36,
            {
                { 0, { 1e4, 4.123101, 3.141586 } },
                { 20, { 1e8, 4.103719, 3.076263 } },
                { 29, { 6.309573e9, -7.91357, 1.697047 } },
                { 35, { 1e11, -23.9457, 0.06118931 } },
            },
            2e-5, 1e-4 },
        { "rgateMod 3: the stage's noise with the electrode's", "b4soi_contactnoise.cir",
            { { "rgatemod=2", "rgatemod=3" } }, 46,
            {
                { 0, { 10, 6.762109e-06 } },
                { 23, { 3.981072e+05, 3.676369e-08 } },
                { 38, { 3.981072e+08, 1.428430e-08 } },
                { 45, { 1e10, 1.287088e-08 } },
            },
            2e-6, 1e-15 },
        { "rbodyMod 1: N and P drain curves", "b4soi_idvd.cir", { { StageCard, JunctionCard } }, 21,
            {
                { 3, { 0.6, -5.98691e-07, 2.695162e-14, 1.316252e-07 } },
                { 10, { 0.6, -1.64513e-04, 8.905621e-14, 5.503319e-05 } },
                { 17, { 0.6, -5.24778e-04, 8.696404e-15, 1.924746e-04 } },
                { 20, { 1.2, -5.66402e-04, 5.565239e-11, 2.069849e-04 } },
            },
            1e-5, 1e-15 },
        { "rbodyMod 1: a stage's gain", "b4soi_ac.cir", { { StageCard, JunctionCard } }, 36,
            {
                { 0, { 1e4, 4.123101, 3.141586 } },
                { 20, { 1e8, 4.103744, 3.07708 } },
                { 29, { 6.309573e9, -7.90509, 1.744893 } },
                { 35, { 1e11, -23.4561, 0.4877354 } },
            },
            2e-5, 1e-4 },
        { "rbodyMod 1: the noise of a stage and of a floating body", "b4soi_noise.cir",
            { { StageCard, JunctionCard } }, 46,
            {
                { 0, { 10, 6.762107e-06 } },
                { 23, { 3.981072e+05, 3.633755e-08 } },
                // ngspice's 1.212302e-08 at 10 GHz lies 4e-5 above ours: its floating body's
                // junctions behind their bodies' resistances.
                { 38, { 3.981072e+08, 1.315016e-08 } },
            },
            2e-6, 1e-15 },
        { "mtrlMod 1: N and P drain curves, heating and GIDL, mobMod 1 and 3", "b4soi_material.cir", {}, 27,
            {
                { 1, { -0.2, 2.815044e-05, -1.52819e-15, -2.23666e-05 } },
                { 9, { -0.4, 7.302927e-04, -3.76153e-12, -2.80908e-04 } },
                { 13, { 0.4, -1.29765e-04, 3.492329e-17, 6.798283e-05 } },
                { 21, { 0.2, -3.96483e-04, 1.674869e-18, 1.416635e-04 } },
                { 26, { 1.2, -6.63020e-04, 4.258943e-11, 2.883232e-04 } },
            },
            1e-5, 1e-15 },
        { "mtrlMod 1: a stage's gain", "b4soi_ac.cir", { { StageCard, MaterialCard } }, 36,
            {
                { 0, { 1e4, 4.364730, 3.141582 } },
                { 13, { 3.981072e6, 4.359153, 3.1387111 } },
                { 20, { 1e8, 4.339989, 3.076628 } },
                { 29, { 6.309573e9, -7.59934, 1.745174 } },
                { 35, { 1e11, -22.5012, 0.4500504 } },
            },
            2e-5, 1e-4 },
        { "mtrlMod 1: a stage's noise", "b4soi_noise.cir", { { StageCard, MaterialCard } }, 46,
            {
                { 0, { 10, 4.751541e-06 } },
                { 8, { 3.981072e+02, 7.531814e-07 } },
                { 23, { 3.981072e+05, 2.723290e-08 } },
                { 38, { 3.981072e+08, 1.322954e-08 } },
                { 45, { 1e10, 1.214033e-08 } },
            },
            2e-6, 1e-15 },
        { "mtrlMod 1: gate capacitances, CAPMOD 3's physical oxide from EOT", "b4soi_capmods.cir",
            materialcapacitors(""), 10,
            {
                { 0, { 1e6, -8.36017e-09, -8.86397e-09, -8.83009e-09 } },
                { 9, { 1e9, -8.36017e-06, -8.86397e-06, -8.82760e-06 } },
            },
            1e-5, 1e-20 },
        // ngspice's -5.17390e-09 for ii(vg3) lies 3.4e-4 below ours: working out the physical oxide,
        // its poly depletion sets in at 0 V and takes the substrate's permittivity for the gate's.
        { "mtrlMod 1: the physical oxide under a depleted poly gate", "b4soi_capmods.cir",
            materialcapacitors(" ngate=5e19"), 10,
            {
                { 0, { 1e6, -8.36017e-09, -5.175654e-09, -8.83009e-09 } },
                { 9, { 1e9, -8.36017e-06, -5.175654e-06, -8.82760e-06 } },
            },
            1e-5, 1e-20 },
    };
    for (const auto& c : sweeps) {
        SCOPED_TRACE(c.mode);
        std::string deck = deckfile(c.deck);
        for (const auto& [from, to] : c.edits)
            deck = replaced(deck, from, to);
        expectrows(rundeck(deck), c.count, c.rows, c.relative, c.absolute);
    }
    // An inverter pair switching (the second's bodies floating): time, v(mid), v(out).
    const struct {
        const char* mode;
        Edits edits;
        std::vector<std::vector<double>> times;
        const char* deck;
    } switching[] = {
        { "rdsMod 1",
            { { StageCard, SeriesCard },
                { "mn1 mid in 0 0 0 soin w=1u l=0.2u", "mn1 mid in 0 0 0 soin w=1u l=0.2u nrd=2 nrs=2" },
                { "mn2 out mid 0 0 soin w=1u l=0.2u", "mn2 out mid 0 0 soin w=1u l=0.2u nrd=2 nrs=2" } },
            {
                { 5.5e-11, 2.909542e-01, -1.86553e-01 },
                { 1.35e-10, 2.209320e-03, -2.01711e-01 },
                { 2.03e-10, -2.33388e-01, -1.07957e-01 },
                { 2.77e-10, -1.07907e-01, 1.353785e-01 },
                { 3.51e-10, 2.053104e-03, 2.647869e-01 },
                { 4.99e-10, -2.13303e-01, 5.063057e-01 },
            },
            "b4soi_inverter.cir" },
        { "soiMod 2", { { StageCard, IdealCard } },
            {
                { 5.5e-11, 8.512297e-01, -9.73689e-02 },
                { 1.35e-10, 1.910592e-03, -2.71699e-01 },
                { 2.03e-10, -2.64149e-01, -1.90747e-01 },
                { 2.77e-10, -1.41394e-01, 5.594920e-02 },
                { 4.19e-10, -2.87453e-01, 1.790881e-01 },
                { 4.99e-10, -2.38297e-01, 4.219501e-01 },
            },
            "b4soi_inverter.cir" },
        { "rgateMod 3",
            { { "mn1 mid in 0 0 0 soin w=1u l=0.2u rgatemod=2",
                  "mn1 mid in 0 0 0 soin w=1u l=0.2u rgatemod=3" },
                { "mp1 mid in vdd 0 vdd soip w=2u l=0.2u rgatemod=2",
                    "mp1 mid in vdd 0 vdd soip w=2u l=0.2u rgatemod=3" },
                { "mn2 out mid 0 0 soin w=1u l=0.2u rgatemod=2",
                    "mn2 out mid 0 0 soin w=1u l=0.2u rgatemod=3" } },
            {
                { 5.5e-11, 2.857018e-01, -1.78887e-01 },
                { 1.35e-10, 2.001483e-03, -1.94559e-01 },
                { 2.03e-10, -2.25296e-01, -1.00872e-01 },
                { 2.77e-10, -1.13557e-01, 1.358099e-01 },
                { 4.19e-10, -2.48488e-01, 2.893323e-01 },
                { 4.99e-10, -2.05976e-01, 5.105588e-01 },
            },
            "b4soi_contacttran.cir" },
        { "mtrlMod 1", { { StageCard, MaterialCard } },
            {
                { 5.5e-11, 2.712081e-01, -2.28193e-01 },
                { 1.35e-10, 9.182918e-04, -2.75051e-01 },
                { 2.03e-10, -2.54601e-01, -2.02937e-01 },
                { 2.77e-10, -1.15857e-01, 4.153603e-02 },
                { 4.19e-10, -2.77698e-01, 1.452847e-01 },
                { 4.99e-10, -2.30353e-01, 3.781217e-01 },
            },
            "b4soi_inverter.cir" },
    };
    for (const auto& c : switching) {
        SCOPED_TRACE(c.mode);
        std::string deck = deckfile(c.deck);
        for (const auto& [from, to] : c.edits)
            deck = replaced(deck, from, to);
        decktest::expectattimes(rundeck(deck), c.times, 0, 3e-3);
    }
}

// Ramps of the gate and drain supplies past the limits of the safe operating area (.options warn=1
// maxwarns=3): the warnings at ngspice's time points with its values (the floating body's in the
// fourth digit, 0.616239 V there). The ideal fully depleted film (SOIMOD 2) has no body, and its
// body voltages are not checked: ngspice takes the ground for its body and warns of vbd and vgb
// (12 lines, three of them vbd = -1.0368 V to -1.1568 V), which uses up the p channel's count.
TEST(B4soiCards, SafeOperatingAreaWarnsWhereTheReferenceDoes)
{
    const decktest::SafeAreaCase cases[] = {
        { {}, 12,
            { "m1 (model soin) at time 2e-07: vgs = -0.9993 V is beyond VGSR_MAX = 0.5 V",
                "m1 (model soin) at time 0.0002656: vbs = 0.616105 V is beyond VBS_MAX = 0.6 V",
                "m1 (model soin) at time 0.0008856: vds = 2.6568 V is beyond VDS_MAX = 2.6 V",
                "m2 (model soip) at time 0.0009456: vbd = -2.8368 V is beyond VBD_MAX = 2.7 V" } },
        { { { "u0=300\n", "u0=300 soimod=2\n" }, { "vbs_max=0.6", "vbs_max=0.6 vbdr_max=1" } }, 9,
            { "m2 (model soip) at time 0.0009456: vbd = -2.8368 V is beyond VBD_MAX = 2.7 V" } },
        { { { "pwl(0 -1 1m 2.5)", "1.8" }, { ".tran 50u 1m", ".dc vd 0 3 0.25" },
              { ".print tran", ".print dc" } },
            4, { "m2 (model soip): vbd = -2.75 V is beyond VBD_MAX = 2.7 V" } },
    };
    decktest::expectsafearea("soa_b4soi_ramp.cir", cases);
}

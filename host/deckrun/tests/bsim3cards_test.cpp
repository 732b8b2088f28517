// BSIM cards through the parser into the engine: every parameter name of the BSIM1, BSIM2 and BSIM3
// models and instances reads, a device takes the bin its size falls in, the model's warnings come
// once per model and a fatal value names the model and the parameter; BSIM3 cards of releases 3.0,
// 3.1 and 3.2 and BSIM1 away from its temperature against ngspice-39's figures on the same decks
// (host/deckrun/decks/bsim3_v*.cir, bsim1_temperature.cir).
#include "engines/nerith/descriptor.h"
#include "engines/nerith/nerith.h"
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/safeareacards.h"
#include "host/deckrun/tests/soicards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using decktest::deckfile;
using decktest::expectattimes;
using decktest::expectrefused;
using decktest::Result;
using decktest::rundeck;
using decktest::valueat;

namespace {

// The number of times `part` occurs in `text`.
int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A deck of host/deckrun/decks with the BSIM4 cards it includes written in, as a test runs it
// from a folder of its own.
std::string selfcontained(const char* name)
{
    const std::string deck = deckfile(name);
    if (deck.find(".include") == std::string::npos)
        return deck;
    return decktest::replaced(deck, ".include bsim4_45nm.lib", deckfile("bsim4_45nm.lib"));
}

// The drain current of the operating point the deck prints last.
double current(const Result& r)
{
    const auto line = r.out.find('\n');
    return line == std::string::npos ? 0 : std::strtod(r.out.c_str() + line + 1, nullptr);
}

} // namespace

TEST(Bsim3Cards, EveryParameterNameReads)
{
    // Every model parameter of the engine's table of each BSIM level on one card (numbers where they
    // take one), and every instance parameter on an M card: none is unknown to the parser.
    IFfrontEnd front {};
    IFsimulator* d = nullptr;
    ASSERT_EQ(siminit(&front, &d), 0);
    for (const auto& [type, level] :
        { std::pair { "BSIM1", "4" }, std::pair { "BSIM2", "5" }, std::pair { "BSIM3", "7" } }) {
        std::string card = std::string(".model n nmos level=") + level;
        std::string instance = "m1 d g 0 0 n";
        for (int32_t k = 0; k < d->numDevices; ++k) {
            const IFdevice* device = d->devices[k];
            if (std::string(device->name) != type)
                continue;
            for (int32_t i = 0; i < device->numModelParms; ++i) {
                const IFparm& p = device->modelParms[i];
                if ((p.dataType & IF_SET) && !(p.dataType & IF_FLAG))
                    card += std::string("\n+ ") + p.keyword + (p.dataType & IF_STRING ? "=3.3.0" : "=0");
            }
            for (int32_t i = 0; i < device->numInstanceParms; ++i) {
                const IFparm& p = device->instanceParms[i];
                if ((p.dataType & IF_SET) && !(p.dataType & (IF_FLAG | IF_VECTOR)))
                    instance += std::string(" ") + p.keyword + "=1";
            }
        }
        ASSERT_GT(card.size(), 500u) << type; // the table was found
        const Result r
            = rundeck("every name\nvd d 0 1\nvg g 0 1\n" + instance + "\n" + card + "\n.op\n.end\n");
        EXPECT_EQ(r.err.find("unknown parameter"), std::string::npos) << type << r.err;
    }
}

TEST(Bsim3Cards, DevicesTakeTheBinOfTheirSize)
{
    // Two bins apart in threshold: below 1 um the device conducts, from 1 um on it is off.
    const std::string bins = ".model n.1 nmos level=7 lmin=0.2u lmax=1u wmin=0.5u wmax=10u vth0=0.4\n"
                             ".model n.2 nmos level=7 lmin=1u lmax=5u wmin=0.5u wmax=10u vth0=2.5\n";
    const struct {
        const char* size;
        bool conducts;
    } cases[] = { { "l=0.5u w=2u", true }, { "l=1u w=2u", false }, { "l=4u w=2u", false } };
    for (const auto& c : cases) {
        const Result r = rundeck(std::string("bins\nvd d 0 1.5\nvg g 0 1.8\nm1 d g 0 0 n ") + c.size + "\n"
            + bins + ".op\n.print op i(vd)\n.end\n");
        ASSERT_EQ(r.status, 0) << c.size << r.err;
        EXPECT_EQ(std::fabs(current(r)) > 1e-5, c.conducts) << c.size << " draws " << current(r);
    }
    const Result outside
        = rundeck("bins\nvd d 0 1\nvg g 0 1\nm1 d g 0 0 n l=6u w=2u\n" + bins + ".op\n.end\n");
    EXPECT_NE(outside.err.find("unable to find definition of model n"), std::string::npos) << outside.err;
}

TEST(Bsim3Cards, WarningsComeOncePerModelAndFatalValuesNameModelAndParameter)
{
    const std::string devices = "vd d 0 1.5\nvg g 0 1.2\nm1 d g 0 0 n l=1u w=2u\nm2 d g 0 0 n l=2u w=2u\n"
                                "m3 d g 0 0 n l=3u w=2u\n";
    const Result warned = rundeck(
        "warnings\n" + devices + ".model n nmos level=7 k1=0.5 nsub=1e17 noff=5\n.tran 1n 20n\n.end\n");
    EXPECT_EQ(warned.status, 0) << warned.err;
    EXPECT_EQ(occurrences(warned.err, "BSIM3 model n: nsub is ignored because k1 or k2 is given"), 1)
        << warned.err;
    EXPECT_EQ(occurrences(warned.err, "BSIM3 model n: Noff = 5 is too large"), 1) << warned.err;

    const Result fatal = rundeck("fatal\n" + devices + ".model n nmos level=7 tox=-2n\n.op\n.end\n");
    EXPECT_NE(fatal.status, 0);
    EXPECT_NE(fatal.err.find("BSIM3 model n: Tox = -2e-09 is not positive"), std::string::npos) << fatal.err;
    const Result selector = rundeck("selector\n" + devices + ".model n nmos level=7 capmod=4\n.op\n.end\n");
    EXPECT_NE(selector.err.find("BSIM3 model n has an unknown CAPMOD (0 to 3)"), std::string::npos)
        << selector.err;
}

// A chain of three inverters switched by a pulse, its devices' charges and overlaps large: where an
// iteration keeps a still device's companion, its charges follow the solution all the same, and the
// last output moves as where every iteration evaluates every device: within a two-hundredth of the
// tolerance here, where charges left at the kept iterate move it by twice the tolerance.
TEST(Bsim3Cards, KeepingTheCompanionOfAStillDeviceLeavesTheWaveformAsItIs)
{
    const std::string deck
        = "inverters\nvdd vdd 0 3.3\nvin in 0 pulse(0 3.3 1n 2n 2n 8n 20n)\n"
          ".subckt inv a y vdd\nmp y a vdd vdd p l=0.35u w=4u ad=4p as=4p pd=8u ps=8u\n"
          "mn y a 0 0 n l=0.35u w=2u ad=2p as=2p pd=6u ps=6u\ncw y 0 50f\n.ends\n"
          "x1 in 1 vdd inv\nx2 1 2 vdd inv\nx3 2 3 vdd inv\n"
          ".model n nmos level=8 tox=7.6e-9 vth0=0.54 u0=430 cgso=3e-10 cgdo=3e-10 cj=9e-4\n"
          ".model p pmos level=8 tox=7.6e-9 vth0=-0.66 u0=145 cgso=3e-10 cgdo=3e-10 cj=1e-3\n"
          ".tran 0.05n 40n\n.print tran v(3)\n";
    const Result kept = rundeck(deck + ".end\n");
    const Result evaluated = rundeck(deck + ".options bypass=0\n.end\n");
    ASSERT_EQ(kept.status, 0) << kept.err;
    ASSERT_EQ(evaluated.status, 0) << evaluated.err;
    const auto reference = evaluated.rows();
    const auto rows = kept.rows();
    ASSERT_GT(reference.size(), 100u);
    // The kept run at the reference's times, linear between its points.
    auto at = [&](double time) {
        std::size_t k = 1;
        while (k + 1 < rows.size() && rows[k][0] < time)
            ++k;
        const double share = (time - rows[k - 1][0]) / (rows[k][0] - rows[k - 1][0]);
        return rows[k - 1][1] + share * (rows[k][1] - rows[k - 1][1]);
    };
    for (const auto& row : reference)
        EXPECT_NEAR(at(row[0]), row[1], 1e-5 * 3.3) << "at " << row[0];
}

// A card of release 3.1: CAPMOD 2 by default, junction currents continued linearly from 0.5 V
// forward (not at IJTH), junction capacitances and potentials that keep their values at 80 degC,
// and the values of later releases (TOXM, XL, LLC, ALPHA1, NOFF, ...) left out of the equations.
// With 3.3's equations the forward junction drew thousands of times ngspice's current; GMIN's share
// of the small currents is ngspice's own.
TEST(Bsim3Cards, ReleaseThreePointOneFollowsTheReference)
{
    // time, i(vn) (the channel), i(vnf) (the forward junction), i(vgc) (the ramped gate's charge)
    expectattimes(rundeck(deckfile("bsim3_v31.cir")),
        {
            { 8.456e-4, 6.634620e-06, -8.85832e-11, -2.48408e-11 },
            { 1.8456e-3, 1.454524e-04, -7.80617e-07, -6.02900e-11 },
            { 2.6456e-3, 3.161614e-04, -3.00799e-06, -6.04427e-11 },
            { 3e-3, 4.002677e-04, -3.99472e-06, -6.04469e-11 },
        },
        1e-3, 3e-13);
}

// Release 3.1 raises a perimeter below the channel's width to the width, so a side given neither
// area nor perimeter draws no saturation current (later releases put 1e-14 A there). The bulk is
// forward biased into a drain of 4 um^2 and a source of none; ngspice's figures carry GMIN twice.
TEST(Bsim3Cards, ReleaseThreePointOneSideWithoutGeometryDrawsNoCurrent)
{
    const Result r
        = rundeck("zero source\n"
                  ".model n nmos level=8 version=3.1 tox=8e-9 nch=2.2e17 js=1e-4 cj=9e-4 cjsw=2.6e-10\n"
                  "vb b 0 0\nm1 0 0 0 b n l=0.5u w=2u ad=4p as=0 pd=8u ps=0\n"
                  ".dc vb 0.3 0.5 0.1\n.print dc i(vb)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = r.rows();
    ASSERT_EQ(rows.size(), 3u);
    const double ngspice[] = { -4.47973e-11, -2.08416e-09, -9.94813e-08 };
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(rows[k][1], ngspice[k], 2e-3 * std::fabs(ngspice[k]) + 1e-12) << "row " << k;
}

// A card of release 3.0 over drain and gate sweeps: its hard cuts (of lambda, n, Abulk, the bulk
// voltage's floor at -10 V from a negative K2), its poly depletion with the flat band at 0 where no
// VTH0 is given, and a junction whose current holds beyond 0.5 V forward (3.1 continues it linearly,
// ngspice 3.1 draws 19 % more there at 0.7 V). Its currents differ from 3.1's by up to 0.6 %.
TEST(Bsim3Cards, ReleaseThreePointZeroFollowsTheReference)
{
    const Result r = rundeck(deckfile("bsim3_v30_dc.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = r.rows();
    ASSERT_EQ(rows.size(), 72u);
    // row, i(vd), i(vpd), i(vf) from ngspice
    const struct {
        std::size_t row;
        double id, ip, ij;
    } cases[] = {
        { 15, -1.05333e-08, -2.52092e-08, -1.41040e-12 },
        { 27, -4.88323e-05, -3.72990e-05, -1.41040e-12 },
        { 59, -4.18448e-04, -3.33596e-04, 2.585052e-06 },
        { 70, -6.02062e-04, -5.19675e-04, 2.585051e-06 },
    };
    for (const auto& c : cases) {
        const double expected[] = { c.id, c.ip, c.ij };
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(rows[c.row][k + 1], expected[k], 2e-5 * std::fabs(expected[k]) + 3e-12)
                << "row " << c.row << " column " << k;
    }
}

// Release 3.0's cuts where 3.1 on bends smoothly, driven past their corners: the body's floor from
// a positive K2 under forward bias, lambda held at 1, Abulk at 0.01, the gate-narrowed width, the
// resistance at zero, PVAG and PDIBLCB below their knees, a poly drop reaching 1.12 V, n held at 1
// in reverse mode. ngspice's release 3.1 draws 2.4 times these currents in strong inversion and
// hundreds of times in weak.
TEST(Bsim3Cards, ReleaseThreePointZeroCutsFollowTheReference)
{
    const Result r = rundeck(deckfile("bsim3_v30_corners.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = r.rows();
    ASSERT_EQ(rows.size(), 78u);
    // row, i(vd), i(vr) from ngspice
    const struct {
        std::size_t row;
        double forward, reverse;
    } cases[] = {
        { 20, -2.12190e-08, -2.09192e-04 },
        { 33, -7.52162e-06, -3.37483e-04 },
        { 45, -1.82329e-04, -4.35405e-04 },
        { 51, -4.92980e-04, -5.82826e-04 },
        { 64, -2.94374e-04, -7.04301e-04 },
        { 76, -7.00513e-04, -8.11379e-04 },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(rows[c.row][1], c.forward, 2e-5 * std::fabs(c.forward) + 3e-12) << "row " << c.row;
        EXPECT_NEAR(rows[c.row][2], c.reverse, 2e-5 * std::fabs(c.reverse)) << "row " << c.row;
    }
}

// Release 3.0's charges under a ramped gate and drain: CAPMOD 1 by default, whose depletion charge
// takes its root's form from the flat band up (3.1's gate current is 10 % off there), CAPMOD 2, and
// CAPMOD 0, which 3.0 takes as 2 (3.1's own CAPMOD 0 differs in sign at times); a drain junction's
// sidewall along its whole perimeter.
TEST(Bsim3Cards, ReleaseThreePointZeroChargesFollowTheReference)
{
    // time, i(vg1), i(vg2), i(vg3), i(vd3) from ngspice
    expectattimes(rundeck(deckfile("bsim3_v30_charges.cir")),
        {
            { 3.028e-7, 6.834175e-08, 3.627172e-08, 1.799569e-07, 0 },
            { 7.75e-7, 1.038080e-07, 6.064450e-08, 2.852849e-07, 2.217973e-08 },
            { 1.245e-6, -1.29311e-07, -6.94390e-08, -2.84352e-07, 1.879731e-08 },
        },
        1e-3, 3e-13);
}

// One card as releases 3.2, 3.2.4 and 3.3. The gate current of a ramped gate with the charge
// centroid (CAPMOD 3), where 3.3 keeps the gate drive less the surface potential's rise positive
// and the earlier ones do not: near the threshold 3.3's exceeds the others' by 0.4 %. And pass
// devices at zero drain voltage, whose gate follows the drain in AC through the C-V drain voltage's
// slope by the drain, which every release keeps there (ours dropped it, 47 % off).
TEST(Bsim3Cards, ReleasesOfThreePointTwoFollowTheReference)
{
    const Result charges = rundeck(deckfile("bsim3_v32_charges.cir"));
    // time, i(vg1) (3.2.4), i(vg2) (3.2), i(vg3) (3.3)
    const std::vector<std::vector<double>> gate = {
        { 2.456e-7, 5.156498e-08, 5.156498e-08, 5.156498e-08 },
        { 6.456e-7, 3.368013e-08, 3.368013e-08, 3.368030e-08 },
        { 7.856e-7, 3.168589e-08, 3.168589e-08, 3.180834e-08 },
        { 1.2456e-6, 7.870047e-08, 7.870047e-08, 7.869338e-08 },
    };
    expectattimes(charges, gate, 2e-3, 0);
    // The releases' difference itself, free of the integration's offset both columns share.
    const auto rows = charges.rows();
    EXPECT_NEAR(valueat(rows, 7.856e-7, 3) - valueat(rows, 7.856e-7, 2), 1.2245e-10, 2e-12);

    const Result pass = rundeck(deckfile("bsim3_v32_passgate.cir"));
    ASSERT_EQ(pass.status, 0) << pass.err;
    const auto table = pass.rows();
    ASSERT_EQ(table.size(), 7u);
    for (const auto& row : table) {
        // ii(vg1), ii(vg2), ii(vg3) per hertz: ngspice -1.804772852e-14, the same, -1.777378632e-14
        const double expected[] = { -1.804772852e-14, -1.804772852e-14, -1.777378632e-14 };
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(row[k + 1] / row[0], expected[k], 1e-6 * std::fabs(expected[k]))
                << row[0] << " " << k;
    }
}

// VERSION picks the release as ngspice does; an unknown one runs with 3.3's equations, warned; a
// card of 3.1 or 3.2 has no CAPMOD 3.
TEST(Bsim3Cards, VersionsPickTheirRelease)
{
    const std::string devices = "vd d 0 1.5\nvg g 0 1.2\nm1 d g 0 0 n l=1u w=2u\n";
    const struct {
        const char* version;
        const char* warning; // empty: none
    } cases[] = {
        { "3.0", "" },
        { "3.4", "version 3.4 given; the equations are those of 3.3" },
        { "3.1", "" },
        { "3.24", "" },
        { "3.3.0", "" },
    };
    for (const auto& c : cases) {
        const Result r = rundeck(
            "versions\n" + devices + ".model n nmos level=8 version=" + c.version + "\n.op\n.end\n");
        EXPECT_EQ(r.status, 0) << c.version << r.err;
        if (*c.warning)
            EXPECT_NE(r.err.find(c.warning), std::string::npos) << c.version << r.err;
        else
            EXPECT_EQ(r.err.find("the equations are those of"), std::string::npos) << c.version << r.err;
    }
    expectrefused("capmod\n" + devices + ".model n nmos level=8 version=3.1 capmod=3\n.op\n.end\n",
        "has an unknown CAPMOD before version 3.2 (0 to 2)");
}

// ACNQSMOD 1: in small signal the channel's current and charges lag by the charge's relaxation time,
// alone or with NQSMOD 1's charge node (which then stands aside). ngspice's figures are of the
// same deck with ELM scaled as its rate constant takes it (see NQSMOD above): 1.30323e12.
TEST(Bsim3Cards, AcNonQuasiStaticChannelLags)
{
    const std::string deck
        = "amplifier\nvdd dd 0 1.8\nvg g 0 0.9 ac 1\nrd dd d 2k\nm1 d g 0 0 n l=2u w=10u\n"
          ".ac dec 1 1e6 1e11\n.print ac vr(d) vi(d)\n"
          ".model n nmos level=8 version=3.3.0 tox=4e-9 nch=3e17 u0=400 vth0=0.4 acnqsmod=1";
    // frequency, vr(d), vi(d)
    const std::vector<std::array<double, 3>> ngspice = {
        { 1e6, -4.90579e-01, 8.771197e-04 },
        { 1e9, -1.76385e-01, 7.578033e-01 },
        { 1e10, 1.387239e+00, 6.436233e-02 },
        { 1e11, 1.008390e+00, -3.98616e-02 },
    };
    for (const char* more : { "", " nqsmod=1" }) {
        const Result r = rundeck(deck + more + "\n.end\n");
        ASSERT_EQ(r.status, 0) << more << r.err;
        const auto rows = r.rows();
        ASSERT_EQ(rows.size(), 6u) << more;
        for (const auto& row : ngspice) {
            const auto at = std::find_if(rows.begin(), rows.end(),
                [&](const std::vector<double>& ours) { return std::fabs(ours[0] / row[0] - 1) < 1e-9; });
            ASSERT_NE(at, rows.end()) << row[0];
            for (std::size_t k = 1; k < 3; ++k)
                EXPECT_NEAR((*at)[k], row[k], 5e-5 * std::fabs(row[k]) + 1e-7) << more << " at " << row[0];
        }
    }
}

// BSIM1 has no temperature dependence: at 120 degC a card extracted at 27 degC draws the currents
// it draws there, in the channel, a forward junction and weak inversion alike (to GMIN's share).
TEST(Bsim3Cards, Bsim1KeepsItsCurrentsAtAnyTemperature)
{
    // time, i(vn), i(vnf), i(vns): ngspice's at 120 degC, the same as at 27 degC
    expectattimes(rundeck(deckfile("bsim1_temperature.cir")),
        {
            { 6.14e-4, 4.386978e-04, -1.78482e-12, 7.806429e-14 },
            { 2.614e-3, 6.217990e-04, -1.26436e-08, -8.26447e-13 },
            { 4.664e-3, 6.188217e-04, -1.38902e-03, -2.45958e-09 },
        },
        5e-3, 2e-13);
}

// NQSMOD 1: a charge node per device whose channel charge lags its quasi-static value. N channels
// with and without it (one in reverse) and a P channel under a gate step: while the gates ramp the
// quasi-static channel draws its whole charge at once (-4.98 mA), the non-quasi-static ones a tenth
// of it and the rest over nanoseconds. ngspice's figures come from the same deck with ELM times
// sqrt(1 + NLX / Leff) / Leff^2: ngspice divides the drift's rate constant by a value left over from
// other work in its temperature pass (sqrt(1 + NLX / Leff) here) in place of Leff^2, which takes the
// drift out of the rate; ours keeps Leff^2.
TEST(Bsim3Cards, NonQuasiStaticChannelsChargeThroughTheirChargeNodes)
{
    // time, i(v1) (N, NQSMOD 1), i(v2) (N, quasi-static), i(v3) (N in reverse), i(v4) (P)
    expectattimes(rundeck(deckfile("bsim3_nqs.cir")),
        {
            { 1.609793e-10, -5.92862e-04, -4.97576e-03, -7.56523e-04, 2.999641e-04 },
            { 4.75e-10, -4.32423e-04, 1.718105e-05, -4.89092e-04, 4.149706e-04 },
            { 1.075e-09, -7.09223e-06, 1.718105e-05, -3.95571e-05, 1.346122e-04 },
            { 2.275e-09, 1.711030e-05, 1.718105e-05, -1.81285e-05, 9.356131e-06 },
        },
        2e-5, 1e-11);

    // The same cards as release 3.1, whose ngspice model keeps Leff^2 as ours does (its figures
    // without a change of ELM) and gives the channel's drain 40 % of the charging current whatever
    // XPART says.
    std::string older = deckfile("bsim3_nqs.cir");
    for (auto at = older.find("version=3.3"); at != std::string::npos; at = older.find("version=3.3"))
        older.replace(at, 11, "version=3.1");
    expectattimes(rundeck(older),
        {
            { 1.609793e-10, -5.05480e-04, -4.97576e-03, -8.65461e-04, 2.664637e-04 },
            { 4.75e-10, -3.47041e-04, 1.718105e-05, -5.76534e-04, 3.349406e-04 },
            { 1.075e-09, -2.48259e-06, 1.718105e-05, -4.35435e-05, 1.078239e-04 },
        },
        2e-5, 1e-11);

    // In small signal the charge lags above the channels' transit frequency; ngspice's figures as
    // above, per frequency: ir(v1) ii(v1) ir(vg1) ii(vg1) ir(v2) ii(v2).
    const Result ac = rundeck(deckfile("bsim3_nqs_ac.cir"));
    ASSERT_EQ(ac.status, 0) << ac.err;
    const std::vector<std::vector<double>> expected = {
        { 1e6, 6.3392664622e-05, -6.213696845e-07, 4.4641200039e-09, 1.5340128104e-06, 2.4078263614e-05,
            -6.213367196e-07 },
        { 1e8, 4.6940182068e-05, -5.719012027e-05, 4.0940373502e-05, 1.4109288148e-04, -5.039472348e-06,
            -3.878708073e-05 },
        { 1e10, -1.348460374e-04, -2.531570883e-04, 4.9324805315e-04, 5.0953250540e-04, -5.032779356e-05,
            -2.474919515e-04 },
    };
    const auto rows = ac.rows();
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& row : expected) {
        const std::size_t at = static_cast<std::size_t>(std::lround(std::log10(row[0]))) - 6;
        for (std::size_t k = 1; k < row.size(); ++k)
            EXPECT_NEAR(rows[at][k], row[k], 1e-7 * std::fabs(row[k])) << row[0] << " " << k;
    }
}

// The noise of a common source stage (NOIMOD 2) by release and gate bias: release 3.3 shortens the
// noise's length by LINTNOI and keeps the length modulation's term positive, 3.2.4 neither; before
// 3.2.4 the flicker noise is the older form of the gate voltage over the threshold, joined to the
// weak inversion part below 0.1 V over it; before 3.2.4 the thermal noise leaves out the series
// resistance, and before 3.2 it takes the current's inversion charge.
TEST(Bsim3Cards, NoiseFollowsEachRelease)
{
    const struct {
        const char* version;
        const char* bias;
        double at10, at1e4, at1e8; // ngspice's onoise (V/sqrt(Hz))
        double tolerance;
    } cases[] = {
        { "3.3", "1.2", 4.5052820723e-06, 1.4313336103e-07, 1.3848594626e-08, 2e-5 },
        { "3.2.4", "1.2", 4.0647444698e-06, 1.2927389564e-07, 1.3834958879e-08, 2e-5 },
        { "3.2.4", "0.62", 1.4214341780e-08, 9.1245650353e-09, 9.1173547472e-09, 2e-5 },
        { "3.2.3", "1.2", 2.1415751996e-06, 6.9152868773e-08, 1.4014292372e-08, 2e-5 },
        { "3.2", "0.62", 1.7655049355e-08, 9.1305735803e-09, 9.1173571909e-09, 2e-5 },
        { "3.1", "1.2", 2.1415695904e-06, 6.8977403122e-08, 1.3118939050e-08, 5e-4 },
    };
    const std::string deck = deckfile("bsim3_noise.cir");
    for (const auto& c : cases) {
        std::string text = deck;
        text.replace(text.find("version=3.3"), 11, std::string("version=") + c.version);
        text.replace(text.find("dc 1.2 ac"), 9, std::string("dc ") + c.bias + " ac");
        const Result r = rundeck(text);
        ASSERT_EQ(r.status, 0) << c.version << r.err;
        const auto rows = r.rows();
        ASSERT_EQ(rows.size(), 8u) << c.version;
        const double expected[] = { c.at10, c.at1e4, c.at1e8 };
        const std::size_t index[] = { 0, 3, 7 };
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(rows[index[k]][1], expected[k], c.tolerance * expected[k])
                << c.version << " at " << c.bias << " V, " << rows[index[k]][0] << " Hz";
    }
}

// Release 3.0's noise: NOIMOD 2 alone is the BSIM form, any other the classic one, whose thermal
// noise leaves out the bulk's transconductance (3.1's NOIMOD 3 is the oxide trap model's flicker
// noise). ngspice's release 3.0 takes the circuit's temperature for degrees Celsius in the oxide trap
// model, 573 K at 27 C; ours takes it as kelvin, so its flicker noise's density is ngspice's times
// 300.15 / 573.3 (at 10 Hz the flicker noise is all but the whole).
TEST(Bsim3Cards, ReleaseThreePointZeroNoise)
{
    const struct {
        const char* bias;
        const char* noimod;
        double at10, at1e8; // onoise (V/sqrt(Hz))
        double tolerance;
    } cases[] = {
        { "1.2", "3", 8.446384e-06, 1.303854e-08, 2e-6 },
        { "0.62", "1", 2.187442e-07, 9.143788e-09, 2e-5 },
        // ngspice 3.660463e-06 at 10 Hz; at 100 MHz the thermal noise, its inversion charge that of
        // the current's equations.
        { "1.2", "2", 3.660463e-06 * std::sqrt(300.15 / 573.3), 1.335313e-08, 1e-4 },
    };
    std::string deck = deckfile("bsim3_noise.cir");
    deck.replace(deck.find("version=3.3"), 11, "version=3.0");
    deck.replace(deck.find("noimod=2"), 8, "kf=3e-27 af=1.1 noimod=");
    for (const auto& c : cases) {
        std::string text = deck;
        text.replace(text.find("dc 1.2 ac"), 9, std::string("dc ") + c.bias + " ac");
        text.insert(text.find("noimod=") + 7, c.noimod);
        const Result r = rundeck(text);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = r.rows();
        ASSERT_EQ(rows.size(), 8u);
        EXPECT_NEAR(rows[0][1], c.at10, c.tolerance * c.at10) << c.noimod << " at " << c.bias << " V";
        EXPECT_NEAR(rows[7][1], c.at1e8, c.tolerance * c.at1e8) << c.noimod << " at " << c.bias << " V";
    }
}

// The area calculation (ACM) of the junctions and series resistances, from release 3.2 on: each
// method, with and without the instance's own areas, perimeters and squares, the sides shared by GEO
// and CALCACM, on one card. DC with the bulk forward at 0.3 V (the drain's and source's currents
// through their series resistances, the bulk's through the junctions), AC at 100 MHz driving the
// reverse-biased bulk (the junctions' capacitances). ngspice's figures of the same decks; its
// drain's AC current stands 4e-11 A off ours with ACM 0 as well.
TEST(Bsim3Cards, AreaCalculationFollowsTheReference)
{
    const struct {
        const char* model;
        const char* instance;
        const char* temperature;
        double id, is, ib; // A, DC
        double acd, acs; // imaginary parts of i(vd) and i(vs), A per volt of the bulk
    } cases[] = {
        { "acm=1", "", "27", -9.754739e-05, 2.2408822e-04, -1.265408e-04, 2.3787214e-03, 7.5891794e-04 },
        { "acm=11 version=3.2.4", "", "27", -9.754739e-05, 2.2408822e-04, -1.265408e-04, 2.3787214e-03,
            7.5891794e-04 },
        { "acm=2", "", "27", -9.864716e-05, 9.8647811e-05, -6.496947e-10, 1.5481699e-06, 2.0423441e-06 },
        { "acm=2", "ad=3p pd=5u nrd=2", "27", -9.862105e-05, 9.8621704e-05, -6.497276e-10, 1.7158271e-06,
            2.0427199e-06 },
        { "acm=3", "", "27", -9.864716e-05, 9.8647646e-05, -4.824040e-10, 1.5481699e-06, 2.0423441e-06 },
        { "acm=3", "geo=1", "27", -9.864716e-05, 9.8647646e-05, -4.824075e-10, 8.9328356e-07, 2.0422264e-06 },
        { "acm=3", "geo=2", "27", -9.864717e-05, 9.8647324e-05, -1.571024e-10, 1.5397302e-06, 1.1844924e-06 },
        { "acm=3 version=3.2", "geo=3", "27", -9.864717e-05, 9.8647324e-05, -1.571060e-10, 8.8484394e-07,
            1.1843747e-06 },
        // The gate side's capacitance takes no temperature coefficient.
        { "acm=3 tcjswg=0.005 tcj=0.002", "", "100", -7.371731e-05, 7.4627193e-05, -9.098856e-07,
            1.6266685e-06, 2.1655465e-06 },
        { "acm=12", "ad=3p pd=5u as=1p ps=1u", "27", -9.864717e-05, 9.8647349e-05, -1.829289e-10,
            1.9745377e-06, 9.5663152e-07 },
        { "acm=12 calcacm=1", "", "27", -9.864716e-05, 9.8647811e-05, -6.496947e-10, 1.5481699e-06,
            2.0423441e-06 },
        { "acm=13", "ad=3p pd=5u as=1p ps=1u", "27", -9.864717e-05, 9.8647323e-05, -1.562735e-10,
            1.7006025e-06, 8.3923021e-07 },
    };
    for (const auto& c : cases) {
        auto deck = [&](const char* bulk, const char* analysis) {
            return std::string("acm\n.model nm nmos level=49 version=3.3 hdif=0.5u ldif=0.1u ld=0.05u rd=200 "
                               "rs=300 rdc=10 rsc=15 rsh=20 wmlt=0.9 xw=0.02u js=1e-3 jsw=1e-9 cj=1e-3 "
                               "cjsw=3e-10 cjswg=4e-10 mjswg=0.4 tox=10n ")
                + c.model + "\nvd d 0 1.5\nvg g 0 2\nvb b 0 " + bulk + " ac 1\nvs s 0 0\n"
                + "m1 d g s b nm w=2u l=0.5u " + c.instance + "\n.temp " + c.temperature + "\n" + analysis
                + "\n.end\n";
        };
        const Result dc = rundeck(deck("0.3", ".dc vb 0.3 0.3 0.1\n.print dc i(vd) i(vs) i(vb)"));
        ASSERT_EQ(dc.status, 0) << c.model << dc.err;
        const auto currents = dc.rows();
        ASSERT_EQ(currents.size(), 1u) << c.model;
        const double expected[] = { c.id, c.is, c.ib };
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(currents[0][k + 1], expected[k], 2e-6 * std::fabs(expected[k]) + 5e-15)
                << c.model << " " << c.instance << " column " << k;
        const Result ac = rundeck(deck("-0.5", ".ac lin 1 1e8 1e8\n.print ac ii(vd) ii(vs)"));
        ASSERT_EQ(ac.status, 0) << c.model << ac.err;
        const auto small = ac.rows();
        ASSERT_EQ(small.size(), 1u) << c.model;
        EXPECT_NEAR(small[0][1], c.acd, 1e-10) << c.model << " " << c.instance;
        EXPECT_NEAR(small[0][2], c.acs, 2e-5 * std::fabs(c.acs)) << c.model << " " << c.instance;
    }
}

// The series resistances of the area calculation make their thermal noise: ngspice's onoise
// 1.7499400693e-08 V/sqrt(Hz) at 1 MHz on the same deck.
TEST(Bsim3Cards, AreaCalculatedResistancesMakeNoise)
{
    const Result r = rundeck(
        "acm noise\n.model nm nmos level=49 version=3.3 acm=2 hdif=0.5u ldif=0.1u ld=0.05u rd=2000 rs=3000 "
        "rdc=100 rsc=150 rsh=20 wmlt=0.9 xw=0.02u tox=10n\nvdd dd 0 3\nrl dd d 10k\nvg g 0 1.5 ac 1\n"
        "m1 d g 0 0 nm w=2u l=0.5u\n.noise v(d) vg dec 1 1e6 1e6\n.print noise onoise\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = r.rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows[0][1], 1.7499400693e-08, 1e-6 * 1.7499400693e-08);
}

// Beyond IJTH's corner the junction's current goes on linearly from the corner of its calculated
// saturation current. ngspice's release 3.3 takes the corner of the instance's own (here absent)
// area and perimeter instead, and its bulk current jumps by 40 % there (0.417 V); its 3.2.4 keeps
// the current whole, and its figures are the expectation of both releases here.
TEST(Bsim3Cards, AreaCalculatedJunctionContinuesFromItsOwnCorner)
{
    const double ngspice[] = { -7.37027e-08, -1.08491e-07, -1.59701e-07, -2.32324e-07, -3.09651e-07 };
    for (const char* version : { "3.3", "3.2.4" }) {
        const Result r = rundeck(std::string("ijth\n.model nm nmos level=49 version=") + version
            + " acm=2 hdif=0.5u wmlt=0.9 xw=0.02u js=1e-3 jsw=1e-9 ijth=1e-7 tox=10n\nvb b 0 0\n"
              "m1 0 0 0 b nm w=2u l=0.5u\n.dc vb 0.40 0.44 0.01\n.print dc i(vb)\n.end\n");
        ASSERT_EQ(r.status, 0) << version << r.err;
        const auto rows = r.rows();
        ASSERT_EQ(rows.size(), 5u) << version;
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_NEAR(rows[k][1], ngspice[k], 1e-5 * std::fabs(ngspice[k])) << version << " row " << k;
    }
}

// An ACM without a method is refused (ngspice reads uninitialised values for it: ACM 10 fails its
// operating point); CALCACM with any ACM but 12 is warned of and ignored; before release 3.2 ACM is
// not read.
TEST(Bsim3Cards, AreaCalculationSelectors)
{
    const std::string devices = "vd d 0 1.5\nvg g 0 1.2\nm1 d g 0 0 n l=1u w=2u\n.op\n.end\n";
    for (const char* acm : { "10", "4", "-1" })
        expectrefused(std::string("acm\n.model n nmos level=8 acm=") + acm + "\n" + devices,
            "has an unknown ACM (0 to 3, 11 to 13)");
    const Result calc = rundeck("calcacm\n.model n nmos level=8 acm=2 calcacm=1\n" + devices);
    EXPECT_EQ(calc.status, 0) << calc.err;
    EXPECT_EQ(occurrences(calc.err, "Calcacm = 1 is taken by ACM 12 alone"), 1) << calc.err;
    const Result old = rundeck("old\n.model n nmos level=8 version=3.1 acm=10\n" + devices);
    EXPECT_EQ(old.status, 0) << old.err;
}

// A side whose calculated resistance is not positive has none and keeps its terminal: ngspice makes
// the internal node of a negative one all the same and leaves it unconnected, so its drain draws no
// current (i(vd) 0).
TEST(Bsim3Cards, AreaCalculatedNegativeResistanceLeavesTheTerminalConnected)
{
    const Result r
        = rundeck("negative\n.model nm nmos level=49 acm=2 rd=0 rdc=-100 tox=10n\nvd d 0 1.5\nvg g 0 2\n"
                  "m1 d g 0 0 nm w=2u l=0.5u\n.dc vd 1.5 1.5 1\n.print dc i(vd)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Result none = rundeck("none\n.model nm nmos level=49 acm=2 tox=10n\nvd d 0 1.5\nvg g 0 2\n"
                                "m1 d g 0 0 nm w=2u l=0.5u\n.dc vd 1.5 1.5 1\n.print dc i(vd)\n.end\n");
    ASSERT_EQ(none.status, 0) << none.err;
    const auto rows = r.rows(), reference = none.rows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(reference.size(), 1u);
    EXPECT_LT(rows[0][1], -1e-5);
    EXPECT_DOUBLE_EQ(rows[0][1], reference[0][1]);
}

// Ramps of the gate and drain supplies past the limits of the safe operating area (.options warn=1
// maxwarns=3), the counts shared by the device type's instances: the warnings at ngspice's time
// points with its values. The n channel's reverse gate limit and the p channel's limits along its
// polarity; without VGSR_MAX and VGB_MAX vgb takes VGS_MAX, without VBS_MAX vbs takes VBD_MAX. With
// VGB_MAX and no VGSR_MAX ngspice warns of vgb twice a point (16 lines, 0.9456 ms twice); once here.
// Where both pass a limit at one point m2, its model named last, comes first and takes the last
// warning, as in ngspice.
TEST(Bsim3Cards, SafeOperatingAreaWarnsWhereTheReferenceDoes)
{
    const decktest::SafeAreaCase cases[] = {
        { {}, 12,
            { "m1 (model nch) at time 0: vgs = -1 V is beyond VGSR_MAX = 0.5 V",
                "m1 (model nch) at time 0.0007256: vbd = -4.128 V is beyond VBD_MAX = 4 V",
                "m1 (model nch) at time 0.0008456: vds = 4.228 V is beyond VDS_MAX = 4 V",
                "m2 (model pch) at time 0.0009656: vgb = 3.828 V is beyond VGB_MAX = 3.8 V" } },
        { { { "vgsr_max=0.5 ", "" }, { "vb b 0 -0.5", "vb b 0 -4.5" } }, 15,
            { "m1 (model nch) at time 1e-07: vgb = 3.5005 V is beyond VGS_MAX = 3 V",
                "m1 (model nch) at time 2e-07: vbs = -4.5 V is beyond VBD_MAX = 4 V" } },
        { { { "vgsr_max=0.5 vds_max=4", "vds_max=4 vgb_max=4.2" }, { "maxwarns=3", "maxwarns=4" } }, 16,
            { "m1 (model nch) at time 0.0009456: vgb = 4.228 V is beyond VGB_MAX = 4.2 V",
                "m2 (model pch) at time 0.0009856: vgb = 3.928 V is beyond VGB_MAX = 3.8 V" } },
        { { { "pwl(0 -1 1m 4)", "3.5" }, { ".tran 50u 1m", ".dc vd 0 5 0.5" },
              { ".print tran", ".print dc" } },
            9, { "m2 (model pch): vgd = 3.5 V is beyond VGD_MAX = 3 V" } },
        { { { "maxwarns=3", "maxwarns=1" } }, 4, {} },
        { { { "warn=1", "warn=0" } }, 0, {} },
    };
    decktest::expectsafearea("soa_bsim3_ramp.cir", cases);
}

// At a new time point a device whose predicted bias stands within VNTOL of its last evaluation, and
// the currents its linearisation predicts within the tolerances, keeps that evaluation; in any
// iteration a channel whose bias moved by at most VNTOL since it was solved, or by at most about
// 0.1 mV since it was solved at the same point, is moved along its derivatives, and a BSIM3 channel
// within about 0.1 mV of its solution at an earlier point keeps its currents and solves its charges
// anew, in either direction (a switched-on channel at rest, bsim3_pass). The run follows the one that
// evaluates every device (.options bypass=0) to a small part of each vector's range. The ramped gates'
// currents are their capacitances' alone: kept within RELTOL of the bias rather than VNTOL, they drew them a
// part in a thousand off (0.08 % against ngspice where 0.03 %); a channel and its charges kept within 0.1 mV
// let the gate ramped in steps of 0.09 mV ring (63 % of its current's range).
TEST(Bsim3Cards, DevicesStandingStillKeepTheirEvaluationAtNewPoints)
{
    const struct {
        const char* deck;
        double part; // of each vector's range
        const char* step = nullptr; // a .tran card in place of the deck's
    } cases[] = {
        { "bsim3_inverter_chain.cir", 2e-4 },
        { "bsim3_v32_charges.cir", 2e-4 },
        { "bsim3_v32_charges.cir", 2e-4, ".tran 0.05n 2u" },
        { "bsim3_pass.cir", 2e-4 },
        { "bsim4_inverter.cir", 2e-4 },
        { "bsim1_inverter_chain.cir", 2e-4 },
        { "bsim2_inverter_chain.cir", 2e-4 },
    };
    for (const auto& c : cases) {
        const std::string deck = c.step ? decktest::replaced(selfcontained(c.deck), ".tran 20n 2u", c.step)
                                        : selfcontained(c.deck);
        decktest::followsevaluated(deck, c.part, c.deck);
    }
}

// ngspice's Newton loop writes over its count of devices whose currents fail its test, so a point
// ends once its nodes settle. Held to the currents as well, the BSIM1 and BSIM2 chains took 6 %
// more iterations than ngspice, the BSIM3 chain 30 % more, the BSIM4 gate resistances 1.6 % more,
// the partially and dynamically depleted SOI floating bodies 19 and 22 % more and the SOI 4.4
// heated stage 7 % more.
TEST(Bsim3Cards, BsimPointsEndOnceTheirNodesSettle)
{
    const struct {
        const char* deck;
        double reference; // ngspice's Newton iterations
        double within; // the most ours may take, relative to those
    } cases[] = {
        { "bsim1_inverter_chain.cir", 20934, 1.02 },
        { "bsim2_inverter_chain.cir", 20226, 1.02 },
        { "bsim3_inverter_chain.cir", 4397, 1.05 },
        { "bsim4_rgatemod.cir", 1775, 1.01 },
        { "b3soi_floating.cir", 470, 1.15 },
        { "b3soidd_floating.cir", 480, 1.18 },
        { "b4soi_heat.cir", 43, 1.05 },
    };
    for (const auto& c : cases) {
        const Result r = rundeck(selfcontained(c.deck), c.deck, true);
        ASSERT_EQ(r.status, 0) << c.deck << r.err;
        const auto end = r.err.find(" Newton iterations");
        ASSERT_NE(end, std::string::npos) << r.err;
        const double iterations = std::stod(r.err.substr(r.err.rfind(' ', end - 1) + 1));
        EXPECT_LT(iterations, c.within * c.reference) << c.deck;
    }
}

// BSIM4 cards through the parser into the engine: LEVEL 14 and 54 name the model, every parameter
// name of its table reads, a device takes the bin its size (in units of SCALE) falls in, a selector
// whose equations are not built is refused by name, and a fatal value names the model and the
// parameter.
#include "engines/nerith/descriptor.h"
#include "engines/nerith/nerith.h"
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/safeareacards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using decktest::deckfile;
using decktest::expectattimes;
using decktest::Result;
using decktest::rundeck;

namespace {

// The drain current of the operating point the deck prints last.
double current(const Result& r)
{
    const auto line = r.out.find('\n');
    return line == std::string::npos ? 0 : std::strtod(r.out.c_str() + line + 1, nullptr);
}

} // namespace

TEST(Bsim4Cards, EveryParameterNameReadsAtBothLevels)
{
    IFfrontEnd front {};
    IFsimulator* d = nullptr;
    ASSERT_EQ(siminit(&front, &d), 0);
    std::string card, instance = "m1 d g 0 0 n";
    for (int32_t k = 0; k < d->numDevices; ++k) {
        const IFdevice* device = d->devices[k];
        if (std::string(device->name) != "BSIM4")
            continue;
        for (int32_t i = 0; i < device->numModelParms; ++i) {
            const IFparm& p = device->modelParms[i];
            if ((p.dataType & IF_SET) && !(p.dataType & IF_FLAG))
                card += std::string("\n+ ") + p.keyword + (p.dataType & IF_STRING ? "=4.8.2" : "=0");
        }
        for (int32_t i = 0; i < device->numInstanceParms; ++i) {
            const IFparm& p = device->instanceParms[i];
            if ((p.dataType & IF_SET) && !(p.dataType & (IF_FLAG | IF_VECTOR)))
                instance += std::string(" ") + p.keyword + "=1";
        }
    }
    ASSERT_GT(card.size(), 5000u); // the table was found
    for (const char* level : { "14", "54" }) {
        const Result r = rundeck("every name\nvd d 0 1\nvg g 0 1\n" + instance
            + "\n.model n nmos level=" + level + card + "\n.op\n.end\n");
        EXPECT_EQ(r.err.find("unknown parameter"), std::string::npos) << level << r.err;
        EXPECT_EQ(r.err.find("level 1 used"), std::string::npos) << level << r.err;
    }
}

TEST(Bsim4Cards, DevicesTakeTheBinOfTheirSizeInUnitsOfScale)
{
    // Two bins apart in threshold: below 1 um the device conducts, from 1 um on it is off; the
    // sizes in um by the SCALE option, whose card may follow the devices.
    const std::string bins = ".model n.1 nmos level=54 lmin=0.1u lmax=1u wmin=0.5u wmax=10u vth0=0.4\n"
                             ".model n.2 nmos level=54 lmin=1u lmax=5u wmin=0.5u wmax=10u vth0=2.5\n";
    const struct {
        const char* size;
        bool conducts;
    } cases[] = { { "l=0.5 w=2", true }, { "l=1 w=2", false }, { "l=4 w=2", false } };
    for (const auto& c : cases) {
        const Result r = rundeck(std::string("bins\nvd d 0 1.5\nvg g 0 1.8\nm1 d g 0 0 n ") + c.size + "\n"
            + bins + ".option scale=1e-6\n.op\n.print op i(vd)\n.end\n");
        ASSERT_EQ(r.status, 0) << c.size << r.err;
        EXPECT_EQ(std::fabs(current(r)) > 1e-5, c.conducts) << c.size << " draws " << current(r);
    }
    const Result unscaled
        = rundeck("bins\nvd d 0 1\nvg g 0 1\nm1 d g 0 0 n l=0.5 w=2\n" + bins + ".op\n.end\n");
    EXPECT_NE(unscaled.err.find("unable to find definition of model n"), std::string::npos) << unscaled.err;
}

TEST(Bsim4Cards, SelectorsNotBuiltAreRefusedByName)
{
    const struct {
        const char* model;
        const char* instance;
        const char* message;
    } cases[] = {
        { "capmod=3", "", "BSIM4 model n has an unknown capMod (0 to 2)" },
        { "mobmod=7", "", "BSIM4 model n has an unknown mobMod (0 to 6)" },
    };
    for (const auto& c : cases) {
        const Result r = rundeck(std::string("refused\nvd d 0 1\nvg g 0 1\nm1 d g 0 0 n l=1u w=1u ")
            + c.instance + "\n.model n nmos level=54 " + c.model + "\n.op\n.end\n");
        EXPECT_NE(r.status, 0) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(Bsim4Cards, SelectorsDrawTheCurrentsOfNgspice)
{
    // One bias of an N device (ngspice's currents beside): each selector on a card of few values.
    const struct {
        const char* model;
        const char* instance;
        double current;
    } cases[] = {
        { "", "", -2.30143e-04 },
        // Source and drain resistances of the gate and bulk voltages, a milliohm's squares in series
        // or the sheet's.
        { "rdsmod=1 rdw=120 rsw=90 prwg=0.8 prwb=0.05", "", -2.33348e-04 },
        { "rdsmod=1 rdw=120 rsw=90 prwg=0.8 prwb=0.05 rsh=8", "nrd=2 nrs=1", -2.31199e-04 },
        // The gate's tunnelling current through the electrode and the channel's own resistance
        // (ngspice at RELTOL 1e-8: at its default it stops 2e-5 short).
        { "rgatemod=2 rshg=15 igcmod=1", "nf=2", 6.380134e-04 },
        { "igcmod=1", "nf=2", -2.25050e-04 },
        // The stress of the diffusions' distances on the threshold, k2 and eta0, and on the
        // saturation velocity with the mobility, whose factor ngspice drops: MULU0 takes it out.
        { "kvth0=2e-8 stk2=1e-8 steta0=5e-9", "sa=0.2u sb=0.4u", -1.49991e-04 },
        { "ku0=1e-7 kvsat=0.3", "sa=0.2u sb=0.4u mulu0=0.733855186074", -2.36475e-04 },
        // The mobility's factors of the stress (1.36266667) and of the well's proximity (1.15) are
        // kept: the figures are ngspice's of MULU0 of the same factor.
        { "ku0=1e-7", "sa=0.2u sb=0.4u", -2.79656e-04 },
        { "wpemod=1 ku0we=0.05", "sca=3", -2.52253e-04 },
        // The material model: the equivalent oxide with the physical one worked out of it, the
        // substrate's and the gate's own values, the GIDL of the diffusions' flat band, and the
        // thicknesses as given.
        { "mtrlmod=1", "", -3.25981e-04 },
        { "mtrlmod=1 eot=1.2n epsrsub=11.9 phig=4.6 easub=4.05 nsub=3e17 ngate=3e20 epsrgate=11.7", "",
            -5.67530e-04 },
        { "mtrlmod=1 eot=1.2n ni0sub=1.5e10 bg0sub=1.12 agidl=1e-3 bgidl=1e9 cgidl=0.1", "", -4.23107e-04 },
        { "mtrlmod=1 mtrlcompatmod=1 eot=1.2n epsrox=20 toxp=2.5n dtox=0.3n", "", -6.88657e-04 },
        // The high-k mobility (MOBMOD 3): the universal law and Coulomb scattering screened by the
        // drive over its value at threshold, of 4.8 and of 4.6.5.
        { "mobmod=3", "", -3.30445e-04 },
        { "mobmod=3 eu=1.5 ua=2e-10 uc=1e-11 ud=0.2 ucs=1.2", "", -3.29058e-04 },
        { "version=4.6.5 mobmod=3 ud=0.1 ucs=2", "", -3.30358e-04 },
        // The well's proximity of the distance to its edge, and of its integrals.
        { "wpemod=1 kvth0we=0.02 k2we=0.01 web=6 wec=-3", "sc=0.5u", -2.04221e-04 },
        { "wpemod=1 kvth0we=0.02 k2we=0.01 web=6 wec=-3", "sca=3 scb=0.02 scc=0.005", -1.70954e-04 },
    };
    for (const auto& c : cases) {
        const Result r = rundeck(std::string("built\nvd d 0 0.8\nvg g 0 0.9\nvb b 0 -0.2\n")
            + "m1 d g 0 b n l=0.1u w=1u " + c.instance
            + "\n.model n nmos level=54 toxe=1.8e-9 vth0=0.4 u0=0.04 " + c.model
            + "\n.dc vd 0.8 0.8 0.1\n.print dc i(vd)\n.end\n");
        ASSERT_EQ(r.status, 0) << c.model << c.instance << r.err;
        EXPECT_NEAR(r.last("i(vd)"), c.current, 2e-5 * std::fabs(c.current)) << c.model << c.instance;
    }
}

// RGEOMOD 1: where no squares are given, the diffusions' resistances come from the sheet resistance
// and the layout of the fingers (interior contacts in parallel with the ends, each layout's ends
// isolated, shared or merged). ngspice divides by a count of no ends where a merged side lies beside
// a shared one (GEOMOD 5 and 7 with even fingers), which drops that side's resistance altogether;
// here its interior contacts keep theirs (-2.22342e-04 A, the figure of the same side in GEOMOD 10).
TEST(Bsim4Cards, LayoutGivesTheDiffusionsResistances)
{
    const struct {
        const char* layout;
        double current; // ngspice's
    } cases[] = {
        { "nf=1 geomod=0", -2.27355e-04 }, { "nf=4 min=1 geomod=3", -2.19166e-04 },
        { "nf=3 geomod=4", -2.20322e-04 }, { "nf=2 geomod=8", -2.21649e-04 },
        { "nf=4 geomod=9", -2.19166e-04 }, { "nf=2 min=1 geomod=10", -2.22342e-04 },
        { "nf=2 geomod=5", -2.22342e-04 }, // ngspice: -2.22598e-04, the drain without resistance
        { "nf=2 geomod=5 nrd=0.6", -2.22086e-04 }, // given squares take precedence
    };
    for (const auto& c : cases) {
        const Result r = rundeck(std::string("rgeo\nvd d 0 0.8\nvg g 0 0.9\nvb b 0 -0.2\n")
            + "m1 d g 0 b n l=0.1u w=1u rgeomod=1 " + c.layout
            + "\n.model n nmos level=54 toxe=1.8e-9 vth0=0.4 u0=0.04 rsh=40 dmcg=0.3u dmdg=0.2u dmci=0.25u"
              "\n.dc vd 0.8 0.8 0.1\n.print dc i(vd)\n.end\n");
        ASSERT_EQ(r.status, 0) << c.layout << r.err;
        EXPECT_NEAR(r.last("i(vd)"), c.current, 2e-5 * std::fabs(c.current)) << c.layout;
    }
}

TEST(Bsim4Cards, WarningsComeOncePerModelAndFatalValuesNameModelAndParameter)
{
    const std::string devices = "vd d 0 1\nvg g 0 1\nm1 d g 0 0 n l=1u w=2u\nm2 d g 0 0 n l=2u w=2u\n";
    const Result warned = rundeck("warnings\n" + devices + ".model n nmos level=54 k2=0.01\n.op\n.end\n");
    EXPECT_EQ(warned.status, 0) << warned.err;
    const std::string text = "BSIM4 model n: k1 should be given with k2: 0.53 is used";
    const auto first = warned.err.find(text);
    EXPECT_NE(first, std::string::npos) << warned.err;
    EXPECT_EQ(warned.err.find(text, first + 1), std::string::npos) << warned.err;

    const Result fatal = rundeck("fatal\n" + devices + ".model n nmos level=54 toxe=-2n\n.op\n.end\n");
    EXPECT_NE(fatal.status, 0);
    EXPECT_NE(fatal.err.find("BSIM4 model n: Toxe = -2e-09 is not positive"), std::string::npos) << fatal.err;
}

TEST(Bsim4Cards, ABodyNetworkOfShortedResistancesActsAsNone)
{
    // Body resistances below a milliohm join the bodies by a kilosiemens each: the small-signal
    // currents are those of the device without the network, junction capacitances included.
    const std::string deck = "body\nvg g 0 dc 0.8 ac 1\nvd d 0 dc 0.5 ac 0.3\nvb b 0 -0.3\n"
                             "m1 d g 0 b n l=0.1u w=2u ad=1p as=1p pd=4u ps=4u\n"
                             ".ac dec 2 1e6 1e10\n.print ac im(vd) ip(vd) im(vb)\n";
    const std::string card = ".model n nmos level=54 toxe=2n vth0=0.4 cjs=1e-3 jss=1e-4";
    const Result plain = rundeck(deck + card + "\n.end\n");
    const Result shorted
        = rundeck(deck + card + " rbodymod=1 rbdb=1e-4 rbsb=1e-4 rbpb=1e-4 rbps=1e-4 rbpd=1e-4\n.end\n");
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(shorted.status, 0) << shorted.err;
    const auto a = plain.rows(), b = shorted.rows();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 5u);
    for (std::size_t k = 0; k < a.size(); ++k) {
        for (std::size_t j = 1; j < a[k].size(); ++j)
            EXPECT_NEAR(b[k][j], a[k][j], 1e-4 * std::fabs(a[k][j]) + 1e-15)
                << "row " << k << " column " << j;
    }
}

TEST(Bsim4Cards, ScaledBodyResistancesActAsTheGivenOnes)
{
    // RBODYMOD 2 at two fingers of 1 um by 1 um (only the fingers' exponents count) against the
    // resistances it scales to given on the instance: all of them, then without RBPS0, which leaves
    // the junctions' bodies shorted to the channel's and on gbmin to the bulk.
    const std::string deck = "scaled\nvg g 0 dc 0.8 ac 1\nvd d 0 dc 0.5 ac 0.3\nvb b 0 dc -0.3 ac 0.2\n"
                             "m1 d g 0 b n l=1u w=1u nf=2 ";
    const std::string card
        = "\n.model n nmos level=54 toxe=2n vth0=0.4 cjs=1e-3 jss=1e-4 gbmin=1e-10 rbodymod=";
    const std::string analysis = "\n.ac dec 2 1e6 1e11\n.print ac im(vb) ip(vb) im(vd) ip(vd)\n.end\n";
    const struct {
        const char* scaled;
        const char* given;
    } cases[] = {
        { "2 rbpbx0=100 rbpby0=100 rbpbxnf=1 rbps0=40 rbpsnf=1 rbpd0=60 rbsbx0=200 rbsby0=200 rbdbx0=300 "
          "rbdby0=300 rbsdbxnf=1",
            "rbpb=66.666666666667 rbps=80 rbpd=60 rbsb=133.33333333333 rbdb=200" },
        { "2 rbpbx0=100 rbpby0=100 rbpd0=60 rbsbx0=200 rbdbx0=300",
            "rbpb=50 rbps=1e-4 rbpd=1e-4 rbsb=1e30 rbdb=1e30" },
    };
    for (const auto& c : cases) {
        const Result scaled = rundeck(deck + card + c.scaled + analysis);
        const Result given = rundeck(deck + c.given + card + "1" + analysis);
        ASSERT_EQ(scaled.status, 0) << scaled.err;
        ASSERT_EQ(given.status, 0) << given.err;
        const auto a = scaled.rows(), b = given.rows();
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GT(a.size(), 5u);
        for (std::size_t k = 0; k < a.size(); ++k) {
            for (std::size_t j = 1; j < a[k].size(); ++j)
                EXPECT_NEAR(a[k][j], b[k][j], 1e-6 * std::fabs(b[k][j]) + 1e-15)
                    << c.scaled << " row " << k << " column " << j;
        }
    }
}

TEST(Bsim4Cards, NoiseModelsGiveTheSpectraOfNgspice)
{
    // A device on a choke: its output noise at 1 kHz (flicker) and 1 GHz (thermal), ngspice's
    // beside.
    const struct {
        const char* model;
        const char* instance;
        double kilohertz, gigahertz;
    } cases[] = {
        { "", "", 2.194448e-05, 5.748684e-08 },
        // The channel's thermal noise split between its conductances and its source, whose
        // resistance is a milliohm's without squares.
        { "tnoimod=1 rnoib=0.6", "", 2.194448e-05, 6.017172e-08 },
        { "tnoimod=1 rnoib=0.6 rsh=20", "nrs=2", 2.172206e-05, 6.256012e-08 },
        // The drain's noise of the channel's charge, correlated with the gate's it induces.
        { "tnoimod=2", "", 2.194447e-05, 5.320456e-08 },
        { "tnoimod=2 rsh=20", "nrd=3", 2.189138e-05, 5.319430e-08 },
        // Flicker noise falling faster and slower than 1/f.
        { "ef=1.2 noia=1e42", "", 1.250796e-05, 5.373967e-08 },
        { "fnoimod=0 kf=1e-26 ef=0.8", "", 9.855050e-05, 3.726808e-07 },
    };
    for (const auto& c : cases) {
        const Result r = rundeck(std::string("noise\nvdd vdd 0 1.1\nvin in 0 dc 0.7 ac 1\nlb vdd out 1e6\n")
            + "m1 out in 0 0 n l=0.1u w=1u " + c.instance
            + "\n.model n nmos level=54 toxe=1.8e-9 vth0=0.4 u0=0.04 " + c.model
            + "\n.noise v(out) vin dec 1 1e3 1e9\n.print noise onoise\n.end\n");
        ASSERT_EQ(r.status, 0) << c.model << r.err;
        const auto rows = r.rows();
        ASSERT_EQ(rows.size(), 7u) << r.out;
        EXPECT_NEAR(rows.front()[1], c.kilohertz, 2e-6 * c.kilohertz) << c.model << c.instance;
        EXPECT_NEAR(rows.back()[1], c.gigahertz, 2e-6 * c.gigahertz) << c.model << c.instance;
    }
}

TEST(Bsim4Cards, GateNetworksGiveTheAdmittancesOfNgspice)
{
    // The gate's and the drain's currents at 10 GHz (ngspice's beside): the electrode's resistance
    // alone, in series with the channel's own, and with the overlaps on a node between the two.
    const struct {
        const char* model;
        double gate[2], drain[2];
    } cases[] = {
        { "rgatemod=1", { -1.98213e-06, -2.43844e-04 }, { -1.42077e-03, 1.032545e-04 } },
        { "rgatemod=2", { -5.29639e-06, -2.43745e-04 }, { -1.41895e-03, 1.225382e-04 } },
        { "rgatemod=3", { -3.45339e-06, -2.43807e-04 }, { -1.42001e-03, 1.161174e-04 } },
    };
    for (const auto& c : cases) {
        const Result r = rundeck(std::string("gate\nvg g 0 dc 0.8 ac 1\nvd d 0 dc 0.6\n")
            + "m1 d g 0 0 n l=0.1u w=2u nf=2\n.model n nmos level=54 toxe=1.8e-9 vth0=0.4 u0=0.04 rshg=20 "
            + "cgso=2e-10 cgdo=2e-10 cgbo=1e-10 " + c.model
            + "\n.ac lin 1 1e10 1e10\n.print ac ir(vg) ii(vg) ir(vd) ii(vd)\n.end\n");
        ASSERT_EQ(r.status, 0) << c.model << r.err;
        const double expected[] = { c.gate[0], c.gate[1], c.drain[0], c.drain[1] };
        const char* names[] = { "ir(vg)", "ii(vg)", "ir(vd)", "ii(vd)" };
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(r.last(names[k]), expected[k], 1e-5 * std::fabs(expected[k])) << c.model << names[k];
    }
}

// trnqsMod 1: a charge node per device whose channel charge lags its quasi-static value at the rate
// of the channel's conductance seen from the gate (XRCRG1, XRCRG2) over its oxide's capacitance. N
// channels with and without it (one in reverse, one of two fingers by its own selector) and a P
// channel under a gate step: the quasi-static channel draws its whole charge while the gate ramps,
// the others over the next nanosecond.
TEST(Bsim4Cards, NonQuasiStaticChannelsChargeThroughTheirChargeNodes)
{
    // time, i(v1) (N), i(v2) (N, quasi-static), i(v3) (N in reverse), i(v4) (P), i(v5) (N, two
    // fingers): ngspice's
    expectattimes(rundeck(deckfile("bsim4_nqs.cir")),
        {
            { 1.274270e-10, -4.00795e-04, -5.13406e-03, -5.13674e-04, 3.127716e-04, -3.87883e-04 },
            { 2.025000e-10, -8.86606e-04, 2.034892e-05, -1.05039e-03, 3.990428e-04, -8.67966e-04 },
            { 4.025000e-10, -1.32193e-04, 2.034892e-05, -1.76044e-04, 2.306994e-04, -1.33660e-04 },
            { 8.025000e-10, 1.603374e-05, 2.034892e-05, -2.51971e-05, 7.478336e-05, 1.540789e-05 },
            { 1.502500e-09, 2.034050e-05, 2.034892e-05, -2.17286e-05, 6.221688e-06, 2.000019e-05 },
        },
        2e-5, 1e-11);

    // A selector other than 0 or 1 gives way, the instance's to the model's and the model's to 0:
    // the P channel and the fingered N one draw their whole charge at once.
    std::string fallback = deckfile("bsim4_nqs.cir");
    fallback.replace(fallback.find("nf=2 trnqsmod=1"), 15, "nf=2 trnqsmod=2");
    fallback.replace(fallback.find("pmos level=54 trnqsmod=1"), 24, "pmos level=54 trnqsmod=5");
    expectattimes(rundeck(fallback),
        { { 1.274270e-10, -4.00796e-04, -5.13406e-03, -5.13675e-04, 5.138439e-03, -5.30125e-03 },
            { 4.025000e-10, -1.32193e-04, 2.034892e-05, -1.76044e-04, -6.13284e-06, 2.001011e-05 } },
        2e-5, 1e-11);
}

// In small signal trnqsMod's charge node stands alone (the channel quasi-static), while acnqsMod 1
// lags the channel's current and its drain's and source's charges by the same time constant, with
// the gate's keeping their sum.
TEST(Bsim4Cards, NonQuasiStaticSmallSignalLagsAsNgspice)
{
    const Result r = rundeck(deckfile("bsim4_nqs_ac.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    // frequency, then the real and imaginary currents of v1 (trnqsMod alone), v2 (acnqsMod), v3 (in
    // reverse, two fingers), v4 (rgateMod 2), v5 (rgateMod 3) and vg: ngspice's
    const std::vector<std::vector<double>> expected = {
        { 1e8, 5.662511e-04, -3.57923e-05, 5.647346e-04, -5.25157e-05, -1.06490e-04, -4.16805e-05,
            5.627858e-04, -6.61016e-05, 5.630744e-04, -6.44571e-05, -1.31064e-05, -4.91789e-04 },
        { 1e10, 5.662511e-04, -3.57923e-03, -9.87427e-04, -6.55181e-04, -2.14860e-03, -1.62481e-03,
            -6.62167e-04, -1.91647e-04, -6.71447e-04, -2.76172e-04, -1.07136e-02, -1.80757e-02 },
        { 1e11, 5.662511e-04, -3.57923e-02, -1.16263e-03, -1.36356e-03, -3.44403e-03, -1.14770e-04,
            -5.13517e-04, 8.869779e-05, -3.14312e-04, -8.91310e-04, -1.78370e-02, -1.23997e-01 },
    };
    const auto rows = r.rows();
    ASSERT_EQ(rows.size(), 11u);
    for (const auto& row : expected) {
        const std::size_t at = static_cast<std::size_t>(std::lround(2 * std::log10(row[0]))) - 12;
        for (std::size_t k = 1; k < row.size(); ++k)
            EXPECT_NEAR(rows[at][k], row[k], 1e-5 * std::fabs(row[k])) << row[0] << " " << k;
    }
    EXPECT_NE(r.err.find("MOSFET m4: both the channel's gate resistance (rgateMod 2)"), std::string::npos)
        << r.err;
}

// VERSION selects the equations of 4.7, of 4.8.0 or of 4.8.1 on: before 4.8 the GIDL's body bias
// is not clamped and its offset is 0 by default, a MOBMOD past 3 is taken for 0 and the fringe is
// of the card's own TOXE; before 4.8.1 a negative overlap length of the tunnelling's edges stands.
TEST(Bsim4Cards, EachReleaseRunsItsOwnEquations)
{
    // The deck with one analysis: the lines of the other left out.
    const std::string deck = deckfile("bsim4_releases.cir");
    auto without = [&](const std::string& analysis) {
        std::string text = deck;
        for (const std::string& card : { "." + analysis + " ", ".print " + analysis + " " }) {
            const auto at = text.find(card);
            text.erase(at, text.find('\n', at) - at);
        }
        return rundeck(text);
    };
    const Result dc = without("ac"), ac = without("dc");
    ASSERT_EQ(dc.status, 0) << dc.err;
    ASSERT_EQ(ac.status, 0) << ac.err;
    // ngspice's: the drain currents of the GIDL (4.7, 4.8.0, 4.8.2), those of the mobility, the gate
    // currents of the tunnelling, then the gate's admittance at 1 GHz.
    const struct {
        const Result& run;
        const char* vector;
        double expected;
    } cases[] = {
        { dc, "i(v1)", 1.646984e-06 },
        { dc, "i(v2)", 1.721272e-06 },
        { dc, "i(v3)", 2.155587e-06 },
        { dc, "i(v4)", 5.216504e-04 },
        { dc, "i(v5)", 5.682275e-04 },
        { dc, "i(v6)", 5.682275e-04 },
        { dc, "i(vg4)", 1.475965e-11 },
        { dc, "i(vg5)", 1.475528e-11 },
        { dc, "i(vg6)", -1.00050e-13 },
        { ac, "vi(x4)", -3.21576e-05 },
        { ac, "vi(x5)", -3.22830e-05 },
        { ac, "vi(x6)", -3.22830e-05 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.run.last(c.vector), c.expected, 1e-5 * std::fabs(c.expected)) << c.vector;
    EXPECT_NE(dc.err.find("BSIM4 model m47: mobMod 5 is not of version 4.7: 0 is used"), std::string::npos)
        << dc.err;
    EXPECT_EQ(dc.err.find("model m480: dlcig"), std::string::npos) << dc.err;

    // A selector of a later release gives way to its default, and says so.
    const Result older = rundeck(
        "older\nvd d 0 1\nvg g 0 1\nm1 d g 0 0 n\n.model n nmos level=54 version=4.6 tnoimod=2\n.op\n.end\n");
    EXPECT_EQ(older.status, 0) << older.err;
    EXPECT_NE(older.err.find("BSIM4 model n: tnoiMod 2 is not of version 4.6: 0 is used"), std::string::npos)
        << older.err;
}

// Cards of 4.0 to 4.5 run 4.5's equations and 4.6 cards 4.6's, each without the parameters of later
// releases; one card as 4.5, 4.6 and 4.7 meets ngspice's figures for each.
TEST(Bsim4Cards, ReleasesBeforeFourSevenRunTheirOwnEquations)
{
    const Result r = rundeck(deckfile("bsim4_older.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = r.rows();
    ASSERT_EQ(rows.size(), 7u);
    // ngspice's: the drain currents of the three releases at 1 V (the 4.5 one's own gate tunnelling
    // and Coulomb term, 4.7's DITS shift), those without junction areas at 0 V and 1 V, the gates'.
    const struct {
        std::size_t row, column;
        double expected;
    } cases[] = {
        { 5, 1, 7.270206e-04 },
        { 5, 2, 6.907625e-04 },
        { 5, 3, 7.762565e-04 },
        { 0, 4, 1.238976e-11 },
        { 0, 5, 5.044929e-11 },
        { 0, 6, 5.044929e-11 },
        { 5, 4, 5.020657e-06 },
        { 5, 5, 5.021829e-06 },
        { 0, 7, -1.40335e-09 },
        { 5, 7, -7.01984e-10 },
        { 0, 8, 7.613741e-11 },
        { 5, 8, 2.344695e-09 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(rows[c.row][c.column], c.expected, 1e-5 * std::fabs(c.expected))
            << c.row << " " << c.column;
    EXPECT_EQ(r.err.find("version"), std::string::npos) << r.err;
}

// 4.5's noise: the channel's share at the source lowers the series resistance's conductance
// (tnoiMod 1) and the gate electrode's is its own (rgateMod 2); 4.6's, the same card's.
TEST(Bsim4Cards, ReleaseFourFiveHasItsOwnNoise)
{
    const struct {
        const char* version;
        double at1e3, at1e6, at1e9; // ngspice's output noise (V/sqrt(Hz))
    } cases[] = {
        { "4.5.0", 2.698790e-06, 8.561913e-08, 7.368622e-09 },
        { "4.6.5", 2.698803e-06, 8.564744e-08, 7.684744e-09 },
    };
    const std::string deck = deckfile("bsim4_older_noise.cir");
    for (const auto& c : cases) {
        std::string text = deck;
        text.replace(text.find("version=4.5.0"), 13, std::string("version=") + c.version);
        const Result r = rundeck(text);
        ASSERT_EQ(r.status, 0) << c.version << r.err;
        const auto rows = r.rows();
        ASSERT_EQ(rows.size(), 7u) << c.version;
        EXPECT_NEAR(rows[0][1], c.at1e3, 1e-5 * c.at1e3) << c.version;
        EXPECT_NEAR(rows[3][1], c.at1e6, 1e-5 * c.at1e6) << c.version;
        EXPECT_NEAR(rows[6][1], c.at1e9, 1e-5 * c.at1e9) << c.version;
    }
    // A share at the source beyond the drive's, which 4.5 does not hold, leaves no channel noise
    // where ngspice's density turns negative (its noise at 1 GHz not a number).
    std::string text = deck;
    text.replace(text.find("xrcrg1=12"), 9, "xrcrg1=12 rnoib=1.2");
    const Result r = rundeck(text);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& row : r.rows())
        EXPECT_TRUE(std::isfinite(row[1]) && row[1] > 0) << row[0];
}

// The pole-zero analysis takes an acnqsMod 1 channel at 0 Hz, quasi-static, with a warning: the poles
// and zeros of the stage without it.
TEST(Bsim4Cards, PoleZeroTakesTheLaggingChannelAtZeroHertz)
{
    const std::string stage = "stage\nvdd vdd 0 1.2\nvin in 0 dc 0.8 ac 1\nrl vdd out 5k\ncl out 0 10f\n"
                              ".model nq nmos level=54 toxe=3e-9 vth0=0.4 u0=0.04 xrcrg1=12 xrcrg2=1\n"
                              ".pz in 0 out 0 vol pz\n";
    const Result lagging = rundeck(stage + "m1 out in 0 0 nq l=2u w=10u acnqsmod=1\n.end\n");
    const Result plain = rundeck(stage + "m1 out in 0 0 nq l=2u w=10u\n.end\n");
    ASSERT_EQ(lagging.status, 0) << lagging.err;
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(lagging.out, plain.out);
    EXPECT_NE(lagging.err.find("it is taken as at 0 Hz"), std::string::npos) << lagging.err;
}

// Ramps of the gate and drain supplies past the limits of the safe operating area (.options warn=1
// maxwarns=3): the warnings at ngspice's time points with its values, at the channel's gate and body
// behind the gate's resistance and the body network (0.7 V of the bulk's forward 0.8 V). The n
// channel's reverse body limit, its forward one VBD_MAX for want of VBS_MAX.
TEST(Bsim4Cards, SafeOperatingAreaWarnsWhereTheReferenceDoes)
{
    const decktest::SafeAreaCase cases[] = {
        { {}, 15,
            { "m1 (model nch) at time 0: vgs = -1 V is beyond VGSR_MAX = 0.5 V",
                "m1 (model nch) at time 2e-07: vbs = -0.5 V is beyond VBSR_MAX = 0.4 V",
                "m1 (model nch) at time 0.0007456: vbd = -4.228 V is beyond VBD_MAX = 4 V",
                "m1 (model nch) at time 0.0008056: vds = 4.028 V is beyond VDS_MAX = 4 V",
                "m2 (model pch) at time 0.001: vgb = 4 V is beyond VGB_MAX = 3.8 V" } },
        { { { "vb b 0 -0.5", "vb b 0 0.8" }, { "rbodymod=1", "rbodymod=1 as=10p ad=10p" },
              { "vbsr_max=0.4", "vbsr_max=0.4 vbs_max=0.5 rbpb=1e3 rbps=1e3 rbpd=1e3 rbsb=1e4 rbdb=1e4" } },
            15, { "m1 (model nch) at time 0: vbs = 0.696556 V is beyond VBS_MAX = 0.5 V" } },
        { { { "maxwarns=3", "maxwarns=5" }, { "vb b 0 -0.5", "vb b 0 0.3" } }, 18,
            { "m1 (model nch) at time 8e-07: vgs = -0.996 V is beyond VGSR_MAX = 0.5 V",
                "m1 (model nch) at time 0.0009456: vbd = -4.428 V is beyond VBD_MAX = 4 V" } },
        { { { "pwl(0 -1 1m 4)", "3.5" }, { ".tran 50u 1m", ".dc vd 0 5 0.5" },
              { ".print tran", ".print dc" } },
            12, { "m1 (model nch): vbd = -5.5 V is beyond VBD_MAX = 4 V" } },
    };
    decktest::expectsafearea("soa_bsim4_ramp.cir", cases);
}

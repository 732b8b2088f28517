// The BSIM4 channel as plain functions: drain current and conductances at chosen bias points against
// ngspice's BSIM4 (version 4.8.2) on the same model card, every derivative carried along the equations
// against finite differences, the binned terms, the junctions and the model's checks of its values.
#include "engines/nerith/devices/bsim4eval.h"
#include "engines/nerith/devices/bsim4table.h"
#include "engines/nerith/tests/bsimchecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

using namespace nerith::bsim4;

using bsimtest::Value;

// Forwards to the shared setter with this level's table `modelparameters`. An unknown keyword or a
// value the table rejects records a test failure but does not stop the test.
void set(Model& m, const Value& v)
{
    bsimtest::set(modelparameters, m, v);
}

// A model of the given polarity with its defaults and the values set.
Model model(int32_t polarity, std::initializer_list<Value> values, std::initializer_list<Value> extra = {})
{
    Model m;
    // Defaults come first, so every parameter the card leaves out still holds a value. The card's
    // values and then `extra` are set on top, so a keyword given in both ends with the value from
    // `extra`.
    modelparameters.defaults(m);
    m.polarity = polarity;
    for (const Value& v : values)
        set(m, v);
    for (const Value& v : extra)
        set(m, v);
    return m;
}

// 45 nm style cards (the decks' bsim4_45nm.lib without its junctions).
Model nchannel(std::initializer_list<Value> extra = {})
{
    // Polarity 1 builds the N card. `extra` is applied after the card, which lets a test change
    // single entries, as the variant, binning, junction and check tests do.
    return model(1,
        { { "toxe", 1.85e-9 }, { "toxp", 1.45e-9 }, { "toxm", 1.85e-9 }, { "dtox", 0.4e-9 },
            { "epsrox", 3.9 }, { "wint", 4e-9 }, { "lint", 2.5e-9 }, { "xj", 1.8e-8 }, { "ndep", 2.8e18 },
            { "nsd", 2e20 }, { "ngate", 2.5e20 }, { "vth0", 0.43 }, { "k1", 0.41 }, { "k2", 0.012 },
            { "k3", 0 }, { "k3b", 0 }, { "w0", 2.5e-6 }, { "dvt0", 1.1 }, { "dvt1", 2.1 }, { "dvt2", -0.032 },
            { "dvt0w", 0 }, { "dvt1w", 0 }, { "dvt2w", 0 }, { "dsub", 0.12 }, { "minv", 0.04 },
            { "dvtp0", 1.2e-10 }, { "dvtp1", 0.12 }, { "lpe0", 0 }, { "lpeb", 0 }, { "cdsc", 0 },
            { "cdscb", 0 }, { "cdscd", 0 }, { "cit", 0 }, { "voff", -0.12 }, { "nfactor", 1.55 },
            { "eta0", 0.012 }, { "etab", 0 }, { "vfb", -0.55 }, { "u0", 0.042 }, { "ua", 6.2e-10 },
            { "ub", 1.15e-18 }, { "uc", 0 }, { "vsat", 1.45e5 }, { "a0", 1.05 }, { "ags", 0.02 }, { "a1", 0 },
            { "a2", 1 }, { "b0", 0 }, { "b1", 0 }, { "keta", 0.035 }, { "dwg", 0 }, { "dwb", 0 },
            { "pclm", 0.025 }, { "pdiblc1", 0.0012 }, { "pdiblc2", 0.0011 }, { "pdiblcb", -0.004 },
            { "drout", 0.52 }, { "pvag", 1e-20 }, { "delta", 0.01 }, { "pscbe1", 8.1e8 },
            { "pscbe2", 1.1e-7 }, { "fprout", 0.18 }, { "pdits", 0.075 }, { "pditsd", 0.22 },
            { "pditsl", 2.2e6 }, { "rdsw", 150 }, { "rdswmin", 0 }, { "prwg", 0 }, { "prwb", 0 }, { "wr", 1 },
            { "alpha0", 0.072 }, { "alpha1", 0.0048 }, { "beta0", 29 }, { "agidl", 1.1e-4 },
            { "bgidl", 2.2e9 }, { "cgidl", 2.1e-4 }, { "egidl", 0.8 }, { "cgso", 1.05e-10 },
            { "cgdo", 1.05e-10 }, { "cgbo", 2.5e-11 }, { "cgdl", 2.6e-10 }, { "cgsl", 2.6e-10 },
            { "ckappas", 0.03 }, { "ckappad", 0.03 }, { "acde", 1 }, { "moin", 15 }, { "noff", 0.92 },
            { "voffcv", 0.021 }, { "kt1", -0.11 }, { "kt1l", 0 }, { "kt2", 0.022 }, { "ute", -1.5 },
            { "ua1", 4.3e-9 }, { "ub1", 7.6e-18 }, { "uc1", -5.6e-11 }, { "prt", 0 }, { "at", 3.3e4 } },
        extra);
}

Model pchannel()
{
    // Polarity -1 builds the P card. Unlike `nchannel`, it takes no extra values.
    return model(-1,
        { { "toxe", 1.95e-9 }, { "toxp", 1.45e-9 }, { "toxm", 1.95e-9 }, { "dtox", 0.5e-9 },
            { "epsrox", 3.9 }, { "wint", 4e-9 }, { "lint", 2.5e-9 }, { "xj", 1.8e-8 }, { "ndep", 2.4e18 },
            { "nsd", 2e20 }, { "ngate", 2.5e20 }, { "vth0", -0.41 }, { "k1", 0.40 }, { "k2", -0.012 },
            { "k3", 0 }, { "k3b", 0 }, { "w0", 2.5e-6 }, { "dvt0", 1.05 }, { "dvt1", 2.0 },
            { "dvt2", -0.032 }, { "dvt0w", 0 }, { "dvt1w", 0 }, { "dvt2w", 0 }, { "dsub", 0.1 },
            { "minv", 0.05 }, { "dvtp0", 1e-11 }, { "dvtp1", 0.05 }, { "lpe0", 0 }, { "lpeb", 0 },
            { "cdsc", 0 }, { "cdscb", 0 }, { "cdscd", 0 }, { "cit", 0 }, { "voff", -0.125 },
            { "nfactor", 1.65 }, { "eta0", 0.0075 }, { "etab", 0 }, { "vfb", 0.55 }, { "u0", 0.0085 },
            { "ua", 2.1e-9 }, { "ub", 5e-19 }, { "uc", 0 }, { "vsat", 7.2e4 }, { "a0", 1.0 },
            { "ags", 1e-20 }, { "a1", 0 }, { "a2", 1 }, { "b0", 0 }, { "b1", 0 }, { "keta", -0.045 },
            { "dwg", 0 }, { "dwb", 0 }, { "pclm", 0.13 }, { "pdiblc1", 0.0011 }, { "pdiblc2", 2.2e-5 },
            { "pdiblcb", 3.3e-3 }, { "drout", 0.56 }, { "pvag", 1e-20 }, { "delta", 0.01 }, { "pscbe1", 8e8 },
            { "pscbe2", 9.6e-7 }, { "fprout", 0.2 }, { "pdits", 0.08 }, { "pditsd", 0.23 },
            { "pditsl", 2.3e6 }, { "rdsw", 155 }, { "rdswmin", 0 }, { "prwg", 3.2 }, { "prwb", 6.8e-3 },
            { "wr", 1 }, { "alpha0", 0.074 }, { "alpha1", 0.005 }, { "beta0", 30 }, { "agidl", 1e-4 },
            { "bgidl", 2.1e9 }, { "cgidl", 2.1e-4 }, { "egidl", 0.8 }, { "cgso", 1.05e-10 },
            { "cgdo", 1.05e-10 }, { "cgbo", 2.5e-11 }, { "cgdl", 2.6e-10 }, { "cgsl", 2.6e-10 },
            { "ckappas", 0.03 }, { "ckappad", 0.03 }, { "acde", 1 }, { "moin", 15 }, { "noff", 0.9 },
            { "voffcv", 0.02 }, { "kt1", -0.11 }, { "kt1l", 0 }, { "kt2", 0.022 }, { "ute", -1.5 },
            { "ua1", 4.3e-9 }, { "ub1", 7.6e-18 }, { "uc1", -5.6e-11 }, { "prt", 0 }, { "at", 3.3e4 } });
}

// 300.15 K is the 27 degC at which the reference values were taken.
constexpr double Room = 300.15;

// Only length and width are set. Every other field keeps what a default-constructed Geometry
// holds, so tests that need areas, perimeters or fingers set them afterwards.
Geometry size(double l, double w)
{
    Geometry g;
    g.l = l;
    g.w = w;
    return g;
}

// With no `kelvin` given, `prepare` receives Room in both temperature positions. A fatal finding
// fails the calling test, but the constants are still returned, so the test goes on with whatever
// `prepare` left in them.
Constants constants(const Model& m, const Geometry& g, double kelvin = Room)
{
    Constants c;
    Findings found;
    prepare(m, g, Room, kelvin, false, false, false, false, c, found);
    EXPECT_EQ(found.fatal, "");
    return c;
}

} // namespace

TEST(Bsim4, DrainCurrentAndConductancesMatchTheReferenceAtBiasPoints)
{
    // Values of ngspice-39 (LEVEL 54, version 4.8.2) at these points, the N device 50 nm by 1 um, the
    // P device 60 nm by 2 um, 27 degC.
    const bsimtest::Reference cases[] = {
        { "linear", true, 1.0, 0.05, 0, 1.293242e-04, 1.070775e-04, 2.409462e-03, 4.484512e-05 },
        { "saturated", true, 1.1, 1.1, 0, 8.108371e-04, 1.280332e-03, 1.119445e-04, 3.692067e-04 },
        { "reverse body bias", true, 0.8, 0.8, -0.5, 2.557595e-04, 1.129484e-03, 7.380740e-05, 2.468507e-04 },
        { "subthreshold", true, 0.2, 1.0, 0, 2.826362e-07, 6.953818e-06, 3.526534e-07, 1.742196e-06 },
        { "forward body bias", true, 1.1, 0.3, 0.2, 6.506154e-04, 6.283366e-04, 1.279098e-03, 2.467537e-04 },
        { "P channel saturated", false, 1.0, 1.0, 0, 3.638447e-04, 8.811354e-04, 6.233810e-05, 2.042040e-04 },
        { "P channel linear", false, 1.1, 0.1, -0.3, 1.135403e-04, 1.506834e-04, 1.010618e-03, 4.275258e-05 },
    };
    // The constants are prepared once per card and geometry and reused for every bias point.
    // `channel` is given only the model, these constants and the bias.
    const Model n = nchannel();
    const Model p = pchannel();
    const Constants cn = constants(n, size(50e-9, 1e-6));
    const Constants cp = constants(p, size(60e-9, 2e-6));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region);
        // The case's `n` picks the card and its matching constants together, so the P cases run on
        // the 60 nm by 2 um device.
        const Channel ch = channel(c.n ? n : p, c.n ? cn : cp, { c.vgs, c.vds, c.vbs }, false);
        // The current is held to 1e-5 relative, looser than `expectreference`'s default of 1e-6.
        // The conductances keep its fixed 1e-4.
        bsimtest::expectreference(ch, c, 1e-5);
    }
    // The gate-induced drain leakage of the device turned off.
    const Channel off = channel(n, cn, { -0.3, 1.1, 0 }, false);
    EXPECT_NEAR(off.igidl.v, 1.713174e-11, 1e-5 * 1.713174e-11);
    // The source-side leakage is compared exactly, so it must come out as zero at this bias, not
    // merely small.
    EXPECT_EQ(off.igisl.v, 0);
}

TEST(Bsim4, ReversedChannelCarriesTheMirroredCurrent)
{
    // With drain and source exchanged the current is the negative of the forward one at the
    // exchanged voltages, and the drain's charge is the forward source's.
    const Model m = nchannel();
    const Constants c = constants(m, size(50e-9, 1e-6));
    // The forward point is vgs 1.0, vds 0.8, vbs -0.3.
    const Channel forward = channel(m, c, { 1.0, 0.8, -0.3 }, true);
    // Measured from the drain, the same terminals give vgd = 1.0 - 0.8 = 0.2, vsd = -0.8 and vbd =
    // -0.3 - 0.8 = -1.1.
    const Channel reverse = channel(m, c, { 1.0 - 0.8, -0.8, -0.3 - 0.8 }, true);
    // A negative vds must make the evaluation run the device reversed, which `mode` -1 reports.
    EXPECT_EQ(reverse.mode, -1);
    EXPECT_NEAR(reverse.ids.v, -forward.ids.v, 1e-12 * forward.ids.v);
    EXPECT_NEAR(reverse.ids.g, -forward.ids.g, 1e-9 * forward.ids.g);
    // The four terminal charges sum to zero. The forward source charge is therefore minus the
    // gate, bulk and drain charges, and the reversed drain must carry it.
    const double qs = -(forward.qg.v + forward.qb.v + forward.qd.v);
    EXPECT_NEAR(reverse.qd.v, qs, 1e-9 * std::fabs(qs));
}

TEST(Bsim4, DerivativesMatchFiniteDifferencesInEveryVariant)
{
    // Each variant is a list of values set on top of the N card, with a name shown in failure
    // traces.
    const struct {
        std::initializer_list<Value> values;
        const char* name;
    } variants[] = {
        { { { "mobmod", 0 }, { "ud", 0.1 } }, "mobmod 0 with Coulomb scattering" },
        { { { "mobmod", 1 }, { "uc", -0.04 } }, "mobmod 1" },
        { { { "mobmod", 2 }, { "eu", 1.6 }, { "ua", 1e-15 } }, "mobmod 2" },
        { { { "mobmod", 4 }, { "ud", 0.1 } }, "mobmod 4" },
        { { { "mobmod", 5 } }, "mobmod 5" },
        { { { "mobmod", 6 }, { "ua", 1e-15 } }, "mobmod 6" },
        { { { "cvchargemod", 1 }, { "minvcv", 0.3 }, { "xpart", 0 } }, "cvchargemod 1, 40/60" },
        { { { "xpart", 1 }, { "lambda", 0.2 }, { "vtl", 2e5 } }, "0/100, overshoot, velocity limit" },
        { { { "xpart", 0.5 }, { "gidlmod", 1 }, { "agisl", 1e-3 }, { "kgidl", 0.2 }, { "dvtp2", 0.05 },
              { "dvtp3", 0.1 }, { "dvtp4", 0.5 } },
            "50/50, gidlmod 1, threshold shift" },
        { { { "agisl", 1e-3 }, { "a1", 0.1 }, { "a2", 0.9 }, { "prwg", 1 }, { "prwb", 0.1 },
              { "rdswmin", 50 } },
            "gidlmod 0, non-saturation, bias-dependent resistance" },
        { { { "capmod", 0 }, { "xpart", 0 } }, "capmod 0, 40/60" },
        { { { "capmod", 0 }, { "xpart", 1 } }, "capmod 0, 0/100" },
        { { { "capmod", 1 }, { "xpart", 0.5 }, { "cvchargemod", 1 } }, "capmod 1, 50/50" },
        { { { "capmod", 1 }, { "xpart", 0 } }, "capmod 1, 40/60" },
        { { { "igcmod", 1 }, { "igbmod", 1 }, { "toxref", 1.85e-9 } }, "igcmod 1, igbmod 1" },
        { { { "igcmod", 2 }, { "aigs", 0.011 }, { "pigcd", 2 }, { "dlcig", 2e-9 } }, "igcmod 2" },
    };
    // The seven points cover saturation, linear with reverse body bias, subthreshold, a negative
    // gate, negative vds (reversed mode, twice), and forward body bias. This exercises both
    // orientations of every variant.
    const double biases[][3] = { { 1.0, 1.1, 0 }, { 0.9, 0.05, -0.4 }, { 0.15, 0.9, 0 }, { -0.4, 1.1, -0.2 },
        { 1.1, -0.6, -0.2 }, { 1.1, 0.3, 0.25 }, { 0.6, -1.1, 0.1 } };
    for (const auto& v : variants) {
        const Model m = nchannel(v.values);
        // Constants are rebuilt per variant because the variant's values change what `prepare`
        // computes.
        const Constants c = constants(m, size(50e-9, 1e-6));
        for (const auto& b : biases) {
            SCOPED_TRACE(
                testing::Message() << v.name << " at vgs " << b[0] << " vds " << b[1] << " vbs " << b[2]);
            // Every point is also evaluated at plus and minus 1e-6 V on each voltage. A variant
            // therefore costs seven evaluations per point.
            bsimtest::expectderivatives(
                [&](const Bias& at) { return channel(m, c, at, true); }, { b[0], b[1], b[2] });
        }
    }
}

TEST(Bsim4, BinnedTermsScaleWithTheEffectiveSize)
{
    // P = P0 + PL / Leff + PW / Weff + PP / (Leff Weff), the inverses in 1/um with BINUNIT 1.
    const Model m
        = nchannel({ { "lvth0", 0.002 }, { "wvth0", -0.01 }, { "pvth0", 4e-4 }, { "lu0", -0.001 } });
    // With a 0.1 um by 2 um device, the binned terms are large enough to move vth0 visibly.
    const Constants c = constants(m, size(0.1e-6, 2e-6));
    // The card's lint of 2.5 nm and wint of 4 nm give leff = 0.1 - 0.005 = 0.095 um and weff = 2 -
    // 0.008 = 1.992 um.
    const double leff = 0.1 - 2 * 0.0025, weff = 2 - 2 * 0.004; // um
    EXPECT_NEAR(c.leff, leff * 1e-6, 1e-15);
    // The expected value is 0.43 + 0.0211 - 0.0050 + 0.0021, about 0.4481 V.
    EXPECT_NEAR(c.vth0, 0.43 + 0.002 / leff - 0.01 / weff + 4e-4 / (leff * weff), 1e-12);
    // The same terms in metres with any other BINUNIT.
    const Model metres = nchannel({ { "binunit", 2 }, { "lvth0", 0.002e-6 }, { "wvth0", -0.01e-6 },
        { "pvth0", 4e-4 * 1e-12 }, { "lu0", -0.001e-6 } });
    const Constants cm = constants(metres, size(0.1e-6, 2e-6));
    EXPECT_NEAR(cm.vth0, c.vth0, 1e-12);
    // lu0 is checked through the temperature-adjusted mobility prepared at Room, since that is
    // where the binned u0 shows.
    EXPECT_NEAR(cm.u0temp, c.u0temp, 1e-12 * c.u0temp);
    // Doping densities per m3 are taken per cm3.
    const Constants cd = constants(nchannel({ { "ndep", 2.8e24 }, { "nsd", 2e26 } }), size(0.1e-6, 2e-6));
    EXPECT_NEAR(cd.phi, constants(nchannel(), size(0.1e-6, 2e-6)).phi, 1e-12);
}

TEST(Bsim4, JunctionCurrentsCarryTheirConductanceInEveryDiodeModel)
{
    // The same junction parameters are run through each of the three diode models.
    for (int diomod : { 0, 1, 2 }) {
        const Model m = nchannel({ { "diomod", static_cast<double>(diomod) }, { "jss", 1e-4 },
            { "jsws", 1e-11 }, { "ijthsfwd", 1e-5 }, { "ijthsrev", 1e-6 }, { "bvs", 3 }, { "jtss", 1e-6 },
            { "jtssws", 1e-12 }, { "vtss", 5 } });
        Geometry g = size(50e-9, 1e-6);
        // The areas and perimeters are marked as given, so `prepare` uses them and does not derive
        // them from the layout.
        g.as = g.ad = 1e-13;
        g.ps = g.pd = 1.2e-6;
        g.asgiven = g.adgiven = g.psgiven = g.pdgiven = true;
        const Constants c = constants(m, g);
        // An ASSERT returns from the whole test, so a zero saturation current for one diode model
        // also skips the models after it.
        ASSERT_GT(c.source.saturation, 0);
        // -4 V lies past the 3 V breakdown set by bvs, and -2.9 V lies just short of it. The
        // positive points reach into forward bias.
        for (double v : { -4.0, -2.9, -1.0, -0.2, 0.0, 0.3, 0.7, 0.9 }) {
            SCOPED_TRACE(testing::Message() << "diomod " << diomod << " at " << v);
            // A central difference with step 1e-7 V is compared against the conductance the
            // function returns alongside its current.
            const double h = 1e-7;
            const Diode at = junctioncurrent(c.source, v, 1e-12);
            const double numeric
                = (junctioncurrent(c.source, v + h, 1e-12).i - junctioncurrent(c.source, v - h, 1e-12).i)
                / (2 * h);
            // The 1e-15 floor keeps the check meaningful where the conductance is tiny and the
            // relative bound alone would be too tight.
            EXPECT_NEAR(at.g, numeric, 1e-4 * std::fabs(numeric) + 1e-15);
        }
        // Linear beyond the forward corner (DIOMOD 1 and 2).
        if (diomod > 0) {
            // If the current is a straight line from 1.0 to 1.1 V, its rise over 0.1 V equals 0.1
            // times the slope at the midpoint. This holds only if 1.0 V is already past the
            // forward corner.
            const double a = junctioncurrent(c.source, 1.0, 0).i, b = junctioncurrent(c.source, 1.1, 0).i;
            const double slope = junctioncurrent(c.source, 1.05, 0).g;
            EXPECT_NEAR(b - a, 0.1 * slope, 1e-9 * std::fabs(b - a));
        }
    }
}

TEST(Bsim4, LayoutGivesThePerimetersAndAreasNotGiven)
{
    // Two fingers of 1 um, the contacts 0.1 um from the gate and from the isolation: the drain
    // between them shared by both (0.1 um each), the source's two ends isolated (0.2 um each).
    const Model m = nchannel({ { "dmcg", 0.1e-6 }, { "cjs", 1e-3 }, { "cjsws", 0 }, { "cjswgs", 0 } });
    Geometry g = size(50e-9, 2e-6);
    // Two fingers split the 2 um width into 1 um each.
    g.nf = 2;
    const Constants c = constants(m, g);
    // The junction width is one finger less 2 times wint: 1 - 0.008 = 0.992 um.
    const double weffcj = 1e-6 - 2 * 4e-9;
    // The source's two isolated ends of 0.2 um give 1e-3 * 0.4e-6 * 0.992e-6, about 3.97e-16 F.
    EXPECT_NEAR(c.source.zero[0], 1e-3 * 2 * 0.2e-6 * weffcj, 1e-27);
    // The shared drain's 0.1 um, taken twice, gives half the source's value, about 1.98e-16 F.
    EXPECT_NEAR(c.drain.zero[0], 1e-3 * 2 * 0.1e-6 * weffcj, 1e-27);
}

TEST(Bsim4, ChecksNameTheFaultyParameter)
{
    const struct {
        Value value;
        const char* fatal;
    } faults[] = {
        { { "toxe", -1e-9 }, "Toxe = -1e-09 is not positive" },
        { { "ndep", -1 }, "Ndep = -1 is not positive" },
        { { "xj", 0 }, "Xj = 0 is not positive" },
        { { "dvt1", -0.1 }, "Dvt1 = -0.1 is negative" },
        { { "pclm", 0 }, "Pclm = 0 is not positive" },
        { { "lint", 30e-9 }, "Effective channel length <= 0" },
    };
    // Each fault sets a single value on the N card, so the fatal message must name that one
    // parameter.
    for (const auto& f : faults) {
        Constants c;
        Findings found;
        // A lint of 30 nm on the 50 nm device leaves 50 - 60 = -10 nm of effective length.
        prepare(nchannel({ f.value }), size(50e-9, 1e-6), Room, Room, false, false, false, false, c, found);
        EXPECT_EQ(found.fatal, f.fatal) << f.value.keyword;
    }
}

// A VERSION names its release by its prefix, as ngspice reads it: 4.0 to 4.5 all run 4.5's code; a
// selector the release does not know runs its default.
TEST(Bsim4, VersionsNameTheirReleasesAndItsSelectors)
{
    const struct {
        const char* version;
        Release release;
    } versions[] = {
        { "4.0", Release::V45 },
        { "4.3.0", Release::V45 },
        { "4.5", Release::V45 },
        { "4.6.5", Release::V46 },
        { "4.7.0", Release::V47 },
        { "4.8", Release::V480 },
        { "4.80", Release::V480 },
        { "4.8.1", Release::V481 },
        { "4.82", Release::V481 },
        { "", Release::V481 },
    };
    // Each version string is mapped to a release, and the string is printed when the check fails.
    for (const auto& v : versions)
        EXPECT_EQ(releaseof(v.version), v.release) << v.version;

    // A card of every selector past its first release's.
    Model m;
    m.mobmod = 3;
    m.tempmod = 3;
    m.tnoimod = 2;
    m.gidlmod = 1;
    m.cvchargemod = 1;
    m.mtrlmod = 1;
    m.mtrlcompatmod = 1;
    const struct {
        Release release;
        int32_t mobmod, tempmod, tnoimod, gidlmod, cvchargemod, mtrlmod, mtrlcompatmod;
    } runs[] = {
        { Release::V45, 0, 0, 0, 0, 0, 0, 0 },
        { Release::V46, 3, 3, 0, 0, 1, 1, 0 },
        { Release::V47, 3, 3, 2, 1, 1, 1, 1 },
    };
    // Under V45 every selector falls back to 0. V46 keeps mobmod, tempmod, cvchargemod and
    // mtrlmod. V47 keeps all seven.
    for (const auto& r : runs) {
        m.release = r.release;
        const Selectors s = selectorsof(m);
        // The release is printed as its number when a check fails.
        const int release = static_cast<int>(r.release);
        EXPECT_EQ(s.mobmod, r.mobmod) << release;
        EXPECT_EQ(s.tempmod, r.tempmod) << release;
        EXPECT_EQ(s.tnoimod, r.tnoimod) << release;
        EXPECT_EQ(s.gidlmod, r.gidlmod) << release;
        EXPECT_EQ(s.cvchargemod, r.cvchargemod) << release;
        EXPECT_EQ(s.mtrlmod, r.mtrlmod) << release;
        EXPECT_EQ(s.mtrlcompatmod, r.mtrlcompatmod) << release;
    }
    // The mobility models of 4.8 are unknown to 4.7.
    m.release = Release::V47;
    // mobmod 5 is known to 4.8 but not to 4.7, so under V47 it must fall back to 0.
    m.mobmod = 5;
    EXPECT_EQ(selectorsof(m).mobmod, 0);
}

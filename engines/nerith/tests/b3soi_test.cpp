// The partially depleted SOI device as plain functions: every derivative the currents and charges
// carry along against central differences, in both modes, weak and strong inversion, with the
// body forward biased, with the gate's tunnelling current and heating itself, and the size-dependent
// values a card's faults leave unusable.
#include "engines/nerith/devices/b3soi/eval.h"
#include "engines/nerith/tests/bsimchecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

using namespace nerith::b3soi;

using bsimtest::Value;

void set(Model& m, const Value& v)
{
    bsimtest::set(modelparameters, m, v);
}

// A card with every body current on: diffusion, recombination, bipolar, tunnelling, GIDL and impact
// ionisation, and a source-drain resistance.
Model card(int32_t polarity, std::initializer_list<Value> extra = {})
{
    Model m;
    modelparameters.defaults(m);
    m.polarity = polarity;
    const Value values[] = { { "tox", 5e-9 }, { "tsi", 1.2e-7 }, { "tbox", 1e-7 }, { "vth0", 0.4 * polarity },
        { "k1", 0.5 }, { "k2", 0.05 }, { "nch", 5e17 }, { "nsub", -1e15 }, { "ngate", 1e20 }, { "u0", 300 },
        { "ua", 1e-11 }, { "ub", 1.5e-18 }, { "uc", -3e-10 }, { "vsat", 1.2e5 }, { "rdsw", 150 },
        { "prwb", -0.1 }, { "keta", 0.05 }, { "ketas", 0.1 }, { "pvag", 10 }, { "pdiblc1", 0.2 },
        { "pdiblc2", 0.005 }, { "agidl", 1e-14 }, { "bgidl", 1e9 }, { "ngidl", 1.0 }, { "isbjt", 1e-5 },
        { "isdif", 1e-6 }, { "isrec", 1e-3 }, { "istun", 1e-5 }, { "ahli", 1e-9 }, { "vrec0", 1.0 },
        { "vtun0", 0.5 }, { "alpha0", 1e-7 }, { "beta0", 0.01 }, { "beta1", 0.05 }, { "beta2", 0.08 },
        { "ndif", -1 }, { "aely", 1e8 }, { "tt", 1e-10 }, { "cjswg", 1e-12 }, { "asd", 0.3 },
        { "csdesw", 1e-12 } };
    for (const Value& v : values)
        set(m, v);
    for (const Value& v : extra)
        set(m, v);
    return m;
}

Constants constants(const Model& m, const Geometry& g)
{
    Constants c;
    EXPECT_EQ(prepare(m, g, 300.15, 300.15, c), "");
    return c;
}

// Expects the evaluation's currents and charges at `b` to carry the derivatives their central
// differences show: by the voltages, and by the temperature when `heat` is on.
void expectderivatives(
    const Model& m, const Constants& c, const Geometry& g, const Bias& b, Heating heat = {})
{
    const Evaluation at = evaluate(m, c, g, b, heat, true);
    const std::size_t count = heat.on ? Variables : Vt;
    for (std::size_t k = 0; k < count; ++k) {
        const double h = k == Vt ? 1e-4 : 1e-6;
        Bias up = b, down = b;
        Heating hot = heat, cold = heat;
        (k == Vg ? up.vgs : k == Vd ? up.vds : k == Vb ? up.vbs : hot.rise) += h;
        (k == Vg ? down.vgs : k == Vd ? down.vds : k == Vb ? down.vbs : cold.rise) -= h;
        const Evaluation hi = evaluate(m, c, g, up, hot, true);
        const Evaluation lo = evaluate(m, c, g, down, cold, true);
        const struct {
            Dual Evaluation::*value;
            const char* name;
        } values[] = { { &Evaluation::id, "id" }, { &Evaluation::is, "is" }, { &Evaluation::ib, "ib" },
            { &Evaluation::ig, "ig" }, { &Evaluation::qg, "qg" }, { &Evaluation::qd, "qd" },
            { &Evaluation::qs, "qs" }, { &Evaluation::qb, "qb" }, { &Evaluation::power, "power" },
            { &Evaluation::vfbb, "vfbb" } };
        for (const auto& [q, name] : values) {
            const double numeric = ((hi.*q).v - (lo.*q).v) / (2 * h);
            const double exact = (at.*q).d[k];
            double scale = 0;
            for (double d : (at.*q).d)
                scale += std::fabs(d);
            EXPECT_NEAR(exact, numeric, 1e-4 * scale + 1e-20)
                << name << " by " << k << " at " << b.vgs << ", " << b.vds << ", " << b.vbs << ", "
                << heat.rise;
        }
    }
}

TEST(B3soiPd, DerivativesFollowTheEquationsInEveryRegion)
{
    const Geometry g { 0.25e-6, 10e-6, 5e-12, 5e-12, 12e-6, 12e-6 };
    const Bias points[] = {
        { 1.2, 1.0, 0.1 }, // strong inversion, saturated, body forward biased
        { 1.2, 0.05, -0.2 }, // linear
        { 0.2, 0.8, 0.0 }, // weak inversion
        { 1.0, -0.7, 0.3 }, // reversed: the drain is the source
        { -0.5, 1.5, 0.6 }, // accumulation with GIDL and a forward body
    };
    for (int capmod : { 1, 2, 3 }) {
        for (double xpart : { -1.0, 0.0, 0.4, 1.0 }) {
            const Model m = card(1, { { "capmod", double(capmod) }, { "xpart", xpart } });
            const Constants c = constants(m, g);
            for (const Bias& b : points)
                expectderivatives(m, c, g, b);
        }
    }
    const Model p = card(-1, { { "mobmod", 2 }, { "igmod", 1 }, { "toxqm", 1.2e-9 }, { "toxref", 1.2e-9 } });
    const Constants c = constants(p, g);
    for (const Bias& b : points)
        expectderivatives(p, c, g, b);
}

// Every value that follows the temperature, at a run away from TNOM and a device 40 K above it.
TEST(B3soiPd, HeatedDerivativesFollowTheTemperature)
{
    const Geometry g { 0.25e-6, 10e-6, 5e-12, 5e-12, 12e-6, 12e-6 };
    const std::initializer_list<Value> heating = { { "kt1", -0.2 }, { "kt2", 0.02 }, { "ute", -1.5 },
        { "at", 3e4 }, { "prt", 100 }, { "ua1", 4e-9 }, { "ub1", -7e-18 }, { "uc1", -5.6e-11 }, { "xbjt", 1 },
        { "xdif", 1.2 }, { "xrec", 1 }, { "xtun", 0.1 }, { "ntrecf", 0.1 }, { "ntrecr", 0.2 },
        { "tii", -0.5 }, { "tcjswg", 1e-3 }, { "tpbswg", 1e-3 }, { "vdsatii0", 0.8 } };
    const Bias points[] = { { 1.2, 1.0, 0.1 }, { 0.2, 0.8, 0.0 }, { 1.0, -0.7, 0.3 }, { -0.5, 1.5, 0.6 } };
    for (int capmod : { 2, 3 }) {
        Model m = card(capmod == 2 ? 1 : -1, heating);
        set(m, { "capmod", double(capmod) });
        set(m, { "igmod", 1 });
        Constants c;
        ASSERT_EQ(prepare(m, g, 300.15, 330.15, c), "");
        for (const Bias& b : points) {
            for (double rise : { 0.0, 40.0 })
                expectderivatives(m, c, g, b, { true, rise, c.phi });
        }
    }
}

// With no rise the heated equations give the device at the run's temperature; a rise lowers the
// saturated current.
TEST(B3soiPd, HeatingStartsFromTheRunsTemperature)
{
    const Geometry g { 0.5e-6, 5e-6 };
    const Model m = card(1, { { "ute", -1.5 }, { "at", 3e4 }, { "kt1", -0.2 }, { "capmod", 3 } });
    Constants c;
    ASSERT_EQ(prepare(m, g, 300.15, 350.15, c), "");
    const Bias b { 1.2, 1.2, 0.1 };
    const Evaluation cold = evaluate(m, c, g, b, {}, true);
    const Evaluation still = evaluate(m, c, g, b, { true, 0, c.phi }, true);
    for (auto q : { &Evaluation::id, &Evaluation::ib, &Evaluation::qg, &Evaluation::qb })
        EXPECT_NEAR((still.*q).v, (cold.*q).v, 1e-12 * std::fabs((cold.*q).v));
    EXPECT_EQ(cold.id.d[Vt], 0);
    EXPECT_LT(still.id.d[Vt], 0);
    EXPECT_LT(evaluate(m, c, g, b, { true, 50, c.phi }, false).id.v, 0.9 * cold.id.v);
}

TEST(B3soiPd, ChargesAreConservedAndCurrentsBalance)
{
    const Geometry g { 0.5e-6, 5e-6 };
    const Model m = card(1);
    const Constants c = constants(m, g);
    for (const Bias& b : { Bias { 1.0, 1.0, 0.2 }, Bias { 0.9, -0.4, 0.1 } }) {
        const Evaluation e = evaluate(m, c, g, b, {}, true);
        EXPECT_NEAR(e.qg.v + e.qd.v + e.qs.v + e.qb.v, 0, 1e-12 * std::fabs(e.qg.v));
        EXPECT_NEAR(e.id.v + e.is.v + e.ib.v + e.ig.v, 0, 1e-12 * std::fabs(e.id.v));
    }
}

// CAPMOD 2 and 3 with a partition put the channel's charges on the terminals; other selectors and a
// negative XPART leave only the gate-side body junctions' charges, and the currents and the
// noise's inversion charge as they are.
TEST(B3soiPd, ChannelChargesComeOnlyWithTheirSelectors)
{
    const Geometry g { 0.5e-6, 5e-6 };
    const Bias b { 1.0, 0.8, 0.2 };
    const Model withjunctions = card(1);
    const Evaluation reference = evaluate(withjunctions, constants(withjunctions, g), g, b, {}, true);
    const struct {
        double capmod, xpart;
        bool channel;
    } cases[] = { { 0, 0, false }, { 1, 0.4, false }, { 4, 0, false }, { 2, -1, false }, { 3, -0.5, false },
        { 2, 0, true }, { 3, 1, true } };
    for (const auto& k : cases) {
        for (double cjswg : { 0.0, 1e-12 }) {
            const Model m = card(1,
                { { "capmod", k.capmod }, { "xpart", k.xpart }, { "cjswg", cjswg }, { "tt", cjswg * 1e2 } });
            EXPECT_EQ(m.channelcharges(), k.channel) << k.capmod << " " << k.xpart;
            const Evaluation e = evaluate(m, constants(m, g), g, b, {}, true);
            EXPECT_EQ(e.id.v, reference.id.v) << k.capmod << " " << k.xpart;
            EXPECT_EQ(e.ib.v, reference.ib.v) << k.capmod << " " << k.xpart;
            EXPECT_EQ(e.qg.v != 0, k.channel) << k.capmod << " " << k.xpart;
            if (!k.channel) { // the noise's inversion charge is the channel current's
                EXPECT_EQ(e.qinv, reference.qinv) << k.capmod << " " << k.xpart;
            }
            EXPECT_EQ(e.qb.v != 0, k.channel || cjswg != 0) << k.capmod << " " << k.xpart << " " << cjswg;
            EXPECT_NEAR(e.qg.v + e.qd.v + e.qs.v + e.qb.v, 0, 1e-12 * std::fabs(e.qb.v));
        }
    }
}

TEST(B3soiPd, SizesThatLeaveNoChannelAreRefused)
{
    const Model m = card(1, { { "lint", 0.2e-6 }, { "dlcb", 1e-6 } });
    Constants c;
    EXPECT_EQ(prepare(m, Geometry { 0.3e-6, 1e-6 }, 300.15, 300.15, c),
        "the effective channel length is not positive");
    EXPECT_EQ(prepare(m, Geometry { 0.9e-6, 1e-6 }, 300.15, 300.15, c),
        "the effective channel length for the body charge is not positive");
}

} // namespace

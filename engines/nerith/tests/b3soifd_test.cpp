// The fully and the dynamically depleted SOI devices heating themselves, as plain functions: the
// derivatives by the temperature their currents, charges and dissipation carry against central
// differences, and a device at no rise against the same device at the run's temperature.
#include "engines/nerith/devices/b3soidd/eval.h"
#include "engines/nerith/devices/b3soifd/eval.h"
#include "engines/nerith/tests/bsimchecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace {

using namespace nerith::b3soifd;
namespace dd = nerith::b3soidd;

// A card of every temperature term, of the body currents the dynamically depleted level has and of
// both charge models.
Model card(int32_t polarity, int32_t capmod)
{
    Model m;
    modelparameters.defaults(m);
    m.polarity = polarity;
    const bsimtest::Value values[] = { { "tox", 5e-9 }, { "tsi", 6e-8 }, { "tbox", 1e-7 },
        { "vth0", 0.45 * polarity }, { "k1", 0.4 }, { "k2", 0.05 }, { "nch", 3e17 }, { "nsub", 1e15 },
        { "ngate", 1e20 }, { "u0", 380 }, { "ua", 1.2e-11 }, { "ub", 1.6e-18 }, { "uc", -3e-10 },
        { "vsat", 1.2e5 }, { "rdsw", 600 }, { "prwb", -0.2 }, { "kb1", 0.95 }, { "kb3", 2 },
        { "isbjt", 2e-6 }, { "isdif", 1e-6 }, { "isrec", 1e-5 }, { "istun", 1e-6 }, { "ntun", 10 },
        { "alpha1", 1.5 }, { "beta0", 20 }, { "agidl", 1e-14 }, { "bgidl", 1e9 }, { "cjswg", 5e-10 },
        { "tt", 3e-10 }, { "kt1", -0.3 }, { "kt2", 0.022 }, { "ute", -1.5 }, { "at", 2.2e4 }, { "prt", 760 },
        { "ua1", 4.31e-9 }, { "ub1", -7.61e-18 }, { "uc1", -5.6e-11 }, { "xbjt", 2 }, { "xdif", 2 },
        { "xrec", 20 }, { "xtun", 1 }, { "capmod", double(capmod) }, { "shmod", 1 }, { "rth0", 0.01 } };
    for (const bsimtest::Value& v : values)
        bsimtest::set(modelparameters, m, v);
    return m;
}

// The size-dependent values of an instance at `kelvin`, TNOM 300.15 K.
Constants constants(const Model& m, double kelvin)
{
    Constants c;
    const Geometry g { 0.3e-6, 6e-6, 3e-12, 3e-12, 7e-6, 7e-6, 1, 1, 0.01, 1e-4 };
    EXPECT_EQ(prepare(m, g, 300.15, kelvin, c), "");
    return c;
}

// Expects the values `at(rise)` gives to carry the derivatives by the temperature their central
// differences show, `Vt` being that derivative.
template <std::size_t Vt, class Evaluate> void expectheated(Evaluate at, double rise, const char* where)
{
    const auto e = at(rise);
    const auto hi = at(rise + 1e-4);
    const auto lo = at(rise - 1e-4);
    for (std::size_t k = 0; k < e.size(); ++k) {
        const double numeric = (hi[k].v - lo[k].v) / 2e-4;
        double scale = 0;
        for (double d : e[k].d)
            scale += std::fabs(d);
        EXPECT_NEAR(e[k].d[Vt], numeric, 1e-4 * scale + 1e-20) << where << " value " << k << " at " << rise;
    }
}

TEST(B3soifdHeat, DerivativesFollowTheTemperature)
{
    const Bias points[] = { { 1.2, 1.0, 0.3 }, { 0.3, 0.8, 0.0 }, { 1.0, -0.7, 0.2 } };
    for (int32_t polarity : { 1, -1 }) {
        for (int32_t capmod : { 2, 3 }) {
            const Model m = card(polarity, capmod);
            const Constants c = constants(m, 330.15);
            for (const Bias& b : points) {
                for (double rise : { 0.0, 40.0 }) {
                    BackGate fd;
                    expectheated<Vt>(
                        [&](double r) {
                            const Evaluation e = evaluate(m, c, b, { true, r, c.phi }, true, fd);
                            return std::array { e.ids, e.qg, e.qd, e.qe, e.qb, e.power };
                        },
                        rise, "fully depleted");
                    BackGate last;
                    const dd::Tie tie { true, 500, 100 };
                    expectheated<dd::Vt>(
                        [&](double r) {
                            const dd::Evaluation e = dd::evaluate(m, c, { b.vgs, b.vds, b.ves, 0.4, 0.1 },
                                { true, r, c.phi }, tie, true, false, last);
                            return std::array { e.id, e.is, e.ib, e.ibp, e.qg, e.qd, e.qe, e.qb, e.power };
                        },
                        rise, "dynamically depleted");
                }
            }
        }
    }
}

// A heated device at no rise is the device at the run's temperature, the diodes' scales aside: their
// law of the heated device (the gap at 300 K) meets that of the run's temperature at TNOM only.
TEST(B3soifdHeat, NoRiseIsTheRunsTemperature)
{
    const Model m = card(1, 3);
    const Bias b { 1.2, 1.2, 0.3 };
    for (double kelvin : { 300.15, 350.15 }) {
        const Constants c = constants(m, kelvin);
        BackGate first, second;
        const Evaluation cold = evaluate(m, c, b, {}, true, first);
        const Evaluation still = evaluate(m, c, b, { true, 0, c.phi }, true, second);
        for (auto q : { &Evaluation::ids, &Evaluation::qg, &Evaluation::qe })
            EXPECT_NEAR((still.*q).v, (cold.*q).v, 1e-12 * std::fabs((cold.*q).v)) << kelvin;
        EXPECT_EQ(cold.ids.d[Vt], 0);
        EXPECT_LT(still.ids.d[Vt], 0); // the mobility falls
        if (kelvin != 300.15)
            continue;
        const dd::Bias floating { 1.2, 1.2, 0.3, 0.5, 0 };
        const dd::Evaluation ddcold = dd::evaluate(m, c, floating, {}, {}, true, false, first);
        const dd::Evaluation ddstill
            = dd::evaluate(m, c, floating, { true, 0, c.phi }, {}, true, false, second);
        for (auto q : { &dd::Evaluation::id, &dd::Evaluation::ib, &dd::Evaluation::qb })
            EXPECT_NEAR((ddstill.*q).v, (ddcold.*q).v, 1e-12 * std::fabs((ddcold.*q).v));
    }
}

} // namespace

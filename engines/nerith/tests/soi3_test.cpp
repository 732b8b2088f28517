// The thin-film SOI device with a back gate (MOSFET level 60) as plain functions: the derivatives
// its channel current, impact ionisation, dissipation and charges carry against central
// differences in every region (the capacitances are the charges' derivatives, which the
// reference's body capacitance in saturation is not), and what a card's sizes and thermal network
// give or refuse.
#include "engines/nerith/devices/soi3/channel.h"
#include "engines/nerith/tests/bsimchecks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

namespace {

using namespace nerith::soi3;

// A card of every channel term: DIBL, mobility degradation, velocity saturation, channel length
// modulation, impact ionisation and the temperature coefficients.
Model card(double polarity)
{
    Model m;
    modelparameters.defaults(m);
    m.polarity = static_cast<int32_t>(polarity);
    const bsimtest::Value values[] = { { "tof", 10e-9 }, { "tob", 400e-9 }, { "tb", 100e-9 },
        { "nsub", 1e17 }, { "u0", 500 }, { "vto", 0.5 * polarity }, { "theta", 0.05 }, { "vsat", 8e6 },
        { "sigma", 0.02e-6 }, { "lambda", 0.03e-6 }, { "alpha0", 1e5 }, { "beta0", 1.5e6 }, { "lm", 0.02e-6 },
        { "lm1", 0.01e-6 }, { "chifb", 5e-4 }, { "chiphi", 1e-4 }, { "chibeta", 500 }, { "deltal", 0.05e-6 },
        { "deltaw", 0.1e-6 } };
    for (const bsimtest::Value& v : values)
        bsimtest::set(modelparameters, m, v);
    return m;
}

Size size()
{
    Size s;
    s.l = 1e-6;
    s.w = 10e-6;
    return s;
}

// The evaluation's values with their derivatives by the four variables.
std::array<Channel<Heated>::Dual, 6> values(
    const Model& m, const Constants& c, const std::array<double, Heated>& at)
{
    using D = Channel<Heated>::Dual;
    const Channel<Heated> e = evaluate(m, c, D::variable(at[Vg], Vg), D::variable(at[Vd], Vd),
        D::variable(at[Vs], Vs), D::variable(at[Vt], Vt), true);
    return { e.current, e.impact, e.power, e.qg, e.qd, e.qb };
}

TEST(Soi3Channel, DerivativesFollowCentralDifferences)
{
    // vgb, vdb, vsb, rise: saturated, linear, below threshold, accumulated, hot and saturated.
    const std::array<double, Heated> points[] = { { 2.0, 2.5, 0.0, 0 }, { 2.0, 0.3, 0.0, 0 },
        { 0.3, 1.0, 0.0, 0 }, { -1.0, 1.0, 0.2, 0 }, { 1.5, 2.0, 0.1, 30 } };
    for (const double polarity : { 1.0, -1.0 }) {
        const Model m = card(polarity);
        Constants c;
        ASSERT_EQ(prepare(m, size(), 300.15, 300.15, c), "");
        // The currents (the first three values) are differences of terms of KP W / L times a
        // squared volt: a central difference is good to their rounding over the step, which
        // shows where the current cancels to nothing (accumulated, where the ends' potentials
        // meet). The charges' terms are far smaller.
        const double step = 1e-6;
        const double currentrounding = std::numeric_limits<double>::epsilon() * c.beta / step;
        for (const auto& at : points) {
            const auto e = values(m, c, at);
            for (std::size_t variable = 0; variable < Heated; ++variable) {
                std::array<double, Heated> hi = at, lo = at;
                hi[variable] += step;
                lo[variable] -= step;
                const auto up = values(m, c, hi);
                const auto down = values(m, c, lo);
                for (std::size_t k = 0; k < e.size(); ++k) {
                    const double numeric = (up[k].v - down[k].v) / (2 * step);
                    double scale = 0;
                    for (double d : e[k].d)
                        scale += std::fabs(d);
                    const double floor = k < 3 ? currentrounding : 1e-18;
                    EXPECT_NEAR(e[k].d[variable], numeric, 1e-5 * scale + floor)
                        << "value " << k << " by " << variable << " at " << at[Vg] << " " << at[Vd] << " "
                        << at[Vs] << " " << at[Vt];
                }
            }
        }
    }
}

// A device that does not heat itself may run over the heated lanes with its rise's idle: it
// must compute what the three lanes do, and leave the idle lane at 0.
TEST(Soi3Channel, UnheatedEvaluationOverFourLanesMatchesThree)
{
    using Narrow = Channel<Unheated>::Dual;
    using Padded = Channel<Heated>::Dual;
    const std::array<double, Unheated> points[]
        = { { 2.0, 2.5, 0.0 }, { 2.0, 0.3, 0.0 }, { 0.3, 1.0, 0.0 }, { -1.0, 1.0, 0.2 } };
    for (const double polarity : { 1.0, -1.0 }) {
        const Model m = card(polarity);
        Constants c;
        ASSERT_EQ(prepare(m, size(), 300.15, 300.15, c), "");
        for (const auto& at : points) {
            const Channel<Unheated> narrow = evaluate(m, c, Narrow::variable(at[Vg], Vg),
                Narrow::variable(at[Vd], Vd), Narrow::variable(at[Vs], Vs), Narrow(0.0), true);
            const Channel<Heated> padded = evaluate<Heated, false>(m, c, Padded::variable(at[Vg], Vg),
                Padded::variable(at[Vd], Vd), Padded::variable(at[Vs], Vs), Padded(0.0), true);
            const std::array<std::pair<Narrow, Padded>, 5> pairs
                = { { { narrow.current, padded.current }, { narrow.impact, padded.impact },
                    { narrow.qg, padded.qg }, { narrow.qd, padded.qd }, { narrow.qb, padded.qb } } };
            for (const auto& [three, four] : pairs) {
                EXPECT_EQ(three.v, four.v);
                for (std::size_t k = 0; k < Unheated; ++k)
                    EXPECT_EQ(three.d[k], four.d[k]);
                EXPECT_EQ(four.d[Vt], 0.0);
            }
        }
    }
}

TEST(Soi3Channel, CardsWithoutThicknessOrWithThinDopingAreRefused)
{
    struct Row {
        const char* keyword;
        double value;
        const char* fault;
    };
    const Row rows[] = { { "tof", 0, "TOF, TOB and TB" }, { "tb", 0, "TOF, TOB and TB" },
        { "nsub", 1e9, "NSUB is below the intrinsic density" } };
    for (const Row& row : rows) {
        Model m = card(1);
        bsimtest::set(modelparameters, m, { row.keyword, row.value });
        Constants c;
        EXPECT_NE(prepare(m, size(), 300.15, 300.15, c).find(row.fault), std::string::npos) << row.keyword;
    }
}

// The thermal network's stages: the first's resistance from the buried oxide unless RT, RTA or a
// zero KOX sets it, the later ones while their resistances are not 0.
TEST(Soi3Channel, ThermalStagesCountFromTheFirst)
{
    struct Row {
        double rt[ThermalStages];
        bool rtgiven;
        double kox;
        int stages;
        double first;
    };
    const double area = 10e-6 * 1e-6;
    const Row rows[] = { { { 0, 0, 0, 0, 0 }, false, 1.4, 1, 400e-9 / (1.4 * area) },
        { { 0, 0, 0, 0, 0 }, false, 0, 0, 0 }, { { 0, 100, 0, 0, 0 }, true, 1.4, 0, 0 },
        { { 500, 100, 50, 0, 7 }, true, 1.4, 3, 500 }, { { 500, 100, 50, 20, 7 }, true, 1.4, 5, 500 } };
    for (const Row& row : rows) {
        Model m = card(1);
        bsimtest::set(modelparameters, m, { "kox", row.kox });
        Size s = size();
        std::copy(std::begin(row.rt), std::end(row.rt), s.rt);
        s.rtgiven = row.rtgiven;
        Constants c;
        ASSERT_EQ(prepare(m, s, 300.15, 300.15, c), "");
        EXPECT_EQ(c.stages, row.stages) << row.rt[0] << " " << row.kox;
        EXPECT_NEAR(c.rt[0], row.first, 1e-9 * row.first) << row.rt[0] << " " << row.kox;
    }
}

} // namespace

// The HICUM level 2 equations: every current's and charge's derivatives, carried along with the
// values, match finite differences of the values at operating points across the regions the model
// distinguishes, self-heating and the excess-phase network included; the parameters at a device
// temperature reduce to the card's at TNOM.
#include "engines/nerith/devices/hicum/evaluate.h"
#include "engines/nerith/devices/hicum/temperature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using namespace nerith::hicum;

// A card with each of the equations' branches in use.
Model card()
{
    Model m;
    modelparameters.defaults(m);
    m.c10 = 3e-30;
    m.qp0 = 2e-14;
    m.ich = 1e-2;
    m.hf0 = 20;
    m.hfe = 5;
    m.hfc = 10;
    m.hjei = 2;
    m.ahjei = 2;
    m.rhjei = 1.5;
    m.hjci = 0.3;
    m.ireis = 1e-15;
    m.ibeps = 2e-20;
    m.ireps = 2e-16;
    m.tbhrec = 2e-10;
    m.ibcxs = 1e-18;
    m.ibets = 0.01;
    m.abet = 25;
    m.favl = 15;
    m.favlgiven = true;
    m.qavl = 4e-14;
    m.kavl = 0.5;
    m.rbi0 = 5;
    m.rbx = 3;
    m.fdqr0 = 0.1;
    m.fcrbi = 0.1;
    m.fqi = 0.9;
    m.re = 1.5;
    m.rcx = 4;
    m.itss = 1e-17;
    m.iscs = 1e-18;
    m.tsf = 1e-11;
    m.rsu = 20;
    m.cjei0 = 8e-15;
    m.cjep0 = 2e-15;
    m.cjci0 = 4e-15;
    m.vptci = 2.5;
    m.cjcx0 = 6e-15;
    m.vptcx = 5;
    m.fbcpar = 0.3;
    m.cjs0 = 1e-14;
    m.cscp0 = 2e-15;
    m.vdsp = 0.5;
    m.t0 = 2e-12;
    m.t0given = true;
    m.dt0h = 1e-13;
    m.tbvl = 2e-13;
    m.tef0 = 1e-12;
    m.gtfe = 1.5;
    m.thcs = 5e-12;
    m.fthc = 0.7;
    m.rci0 = 30;
    m.vlim = 0.6;
    m.vpt = 4;
    m.tr = 1e-10;
    m.icbar = 1e-3;
    m.vcbar = 0.05;
    m.latb = 3;
    m.latl = 1;
    m.cbepar = 3e-15;
    m.cbcpar = 2e-15;
    m.flsh = 2;
    m.rth = 800;
    m.rthgiven = true;
    m.flcomp = 2.3;
    m.flnqs = 1;
    m.alit = 0.4;
    m.alqf = 0.2;
    return m;
}

constexpr double Nominal = 300.15;

// The currents and charges at `x`, the device heating itself by x[Vrth] where the setting says so.
Evaluation at(const Setting& s, const std::array<double, Controls>& x)
{
    const Rise kelvin = s.selfheating ? Rise::variable(Nominal + x[Vrth], 0) : Rise(Nominal);
    Evaluation e;
    evaluate(s, thermal(*s.model, s.scaled, Nominal, kelvin), x, 1e-12, e);
    return e;
}

// The slopes of `value` against central differences of `f`, each within 1e-4 of the largest.
void expectslopes(const D& value, const std::array<double, Controls>& x, auto f, const char* what)
{
    double largest = 0;
    for (double d : value.d)
        largest = std::max(largest, std::fabs(d));
    for (std::size_t k = 0; k < Controls; ++k) {
        const double h = 1e-6 * std::max(1.0, std::fabs(x[k]));
        std::array<double, Controls> up = x;
        std::array<double, Controls> down = x;
        up[k] += h;
        down[k] -= h;
        const double numeric = (f(up) - f(down)) / (2 * h);
        EXPECT_NEAR(value.d[k], numeric, 1e-4 * largest + 1e-16) << what << " by control " << k;
    }
}

} // namespace

TEST(Hicum, DerivativesMatchFiniteDifferences)
{
    const Model m = card();
    // Self-heating and the excess phase each on and off, a thermal terminal held without heating.
    const Setting settings[] = { { &m, scale(m, 1.5, 2), true, true, false },
        { &m, scale(m, 1.5, 2), false, false, false }, { &m, scale(m, 1, 1), false, true, true } };
    // Forward active, high injection with quasi-saturation, reverse, deep reverse with avalanche
    // and tunnelling; the thermal node and excess-phase nodes away from 0.
    struct Bias {
        double vbiei, vbici, rise;
    };
    const Bias biases[] = { { 0.75, -1.0, 2 }, { 0.95, 0.3, 15 }, { -0.4, 0.6, 1 }, { -0.8, -2.5, 0.5 } };
    for (const Setting& s : settings) {
        for (const Bias& b : biases) {
            std::array<double, Controls> x {};
            x[Vbiei] = b.vbiei;
            x[Vbici] = b.vbici;
            x[Vbpei] = b.vbiei + 0.01;
            x[Vbpci] = b.vbici + 0.01;
            x[Vsici] = -1.2;
            x[Vbpbi] = 0.01;
            x[Vbci] = b.vbici + 0.02;
            x[Vsc] = -1.3;
            x[Vbe] = b.vbiei + 0.03;
            x[Vbpe] = b.vbiei + 0.02;
            x[Vcic] = 0.005;
            x[Vbbp] = 0.004;
            x[Veie] = 0.003;
            x[Vsis] = 0.001;
            x[Vrth] = b.rise;
            x[Vxf] = 1e-15;
            x[Vxf1] = 1e-3;
            x[Vxf2] = 2e-3;
            const Evaluation e = at(s, x);
            for (std::size_t k = 0; k < Elements; ++k)
                expectslopes(
                    dense(e.current[k], layout.current[k]), x,
                    [&](const auto& y) { return at(s, y).current[k].v; }, "current");
            for (std::size_t k = 0; k < Charges; ++k)
                expectslopes(
                    dense(e.charge[k], layout.charge[k]), x,
                    [&](const auto& y) { return at(s, y).charge[k].v; }, "charge");
        }
    }
}

// At TNOM the temperature changes nothing the card gives (the depletion capacitances' built-in
// voltages and the currents keep their values).
TEST(Hicum, ParametersAtTnomAreTheCards)
{
    const Model m = card();
    const Scaled a = scale(m, 1, 1);
    const Thermal<double> t = thermal(m, a, Nominal, Nominal);
    EXPECT_NEAR(t.vdei, m.vdei, 1e-12);
    EXPECT_NEAR(t.cjci0, m.cjci0, 1e-27);
    EXPECT_NEAR(t.ibeis, m.ibeis, 1e-30);
    EXPECT_NEAR(t.c10, m.c10, 1e-42);
    EXPECT_NEAR(t.rci0, m.rci0, 1e-12);
    EXPECT_NEAR(t.qp0, m.qp0, 1e-26);
}

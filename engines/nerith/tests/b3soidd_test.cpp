// The dynamically depleted SOI device as a plain function: the derivatives its currents and
// charges carry against central differences, at the biases a switching inverter passes through,
// down to a drain held within a nanovolt of the source, on either side of it.
#include "engines/nerith/devices/b3soidd/eval.h"
#include "engines/nerith/devices/b3soifd/size.h"
#include "engines/nerith/tests/bsimchecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

using namespace nerith::b3soidd;
using nerith::b3soifd::Geometry;

using bsimtest::Value;

// A floating-body N card of a short channel with impact ionisation, diodes and the bipolar
// transistor on.
Model card(std::initializer_list<Value> extra = {})
{
    Model m;
    nerith::b3soifd::modelparameters.defaults(m);
    const Value values[] = { { "tox", 4.5e-9 }, { "tsi", 5e-8 }, { "tbox", 8e-8 }, { "capmod", 3 },
        { "lint", -2e-8 }, { "vth0", 0.52 }, { "k1", 0.39 }, { "k2", 0.1 }, { "kb1", 0.95 }, { "k3b", 2.2 },
        { "nlx", 7.2e-8 }, { "dvt0", 0.55 }, { "dvt1", 0.28 }, { "dvt2", -1.4 }, { "nch", 3.3e17 },
        { "nsub", 1e15 }, { "ngate", 1e20 }, { "dvbd0", 60 }, { "dvbd1", 1.1 }, { "kb3", 2.2 },
        { "delp", 0.02 }, { "abp", 0.9 }, { "mxc", 0.9 }, { "adice0", 0.93 }, { "kbjt1", 1e-8 },
        { "edl", 5e-7 }, { "ndiode", 1.13 }, { "ntun", 14 }, { "isbjt", 2e-6 }, { "isdif", 1e-6 },
        { "isrec", 1e-5 }, { "u0", 352 }, { "ua", 1.3e-11 }, { "ub", 1.7e-18 }, { "uc", -4e-10 },
        { "w0", 1.16e-6 }, { "ags", 0.25 }, { "a1", 0 }, { "a2", 1 }, { "b0", 0.01 }, { "b1", 10 },
        { "rdsw", 700 }, { "prwb", -0.2 }, { "a0", 1.4 }, { "keta", -0.67 }, { "vsat", 1.35e5 },
        { "alpha1", 1.5 }, { "beta0", 20.5 }, { "aii", 1.2 }, { "bii", 1e-8 }, { "cii", 0.8 }, { "dii", 0.6 },
        { "voff", -0.14 }, { "nfactor", 0.7 }, { "cdsc", 2e-5 }, { "pclm", 2.9 }, { "pvag", 12 },
        { "pdiblc1", 0.18 }, { "pdiblc2", 0.004 }, { "pdiblcb", -0.234 }, { "drout", 0.2 }, { "delta", 0.01 },
        { "eta0", 0.01 }, { "dsub", 0.3 }, { "cjswg", 5e-10 }, { "tt", 3e-10 } };
    for (const Value& v : values)
        bsimtest::set(nerith::b3soifd::modelparameters, m, v);
    for (const Value& v : extra)
        bsimtest::set(nerith::b3soifd::modelparameters, m, v);
    return m;
}

Constants constants(const Model& m)
{
    Constants c;
    EXPECT_EQ(
        nerith::b3soifd::prepare(m, Geometry { 0.15e-6, 4e-6, 6e-12, 6e-12, 7e-6, 7e-6 }, 300.15, 300.15, c),
        "");
    return c;
}

Evaluation at(const Model& m, const Constants& c, const Bias& b)
{
    BackGate last;
    return evaluate(m, c, b, {}, {}, true, false, last);
}

// `b` with the voltage of variable `k` moved by `by`.
Bias shifted(const Bias& b, std::size_t k, double by)
{
    Bias x = b;
    (k == Vg ? x.vgs : k == Vd ? x.vds : k == Ve ? x.ves : x.vbs) += by;
    return x;
}

// Expects the currents and charges at `b` to carry the derivatives their central differences
// show. The step stays well inside the drain's side, so that it measures the slope of the side
// the evaluation took.
void expectderivatives(const Model& m, const Constants& c, const Bias& b)
{
    const Evaluation e = at(m, c, b);
    // An unheated device: the temperature's derivative is none of the bias's.
    for (std::size_t k = 0; k < Vt; ++k) {
        const double h = k == Vd ? std::min(1e-6, 0.5 * std::fabs(b.vds)) : 1e-6;
        const Evaluation hi = at(m, c, shifted(b, k, h));
        const Evaluation lo = at(m, c, shifted(b, k, -h));
        const struct {
            Dual Evaluation::*value;
            const char* name;
        } values[] = { { &Evaluation::id, "id" }, { &Evaluation::is, "is" }, { &Evaluation::ib, "ib" },
            { &Evaluation::qg, "qg" }, { &Evaluation::qd, "qd" }, { &Evaluation::qe, "qe" },
            { &Evaluation::qb, "qb" } };
        for (const auto& [q, name] : values) {
            const double numeric = ((hi.*q).v - (lo.*q).v) / (2 * h);
            const double exact = (e.*q).d[k];
            double scale = 0;
            for (double d : (e.*q).d)
                scale += std::fabs(d);
            EXPECT_NEAR(exact, numeric, 1e-4 * scale + 1e-20)
                << name << " by " << k << " at " << b.vgs << ", " << b.vds << ", " << b.ves << ", " << b.vbs;
        }
    }
}

TEST(B3soiDd, DerivativesFollowTheEquationsWhereAnInverterSwitches)
{
    const Bias points[] = {
        { 2.0, 1e-9, 0, 0.02 }, // on, the drain a nanovolt from the source
        { 2.0, -1e-9, 0, 0.02 }, // and a nanovolt below it
        { 2.0, 1e-7, 0, -0.05 }, // the body reversed
        { 2.0, -1e-7, 0, 0.1 }, // the body forward
        { 2.0, 0.3, 0, 0.1 }, // mid-edge
        { 0.6, 1.0, 0, 0.2 }, // near the threshold
        { 0.0, 2.0, 0, 0.3 }, // off, its body raised by impact ionisation
        { 0.0, 2.0, -2.0, 0.0 }, // off, the back gate below the source
        { 0.3, 1e-9, 0, 0.0 }, // weak inversion
    };
    for (double capmod : { 2, 3 }) {
        const Model m = card({ { "capmod", capmod } });
        const Constants c = constants(m);
        for (const Bias& b : points)
            expectderivatives(m, c, b);
    }
}

// The charges' rounding noise at the biases of an idle inverter: each charge against the mean of
// its neighbours a tenth of a picovolt away, along every voltage. Charges of 1e-14 C round at
// about 1e-30 C; noise of 1e-23 C there reads as a picoampere through a step of ten picoseconds,
// and kept Newton's iterates from settling.
TEST(B3soiDd, ChargesAreSmoothAtTheScaleOfRounding)
{
    const Bias points[] = {
        { 2.0, 1e-9, 0, 0.02 }, // on, the drain a nanovolt from the source
        { 2.0, -1e-9, 0, 0.02 }, // and a nanovolt below it
        { 0.0, 2.0, 0, 0.3 }, // off
        { 0.3, 1e-9, 0, 0.0 }, // weak inversion
    };
    constexpr double step = 1e-13;
    constexpr int count = 21;
    for (double capmod : { 2, 3 }) {
        const Model m = card({ { "capmod", capmod } });
        const Constants c = constants(m);
        for (const Bias& b : points) {
            for (std::size_t k = 0; k < Variables; ++k) {
                Evaluation e[count];
                for (int i = 0; i < count; ++i)
                    e[i] = at(m, c, shifted(b, k, (i - count / 2) * step));
                for (auto q : { &Evaluation::qg, &Evaluation::qd, &Evaluation::qe, &Evaluation::qb }) {
                    double noise = 0;
                    for (int i = 1; i + 1 < count; ++i)
                        noise = std::max(
                            noise, std::fabs((e[i].*q).v - 0.5 * ((e[i - 1].*q).v + (e[i + 1].*q).v)));
                    EXPECT_LT(noise, 1e-27) << "capmod " << capmod << " by " << k << " at " << b.vgs << ", "
                                            << b.vds << ", " << b.vbs;
                }
            }
        }
    }
}

} // namespace

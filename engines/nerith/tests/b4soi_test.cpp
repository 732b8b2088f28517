// The SOI MOSFET's equations as plain functions: every derivative its currents and charges carry
// (by the five voltages and the temperature's rise, in either direction of the channel, partially
// depleted, fully depleted and the ideal film, under both charge models) against
// finite differences, and the defaults that follow other values term by term.
#include "engines/nerith/devices/b4soi/eval.h"
#include "engines/nerith/devices/b4soi/series.h"
#include "engines/nerith/devices/b4soi/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace nerith::b4soi;

// Sets a value through the model's table, as a card would.
void set(Model& m, const char* keyword, double v)
{
    for (const auto& row : modelparameters.rows()) {
        if (std::strcmp(row.keyword, keyword) == 0 && row.set) {
            IFvalue value {};
            if (row.dataType & IF_INTEGER)
                value.iValue = static_cast<int32_t>(v);
            else
                value.rValue = v;
            EXPECT_EQ(row.set(m, value, row), 0) << keyword;
            return;
        }
    }
    ADD_FAILURE() << "no parameter " << keyword;
}

// A model with every body current and the gate's tunnelling at work.
Model busymodel()
{
    Model m;
    modelparameters.defaults(m);
    const struct {
        const char* keyword;
        double value;
    } values[] = { { "shmod", 1 }, { "igbmod", 1 }, { "igcmod", 1 }, { "tox", 2.5e-9 }, { "tsi", 5e-8 },
        { "tbox", 1.5e-7 }, { "vth0", 0.3 }, { "nch", 5e17 }, { "u0", 300 }, { "alpha0", 2e-8 },
        { "beta1", 0.05 }, { "beta2", 0.08 }, { "isbjt", 1e-3 }, { "idbjt", 1e-4 }, { "isdif", 1e-6 },
        { "iddif", 1e-6 }, { "istun", 1e-5 }, { "ahli", 1e-10 }, { "agidl", 1e-10 }, { "cgidl", 0.3 },
        { "rth0", 0.008 }, { "cjswg", 4e-10 }, { "tt", 1e-10 }, { "ngate", 5e19 }, { "csdesw", 1e-11 },
        { "a1", 0.05 }, { "ags", 0.2 }, { "keta", 0.1 }, { "prwg", 0.1 }, { "dvtp0", 1e-8 }, { "pdits", 0.1 },
        { "rbody", 1e3 } };
    for (const auto& v : values)
        set(m, v.keyword, v.value);
    return m;
}

Size busysize(const Model& m)
{
    Layout layout;
    layout.l = 0.2e-6;
    layout.w = 2e-6;
    layout.ad = layout.as = 1e-12;
    layout.pd = layout.ps = 4e-6;
    layout.rth0 = 0.008;
    layout.cth0 = 1e-5;
    Size s;
    Findings found;
    prepare(m, layout, 300.15, 310.15, s, found);
    EXPECT_TRUE(found.fatal.empty()) << found.fatal;
    return s;
}

} // namespace

TEST(B4soi, EveryDerivativeMatchesFiniteDifferences)
{
    for (const int32_t capmod : { 2, 3 }) {
        Model m = busymodel();
        m.capmod = capmod;
        const Size s = busysize(m);
        Setting set;
        set.selfheat = true;
        set.body = Body::Resistive;
        set.gatecontact = true;
        const Bias points[] = {
            { 0.9, 1.1, 0.35, -0.2, 0.1, 4 }, // saturation, the body forward biased, warm
            { 0.5, -0.8, -0.3, 0.3, -0.5, 1 }, // the source the channel's drain
            { 0.15, 0.05, 0.55, 0, 0.2, 0 }, // weak inversion, near zero drain voltage
        };
        for (const int32_t soimod : { 0, 1, 2 })
            for (const Bias& at : points) {
                set.fullydepleted = soimod != 0;
                set.ideal = soimod == 2;
                Evaluation e;
                evaluate(m, s, set, at, true, e);
                for (std::size_t k = 0; k < Variables; ++k) {
                    const double h = 1e-6;
                    auto moved = [&](double step) {
                        Bias b = at;
                        double* x[] = { &b.vgs, &b.vds, &b.vbs, &b.ves, &b.vps, &b.dt };
                        *x[k] += step;
                        Evaluation r;
                        evaluate(m, s, set, b, true, r);
                        return r;
                    };
                    const Evaluation up = moved(h), down = moved(-h);
                    const double dg = (up.gatecontact.v - down.gatecontact.v) / (2 * h);
                    // The difference's rounding is a part in 1e10 of the conductance itself.
                    EXPECT_NEAR(e.gatecontact.d[k], dg, 1e-4 * std::fabs(dg) + 1e-8 * e.gatecontact.v)
                        << "gate contact by " << k << " at vds " << at.vds << " soimod " << soimod;
                    for (std::size_t t = 0; t < Terminals; ++t) {
                        const double di = (up.into[t].v - down.into[t].v) / (2 * h);
                        EXPECT_NEAR(e.into[t].d[k], di, 1e-4 * std::fabs(di) + 1e-12)
                            << "current " << t << " by " << k << " at vds " << at.vds << " soimod " << soimod;
                        const double dq = (up.charge[t].v - down.charge[t].v) / (2 * h);
                        EXPECT_NEAR(e.charge[t].d[k], dq, 1e-4 * std::fabs(dq) + 1e-20)
                            << "charge " << t << " by " << k << " at vds " << at.vds << " soimod " << soimod
                            << " capmod " << capmod;
                    }
                }
            }
    }
}

// RBODYMOD 1: the currents and charges of the terminals and of the junction bodies by the six
// variables and the two junctions' voltages, in either direction of the channel, partially and
// fully depleted.
TEST(B4soi, JunctionBodiesDerivativesMatchFiniteDifferences)
{
    const Model m = busymodel();
    const Size s = busysize(m);
    Setting set;
    set.selfheat = true;
    set.body = Body::Resistive;
    set.junctionbodies = true;
    Bias points[] = { { 0.9, 1.1, 0.35, -0.2, 0.1, 4 }, { 0.5, -0.8, -0.3, 0.3, -0.5, 1 } };
    points[0].vsbs = 0.4, points[0].vdbd = -0.6;
    points[1].vsbs = -0.2, points[1].vdbd = 0.45;
    for (const bool fullydepleted : { false, true }) {
        for (const Bias& at : points) {
            set.fullydepleted = fullydepleted;
            Evaluation e;
            evaluate(m, s, set, at, true, e);
            for (std::size_t k = 0; k < Variables + 2; ++k) {
                const double h = 1e-6;
                auto moved = [&](double step) {
                    Bias b = at;
                    double* x[] = { &b.vgs, &b.vds, &b.vbs, &b.ves, &b.vps, &b.dt, &b.vsbs, &b.vdbd };
                    *x[k] += step;
                    Evaluation r;
                    evaluate(m, s, set, b, true, r);
                    return r;
                };
                const Evaluation up = moved(h), down = moved(-h);
                auto near = [&](double analytic, double a, double b, double floor, const char* what) {
                    const double fd = (a - b) / (2 * h);
                    EXPECT_NEAR(analytic, fd, 1e-4 * std::fabs(fd) + floor)
                        << what << " by " << k << " at vds " << at.vds << " fd " << fullydepleted;
                };
                for (std::size_t t = 0; t < Terminals; ++t) {
                    const double di = k < Variables ? e.into[t].d[k] : e.intobyjunction[t][k - Variables];
                    const double dq = k < Variables ? e.charge[t].d[k] : e.chargebyjunction[t][k - Variables];
                    near(di, up.into[t].v, down.into[t].v, 1e-12, "current");
                    near(dq, up.charge[t].v, down.charge[t].v, 1e-20, "charge");
                }
                for (std::size_t j = 0; j < 2; ++j) {
                    near(e.junctioninto[j].d[k], up.junctioninto[j].v, down.junctioninto[j].v, 1e-12,
                        "junction");
                    near(e.junctioncharge[j].d[k], up.junctioncharge[j].v, down.junctioncharge[j].v, 1e-20,
                        "junction charge");
                }
            }
        }
    }
}

// RDSMOD 1: the series conductances by the gate, drain and body voltages and the temperature, on
// both sides of a channel in either direction.
TEST(B4soi, SeriesConductancesDerivativesMatchFiniteDifferences)
{
    Model m = busymodel();
    const struct {
        const char* keyword;
        double value;
    } values[] = { { "rdsmod", 1 }, { "rsh", 20 }, { "rsw", 120 }, { "rdw", 180 }, { "rswmin", 20 },
        { "rdwmin", 30 }, { "prwg", 0.8 }, { "prwb", 0.2 }, { "prt", 40 } };
    for (const auto& v : values)
        set(m, v.keyword, v.value);
    const Size s = busysize(m);
    Setting set;
    set.selfheat = true;
    set.nf = 2;
    const Bias points[] = { { 0.9, 1.1, 0.35, -0.2, 0.1, 4 }, { 0.5, -0.8, -0.3, 0.3, -0.5, 1 },
        { -0.4, 0.05, 0.55, 0, 0.2, 0 } };
    for (const bool drain : { false, true }) {
        for (const Bias& at : points) {
            const Dual g = seriesconductance(m, s, set, at, drain);
            ASSERT_GT(g.v, 0);
            ASSERT_LT(g.v, 1.0 / 20);
            for (std::size_t k = 0; k < Variables; ++k) {
                const double h = 1e-6;
                auto moved = [&](double step) {
                    Bias b = at;
                    double* x[] = { &b.vgs, &b.vds, &b.vbs, &b.ves, &b.vps, &b.dt };
                    *x[k] += step;
                    return seriesconductance(m, s, set, b, drain).v;
                };
                const double dg = (moved(h) - moved(-h)) / (2 * h);
                EXPECT_NEAR(g.d[k], dg, 1e-4 * std::fabs(dg) + 1e-12)
                    << "by " << k << " at vds " << at.vds << " drain " << drain;
            }
        }
    }
}

// The drain side's diode values follow the source side's, each term its own, where not given:
// a length term of xdif moves xdifd's with it, and the given base of idbjt stands.
TEST(B4soi, DefaultsFollowOtherValuesTermByTerm)
{
    Model plain = busymodel();
    Model moved = busymodel();
    set(moved, "lxdif", 2e-6);
    set(moved, "lisdif", 1e-12);
    const Size a = busysize(plain), b = busysize(moved);
    EXPECT_EQ(a.p[Xdifd], a.p[Xdif]);
    EXPECT_NE(b.p[Xdifd], a.p[Xdifd]);
    EXPECT_EQ(b.p[Xdifd], b.p[Xdif]);
    EXPECT_EQ(b.p[Iddif], b.p[Isdif]);
    EXPECT_DOUBLE_EQ(b.p[Idbjt], 1e-4);
    EXPECT_DOUBLE_EQ(b.p[Egisl], b.p[Egidl]);
}

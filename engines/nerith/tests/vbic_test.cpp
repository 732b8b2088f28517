// The VBIC equations: every current's and charge's derivatives, by each branch voltage and by the
// thermal node's rise, against central differences of the values; and the temperature mapping,
// which must leave the parameters as they are where the device stands at its own temperature.
#include "engines/nerith/devices/vbic/equations.h"
#include "engines/nerith/devices/vbic/model.h"
#include "engines/nerith/devices/vbic/temperature.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

using namespace nerith::vbic;

// A model with every mechanism switched on: parasitic transistor, breakdown, avalanche,
// quasi-saturation, reach-through, smoothed charges, self-heating and temperature coefficients.
Model fullmodel(double qbm)
{
    Model m;
    modelparameters.defaults(m);
    const std::pair<int32_t, double> values[] = { { ids::Rcx, 10 }, { ids::Rci, 60 }, { ids::Vo, 2 },
        { ids::Gamm, 2e-11 }, { ids::Hrcf, 2 }, { ids::Rbx, 10 }, { ids::Rbi, 40 }, { ids::Re, 2 },
        { ids::Rs, 20 }, { ids::Rbp, 40 }, { ids::Iben, 5e-15 }, { ids::Ibcn, 5e-15 }, { ids::Isp, 1e-15 },
        { ids::Wsp, 0.7 }, { ids::Ibeip, 1e-18 }, { ids::Ibenp, 1e-15 }, { ids::Ibcip, 1e-18 },
        { ids::Ibcnp, 1e-15 }, { ids::Vef, 10 }, { ids::Ver, 4 }, { ids::Ikf, 2e-3 }, { ids::Ikr, 2e-4 },
        { ids::Ikp, 2e-4 }, { ids::Wbe, 0.8 }, { ids::Avc1, 2 }, { ids::Avc2, 15 }, { ids::Vbbe, 4 },
        { ids::Nbbe, 1.5 }, { ids::Ibbe, 1e-9 }, { ids::Cje, 1e-13 }, { ids::Aje, 0.1 }, { ids::Cjc, 2e-14 },
        { ids::Ajc, 0.05 }, { ids::Vrt, 2 }, { ids::Art, 0.1 }, { ids::Cjep, 1e-14 }, { ids::Cjcp, 4e-13 },
        { ids::Ccso, 1e-14 }, { ids::Qco, 1e-12 }, { ids::Tf, 1e-11 }, { ids::Qtf, 0.2 }, { ids::Xtf, 5 },
        { ids::Vtf, 2 }, { ids::Itf, 2e-3 }, { ids::Tr, 1e-10 }, { ids::Cbeo, 5e-15 }, { ids::Cbco, 2e-15 },
        { ids::Rth, 300 }, { ids::Cth, 1e-9 }, { ids::Tnf, 1e-4 }, { ids::Tavc, 1e-3 }, { ids::Xrbi, 1 },
        { ids::Xrci, 1.5 }, { ids::Xre, 0.5 }, { ids::Xrcx, 0.5 }, { ids::Xrbx, 0.5 }, { ids::Xrbp, 0.5 },
        { ids::Xrs, 0.3 }, { ids::Xikf, 0.3 }, { ids::Xvo, 0.2 }, { ids::Tvbbe1, 1e-3 },
        { ids::Tvbbe2, 1e-6 }, { ids::Tnbbe, 1e-3 }, { ids::Qbm, qbm } };
    for (const auto& [id, value] : values) {
        IFvalue v {};
        v.rValue = value;
        EXPECT_EQ(modelparameters.set(m, id, v), 0) << id;
    }
    return m;
}

// The branches at the voltages `at` of a device at `kelvin` whose thermal node has risen by
// at[Vrth], as the load evaluates them.
Branches branchesat(const Model& m, const std::array<double, Variables>& at, double kelvin)
{
    const Heated<double> ambient = heat<double>(m, nominal(m), m.tnom + 273.15, kelvin);
    const Heated<Dual> heated = heat<Dual>(m, ambient, kelvin, variable(at[Vrth], Vrth) + kelvin);
    Branches out;
    const Constants k = constants(m);
    evaluate({ m, k, ambient, &heated, 2, 1e-12, m.cth, true }, at, out);
    return out;
}

// Every derivative against the central difference of its value, within a fraction of the value's
// largest slope and of the rounding of its difference.
void expectslopes(const Model& m, const std::array<double, Variables>& at, const std::string& where)
{
    const double kelvin = 320;
    const Branches exact = branchesat(m, at, kelvin);
    for (std::size_t k = 0; k < Variables; ++k) {
        const double h = k == Vrth ? 1e-4 : 1e-7;
        std::array<double, Variables> up = at;
        std::array<double, Variables> down = at;
        up[k] += h;
        down[k] -= h;
        const Branches above = branchesat(m, up, kelvin);
        const Branches below = branchesat(m, down, kelvin);
        auto check = [&](const Dual& value, const Dual& plus, const Dual& minus, const char* kind,
                         std::size_t which) {
            double largest = 0;
            for (std::size_t j = 0; j < Variables; ++j)
                largest = std::max(largest, std::fabs(value.slope(j)));
            const double difference = (plus.v - minus.v) / (2 * h);
            const double rounding = 1e-15 * std::max(std::fabs(plus.v), std::fabs(minus.v)) / h;
            EXPECT_NEAR(
                value.slope(k), difference, 2e-4 * largest + 1e-6 * std::fabs(difference) + rounding + 1e-25)
                << where << ": " << kind << " " << which << " by variable " << k;
        };
        for (std::size_t b = 0; b < Currents; ++b)
            check(exact.i[b], above.i[b], below.i[b], "current", b);
        for (std::size_t b = 0; b < Charges; ++b)
            check(exact.q[b], above.q[b], below.q[b], "charge", b);
    }
}

// Bias points of every region, by the variables in their order:
// Vbei, Vbci, Vrth, Vbex, Vbcx, Vrci, Vbep, Vbcp, Vrbi, Vrbp, Vrcx, Vrbx, Vre, Vrs, Vbe, Vbc.
const struct {
    const char* where;
    std::array<double, Variables> at;
} points[] = {
    { "forward active",
        { 0.78, -1.5, 12, 0.76, -1.45, 0.05, -1.45, -2.1, 0.004, 0.01, 0.002, 0.003, 0.004, 1e-4, 0.79,
            -1.6 } },
    { "saturation",
        { 0.85, 0.6, 30, 0.84, 0.62, 0.02, 0.62, -0.5, 0.02, -0.01, 0.01, 0.02, 0.01, 0.002, 0.88, 0.62 } },
    { "reverse and punch-through",
        { -0.3, -3.2, 2, -0.3, -3.1, -0.1, -3.1, -1, -1e-4, 0.1, 0, -1e-5, 0, 0, -0.3, -3.3 } },
    { "breakdown of the emitter",
        { -4.2, -0.2, 5, -4.2, -0.2, 0, -0.2, 0.1, -1e-3, 0, 0, -1e-3, -1e-4, 0, -4.2, -0.2 } },
};

} // namespace

TEST(Vbic, DerivativesMatchTheValues)
{
    for (double qbm : { 0.0, 1.0 }) {
        const Model m = fullmodel(qbm);
        for (const auto& point : points)
            expectslopes(m, point.at, std::string(point.where) + (qbm > 0 ? " (QBM)" : ""));
    }
}

// A device standing at its own temperature maps its parameters onto themselves; at 0 K of rise
// the self-heating mapping changes nothing, and a warm one takes each parameter's own law.
TEST(Vbic, TemperatureMappingHoldsAtItsOrigin)
{
    const Model m = fullmodel(0);
    const Heated<double> from = nominal(m);
    const Heated<double> same = heat<double>(m, from, 300.15, 300.15);
    for (std::size_t k = Ikf; k < Heats; ++k) {
        if (k == Ebbe)
            continue; // worked out from VBBE and NBBE, not mapped
        EXPECT_NEAR(same[k], from[k], 1e-12 * std::fabs(from[k])) << k;
    }
    EXPECT_NEAR(same[Ebbe], std::exp(-m.vbbe / (m.nbbe * same[Vtv])), 1e-15);

    const Heated<double> warm = heat<double>(m, from, 300.15, 400.15);
    const double ratio = 400.15 / 300.15;
    EXPECT_NEAR(warm[Rbi], m.rbi * std::pow(ratio, m.xrbi), 1e-12 * m.rbi);
    EXPECT_NEAR(warm[Nf], m.nf * (1 + 100 * m.tnf), 1e-12);
    EXPECT_NEAR(warm[Vtv], 1.380662e-23 / 1.602189e-19 * 400.15, 1e-15);
    // IS with XIS = 3 and EA = 1.12 eV: (rT^3 exp(EA (rT - 1) / Vt))^(1/NF).
    const double is = m.is * std::exp(3 * std::log(ratio) + m.ea * (ratio - 1) / warm[Vtv]);
    EXPECT_NEAR(warm[Is], is, 1e-9 * is);
    EXPECT_LT(warm[Pe], m.pe); // built-in potentials fall as the device warms
    EXPECT_GT(warm[Cje], m.cje);

    // XRB and XRC stand for the exponents of the base's and collector's resistances not given.
    Model shared = fullmodel(0);
    for (auto [id, value] : { std::pair { ids::Xrb, 2.0 }, std::pair { ids::Xrc, 1.2 } }) {
        IFvalue v {};
        v.rValue = value;
        ASSERT_EQ(modelparameters.set(shared, id, v), 0);
    }
    const Heated<double> mapped = heat<double>(shared, nominal(shared), 300.15, 400.15);
    EXPECT_NEAR(mapped[Rbi], shared.rbi * std::pow(ratio, shared.xrbi), 1e-12 * shared.rbi); // its own
    EXPECT_NEAR(mapped[Rbx], shared.rbx * std::pow(ratio, shared.xrbx), 1e-12 * shared.rbx);
    EXPECT_NEAR(mapped[Rci], shared.rci * std::pow(ratio, shared.xrci), 1e-12 * shared.rci);
    Model plain;
    modelparameters.defaults(plain);
    plain.rbx = plain.rbi = plain.rcx = plain.rci = 10;
    plain.xrb = 2;
    plain.xrbgiven = true;
    plain.xrc = 1.2;
    plain.xrcgiven = true;
    const Heated<double> fallen = heat<double>(plain, nominal(plain), 300.15, 400.15);
    for (std::size_t k : { Rbx, Rbi })
        EXPECT_NEAR(fallen[k], 10 * std::pow(ratio, 2.0), 1e-12) << k;
    for (std::size_t k : { Rcx, Rci })
        EXPECT_NEAR(fallen[k], 10 * std::pow(ratio, 1.2), 1e-12) << k;
}

// A device without self-heating takes the power without its derivatives, on a path of its own: at
// a rise of 0 both give every branch, the power among them, and every derivative by a voltage alike.
TEST(Vbic, SelfHeatingAtNoRiseMatchesTheFixedDevice)
{
    const Model m = fullmodel(0);
    const double kelvin = 320;
    const Heated<double> ambient = heat<double>(m, nominal(m), m.tnom + 273.15, kelvin);
    for (const auto& point : points) {
        std::array<double, Variables> at = point.at;
        at[Vrth] = 0;
        const Branches heating = branchesat(m, at, kelvin);
        Branches fixedbranches;
        evaluate({ m, constants(m), ambient, nullptr, 2, 1e-12, m.cth, true }, at, fixedbranches);
        auto expectalike = [&](const Dual& a, const Dual& b, const char* kind, std::size_t which) {
            EXPECT_NEAR(a.v, b.v, 1e-9 * std::fabs(a.v) + 1e-30)
                << point.where << ": " << kind << " " << which;
            for (std::size_t k = 0; k < Variables; ++k) {
                if (k == Vrth)
                    continue;
                EXPECT_NEAR(a.slope(k), b.slope(k), 1e-9 * std::fabs(a.slope(k)) + 1e-30)
                    << point.where << ": " << kind << " " << which << " by variable " << k;
            }
        };
        for (std::size_t b = 0; b < Currents; ++b) {
            if (b != Ith)
                expectalike(heating.i[b], fixedbranches.i[b], "current", b);
        }
        for (std::size_t b = 0; b < Charges; ++b)
            expectalike(heating.q[b], fixedbranches.q[b], "charge", b);
        EXPECT_NEAR(heating.i[Ith].v, fixedbranches.i[Ith].v, 1e-9 * std::fabs(heating.i[Ith].v))
            << point.where;
        EXPECT_NE(heating.i[Ith].v, 0) << point.where;
    }
}

// A power of a carried value: the exponents taken without std::pow and the derivative taken from
// the value agree with std::pow to rounding, and a base of 0 keeps the derivative of its limit.
TEST(Vbic, PowerMatchesTheLibrary)
{
    struct Case {
        double base, exponent;
    };
    for (const Case c : { Case { 0.7, 2 }, Case { 1.3, 0.5 }, Case { 0.45, 0.67 }, Case { 2.5, -0.33 },
             Case { 0.8, -1.5 }, Case { 0, 2 }, Case { 0, 1.5 } }) {
        const Part<Vbei, Vbci> x = Part<Vbei, Vbci>::variable(c.base, Vbei) * 3.0;
        const Part<Vbei, Vbci> r = pow(x, c.exponent);
        const double value = std::pow(3 * c.base, c.exponent);
        const double slope = 3 * c.exponent * std::pow(3 * c.base, c.exponent - 1);
        EXPECT_NEAR(r.v, value, 1e-15 * std::fabs(value)) << c.base << "^" << c.exponent;
        EXPECT_NEAR(r.d[0], slope, 1e-15 * std::fabs(slope)) << c.base << "^" << c.exponent;
        EXPECT_EQ(r.d[1], 0) << c.base << "^" << c.exponent;
    }
}

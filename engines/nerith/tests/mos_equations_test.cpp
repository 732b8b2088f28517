// The MOSFET equations as plain functions: each level's drain current and conductances against
// their closed forms at chosen bias points, every level's conductances against the slopes of its
// current with the effects that have no closed form, the saturation voltage's quartic, Meyer's
// capacitances, the bulk junctions' charge and the process parameters.
#include "engines/nerith/devices/mos/charges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>

using namespace nerith::mos;

namespace {

constexpr double Vt = 0.025864; // kT/q at 27 degC

struct Bias {
    double vgs, vds, vbs;
};

Model model()
{
    Model m;
    m.vto = 0.8;
    m.kp = 5e-5;
    m.gamma = 0.5;
    m.phi = 0.6;
    m.lambda = 0.02;
    m.u0 = 600;
    m.ld = 0;
    return m;
}

// The level 6 parameters on the model.
Model levelsix()
{
    Model m = model();
    m.kv = 1.2;
    m.nv = 0.8;
    m.nc = 1.3;
    m.gamma1 = 0.05;
    m.sigma = 0.02;
    m.lambda1 = 0.005;
    return m;
}

// The channel of a device 10 um wide and 2 um long at room temperature, from the model's own
// threshold and transconductance.
Scaled channel(const Model& m)
{
    Scaled at;
    at.vt = Vt;
    at.leff = 2e-6;
    at.weff = 10e-6;
    at.beta = m.kp * at.weff / at.leff;
    at.coxarea = OxidePermittivity / 25e-9;
    at.cox = at.coxarea * at.leff * at.weff;
    at.phi = m.phi;
    at.gamma = m.gamma;
    at.vbi = m.vto - m.gamma * std::sqrt(m.phi);
    at.vto = m.vto;
    at.mobility = m.u0;
    at.bulkpot = 0.8;
    at.two = leveltwoterms(m, at);
    at.three = levelthreeterms(m, at);
    return at;
}

// The channel of `channel` with the depletion width of the model's doping.
Scaled doped(const Model& m)
{
    Scaled at = channel(m);
    at.xd = std::sqrt(2 * SiliconPermittivity / (nerith::ElectronCharge * m.nsub * 1e6));
    at.two = leveltwoterms(m, at);
    at.three = levelthreeterms(m, at);
    return at;
}

void expectcurrent(const DrainCurrent& got, double id, double gm, double gds, double gmbs, const char* where)
{
    const double scale = std::max(std::fabs(id), 1e-12);
    EXPECT_NEAR(got.cdrain, id, 1e-9 * scale) << where;
    EXPECT_NEAR(got.gm, gm, 1e-9 * std::max(std::fabs(gm), 1e-12)) << where;
    EXPECT_NEAR(got.gds, gds, 1e-9 * std::max(std::fabs(gds), 1e-12)) << where;
    EXPECT_NEAR(got.gmbs, gmbs, 1e-9 * std::max(std::fabs(gmbs), 1e-12)) << where;
}

// Every conductance is the slope of the current by its voltage, to the accuracy of a central
// difference, or within `tolerance` of the largest conductance.
void expectslopes(
    CurrentFunction current, const Model& m, const Scaled& at, const Bias& b, double tolerance = 1e-5)
{
    constexpr double h = 1e-6;
    auto id = [&](double vgs, double vds, double vbs) { return current(m, at, vgs, vds, vbs).cdrain; };
    const DrainCurrent c = current(m, at, b.vgs, b.vds, b.vbs);
    const double gm = (id(b.vgs + h, b.vds, b.vbs) - id(b.vgs - h, b.vds, b.vbs)) / (2 * h);
    const double gds = (id(b.vgs, b.vds + h, b.vbs) - id(b.vgs, b.vds - h, b.vbs)) / (2 * h);
    const double gmbs = (id(b.vgs, b.vds, b.vbs + h) - id(b.vgs, b.vds, b.vbs - h)) / (2 * h);
    const double within
        = tolerance * std::max({ std::fabs(c.gm), std::fabs(c.gds), std::fabs(c.gmbs), 1e-12 });
    EXPECT_NEAR(c.gm, gm, within) << "vgs " << b.vgs << " vds " << b.vds << " vbs " << b.vbs;
    EXPECT_NEAR(c.gds, gds, within) << "vgs " << b.vgs << " vds " << b.vds << " vbs " << b.vbs;
    EXPECT_NEAR(c.gmbs, gmbs, within) << "vgs " << b.vgs << " vds " << b.vds << " vbs " << b.vbs;
}

} // namespace

TEST(MosEquations, LevelOneIsTheSquareLawWithBodyEffectAndLengthModulation)
{
    const Model m = model();
    const Scaled at = channel(m);
    const double beta = at.beta;
    // The threshold of the bulk bias: the root of phi - vbs, continued linearly above vbs = 0.
    auto threshold = [&](double vbs) {
        const double root = vbs <= 0 ? std::sqrt(m.phi - vbs) : std::sqrt(m.phi) * (1 - vbs / (2 * m.phi));
        return at.vbi + m.gamma * root;
    };
    auto slope = [&](double vbs) { return m.gamma / (2 * std::sqrt(vbs <= 0 ? m.phi - vbs : m.phi)); };
    const struct {
        Bias b;
        const char* region;
    } cases[] = {
        { { 1.0, 2.0, -1.0 }, "off" },
        { { 3.0, 4.0, 0.0 }, "saturated" },
        { { 3.0, 1.0, -1.0 }, "linear, reverse body bias" },
        { { 2.0, 3.0, 0.3 }, "saturated, forward body bias" },
    };
    for (const auto& c : cases) {
        const Bias& b = c.b;
        const double vgst = b.vgs - threshold(b.vbs);
        const double stretch = 1 + m.lambda * b.vds;
        double id = 0, gm = 0, gds = 0;
        if (vgst > 0 && vgst <= b.vds) {
            id = beta * stretch * vgst * vgst / 2;
            gm = beta * stretch * vgst;
            gds = beta * m.lambda * vgst * vgst / 2;
        } else if (vgst > 0) {
            id = beta * stretch * (vgst * b.vds - b.vds * b.vds / 2);
            gm = beta * stretch * b.vds;
            gds = beta * stretch * (vgst - b.vds) + beta * m.lambda * (vgst * b.vds - b.vds * b.vds / 2);
        }
        const DrainCurrent got = level1current(m, at, b.vgs, b.vds, b.vbs);
        expectcurrent(got, id, gm, gds, gm * slope(b.vbs), c.region);
        EXPECT_NEAR(got.von, threshold(b.vbs), 1e-12) << c.region;
        EXPECT_NEAR(got.vdsat, std::max(vgst, 0.0), 1e-12) << c.region;
    }
}

TEST(MosEquations, LevelTwoWithoutShortChannelEffectsIsTheBulkChargeModel)
{
    Model m = model();
    m.ucrit = 1e4;
    m.neff = 1;
    const Scaled at = channel(m);
    // Without doping, narrow width, mobility degradation or fast states: the long-channel current
    // with the bulk charge's 3/2 power, saturating where its slope by vds vanishes; LAMBDA divides
    // it by 1 - lambda vds.
    for (const Bias& b : { Bias { 3.0, 0.5, -1.0 }, Bias { 2.5, 4.0, -0.5 } }) {
        const double g2 = m.gamma * m.gamma;
        const double vgb = b.vgs - at.vbi;
        const double vdsat = vgb + g2 / 2 * (1 - std::sqrt(1 + 4 * (vgb + m.phi - b.vbs) / g2));
        const bool linear = b.vds < vdsat;
        const double vds = linear ? b.vds : vdsat;
        const double shrink = at.beta / (1 - m.lambda * b.vds);
        const double body = std::pow(m.phi - b.vbs + vds, 1.5) - std::pow(m.phi - b.vbs, 1.5);
        const double id = shrink * ((vgb - vds / 2) * vds - 2.0 / 3 * m.gamma * body);
        // In saturation the current's slope by vds is zero at vdsat: only LAMBDA's remains.
        const double gds = (linear ? shrink * (vgb - vds - m.gamma * std::sqrt(m.phi - b.vbs + vds)) : 0)
            + id * m.lambda / (1 - m.lambda * b.vds);
        const double gmbs = shrink * m.gamma * (std::sqrt(m.phi - b.vbs + vds) - std::sqrt(m.phi - b.vbs));
        const DrainCurrent got = level2current(m, at, b.vgs, b.vds, b.vbs);
        expectcurrent(got, id, shrink * vds, gds, gmbs, linear ? "linear" : "saturated");
        EXPECT_NEAR(got.vdsat, vdsat, 1e-12);
    }
    EXPECT_EQ(level2current(m, at, 0.5, 2.0, 0.0).cdrain, 0) << "below the threshold";
}

TEST(MosEquations, LevelThreeWithoutShortChannelEffectsIsTheBodyFactorModel)
{
    Model m = model();
    m.kappa = 0.2;
    const Scaled at = channel(m);
    // The current falls with the body factor fb = gamma / (4 sqrt(phi - vbs)) along the channel;
    // without doping the length does not shrink in saturation.
    for (const Bias& b : { Bias { 3.0, 0.5, -1.0 }, Bias { 2.0, 4.0, 0.0 }, Bias { 4.0, 1.0, -2.0 } }) {
        const double root = std::sqrt(m.phi - b.vbs);
        const double vgst = b.vgs - (at.vbi + m.gamma * root);
        const double fb = m.gamma / (4 * root);
        const double dvthdvb = -m.gamma / (2 * root);
        const double dfbdvb = m.gamma / (8 * root * root * root);
        const double vdsat = vgst / (1 + fb);
        double id, gm, gds, gmbs;
        if (b.vds < vdsat) {
            id = at.beta * (vgst - (1 + fb) / 2 * b.vds) * b.vds;
            gm = at.beta * b.vds;
            gds = at.beta * (vgst - (1 + fb) * b.vds);
            gmbs = at.beta * (-dvthdvb - dfbdvb * b.vds / 2) * b.vds;
        } else {
            id = at.beta * vgst * vgst / (2 * (1 + fb));
            gm = at.beta * vgst / (1 + fb);
            gds = 0;
            gmbs = -gm * dvthdvb - id / (1 + fb) * dfbdvb;
        }
        const DrainCurrent got = level3current(m, at, b.vgs, b.vds, b.vbs);
        expectcurrent(got, id, gm, gds, gmbs, b.vds < vdsat ? "linear" : "saturated");
        EXPECT_NEAR(got.vdsat, vdsat, 1e-12);
    }
    EXPECT_EQ(level3current(m, at, 0.5, 2.0, 0.0).cdrain, 0) << "below the threshold";
}

TEST(MosEquations, LevelThreeWithVmaxShortensTheChannelByTheSaturationField)
{
    // Velocity saturation and the shortening in saturation, with and without BADMOS3: well above
    // the threshold, and 1 mV above it, where the saturation conductance is held at its least.
    Model m = model();
    m.nsubgiven = true;
    m.nsub = 1e16;
    m.vmax = 1e5;
    m.theta = 0.1;
    m.kappa = 0.5;
    Scaled at = doped(m);
    const double xd2 = at.xd * at.xd;
    for (const bool badmos3 : { false, true }) {
        at.badmos3 = badmos3;
        // Each bias's vgs is its gate overdrive.
        for (const Bias& b : { Bias { 2.0, 4.0, -1.0 }, Bias { 1e-3, 3.0, -2.0 } }) {
            const double root = std::sqrt(m.phi - b.vbs);
            const double vgst = b.vgs;
            const double vgs = at.vbi + m.gamma * root + vgst;
            const double fb = m.gamma / (4 * root);
            const double fgate = 1 / (1 + m.theta * vgst);
            const double vdsc = at.leff * m.vmax / (at.mobility * 1e-4 * fgate);
            const double va = vgst / (1 + fb);
            const double vdsat = va + vdsc - std::sqrt(va * va + vdsc * vdsc);
            const double fdrain = 1 / (1 + vdsat / vdsc);
            const double cdsat = at.beta * fgate * fdrain * (vgst - (1 + fb) / 2 * vdsat) * vdsat;
            const double gdsat = std::max(1e-12, cdsat * (1 - fdrain) / vdsc);
            const double emax = (badmos3 ? 1 : m.kappa) * cdsat / (at.leff * gdsat);
            const double a = emax * xd2 / 2;
            double delxl = std::sqrt(a * a + m.kappa * xd2 * (b.vds - vdsat)) - a;
            if (delxl > at.leff / 2)
                delxl = at.leff - at.leff * at.leff / (4 * delxl);
            const DrainCurrent got = level3current(m, at, vgs, b.vds, b.vbs);
            SCOPED_TRACE(::testing::Message() << "vgst " << vgst << " badmos3 " << badmos3);
            EXPECT_NEAR(got.vdsat, vdsat, 1e-9 * vdsat);
            EXPECT_NEAR(got.cdrain, cdsat * at.leff / (at.leff - delxl), 1e-9 * got.cdrain);
        }
    }
}

TEST(MosEquations, LevelSixIsTheNthPowerLaw)
{
    Model m = levelsix();
    m.lambda0 = 0.03;
    m.lambda0given = true;
    const Scaled at = channel(m);
    for (const Bias& b : { Bias { 3.0, 4.0, -1.0 }, Bias { 3.0, 0.4, -1.0 }, Bias { 2.0, 1.0, 0.2 } }) {
        const bool reverse = b.vbs <= 0;
        const double root
            = reverse ? std::sqrt(m.phi - b.vbs) : std::sqrt(m.phi) - b.vbs / (2 * std::sqrt(m.phi));
        const double von = at.vbi + m.gamma * root - m.gamma1 * b.vbs - m.sigma * b.vds;
        // How far the gate overdrive rises with the bulk voltage.
        const double body = m.gamma1 + m.gamma / (2 * (reverse ? root : std::sqrt(m.phi)));
        const double vgst = b.vgs - von;
        const double vdsat = m.kv * std::pow(vgst, m.nv);
        const double idsat = at.beta * std::pow(vgst, m.nc);
        const double modulated = idsat * (1 + (m.lambda0 - m.lambda1 * b.vbs) * b.vds);
        const bool linear = b.vds < vdsat;
        // Below saturation the current is the saturated one times (2 - x) x of x = vds / vdsat.
        const double x = linear ? b.vds / vdsat : 1;
        const double shape = (2 - x) * x;
        const double dshape = 2 - 2 * x;
        const double dxdvgst = linear ? -x * m.nv / vgst : 0;
        const double byoverdrive = m.nc * modulated / vgst * shape + modulated * dshape * dxdvgst;
        const double gds = byoverdrive * m.sigma + idsat * (m.lambda0 - m.lambda1 * b.vbs) * shape
            + (linear ? modulated * dshape / vdsat : 0);
        const double gmbs = byoverdrive * body - idsat * m.lambda1 * b.vds * shape;
        const DrainCurrent got = level6current(m, at, b.vgs, b.vds, b.vbs);
        expectcurrent(got, modulated * shape, byoverdrive, gds, gmbs, linear ? "linear" : "saturated");
        EXPECT_NEAR(got.vdsat, vdsat, 1e-12);
    }
}

TEST(MosEquations, ConductancesAreTheSlopesOfTheCurrentOfEveryLevel)
{
    // Each level with the effects that shape its current: doping, short and narrow channel,
    // mobility degradation, velocity saturation, static feedback, weak inversion and forward bulk
    // bias.
    Model two = model();
    two.nsubgiven = true;
    two.nsub = 1e16;
    two.delta = 0.5;
    two.uexp = 0.15;
    two.ucrit = 2e4;
    two.xj = 0.3e-6;
    two.neff = 2;
    two.nfs = 1e11;
    Model three = two;
    three.eta = 0.3;
    three.theta = 0.08;
    three.kappa = 0.6;
    const Model six = levelsix();
    // Levels 2 and 3 leave some small terms out of their conductances as published: a few per cent.
    struct Case {
        const char* level;
        CurrentFunction current;
        Model m;
        Scaled at;
        double tolerance;
    };
    Model velocity = three;
    velocity.vmax = 1.5e5;
    Model two_velocity = two;
    two_velocity.vmax = 5e4;
    const Case cases[] = {
        { "1", level1current, model(), channel(model()), 1e-5 },
        { "2", level2current, two, doped(two), 0.1 },
        { "2 with VMAX", level2current, two_velocity, doped(two_velocity), 0.1 },
        { "3", level3current, three, doped(three), 0.1 },
        { "3 with VMAX", level3current, velocity, doped(velocity), 0.1 },
        { "6", level6current, six, channel(six), 1e-5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        for (const Bias& b : { Bias { 3.0, 0.3, -1.0 }, Bias { 3.0, 4.0, -1.0 }, Bias { 1.5, 2.0, 0.2 },
                 Bias { 5.0, 1.7, -2.5 }, Bias { 0.9, 1.0, -0.2 } })
            expectslopes(c.current, c.m, c.at, b, c.tolerance);
    }
}

TEST(MosEquations, LevelTwoWithoutFastStatesConductsNothingBetweenVbinAndThreshold)
{
    // A gate above VBIN but below the threshold holds the saturation voltage at 0: no current at any
    // drain voltage, and no transconductance either (a slope of the unheld saturation voltage had
    // given one).
    Model m = model();
    m.nsubgiven = true;
    m.nsub = 1e16;
    m.delta = 0.5;
    m.xj = 0.3e-6;
    m.ucrit = 1e4;
    m.neff = 1;
    const Scaled at = doped(m);
    for (const Bias& b : { Bias { 0.6, 1.0, -1.0 }, Bias { 0.6, 0.05, -1.0 }, Bias { 0.5, 3.0, 0.0 } }) {
        const DrainCurrent c = level2current(m, at, b.vgs, b.vds, b.vbs);
        ASSERT_LT(b.vgs, c.von);
        EXPECT_EQ(c.vdsat, 0);
        expectcurrent(c, 0, 0, 0, 0, "between VBIN and the threshold");
    }
}

TEST(MosEquations, TheSaturationQuarticGivesItsSmallestPositiveRoot)
{
    // The quartic of a device in strong inversion: the smallest of its two positive roots.
    const double root = smallestroot({ 1.07, -19.8, -8.5, 58.8 });
    EXPECT_NEAR((((root + 1.07) * root - 19.8) * root - 8.5) * root + 58.8, 0, 1e-9);
    EXPECT_NEAR(root, 1.71573395900554, 1e-9);
    EXPECT_EQ(smallestroot({ 4, 6, 4, 1 }), -1) << "(x + 1)^4 has no positive root";
    // A bulk forward biased beyond the surface potential: the reference takes the resolvent cubic's
    // root from the magnitudes of its cube roots, which leaves no root here, so the saturation
    // voltage stays Grove-Frohman's.
    EXPECT_EQ(smallestroot({ 0.773, -8.436, -5.07, -1.41 }), -1);
}

TEST(MosEquations, TheSaturationQuarticsRootIsExactToRounding)
{
    // Quartics of the public level 2 decks whose resolvent cubics span the trisected cosines'
    // range, cos 3 theta from 0 to 1: each root is the one Newton's method polishes in extended
    // precision, to the rounding its resolvent's root leaves.
    const Quartic quartics[] = {
        { 0.61474708366058461, -35.233029578277126, -15.344087208168194, 33.023863796681333 },
        { 0.61383128132137232, -35.304367477723403, -15.321228781781455, 34.256348978841942 },
        { 0.43924573792948496, -25.750882716345089, -7.8253395237620413, 24.364241067633138 },
        { 0.64136658526577295, -37.265859501387041, -16.008509968233696, 68.686001063069043 },
        { 0.67532452306921975, -48.942963204403888, -20.853941661086701, 163.95859776403495 },
        { 0.80105823672335719, -12.767734201131706, -5.753754377809555, 16.384382912488004 },
        { 0.43196214888571816, -9.5991805929813676, -1.1137694780316225, 14.494380143776738 },
        { 0.43764831691425776, -33.302245644891961, -1.9144260982876324, 247.87298791446588 },
    };
    for (const Quartic& q : quartics) {
        const double root = smallestroot(q);
        ASSERT_GT(root, 0) << q.d1;
        long double x = root;
        for (int step = 0; step < 4; ++step) {
            const long double f = (((x + q.a1) * x + q.b1) * x + q.c1) * x + q.d1;
            const long double slope = ((4 * x + 3 * q.a1) * x + 2 * q.b1) * x + q.c1;
            x -= f / slope;
        }
        EXPECT_NEAR(root, static_cast<double>(x), 1e-13 * root) << q.d1;
    }
}

TEST(MosEquations, SaturationQuarticsSolvedSideBySideGiveEachOnesRoot)
{
    // More quartics than one pass takes, mixing roots found, a resolvent without three real roots
    // ((x + 1)^4) and no root: each lane's root is the one it has alone, to the bit.
    const Quartic quartics[] = {
        { 1.07, -19.8, -8.5, 58.8 },
        { 4, 6, 4, 1 },
        { 0.61474708366058461, -35.233029578277126, -15.344087208168194, 33.023863796681333 },
        { 0.773, -8.436, -5.07, -1.41 },
        { 0.43924573792948496, -25.750882716345089, -7.8253395237620413, 24.364241067633138 },
        { 0.64136658526577295, -37.265859501387041, -16.008509968233696, 68.686001063069043 },
        { 0.67532452306921975, -48.942963204403888, -20.853941661086701, 163.95859776403495 },
        { 0.80105823672335719, -12.767734201131706, -5.753754377809555, 16.384382912488004 },
        { 0.43196214888571816, -9.5991805929813676, -1.1137694780316225, 14.494380143776738 },
        { 4, 6, 4, 1 },
        { 0.43764831691425776, -33.302245644891961, -1.9144260982876324, 247.87298791446588 },
    };
    constexpr std::size_t Count = std::size(quartics);
    const Quartic* lanes[Count];
    for (std::size_t k = 0; k < Count; ++k)
        lanes[k] = &quartics[Count - 1 - k];
    double roots[Count];
    smallestroots(lanes, roots, Count);
    for (std::size_t k = 0; k < Count; ++k) {
        const Quartic& q = *lanes[k];
        EXPECT_EQ(roots[k], smallestroot(q)) << k;
    }
    EXPECT_EQ(roots[Count - 1], smallestroot({ 1.07, -19.8, -8.5, 58.8 }));
    EXPECT_GT(roots[Count - 1], 0);
    EXPECT_EQ(roots[Count - 2], -1) << "(x + 1)^4";
}

TEST(MosEquations, LevelTwoWithVmaxKeepsGroveFrohmanWhereTheQuarticHasNoRoot)
{
    // With VMAX the velocity-saturated voltage is the quartic's root; where it has none the
    // saturation voltage is the one without VMAX, and where it has one it lies below that.
    Model plain = model();
    plain.nsubgiven = true;
    plain.nsub = 1e16;
    plain.xj = 0.3e-6;
    plain.ucrit = 1e4;
    plain.neff = 1;
    plain.nfs = 1e11;
    Model velocity = plain;
    velocity.vmax = 5e4;
    const Scaled at = doped(plain);
    const Scaled fast = doped(velocity);
    for (const double vbs : { -1.0, 0.0, 0.7 }) {
        SCOPED_TRACE(vbs);
        const double grovefrohman = level2current(plain, at, 3.0, 2.0, vbs).vdsat;
        const double saturated = level2current(velocity, fast, 3.0, 2.0, vbs).vdsat;
        EXPECT_GT(saturated, 0);
        EXPECT_LT(saturated, 0.6 * grovefrohman);
    }
    // A bulk forward biased well beyond the surface potential: no root.
    EXPECT_EQ(
        level2current(velocity, fast, 3.0, 2.0, 2.0).vdsat, level2current(plain, at, 3.0, 2.0, 2.0).vdsat);
}

TEST(MosEquations, MeyerCapacitancesFollowTheRegionsOfTheChannel)
{
    const double cox = 1e-14;
    const double phi = 0.6;
    const double von = 1.0;
    const double vdsat = 2.0;
    const struct {
        double vgs, vgd;
        MeyerHalves halves;
        const char* region;
    } cases[] = {
        { -1.0, -1.0, { 0, 0, cox / 2 }, "accumulation" },
        { 0.6, 0.6, { 0, 0, 0.4 * cox / (2 * phi) }, "depletion" },
        { 3.0, -1.0, { cox / 3, 0, 0 }, "saturation" },
        { 3.0, 3.0, { cox / 4, cox / 4, 0 }, "linear at vds = 0" },
    };
    for (const auto& c : cases) {
        const MeyerHalves h = meyer(c.vgs, c.vgd, von, vdsat, phi, cox);
        EXPECT_NEAR(h.gs, c.halves.gs, 1e-27) << c.region;
        EXPECT_NEAR(h.gd, c.halves.gd, 1e-27) << c.region;
        EXPECT_NEAR(h.gb, c.halves.gb, 1e-27) << c.region;
    }
    // The regions join without steps.
    for (double vgs : { von - phi, von - phi / 2, von }) {
        const MeyerHalves below = meyer(vgs - 1e-9, vgs - 1e-9, von, vdsat, phi, cox);
        const MeyerHalves above = meyer(vgs + 1e-9, vgs + 1e-9, von, vdsat, phi, cox);
        EXPECT_NEAR(below.gs + below.gd + below.gb, above.gs + above.gd + above.gb, 1e-22) << vgs;
    }
}

TEST(MosEquations, BulkChargeIsTheBottomAndSidewallDepletionCharge)
{
    Model m = model();
    m.pb = 0.8;
    m.mj = 0.5;
    m.mjsw = 0.33;
    m.fc = 0.5;
    m.cj = 3e-4;
    m.cjsw = 8e-10;
    m.js = 1e-3;
    Process p;
    p.phi = m.phi;
    p.kp = m.kp;
    const Geometry g { 2e-6, 10e-6, 1, 20e-12, 20e-12, 24e-6, 24e-6, 1, 1 };
    Constants c;
    ASSERT_EQ(scale(m, p, g, 300.15, 300.15, c), nullptr);
    for (double v : { -3.0, -0.5, 0.0, 0.39, 0.41, 0.7 }) {
        const nerith::Depletion bottom = nerith::depletion(v, m.cj * g.ad, m.pb, m.mj, m.fc);
        const nerith::Depletion side = nerith::depletion(v, m.cjsw * g.pd, m.pb, m.mjsw, m.fc);
        const nerith::Depletion got = bulkdepletion(v, c.drain, c.grading);
        EXPECT_NEAR(got.charge, bottom.charge + side.charge, 1e-12 * std::fabs(bottom.charge + side.charge))
            << v;
        EXPECT_NEAR(got.capacitance, bottom.capacitance + side.capacitance, 1e-12 * got.capacitance) << v;
    }
    EXPECT_NEAR(c.drainsat, m.js * g.ad, 1e-30) << "the density, both areas being given";
}

TEST(MosEquations, TheDopingGivesSurfacePotentialBulkParameterAndThreshold)
{
    Model m = model();
    m.vto = 0;
    m.gamma = 0;
    m.kp = 2e-5;
    m.tox = 20e-9;
    m.nsub = 1e16;
    m.tpg = 1;
    m.nss = 0;
    m.nsubgiven = true;
    Process p;
    const double tnom = 300.15;
    ASSERT_EQ(fromdoping(m, tnom, IntrinsicDensity, p), nullptr);
    const double vt = nerith::thermalvoltage(tnom);
    const double cox = OxidePermittivity / m.tox;
    const double phi = 2 * vt * std::log(1e22 / IntrinsicDensity);
    const double gamma = std::sqrt(2 * SiliconPermittivity * nerith::ElectronCharge * 1e22) / cox;
    // A gate doped opposite to the substrate: the flat band lies half a gap and half phi below.
    const double flatband = -0.5 * nerith::energygap(tnom) - 0.5 * phi;
    EXPECT_NEAR(p.coxarea, cox, 1e-15);
    EXPECT_NEAR(p.kp, m.u0 * 1e-4 * cox, 1e-15);
    EXPECT_NEAR(p.phi, phi, 1e-12);
    EXPECT_NEAR(p.gamma, gamma, 1e-12);
    EXPECT_NEAR(p.vto, flatband + gamma * std::sqrt(phi) + phi, 1e-12);
    m.nsub = 1e9;
    EXPECT_NE(fromdoping(m, tnom, IntrinsicDensity, p), nullptr) << "doping below the intrinsic density";
}

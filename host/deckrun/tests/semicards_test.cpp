// Semiconductor instance parameters through the parser into the engine: the diode's drawn
// geometry and overlaps, the bipolar transistor's base and collector areas and
// BSIM3's threshold shift, mobility factor and ACM connection. The figures are ngspice-39's on the
// same deck (batch mode, numdgt=10).
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using decktest::Case;
using decktest::expectcase;
using decktest::Result;
using decktest::rundeck;

void expectcases(const char* common, const Case* begin, const Case* end, double tolerance)
{
    for (const Case* c = begin; c != end; ++c)
        expectcase(std::string("semiconductor cards\n") + common, *c, tolerance);
}

} // namespace

TEST(SemiCards, ADiodesDrawnSizeGivesItsAreaAtLevelThreeAndOneBelow)
{
    // Below level 3 a width or length makes the area 1 and the perimeter 0 unless the card gives
    // its own; the overlaps and THERMAL change nothing there.
    constexpr const char* levelone = "vin x 0 1\nr1 x a 1k\n.model dm d is=1e-14 area=3 pj=2 jsw=1e-13\n";
    const Case first[] = {
        { "d1 a 0 dm", ".op", "v(a)", 5.5318175491e-01 },
        { "d1 a 0 dm w=1u l=1u", ".op", "v(a)", 6.2944078241e-01 },
        { "d1 a 0 dm w=1u area=2", ".op", "v(a)", 6.1265822817e-01 },
        { "d1 a 0 dm l=1u pj=1", ".op", "v(a)", 5.7119604737e-01 },
        { "d1 a 0 dm lm=1u lp=1u wm=1u wp=1u thermal", ".op", "v(a)", 5.5318175491e-01 },
    };
    expectcases(levelone, std::begin(first), std::end(first), 2e-6);
    // At level 3 W L is the area, over one given; the overlaps add EPSOX / XOM (WM + XM) (LM + XM)
    // and its poly counterpart, XOM and XOI in angstroms, the model's LM the default.
    constexpr const char* levelthree = ".model d3 d level=3 is=1e-3 jsw=1e-9 cjo=1e-3 xom=0.5u xm=1u lm=50u\n";
    const Case third[] = {
        { "vin x 0 1\nr1 x a 1k\nd1 a 0 d3 w=10u l=20u", ".op", "v(a)", 5.5018376205e-01 },
        { "vin x 0 1\nr1 x a 1k\nd1 a 0 d3 w=10u l=20u area=5", ".op", "v(a)", 5.5018376205e-01 },
        { "vin a 0 dc -1 ac 1\nd1 a 0 d3 w=10u l=20u wm=100u lp=30u wp=40u", ".ac lin 1 1g 1g", "im(vin)",
            2.2351915712e+07 },
        { "vin a 0 dc -1 ac 1\nd1 a 0 d3 w=10u l=20u wm=100u m=2", ".ac lin 1 1g 1g", "im(vin)", 4.4703831424e+07 },
    };
    expectcases(levelthree, std::begin(third), std::end(third), 2e-6);
}

TEST(SemiCards, TheOverlapsChargeInATransientAsInAc)
{
    // 1 mm by 1 mm of metal over the default 10,000 angstroms of oxide: 34.5 pF charged through
    // 1 kohm, at its time constant 1 - 1/e of the way. ngspice has the overlaps in the Jacobian but
    // not in the charge, and its run ends at -1.847569983 V, past the supply.
    const Result r = rundeck("overlap\nvin x 0 pwl(0 0 1p -1)\nr1 x a 1k\nd1 a 0 d3 wm=1m lm=1m\n"
                             ".model d3 d level=3 is=1e-20\n.tran 1n 34.531332n\n.print tran v(a)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(a)"), -(1 - std::exp(-1.0)), 2e-4);
}

TEST(SemiCards, BaseAndCollectorAreasScaleTheirJunctions)
{
    // The base-collector junction takes the base's area in a vertical transistor (NPN) and the
    // collector's in a lateral one (PNP); the substrate junction takes the other.
    constexpr const char* models = ".model qm npn is=1e-15 bf=100 br=2 isc=1e-14 nc=2 cjc=1p cjs=2p cje=0.5p\n"
                                   ".model qp pnp is=1e-15 bf=100 br=2 isc=1e-14 nc=2 cjc=1p cjs=2p cje=0.5p\n";
    const Case cases[] = {
        { "vb b 0 0.6\nq1 0 b 0 qm", ".op", "i(vb)", -6.055791852e-06 },
        { "vb b 0 0.6\nq1 0 b 0 qm areab=2 areac=3", ".op", "i(vb)", -1.199286288e-05 },
        { "vb b 0 0.6\nq1 0 b 0 qm areac=3", ".op", "i(vb)", -6.055791852e-06 },
        { "vb b 0 -0.6\nq1 0 b 0 qp areab=2", ".op", "i(vb)", 6.0557924523e-06 },
        { "vb b 0 -0.6\nq1 0 b 0 qp areac=3", ".op", "i(vb)", 1.7929934499e-05 },
        { "vb b 0 dc -1 ac 1\nq1 0 b 0 0 qm areab=2 areac=3", ".ac lin 1 1meg 1meg", "im(vb)", 1.1876474425e-05 },
        { "vs s 0 dc -1 ac 1\nq1 0 0 0 s qm areab=2 areac=3", ".ac lin 1 1meg 1meg", "im(vs)", 3.7699111843e-05 },
        { "vs s 0 dc 1 ac 1\nq1 0 0 0 s qp areab=2 areac=3", ".ac lin 1 1meg 1meg", "im(vs)", 2.5132741229e-05 },
        // ngspice scales the base-collector saturation current by the area twice over when IBE and
        // IBC are not given (-2.398354540e-05 here, four times the junction's current): an area of
        // 2 with AREAB 2 is twice the transistor of area 1.
        { "vb b 0 0.6\nq1 0 b 0 qm 2 areab=2", ".op", "i(vb)", 2 * -6.055791852e-06 },
    };
    expectcases(models, std::begin(cases), std::end(cases), 1e-6);
}

TEST(SemiCards, GminLiesAcrossTheTransistorsJunctionsAndItsSubstrate)
{
    // GMIN (raised to show) is a base current the transistor does not amplify, and lies across the
    // substrate junction too, which faces the collector of an NPN and the base of a (lateral) PNP.
    // Far in reverse a junction's current approaches its saturation current as a cubic. In the
    // round before GMIN flowed with the transport current and the substrate took none: the first
    // row was -1.3609e-09 and the substrate currents 0.
    constexpr const char* models = ".model qm npn is=1e-16 bf=100 br=2 cjs=1p\n"
                                   ".model qp pnp is=1e-16 bf=100 br=2 cjs=1p\n"
                                   ".model qr npn is=1e-9 bf=100 br=1\n";
    const Case cases[] = {
        { "vb b 0 0.3\nvc c 0 1\nq1 c b 0 qm\n.options gmin=1e-9", ".op", "i(vc)", -1.710895904e-09 },
        { "vb b 0 0.3\nvc c 0 1\nq1 c b 0 qm\n.options gmin=1e-9", ".op", "i(vb)", 3.9989109246e-10 },
        { "vb b 0 -0.09\nq1 0 b 0 qr\n.options gmin=1e-15", ".op", "i(vb)", 9.7777410366e-10 },
        { "vb b 0 -0.5\nvc c 0 -3\nvs s 0 -10\nq1 c b 0 s qp\n.options gmin=1e-9", ".op", "i(vs)", 9.5e-09 },
        { "vb b 0 -0.5\nvc c 0 -3\nvs s 0 -10\nq1 c b 0 s qp\n.options gmin=1e-9", ".op", "i(vb)",
            -1.125143765e-08 },
        { "vb b 0 0.5\nvc c 0 3\nvs s 0 -10\nq1 c b 0 s qm\n.options gmin=1e-9", ".op", "i(vs)", 1.3e-08 },
    };
    expectcases(models, std::begin(cases), std::end(cases), 1e-6);
}

TEST(SemiCards, Bsim3TakesAThresholdShiftAndAMobilityFactor)
{
    constexpr const char* common = ".model b3 nmos level=8 version=3.3.0\n.model b3p pmos level=8 version=3.3.0\n";
    const Case cases[] = {
        { "vd d 0 2\nvg g 0 3\nm1 d g 0 0 b3 l=1u w=10u", ".op", "i(vd)", -3.205732963e-04 },
        { "vd d 0 2\nvg g 0 3\nm1 d g 0 0 b3 l=1u w=10u delvto=0.1", ".op", "i(vd)", -2.712009163e-04 },
        { "vd d 0 2\nvg g 0 3\nm1 d g 0 0 b3 l=1u w=10u mulu0=1.1", ".op", "i(vd)", -3.483844817e-04 },
        // GEO picks the ACM models' source and drain connection, which BSIM3 3.3 has not: read alone.
        { "vd d 0 2\nvg g 0 3\nm1 d g 0 0 b3 l=1u w=10u delvto=-0.05 mulu0=0.8 geo=1", ".op", "i(vd)",
            -2.843534976e-04 },
        // A P-channel device's shift moves its threshold up, towards conduction.
        { "vd d 0 -2\nvg g 0 -3\nm1 d g 0 0 b3p l=1u w=10u delvto=0.1", ".op", "i(vd)", 1.5026432371e-04 },
        // The shift moves the flat band of the charges: the gate capacitance's admittance.
        { "vg g 0 1.2\nvx d2 0 dc 0 ac 1\nm2 d2 g 0 0 b3 l=1u w=10u delvto=0.1", ".ac lin 1 100meg 100meg", "im(vx)",
            1.7604082645e-06 },
    };
    expectcases(common, std::begin(cases), std::end(cases), 1e-6);
    const Result r = rundeck(std::string("bad\n") + common + "vd d 0 2\nm1 d d 0 0 b3 mulu0=0\n.op\n.end\n");
    EXPECT_EQ(r.status, 1);
}

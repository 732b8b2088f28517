// MESA MESFET cards (MESFET models of LEVEL 2 to 4) through the parser into the engine: every
// parameter name reads, operating points of each level match the reference's, a device conducting
// reversed leaves the others alone whatever the cards' order, M is that many devices in parallel
// with every inner branch, the small-signal model is the operating point's slope, and a model the
// equations cannot take is named.
#include "engines/nerith/descriptor.h"
#include "engines/nerith/nerith.h"
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using decktest::Result;
using decktest::rundeck;

namespace {

std::string models(int level)
{
    return ".model enh nmf level=" + std::to_string(level)
        + " vto=0.1 rd=10 rs=10 rg=5 ri=8 rf=6 rdi=2 rsi=2 lambda=0.08\n";
}

} // namespace

TEST(MesaCards, EveryParameterNameReads)
{
    IFfrontEnd front {};
    IFsimulator* d = nullptr;
    ASSERT_EQ(siminit(&front, &d), 0);
    std::string card = ".model n nmf level=3";
    std::string instance = "z1 d g 0 n";
    for (int32_t k = 0; k < d->numDevices; ++k) {
        const IFdevice* device = d->devices[k];
        if (std::string(device->name) != "MESA")
            continue;
        for (int32_t i = 0; i < device->numModelParms; ++i) {
            const IFparm& p = device->modelParms[i];
            if ((p.dataType & IF_SET) && !(p.dataType & IF_FLAG) && std::string(p.keyword) != "level")
                card += std::string("\n+ ") + p.keyword + "=1";
        }
        for (int32_t i = 0; i < device->numInstanceParms; ++i) {
            const IFparm& p = device->instanceParms[i];
            if ((p.dataType & IF_SET) && !(p.dataType & (IF_FLAG | IF_VECTOR)))
                instance += std::string(" ") + p.keyword + "=1";
        }
    }
    ASSERT_GT(card.size(), 300u); // the table was found
    const Result r = rundeck("every name\nvd d 0 1\nvg g 0 0\n" + instance + "\n" + card + "\n.op\n.end\n");
    EXPECT_EQ(r.err.find("unknown parameter"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no parameter"), std::string::npos) << r.err;
}

TEST(MesaCards, OperatingPointsMatchTheReference)
{
    // The drain current of ngspice-39 at each point: forward, reversed, with the gate conducting,
    // with the temperature parameters at other source and drain temperatures, and with M.
    const std::string before = "operating points\nvd d 0 1.5\nvg g 0 0\n";
    const decktest::Case cases[] = {
        { "z1 d g 0 m l=1u w=20u\n.model m nmf level=2", ".op", "i(vd)", -2.27331900946e-03 },
        { "z1 e f 0 m l=1.2u w=30u\nve e 0 1.5\nvf f 0 0.3\n.model m nmf level=2 alpha=0.2 theta=0.01 "
          "tc=0.02 "
          "rd=10 rs=10 rg=5 ri=3 rf=3 rdi=2 rsi=2 lambda=0.08",
            ".op", "i(ve)", -4.57175059891e-03 },
        { "z1 d g 0 m l=1u w=20u ts=120 td=100\n.model m nmf level=2 tvto=1e-3 rtc1=2e-3 rs=10 rd=10 rsi=1 "
          "phib1=-1e-4 mu1=0.5 mu2=0.9 xtm0=1 xtm1=1.2 xtm2=2 teta0=500 tlambda=1000 xchi=0.02",
            ".op", "i(vd)", -2.40618430393e-03 },
        { "z1 e f 0 m l=1u w=20u\nve e 0 -1.2\nvf f 0 0.2\n.model m nmf level=2 rd=10 rs=10", ".op", "i(ve)",
            8.777844837489e-02 },
        { "z1 e f 0 m l=1u w=20u m=2\nve e 0 0.8\nvf f 0 0.85\n.model m nmf level=2 rd=10 rs=10 rg=20 n=1.3 "
          "ggr=100 del=0.05",
            ".op", "i(vf)", -1.41595592135e-02 },
        { "z1 d g 0 m l=1u w=20u\n.model m nmf level=3", ".op", "i(vd)", -1.31858319911e-02 },
        { "z1 e f 0 m l=0.8u w=50u\nve e 0 2\nvf f 0 0.2\n.model m nmf level=3 vto=-0.5 rdi=2.7 rsi=2.7 "
          "rd=10 "
          "rs=10 mu=0.2 m=2.2 eta=1.5 lambda=0.04 tc=0.001 sigma0=0.02 vsigma=0.1 vsigmat=1.37 beta=0.01",
            ".op", "i(ve)", -4.97581417754e-03 },
        { "z1 e f 0 m l=1u w=20u ts=90 td=90\nve e 0 1\nvf f 0 -0.3\n.model m nmf level=3 tvto=2e-3 "
          "rtc1=1e-3 "
          "rsi=2 rdi=2 mu1=0.4 mu2=0.6 xtm1=1 xtm2=1.5",
            ".op", "i(ve)", -7.77963936630e-03 },
        { "z1 d g 0 m l=1u w=20u\n.model m nmf level=4", ".op", "i(vd)", -2.15815044182e-03 },
        { "z1 e f 0 m l=0.5u w=40u\nve e 0 1.2\nvf f 0 0.4\n.model m nmf level=4 vto=-0.3 rdi=2 rsi=3 rd=10 "
          "rs=10 mu=0.4 m=2.5 eta=1.4 lambda=0.05 sigma0=0.03 nmax=1.5e16 gamma=3.5 cas=1.2 cbs=0.9 "
          "epsi=1.1e-10",
            ".op", "i(ve)", -2.98705567663e-03 },
        { "z1 e f 0 m l=1u w=20u\nve e 0 -0.7\nvf f 0 0.1\n.model m nmf level=4 rd=5 rs=5 rsi=2", ".op",
            "i(ve)", 5.776728652162e-02 },
    };
    for (const decktest::Case& c : cases)
        decktest::expectcase(before, c, 1e-6);
}

TEST(MesaCards, ReversedDeviceLeavesTheOthersAlone)
{
    // za runs reversed (its drain below its source), zb forward: zb's current is its own alone,
    // whichever card comes first.
    const std::string top = "two devices\nva a 0 -0.8\nvb b 0 1\nvg g 0 0.2\n";
    const std::string za = "za a g 0 n l=1u w=20u\n";
    const std::string zb = "zb b g 0 n l=1u w=20u\n";
    const std::string tail = ".model n nmf level=2 rd=10 rs=10\n.op\n.print op i(vb)\n.end\n";
    const Result alone = rundeck(top + zb + tail);
    const Result first = rundeck(top + za + zb + tail);
    const Result second = rundeck(top + zb + za + tail);
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_NEAR(first.last("i(vb)"), alone.last("i(vb)"), 1e-9 * std::fabs(alone.last("i(vb)")));
    EXPECT_NEAR(second.last("i(vb)"), alone.last("i(vb)"), 1e-9 * std::fabs(alone.last("i(vb)")));
}

TEST(MesaCards, MultiplierIsDevicesInParallel)
{
    // Through a gate pulse, with every inner branch (RD, RS, RG, RI, RF) present: M=3 draws what
    // three devices do, at every printed time.
    for (int level : { 2, 3, 4 }) {
        const std::string top = "parallel\nvdd vdd 0 2\nvin in 0 pulse(0 0.6 0.1n 0.1n 0.1n 0.5n 2n)\n"
                                "rl vdd d 300\ncl d 0 10f\n";
        const std::string tail = models(level) + ".tran 5p 1.5n\n.print tran v(d) i(vin)\n.end\n";
        const Result one = rundeck(top + "z1 d in 0 enh l=1u w=10u m=3\n" + tail);
        const Result three = rundeck(top
            + "z1 d in 0 enh l=1u w=10u\nz2 d in 0 enh l=1u w=10u\n"
              "z3 d in 0 enh l=1u w=10u\n"
            + tail);
        ASSERT_EQ(one.status, 0) << one.err;
        const auto a = one.rows();
        const auto b = three.rows();
        ASSERT_EQ(a.size(), b.size()) << level;
        for (std::size_t k = 0; k < a.size(); ++k) {
            EXPECT_NEAR(a[k][1], b[k][1], 1e-6) << level << " at " << a[k][0];
            EXPECT_NEAR(a[k][2], b[k][2], 1e-9) << level << " at " << a[k][0];
        }
    }
}

TEST(MesaCards, SmallSignalIsTheOperatingPointsSlope)
{
    // At 1 Hz the stage's gain and the gate's admittance are the slopes of the DC transfer and of
    // the gate current, each level's; the gate voltage puts the gate-drain diode deep in reverse,
    // where its conductance grows with the reverse voltage.
    for (int level : { 2, 3, 4 }) {
        const std::string top
            = "slopes\nvdd vdd 0 3\nrl vdd d 1k\nz1 d in 0 enh l=1u w=20u\n" + models(level);
        const Result dc
            = rundeck(top + "vin in 0 dc 0.4\n.dc vin 0.399 0.401 0.001\n.print dc v(d) i(vin)\n.end\n");
        const Result ac
            = rundeck(top + "vin in 0 dc 0.4 ac 1\n.ac lin 1 1 1\n.print ac vr(d) ir(vin)\n.end\n");
        ASSERT_EQ(dc.status, 0) << dc.err;
        ASSERT_EQ(ac.status, 0) << ac.err;
        const auto rows = dc.rows();
        ASSERT_EQ(rows.size(), 3u);
        const double gain = (rows[2][1] - rows[0][1]) / 0.002;
        const double admittance = (rows[2][2] - rows[0][2]) / 0.002;
        EXPECT_NEAR(ac.last("vr(d)"), gain, 1e-4 * std::fabs(gain)) << level;
        EXPECT_NEAR(ac.last("ir(vin)"), admittance, 1e-3 * std::fabs(admittance)) << level;
    }
}

TEST(MesaCards, ModelsTheEquationsCannotTakeAreNamed)
{
    decktest::expectrefused("bad\nvd d 0 1\nz1 d 0 0 n l=1u w=20u\n.model n nmf level=3 mu=0\n.op\n.end\n",
        "model n has an unusable VS, MU, ETA, N, VSIGMA or ZETA");
    decktest::expectrefused("bad\nvd d 0 1\nz1 d 0 0 n l=0 w=20u\n.model n nmf level=2\n.op\n.end\n",
        "length L and width W must be positive");
    // A P-channel card runs as the N channel, as the reference runs it, and says so.
    const Result p
        = rundeck("p\nvd d 0 1\nz1 d 0 0 n l=1u w=20u\n.model n pmf level=2\n.op\n.print op i(vd)\n.end\n");
    const Result n
        = rundeck("n\nvd d 0 1\nz1 d 0 0 n l=1u w=20u\n.model n nmf level=2\n.op\n.print op i(vd)\n.end\n");
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_NE(p.err.find("PMF taken as NMF"), std::string::npos) << p.err;
    EXPECT_EQ(p.last("i(vd)"), n.last("i(vd)"));
}

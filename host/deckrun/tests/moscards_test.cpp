// MOSFET cards through the parser into the engine: every parameter name and alias of the levels
// 1, 2, 3, 6 and 9 reads on .model and M cards; an unknown one and a level that does not exist are
// card errors naming them. Level 9 against ngspice-39's figures on our decks
// (host/deckrun/decks/mos9_*.cir), and where it stays level 3 as the reference does not.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using decktest::deckfile;
using decktest::Result;
using decktest::rundeck;
using decktest::valueat;

namespace {

constexpr const char* Inverter = "mosfet cards\n"
                                 "vdd vdd 0 5\n"
                                 "vin in 0 pulse(0 5 1n 1n 1n 10n 20n)\n";

// The instance parameters every level takes.
constexpr const char* Instances
    = "mp out in vdd vdd p l=1u w=4u m=1 ad=8p as=8p pd=12u ps=12u nrd=1 nrs=1 temp=30 ic=-1,-2,0\n"
      "mn out in 0 0 n l=1u w=2u ad=4p as=4p pd=8u ps=8u nrd=1 nrs=1 dtemp=5 icvds=1 icvgs=2 icvbs=0 off\n";

// What every level shares, on the N channel model.
constexpr const char* Shared = "vto=0.7 vt0=0.7 gamma=0.4 phi=0.65 rd=1 rs=1 cbd=1f cbs=1f is=1e-14 pb=0.8 "
                               "cgso=0.3n cgdo=0.3n cgbo=0.2n rsh=0 cj=0.3m mj=0.5 cjsw=0.8n js=0 ld=0.05u "
                               "u0=500 uo=500 fc=0.5 nsub=1e16 tpg=1 nss=1e10 tnom=27 kf=1e-26 af=1";

} // namespace

TEST(MosCards, EveryModelParameterNameAndAliasReads)
{
    const struct {
        const char* level;
        const char* own;
    } levels[] = {
        { "1", "kp=50u lambda=0.02 tox=20n mjsw=0.33" },
        { "2",
            "kp=50u lambda=0 tox=20n mjsw=0.33 delta=0.5 uexp=0.1 ucrit=2e4 vmax=5e4 xj=0.3u neff=1 "
            "nfs=1e11" },
        { "3",
            "kp=50u tox=20n mjsw=0.33 delta=0.5 vmax=1e5 xj=0.3u nfs=1e11 eta=0.02 theta=0.05 kappa=0.2 "
            "wd=0.05u" },
        { "9",
            "kp=50u tox=20n mjsw=0.33 delta=0.5 vmax=1e5 xj=0.3u nfs=1e11 eta=0.02 theta=0.05 kappa=0.2 "
            "wd=0.05u" },
        { "6",
            "lambda=0.02 tox=20n mjsw=0.33 kv=2 nv=0.5 kc=50u nc=1.2 gamma1=0.05 sigma=0.01 lambda0=0.02 "
            "lambda1=0.001" },
    };
    for (const auto& l : levels) {
        const std::string models = std::string(".model n nmos level=") + l.level + " " + Shared + " " + l.own
            + "\n.model p pmos level=" + l.level + " vto=-0.7 tox=20n\n";
        const Result r = rundeck(std::string(Inverter) + Instances + models + ".tran 0.1n 40n\n.end\n");
        EXPECT_EQ(r.status, 0) << "level " << l.level << ": " << r.err;
        EXPECT_EQ(r.err, "") << "level " << l.level;
    }
}

TEST(MosCards, UnknownParametersAndLevelsAreNamed)
{
    const struct {
        const char* cards;
        const char* message;
    } cases[] = {
        { ".model n nmos level=1 eta=0.1\n", "unknown parameter \"eta\"" },
        { ".model n nmos level=3 lambda=0.02\n", "unknown parameter \"lambda\"" },
        { ".model n nmos level=6 kp=50u\n", "unknown parameter \"kp\"" },
        { ".model n nmos level=11\n", "invalid level 11 for MOSFET model n: level 1 used" },
    };
    for (const auto& c : cases) {
        const Result r = rundeck(std::string(Inverter) + "mn out in 0 0 n\n" + c.cards + ".op\n.end\n");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.cards << r.err;
    }
}

// Level 9's drain curves (weak inversion, velocity saturation, static feedback, body effect, N and
// P), a stage's gain and noise with flicker noise over four parallel devices, and an inverter's
// switching, against ngspice-39's figures.
TEST(MosCards, LevelNineFollowsTheReference)
{
    const struct {
        const char* deck;
        std::size_t rows;
        std::size_t first; // the first row of the table checked, past those of an earlier analysis
        std::vector<std::pair<std::size_t, std::vector<double>>> expected;
    } decks[] = {
        { "mos9_curves.cir", 138, 0,
            {
                { 12, { 2.5, -4.735882519e-11, -9.159989121e-05 } },
                { 36, { 2.75, -4.003575169e-07, -9.444372460e-05 } },
                { 60, { 3, -5.362409593e-05, -9.729970882e-05 } },
                { 110, { 4, -3.771377496e-04, -1.090410492e-04 } },
                { 130, { 3.25, -5.857103618e-04, -1.001788049e-04 } },
            } },
        { "mos9_stage.cir", 84, 0,
            {
                { 0, { 10, 12.182599787, 3.14159258 } },
                { 30, { 1e7, 12.159437369, 3.06768396 } },
                { 40, { 1e9, -5.145694853, 1.6163302 } },
            } },
        { "mos9_stage.cir", 84, 43,
            {
                { 0, { 10, 3.1887587813e-04, 7.8431709004e-05 } },
                { 15, { 1e4, 1.0083754580e-05, 2.4802318433e-06 } },
                { 40, { 1e9, 4.8820539302e-09, 8.8285080074e-09 } },
            } },
    };
    for (const auto& d : decks) {
        const Result r = rundeck(deckfile(d.deck));
        ASSERT_EQ(r.status, 0) << d.deck << r.err;
        EXPECT_EQ(r.err, "") << d.deck;
        const std::vector<std::vector<double>> rows = r.rows();
        ASSERT_EQ(rows.size(), d.rows) << d.deck;
        for (const auto& [index, values] : d.expected) {
            const std::vector<double>& row = rows.at(d.first + index);
            ASSERT_EQ(row.size(), values.size()) << d.deck << " " << index;
            for (std::size_t k = 0; k < values.size(); ++k)
                EXPECT_NEAR(row[k], values[k], 1e-6 * std::fabs(values[k]) + 1e-15) << d.deck << " " << index;
        }
    }

    const Result r = rundeck(deckfile("mos9_inverter.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    const struct {
        double time, out, supply;
    } samples[] = {
        { 2.5e-9, 4.897209508, 1.616206114e-05 },
        { 3e-9, 0.8237081692, 9.628810141e-05 },
        { 13.5e-9, 0.4647057072, -8.901257075e-04 },
        { 14e-9, 4.539654831, -6.207194041e-04 },
        { 15e-9, 4.999982392, -3.948977186e-07 },
    };
    // The edges agree to within 0.0002 % of the run; where the output moves at 10 V/ns, that is
    // a millivolt. The supply current, within 0.05 % of its range.
    for (const auto& s : samples) {
        EXPECT_NEAR(valueat(rows, s.time, 1), s.out, 1e-3) << s.time;
        EXPECT_NEAR(valueat(rows, s.time, 2), s.supply, 5e-7) << s.time;
    }
}

// The reference's level 9 ignores the SCALE option for the instance's geometry and refuses a
// channel shorter than a micrometre as one "less than zero"; here level 9 takes both as level 3
// does, to the digit.
TEST(MosCards, LevelNineTakesScaleAndShortChannelsAsLevelThree)
{
    auto deck = [](const char* level) {
        return std::string("scaled short channel\n.option scale=1e-6\nvd d 0 0\nvg g 0 2\n"
                           "m1 d g 0 0 n w=10 l=0.6 ad=20 pd=24\n.model n nmos level=")
            + level + " vto=0.7 tox=15n nsub=3e16 ld=0.05u vmax=1.5e5 theta=0.1 eta=0.05 xj=0.2u cj=0.3m\n"
            + ".dc vd 0 3 0.5\n.print dc i(vd)\n.end\n";
    };
    const Result three = rundeck(deck("3"));
    const Result nine = rundeck(deck("9"));
    ASSERT_EQ(nine.status, 0) << nine.err;
    EXPECT_EQ(nine.err, "");
    EXPECT_EQ(nine.out, three.out);
    // ngspice-39's level 3: -2.21205e-3 A; its level 9 takes the channel 0.6 m long.
    EXPECT_NEAR(nine.last("i(vd)"), -2.21205e-3, 1e-8);
}

// ngspice's Newton loop writes over its count of devices whose currents fail its test, so a
// transient point ends once its nodes settle, and its first iteration at a new point takes the
// gate charges extrapolated from the last two points. Held to the currents the ring took 8.8 %
// more iterations than ngspice; on its nodes alone with the charges of the predicted bias, 6.3 %
// fewer.
TEST(MosCards, TransientPointsEndAsTheReferencesDo)
{
    const struct {
        const char* deck;
        double reference; // ngspice's Newton iterations
    } cases[] = {
        { "mos3_ring5.cir", 2800 },
        { "mos9_inverter.cir", 1244 },
    };
    for (const auto& c : cases) {
        const Result r = rundeck(deckfile(c.deck), c.deck, true);
        ASSERT_EQ(r.status, 0) << c.deck << r.err;
        const auto end = r.err.find(" Newton iterations");
        ASSERT_NE(end, std::string::npos) << r.err;
        const double iterations = std::stod(r.err.substr(r.err.rfind(' ', end - 1) + 1));
        EXPECT_NEAR(iterations, c.reference, 0.01 * c.reference) << c.deck;
    }
}

// After a point's first iterations an instance keeps its last evaluation's companion where its
// voltages and the currents that companion predicts stand within the tolerances, or where its
// voltages stand within about 0.1 mV of that evaluation's: the ring and the inverter follow the
// runs that evaluate every iterate (.options bypass=0) to 1e-4 of each vector's range.
TEST(MosCards, KeptCompanionsFollowTheEvaluatedRun)
{
    for (const char* name : { "mos3_ring5.cir", "mos9_inverter.cir" }) {
        EXPECT_TRUE(decktest::followsevaluated(deckfile(name), 1e-4, name)) << name;
    }
}

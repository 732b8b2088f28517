// .meas cards of transient, AC and DC runs: each function's result beside ngspice-39's printed one
// for the same deck, the lines they print, and measures that cannot be taken or do not read.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using decktest::Result;
using decktest::rundeck;

// The line a measure printed ("name   =  value ..."); empty when none.
std::string measureline(const std::string& out, const std::string& name)
{
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(name + " ") && line.find('=') != std::string::npos)
            return line;
    }
    return {};
}

// The numbers of a measure's line: its value, then the fields after it (at=, from=, to=, ...).
std::vector<double> measured(const std::string& out, const std::string& name)
{
    std::istringstream in(measureline(out, name));
    std::vector<double> numbers;
    for (std::string word; in >> word;) {
        char* end = nullptr;
        const double x = std::strtod(word.c_str(), &end);
        if (end != word.c_str() && *end == '\0')
            numbers.push_back(x);
    }
    return numbers;
}

struct Expected {
    const char* name;
    std::vector<double> values; // ngspice's printed value and fields
    double tolerance; // relative
};

void expectmeasures(const Result& r, const std::vector<Expected>& table)
{
    for (const Expected& e : table) {
        const std::vector<double> got = measured(r.out, e.name);
        ASSERT_EQ(got.size(), e.values.size()) << e.name << ":\n" << r.out;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], e.values[i], e.tolerance * std::fabs(e.values[i]) + 1e-15)
                << e.name << " field " << i;
    }
}

// A 1 us RC charged by a pulse at 1 us: both programs step it alike, so the measures agree to the
// digits printed; 1e-4 leaves room for a step placed otherwise.
const char* const RcDeck = "rc step\n"
                           "v1 in 0 pulse(0 1 1u 1n 1n 8u 16u)\n"
                           "r1 in a 1k\n"
                           "c1 a 0 1n\n"
                           ".param k=3\n"
                           ".tran 0.1u 20u\n"
                           ".print tran v(a)\n"
                           ".meas tran vmax max v(a)\n"
                           ".meas tran tr trig v(a) val=0.2 rise=1 targ v(a) val=0.8 rise=1\n"
                           ".meas tran t5 when v(a)=0.5 fall=1\n"
                           ".meas tran vat find v(a) at=3u\n"
                           ".meas tran vw find v(in) when v(a)=0.3\n"
                           ".meas tran rmsa rms v(a) from=1u to=9u\n"
                           ".meas tran inta integ v(a)\n"
                           ".meas tran mx max_at v(a)\n"
                           ".meas tran mn min v(a) from=10u\n"
                           ".meas tran p2 param='vmax*k'\n"
                           ".meas tran p3 param={vmax*k}\n"
                           ".meas tran lastfall when v(a)=0.5 fall=last\n"
                           ".meas tran cross2 when v(a)=0.5 cross=2\n"
                           ".meas tran avga avg v(a) from=2u to=8u\n"
                           ".meas tran pp1 pp v(a)\n"
                           ".meas tran imin min i(v1)\n"
                           ".meas tran iat find i(v1) at=2u\n"
                           ".meas tran vrmax max v(in,a)\n"
                           ".end\n";

} // namespace

TEST(Measure, TransientFunctionsAgreeWithTheReference)
{
    const Result r = rundeck(RcDeck);
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39 -b on the same deck printed these.
    expectmeasures(r,
        {
            { "vmax", { 9.996669e-01, 9.001000e-06 }, 1e-4 },
            { "tr", { 1.384589e-06, 2.608946e-06, 1.224357e-06 }, 1e-4 },
            { "t5", { 9.69483e-06 }, 1e-4 },
            { "vat", { 8.647949e-01 }, 1e-4 },
            { "vw", { 1.0 }, 1e-4 },
            { "rmsa", { 9.01483e-01, 1e-06, 9e-06 }, 1e-4 },
            { "inta", { 1.00509e-05, 0, 2e-05 }, 1e-4 },
            { "mx", { 9.001000e-06, 9.996669e-01 }, 1e-4 },
            { "p2", { 2.99900e+00 }, 1e-4 },
            { "p3", { 2.99900e+00 }, 1e-4 },
            // The second crossing of 0.5 is the fall; the pulse falls once in the run.
            { "lastfall", { 9.69483e-06 }, 1e-4 },
            { "cross2", { 9.69483e-06 }, 1e-4 },
            { "imin", { -9.994952e-04, 1.001000e-06 }, 1e-4 },
            { "iat", { -3.678323e-04 }, 1e-4 },
            // ngspice-39 takes no v(a,b) in a measure ("no such vector"): the resistor's voltage is
            // the source's current times 1k.
            { "vrmax", { 9.994952e-01, 1.001000e-06 }, 1e-4 },
        });
    EXPECT_EQ(measureline(r.out, "tr"),
        "tr                  =  1.384589e-06 targ=  2.608946e-06 trig=  1.224357e-06");
    // The heading follows the table, after an empty line.
    EXPECT_NE(r.out.find("\n\n  Measurements for Transient Analysis\n\nvmax"), std::string::npos) << r.out;
}

// The reference averages over the points inside FROM..TO alone, without the pieces at its ends,
// and prints as TO the first point after it (ngspice: 9.380048e-01 from 2e-06 to 8.002748e-06).
// The charge is 1 - exp(-(t - 1 us) / 1 us): its mean over 2..8 us is 1 - (e^-1 - e^-7) / 6.
TEST(Measure, AverageTakesTheWholeStretch)
{
    const Result r = rundeck(RcDeck);
    const double mean = 1 - (std::exp(-1.0) - std::exp(-7.0)) / 6;
    const std::vector<double> avg = measured(r.out, "avga");
    ASSERT_EQ(avg.size(), 3u) << r.out;
    EXPECT_NEAR(avg[0], mean, 1e-4);
    EXPECT_DOUBLE_EQ(avg[1], 2e-6);
    EXPECT_DOUBLE_EQ(avg[2], 8e-6);
    // PP's stretch is the run (the reference prints "from= 0 to= 0").
    EXPECT_EQ(measured(r.out, "pp1"), (std::vector<double> { 9.996669e-01, 0, 2e-5 }));
    // After 10 us the charge falls until the next pulse starts at 17 us.
    const std::vector<double> mn = measured(r.out, "mn");
    ASSERT_EQ(mn.size(), 2u);
    EXPECT_NEAR(mn[0], std::exp(-8.0), 1e-5);
    EXPECT_NEAR(mn[1], 17e-6, 1e-8);
}

// The reference counts a crossing in the first step of a stretch but takes its time from the next
// step's line; ours interpolates in the step that crosses: the charge reaches 0.5 at ln 2 us.
TEST(Measure, CrossingInTheFirstStepOfTheStretch)
{
    const Result r = rundeck("rc charge\n"
                             "v1 in 0 pwl(0 0 1n 1)\n"
                             "r1 in a 1k\n"
                             "c1 a 0 1n\n"
                             ".tran 0.1u 3u 0 0.1u\n"
                             ".meas tran half when v(a)=0.5 rise=1 from=0.65u\n"
                             ".meas tran late when v(a)=0.5 td=0.7u\n"
                             ".meas tran slope deriv v(a) at=1u\n"
                             ".meas tran slopew deriv v(a) when v(a)=0.5\n"
                             ".end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(measured(r.out, "half")[0], 1e-6 * std::log(2.0) + 1e-9, 3e-9);
    // The charge is past 0.5 at 0.7 us: nothing crosses after TD.
    EXPECT_EQ(measureline(r.out, "late"), "late                =   failed");
    EXPECT_NEAR(measured(r.out, "slope")[0], std::exp(-1.0) * 1e6, 0.05 * std::exp(-1.0) * 1e6);
    EXPECT_NEAR(measured(r.out, "slopew")[0], 0.5e6, 0.05 * 0.5e6);
}

TEST(Measure, AcFormsAgreeWithTheReference)
{
    const Result r = rundeck("rc lowpass\n"
                             "v1 in 0 dc 0 ac 1\n"
                             "r1 in out 1k\n"
                             "c1 out 0 1n\n"
                             ".ac dec 20 1k 10meg\n"
                             ".print ac vdb(out)\n"
                             ".meas ac vout_at find v(out) at=1meg\n"
                             ".meas ac vm_at find vm(out) at=1meg\n"
                             ".meas ac vdb_at find vdb(out) at=1meg\n"
                             ".meas ac vp_at find vp(out) at=1meg\n"
                             ".meas ac f3db when vdb(out)=-3\n"
                             ".meas ac bw param='f3db/1k'\n"
                             ".end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39: the plain vector is its real part, phases are in radians.
    expectmeasures(r,
        {
            { "vout_at", { 2.470452e-02 }, 1e-5 },
            { "vm_at", { 1.571767e-01 }, 1e-5 },
            { "vdb_at", { -1.607224e+01 }, 1e-5 },
            { "vp_at", { -1.412965e+00 }, 1e-5 },
            { "f3db", { 1.58778e+05 }, 1e-5 },
            { "bw", { 1.58778e+02 }, 1e-5 },
        });
    EXPECT_NE(r.out.find("\n  Measurements for AC Analysis\n"), std::string::npos);
}

TEST(Measure, DcSweepOfADiodeAgreesWithTheReference)
{
    const Result r = rundeck("diode sweep\n"
                             "v1 a 0 dc 0\n"
                             "r1 a k 100\n"
                             "d1 k 0 dmod\n"
                             ".model dmod d is=1e-14 n=1\n"
                             ".dc v1 0 2 0.01\n"
                             ".meas dc is_at find i(v1) at=1\n"
                             ".meas dc vk_when when v(k)=0.6\n"
                             ".meas dc intk integ v(k)\n"
                             ".meas dc mn min_at v(k) from=0.5\n"
                             ".end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39's figures; the diode's solution differs in the sixth digit between the programs.
    expectmeasures(r,
        {
            { "is_at", { -3.151891e-03 }, 1e-5 },
            { "vk_when", { 6.11934e-01 }, 1e-5 },
            { "intk", { 1.14905e+00, 0, 2 }, 1e-5 },
            { "mn", { 5.000000e-01, 4.997538e-01 }, 1e-5 },
        });
    EXPECT_NE(r.out.find("\n  Measurements for DC Analysis\n"), std::string::npos);
}

// A measure whose event never comes prints "failed" and says why on the error stream with its line;
// the run succeeds, and a PARAM of it fails in turn.
TEST(Measure, MeasureThatCannotBeTakenFailsAlone)
{
    const Result r = rundeck("rc\n"
                             "v1 in 0 pulse(0 1 1u 1n 1n 8u 16u)\n"
                             "r1 in a 1k\n"
                             "c1 a 0 1n\n"
                             ".tran 0.1u 20u\n"
                             ".meas tran never when v(a)=5\n"
                             ".meas tran twice param='never*2'\n"
                             ".meas tran nothere find v(zz) at=1u\n"
                             ".meas tran backwards avg v(a) from=2u to=1u\n"
                             ".meas tran late find v(a) at=1\n"
                             ".end\n");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* name : { "never", "twice", "nothere", "late", "backwards" })
        EXPECT_EQ(measured(r.out, name).size(), 0u) << name;
    EXPECT_NE(measureline(r.out, "never").find("failed"), std::string::npos);
    EXPECT_NE(r.err.find("warning: line 6: measure never: out of interval"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 8: measure nothere: no vector v(zz)"), std::string::npos) << r.err;
}

// A card that does not read is left out with a warning naming its line; the run goes on.
TEST(Measure, CardsThatDoNotReadAreNamed)
{
    const char* const cards[][2] = {
        { ".meas tran", "takes tran, ac or dc" },
        { ".meas op x max v(a)", "takes tran, ac or dc" },
        { ".meas tran x median v(a)", "no such measure function as \"median\"" },
        { ".meas tran x max", "max takes a vector" },
        { ".meas tran x max v(a) upto=1u", "no such setting as \"upto\"" },
        { ".meas tran x when v(a)", "\"vector=level\" expected after when" },
        { ".meas tran x trig v(a) val=0.2 targ v(a) val=0.5 rise=1", "at, or a vector with val" },
        { ".meas tran x trig v(a) val=0.2 rise=1", "targ missing" },
        { ".meas tran x when v(a)=0.5 rise=0", "a count of 1 or more" },
        { ".meas tran x find v(a)", "find takes \"at=\" or \"when\"" },
        { ".meas tran x param 'a'", "param takes ='expression'" },
        { ".meas ac x max v(a)", "the deck runs no .ac analysis" },
        { ".four 0 v(a)", ".four takes a fundamental frequency above 0" },
    };
    for (const auto& [card, message] : cards) {
        const Result r = rundeck(std::string("rc\nv1 a 0 1\nr1 a 0 1k\n.tran 1u 2u\n") + card + "\n.end\n");
        EXPECT_EQ(r.status, 0) << card << "\n" << r.err;
        EXPECT_NE(r.err.find("warning: line 5: "), std::string::npos) << card << "\n" << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << card << "\n" << r.err;
    }
}

// A sine from 0 starts on the level 0: leaving it is no crossing. The reference counts it as the
// first, so its CROSS=3 (1.089287e-05 for the trigger here) is the second crossing, ours CROSS=2.
// TD starts the stretch of AVG too (the reference leaves it out and averages from 0).
TEST(Measure, StartOnTheLevelIsNoCrossing)
{
    const Result r = rundeck("filtered sine\n"
                             "v1 in 0 sin(0 1 100k)\n"
                             "r1 in a 1k\n"
                             "c1 a 0 1n\n"
                             ".tran 0.05u 30u\n"
                             ".meas tran second when v(a)=0 cross=2\n"
                             ".meas tran third when v(a)=0 cross=3\n"
                             ".meas tran late avg v(a) td=10u\n"
                             ".end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(measured(r.out, "second")[0], 1.089287e-05, 1e-9);
    EXPECT_NEAR(measured(r.out, "third")[0], 1.089287e-05 + 5e-6, 1e-8);
    const std::vector<double> late = measured(r.out, "late");
    ASSERT_EQ(late.size(), 3u);
    EXPECT_NEAR(late[0], 0, 1e-4);
    EXPECT_DOUBLE_EQ(late[1], 1e-5);
}

// Independent source cards through the parser into the engine: the current source's multiplier and
// its "c" spelling of the DC value, amplitude modulation, the radio-frequency port, the random
// sources, a sine's delay and the piecewise linear wave's pairs in parentheses. The deterministic
// figures are ngspice-39's on the same deck (batch mode, numdgt=10).
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using decktest::Case;
using decktest::expectcase;
using decktest::Result;
using decktest::rundeck;

// Runs the row's cards with its analysis, printing its vector, and checks its last value.
void expectlast(const Case& c, double tolerance)
{
    expectcase("source cards\n", c, tolerance);
}

// The rows of a transient of v(y) as (time, value) pairs.
std::vector<std::pair<double, double>> wave(const std::string& cards, const std::string& tran)
{
    const Result r = rundeck("random source\nry y 0 1k\n" + cards + "\n" + tran + "\n.print tran v(y)\n.end\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::pair<double, double>> points;
    for (const std::vector<double>& row : r.rows()) {
        if (row.size() == 2)
            points.emplace_back(row[0], row[1]);
    }
    return points;
}

// Whether `t` is on a multiple of `period` after `start`.
bool onstep(double t, double start, double period)
{
    const double steps = (t - start) / period;
    return std::fabs(steps - std::round(steps)) < 1e-6;
}

} // namespace

TEST(SourceCards, CurrentSourcesTakeAMultiplierAndTheDcValueAsC)
{
    const Case cases[] = {
        { "vin x 0 1\nr1 x a 1k\ni2 0 a 1m m=2", ".op", "v(a)", 3.0 },
        // "c" is the reference's other name of the DC value: the later one counts.
        { "vin x 0 1\nr1 x a 1k\ni2 0 a dc 1m c=1", ".op", "v(a)", 1001.0 },
        // The multiplier scales the AC value too.
        { "vin x 0 1\nr1 x a 1k\ni2 0 a dc 1m ac 1m m=3", ".ac lin 1 1k 1k", "vm(a)", 3.0 },
    };
    for (const Case& c : cases)
        expectlast(c, 1e-9);
}

TEST(SourceCards, EachPairOfAPiecewiseLinearWaveMayStandInItsOwnParentheses)
{
    // ngspice reads "pwl (t v) (t v) ..." as the plain list, across continuation lines too.
    const Case cases[] = {
        { "ry y 0 1k\nv2 y 0 0 pwl (0 5) (1n 0) (10n 0)\n+ (11n 5) (20n 5)", ".tran 0.1n 10.5n", "v(y)",
            2.5 },
        { "ry y 0 1k\nv2 y 0 0 pwl (0 5) (1n 0) (10n 0) (11n 5) (20n 5)", ".tran 0.1n 15n", "v(y)", 5.0 },
    };
    for (const Case& c : cases)
        expectlast(c, 1e-9);
}

TEST(SourceCards, AmplitudeModulationMatchesTheReferencePointwise)
{
    // Each transient ends at the time whose value ngspice printed there. MF left 0 is 1 / TSTOP;
    // before TD the source is 0; a current source drives ry from y to ground.
    const Case cases[] = {
        { "ry y 0 1k\nv2 y 0 dc 1 am(2 0.5 0 10k 20u)", ".tran 1u 37u", "v(y)", 1.3179267969 },
        { "ry y 0 1k\nv2 y 0 dc 1 am(2 0.5 0 10k 20u)", ".tran 1u 50u", "v(y)", -0.1669774725 },
        { "ry y 0 1k\nv2 y 0 dc 1 am(2 0.5 0 10k 20u)", ".tran 1u 123u", "v(y)", -0.1322813234 },
        { "ry y 0 1k\ni2 y 0 am(2m 0.5 5k 20k 10u)", ".tran 1u 37u", "v(y)", 0.6217799617 },
        { "ry y 0 1k\ni2 y 0 am(2m 0.5 5k 20k 10u)", ".tran 1u 123u", "v(y)", -0.2052983084 },
        // The signal's phase PHASES moves the signal alone, the carrier's PHASEC the carrier: ngspice
        // puts PHASES on both and leaves PHASEC out (it printed -1.337631549):
        // (0.5 + sin(2 pi 5k t + 30 deg)) sin(2 pi 20k t) at 37 us.
        { "ry y 0 1k\nv2 y 0 am(1 0.5 5k 20k 0 0 30)", ".tran 1u 37u", "v(y)", -1.4904259356 },
    };
    for (const Case& c : cases)
        expectlast(c, 1e-8);
}

TEST(SourceCards, ASinesDelayIsNoBreakPoint)
{
    // The steps pass over the sine's start as ngspice's do, so its values at ngspice's times are
    // its printed ones; with a break point at the delay the run took 67 points to its 59 and stood
    // 0.15 % of the range off it just after the start.
    const Result r = rundeck("sine delay\nv1 in 0 sin(0 1 1meg 0.25u)\nr1 in out 1k\nc1 out 0 100p\n"
                             ".tran 0.1u 1u\n.print tran v(out)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.rows().size(), 59u);
    decktest::expectattimes(r,
        { { 2.456e-7, 0 }, { 2.656e-7, 8.8964378063e-03 }, { 2.856e-7, 3.6340868925e-02 },
            { 4.256e-7, 5.1423222172e-01 } },
        1e-8, 1e-15);
}

TEST(SourceCards, APortIsItsSourceBehindZ0)
{
    const Case cases[] = {
        { "ry y 0 1k\nv2 y 0 dc 1 portnum=1 z0=50", ".op", "v(y)", 0.9523809524 },
        { "ry y 0 1k\nv2 y 0 dc 2 portnum=1 z0=100", ".op", "i(v2)", -1.818181818e-3 },
        // Without a DC value the operating point takes the cosine at time 0: sqrt(4 PWR Z0).
        { "ry y 0 1k\nv2 y 0 portnum=1 z0=50 pwr=1m", ".op", "v(y)", 0.42591771 },
        { "ry y 0 1k\nv2 y 0 dc 0 ac 1 portnum=1 z0=50", ".ac lin 1 1k 1k", "vm(y)", 0.9523809524 },
        { "ry y 0 1k\nv2 y 0 dc 0 portnum=1 z0=50 pwr=1m freq=10k", ".tran 1u 37u", "v(y)",
            -0.2915607357 },
        { "ry y 0 1k\nv2 y 0 dc 0 portnum=1 z0=50 pwr=1m freq=10k", ".tran 1u 123u", "v(y)",
            0.053381643827 },
        // ngspice adds a port's cosine to the value of the source it loaded before (0.6608202166
        // here, with v1's 1 V in it): each source drives its own value.
        { "ry y 0 1k\nv2 y 0 dc 0 portnum=1 z0=50 pwr=1m freq=10k\nv1 x 0 dc 1\nrx x 0 1k",
            ".tran 1u 37u", "v(y)", -0.2915607357 },
        // ngspice reads PHASE and uses it nowhere: here it shifts the cosine,
        // sqrt(4 PWR Z0) cos(2 pi FREQ t + PHASE) 1000 / 1050 at 37 us.
        { "ry y 0 1k\nv2 y 0 dc 0 portnum=1 z0=50 pwr=1m freq=10k phase=90", ".tran 1u 37u",
            "v(y)", -0.3104806485 },
    };
    for (const Case& c : cases)
        expectlast(c, 1e-8);
}

TEST(SourceCards, WhiteNoiseHasItsRmsANewValueEveryStepAndRepeats)
{
    const std::string card = "v2 y 0 dc 1 trnoise(1m 10n)";
    const auto points = wave(card, ".tran 1n 20u");
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front().second, 1.0); // no noise at time 0
    double sum = 0, squares = 0;
    int samples = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [t, v] = points[i];
        if (onstep(t, 0, 10e-9) && t > 0) {
            sum += v - 1;
            squares += (v - 1) * (v - 1);
            ++samples;
        }
        // Between its steps the noise is linear: three points within one step lie on a line.
        if (i >= 2) {
            const auto [t0, v0] = points[i - 2];
            const auto [t1, v1] = points[i - 1];
            if (std::floor(t0 / 10e-9 + 1e-6) == std::floor(t / 10e-9 - 1e-6) && t1 > t0 && t > t1) {
                EXPECT_NEAR(v1, v0 + (v - v0) * (t1 - t0) / (t - t0), 1e-9) << t1;
            }
        }
    }
    // Every step is a break point, so every value is printed.
    EXPECT_EQ(samples, 2000);
    EXPECT_NEAR(std::sqrt(squares / samples), 1e-3, 0.08e-3);
    EXPECT_NEAR(sum / samples, 0, 4 * 1e-3 / std::sqrt(samples));
    EXPECT_EQ(wave(card, ".tran 1n 20u"), points);
    // The operating point takes the DC value.
    EXPECT_EQ(rundeck("noise\nry y 0 1k\n" + card + "\n.op\n.end\n").last("v(y)"), 1.0);
}

TEST(SourceCards, RandomStepsHoldEachDrawForTsFromTdOn)
{
    // Uniform over 0.5 +- 1, a new draw every 10 ns from 1 us on; before that PARAM2.
    const auto points = wave("i2 0 y trrandom(1 10n 1u 1 0.5)", ".tran 1n 41u");
    double previous = 0;
    double sum = 0, squares = 0;
    int draws = 0;
    std::pair<double, double> held { -1, 0 }; // the step of the last point, and its value
    for (const auto& [t, v] : points) {
        const double current = v / 1e3;
        if (t <= 1e-6 + 1e-15) {
            EXPECT_EQ(current, 0.5) << t;
            continue;
        }
        EXPECT_GE(current, -0.5);
        EXPECT_LT(current, 1.5);
        const double step = std::ceil((t - 1e-6) / 10e-9 - 1e-6);
        if (step == held.first) {
            EXPECT_EQ(current, held.second) << t;
        } else {
            EXPECT_NE(current, previous) << t;
            sum += current;
            squares += (current - 0.5) * (current - 0.5);
            ++draws;
            held = { step, current };
        }
        previous = current;
    }
    EXPECT_EQ(draws, 4000);
    EXPECT_NEAR(sum / draws, 0.5, 4 * std::sqrt(1.0 / 3 / draws));
    EXPECT_NEAR(squares / draws, 1.0 / 3, 0.03);
}

TEST(SourceCards, ARandomTelegraphSpendsItsShareOfTimeOn)
{
    // Off for a mean of 1 us, on for a mean of 3 us: on three quarters of the time, never between.
    const auto points = wave("v2 y 0 trnoise(0 0 0 0 1m 1u 3u)", ".tran 10n 4m");
    double on = 0;
    int switches = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double v = points[i].second;
        EXPECT_TRUE(v == 0 || v == 1e-3) << points[i].first;
        if (points[i - 1].second == 1e-3 && v == 1e-3)
            on += points[i].first - points[i - 1].first;
        switches += points[i - 1].second != v;
    }
    EXPECT_NEAR(on / 4e-3, 0.75, 0.05);
    EXPECT_NEAR(switches, 2 * 4e-3 / 4e-6, 150);
}

TEST(SourceCards, ATelegraphOfZeroTimesStaysOnOrOff)
{
    // A zero capture time keeps it on from time 0 (the 1/f amplitude counts for nothing without an
    // exponent); a zero emission time alone keeps it off, where ngspice-39 shows it on at single
    // points, its capture times.
    for (const auto& [card, level] : { std::pair { "v2 y 0 trnoise(0 0 0 1.0 1m)", 1e-3 },
             { "v2 y 0 trnoise(0 0 0 0 1m 0 1u)", 1e-3 }, { "v2 y 0 trnoise(0 0 0 0 1m 1u 0)", 0.0 } }) {
        const auto points = wave(card, ".tran 1u 20u");
        ASSERT_FALSE(points.empty()) << card;
        for (const auto& [time, v] : points)
            EXPECT_EQ(v, level) << card << " at " << time;
    }
}

TEST(SourceCards, RandomSourcesRefuseParametersThatCannotRun)
{
    const char* cards[] = {
        "v2 y 0 trrandom(1 0)", // no step
        "v2 y 0 trnoise(1m -1n)",
        "v2 y 0 trnoise(0 0 0 0 1m -1u 1u)", // a telegraph's time below 0
        "v2 y 0 trnoise(1m 1n 0 0 0 0 0 0)", // one value too many
    };
    for (const char* card : cards) {
        const Result r = rundeck(std::string("bad\nry y 0 1k\n") + card + "\n.tran 1n 10n\n.end\n");
        EXPECT_EQ(r.status, 1) << card;
    }
}

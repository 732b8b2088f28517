// .four cards: the harmonics of the transient's last period, as ngspice-39 prints them.
#include "host/deckrun/fourier.h"
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using decktest::Result;
using decktest::rundeck;

// The rows of the Fourier table after the heading of `vector`: harmonic, frequency, magnitude,
// phase, normalised magnitude and phase.
std::vector<std::vector<double>> harmonics(const std::string& out, const std::string& vector)
{
    const std::size_t at = out.find("Fourier analysis for " + vector + ":");
    if (at == std::string::npos)
        return {};
    std::istringstream in(out.substr(at));
    std::string line;
    for (int skipped = 0; skipped < 5 && std::getline(in, line); ++skipped) { }
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line) && !line.empty()) {
        std::istringstream numbers(line);
        std::vector<double>& row = rows.emplace_back();
        for (double x; numbers >> x;)
            row.push_back(x);
    }
    return rows;
}

} // namespace

// The RC deck's table beside ngspice-39's, whose six digits it reproduces to the last.
TEST(Fourier, TableOfAnRcChargeAgreesWithTheReference)
{
    const Result r = rundeck("rc step\n"
                             "v1 in 0 pulse(0 1 1u 1n 1n 8u 16u)\n"
                             "r1 in a 1k\n"
                             "c1 a 0 1n\n"
                             ".tran 0.1u 20u\n"
                             ".four 100k v(a)\n"
                             ".end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nFourier analysis for v(a):\n"
                         "  No. Harmonics: 10, THD: 65.3269 %, Gridsize: 200, Interpolation Degree: 1\n\n"
                         "Harmonic Frequency   Magnitude   Phase       Norm. Mag   Norm. Phase\n"
                         "-------- ---------   ---------   -----       ---------   -----------\n"
                         " 0       0           0.240271    0           0           0          \n"
                         " 1       100000      0.384037    123.986     1           0          \n"
                         " 2       200000      0.221193    165.296     0.575969    41.3098    \n"
                         " 3       300000      0.0855013   -156.72     0.222638    -280.7     \n"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(harmonics(r.out, "v(a)").size(), 10u);
}

// A sine with a tenth of its third harmonic: THD 10 %, the harmonic at its place and phase; the
// NFREQS option sets the rows; a second vector gets its own table.
TEST(Fourier, HarmonicsOfAKnownWave)
{
    const Result r = rundeck("two sines\n"
                             "v1 a b sin(0 1 1k)\n"
                             "v3 b 0 sin(0 0.1 3k)\n"
                             ".options nfreqs=5\n"
                             ".tran 1u 3m 0 1u\n"
                             ".four 1k v(a) v(b)\n"
                             ".end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = harmonics(r.out, "v(a)");
    ASSERT_EQ(rows.size(), 5u) << r.out;
    EXPECT_NEAR(rows[0][2], 0, 1e-3);
    EXPECT_NEAR(rows[1][2], 1, 1e-3);
    EXPECT_NEAR(rows[1][3], 0, 0.1);
    EXPECT_NEAR(rows[2][2], 0, 1e-3);
    EXPECT_NEAR(rows[3][1], 3000, 1e-9);
    EXPECT_NEAR(rows[3][2], 0.1, 1e-3);
    EXPECT_NEAR(rows[3][4], 0.1, 1e-3);
    EXPECT_NE(r.out.find("No. Harmonics: 5, THD: 9.99968 %"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("nfreqs"), std::string::npos) << r.err;
    // v(b) has no fundamental: ngspice-39 prints THD 6.27906e+15 % and normalises by round-off.
    const std::vector<std::vector<double>> third = harmonics(r.out, "v(b)");
    ASSERT_EQ(third.size(), 5u);
    EXPECT_EQ(third[3][4], 0);
    EXPECT_NE(r.out.find("for v(b):\n  No. Harmonics: 5, THD: 0 %"), std::string::npos) << r.out;
}

TEST(Fourier, RunShorterThanAPeriodIsAWarning)
{
    const Result r = rundeck("short\nv1 a 0 sin(0 1 1k)\nr1 a 0 1k\n.tran 1u 0.5m\n.four 1k v(a)\n.end\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("Fourier"), std::string::npos);
    EXPECT_NE(
        r.err.find("warning: line 5: .four v(a): the transient is shorter than a period"), std::string::npos)
        << r.err;
}

// Without a fundamental nothing normalises (the reference divides by its zero magnitude and prints
// what that gives): the normalised terms and THD are 0.
TEST(Fourier, WaveWithoutAFundamentalNormalisesToZero)
{
    std::vector<double> time;
    std::vector<double> values;
    for (int i = 0; i <= 1000; ++i) {
        time.push_back(i * 1e-6);
        values.push_back(std::sin(2 * std::numbers::pi * 2000 * time.back()));
    }
    std::string problem;
    const std::optional<deckrun::Spectrum> s = deckrun::spectrum(time, values, 1000, 4, 200, &problem);
    ASSERT_TRUE(s) << problem;
    EXPECT_NEAR(s->magnitude[2], 1, 1e-3);
    EXPECT_NEAR(s->magnitude[1], 0, 1e-9);
    for (double x : s->normalmagnitude)
        EXPECT_TRUE(std::isfinite(x) && x == 0);
    EXPECT_EQ(s->thd, 0);
}

// The random time functions of sources: their distributions, the 1/f noise's power law and the
// telegraph's dwell times, measured on long runs (statistics, not values).
#include "engines/nerith/devices/randomsource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nerith::RandomSource;

RandomSource source(RandomSource::Kind kind, std::vector<double> values, double stop, uint64_t seed = 7)
{
    RandomSource s;
    EXPECT_EQ(s.set(kind, values.data(), static_cast<int32_t>(values.size())), 0);
    s.seed(seed);
    EXPECT_TRUE(s.start(stop));
    return s;
}

struct Moments {
    double mean, variance;
};

Moments moments(const std::vector<double>& x)
{
    double sum = 0;
    for (double v : x)
        sum += v;
    const double mean = sum / static_cast<double>(x.size());
    double squares = 0;
    for (double v : x)
        squares += (v - mean) * (v - mean);
    return { mean, squares / static_cast<double>(x.size()) };
}

} // namespace

TEST(RandomSource, StepsDrawFromTheirDistribution)
{
    const struct {
        double type, param1, param2, mean, variance;
    } cases[] = {
        { 1, 1, 0.5, 0.5, 1.0 / 3 }, // uniform over 0.5 +- 1
        { 2, 2, 1, 1, 4 }, // Gaussian
        { 3, 3, 0, 3, 9 }, // exponential
        { 4, 4, 1, 5, 4 }, // Poisson of mean 4, offset 1
        // A large mean: the reference's sum of probabilities underflows and it answers its limit
        // of 1000 every time.
        { 4, 1000, 0, 1000, 1000 },
    };
    constexpr int Draws = 40000;
    for (const auto& c : cases) {
        const RandomSource s = source(RandomSource::Kind::Steps, { c.type, 1, 0, c.param1, c.param2 }, Draws);
        std::vector<double> x;
        for (int i = 0; i < Draws; ++i)
            x.push_back(s.value(i + 0.5));
        const Moments m = moments(x);
        EXPECT_NEAR(m.mean, c.mean, 5 * std::sqrt(c.variance / Draws)) << c.type;
        EXPECT_NEAR(m.variance, c.variance, 0.05 * c.variance) << c.type;
    }
}

TEST(RandomSource, SeedsRepeatAndSeparate)
{
    const RandomSource a = source(RandomSource::Kind::Noise, { 1, 1e-9 }, 1e-6, 1);
    const RandomSource b = source(RandomSource::Kind::Noise, { 1, 1e-9 }, 1e-6, 1);
    const RandomSource c = source(RandomSource::Kind::Noise, { 1, 1e-9 }, 1e-6, 2);
    int same = 0;
    for (int i = 1; i < 100; ++i) {
        const double t = i * 1e-9;
        EXPECT_EQ(a.value(t), b.value(t));
        same += a.value(t) == c.value(t);
    }
    EXPECT_EQ(same, 0);
    EXPECT_EQ(a.value(0), 0);
}

TEST(RandomSource, PinkNoiseFollowsItsPowerLaw)
{
    // For 1/f^alpha noise with 1 < alpha < 3 the mean square difference over a lag grows as
    // lag^(alpha - 1); at lag 1 Kasdin's filter gives NAMP^2 Gamma(3 - alpha) / Gamma(2 - alpha / 2)^2.
    constexpr double Alpha = 1.5, Amplitude = 2e-3, Ts = 1e-9;
    constexpr int Count = 1 << 16;
    const RandomSource s = source(RandomSource::Kind::Noise, { 0, Ts, Alpha, Amplitude }, Count * Ts);
    std::vector<double> x(Count);
    for (int i = 0; i < Count; ++i)
        x[static_cast<std::size_t>(i)] = s.value(i * Ts);
    EXPECT_EQ(x[0], 0);
    auto structure = [&](std::size_t lag) {
        double sum = 0;
        for (std::size_t i = lag; i < x.size(); ++i)
            sum += (x[i] - x[i - lag]) * (x[i] - x[i - lag]);
        return sum / static_cast<double>(x.size() - lag);
    };
    const double unit = Amplitude * Amplitude * std::tgamma(3 - Alpha) / std::pow(std::tgamma(2 - Alpha / 2), 2);
    EXPECT_NEAR(structure(1) / unit, 1, 0.03);
    EXPECT_NEAR(structure(64) / structure(4), std::pow(16.0, Alpha - 1), 0.8);
}

TEST(RandomSource, TelegraphDwellsForItsMeanTimes)
{
    // Off for a mean of 2, on for a mean of 5; break points at every edge, nothing between.
    const RandomSource s = source(RandomSource::Kind::Noise, { 0, 0, 0, 0, 1, 2, 5 }, 0);
    double t = 0;
    std::vector<double> off, on;
    for (int i = 0; i < 20000; ++i) {
        const double next = s.nextbreak(t);
        ASSERT_GT(next, t);
        (s.value(0.5 * (t + next)) == 1 ? on : off).push_back(next - t);
        t = next;
    }
    EXPECT_NEAR(moments(off).mean, 2, 0.1);
    EXPECT_NEAR(moments(on).mean, 5, 0.25);
}

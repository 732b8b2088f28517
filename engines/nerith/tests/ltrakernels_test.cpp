// The tails of a lossy line's impulse responses as sums of exponentials: beside their closed forms
// in modified Bessel functions over the delays a run reads, their DC gains exact, none where the
// line is distortionless.
#include "engines/nerith/devices/ltrakernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace nerith::ltra;

namespace {

struct Line {
    double r, l, g, c, len;
};

// The tails at tau (those of h2 and h3 from T) by their closed forms, sigma = R/2L + G/2C and
// delta = R/2L - G/2C: y0 e^-sigma t (|delta| I1(|delta| t) - delta I0(|delta| t)) and, with
// rho = sqrt(tau^2 - T^2), |delta| T e^-sigma tau I1(|delta| rho) / rho and
// y0 e^-sigma tau (|delta| tau I1(|delta| rho) / rho - delta I0(|delta| rho)).
std::array<double, 3> closedforms(const Line& line, double tau)
{
    const double y0 = std::sqrt(line.c / line.l), td = line.len * std::sqrt(line.l * line.c);
    const double sigma = line.r / (2 * line.l) + line.g / (2 * line.c);
    const double delta = line.r / (2 * line.l) - line.g / (2 * line.c), magnitude = std::fabs(delta);
    const double t = td + tau, rho = std::sqrt(tau * (tau + 2 * td)), x = magnitude * rho;
    const double i1overrho = x > 0 ? std::cyl_bessel_i(1.0, x) / rho : magnitude / 2;
    return { y0 * std::exp(-sigma * tau)
            * (magnitude * std::cyl_bessel_i(1.0, magnitude * tau)
                - delta * std::cyl_bessel_i(0.0, magnitude * tau)),
        magnitude * td * std::exp(-sigma * t) * i1overrho,
        y0 * std::exp(-sigma * t) * (magnitude * t * i1overrho - delta * std::cyl_bessel_i(0.0, x)) };
}

} // namespace

// Lines of little and of much loss over a delay, with shunt loss below and above R/L's share: each
// tail's error integrated over the delays, from 0 to a thousand of its fastest time constants,
// within 3e-6 of what the port equations weigh it by (y0, or 1 for h2's), so that no input moves a
// port's current by more; and the DC gains those of the uniform line.
TEST(LineTails, FitTheClosedFormsAndKeepTheDcGains)
{
    const Line lines[] = {
        { 12.45, 8.972e-9, 0, 0.468e-12, 16 },
        { 0.3, 9e-9, 0, 3.5e-13, 6.3 },
        { 1000, 8.972e-9, 0, 0.468e-12, 16 },
        { 12.45, 8.972e-9, 2e-4, 0.468e-12, 16 },
        { 12.45, 8.972e-9, 1e-2, 0.468e-12, 16 },
    };
    for (const Line& line : lines) {
        const double y0 = std::sqrt(line.c / line.l), td = line.len * std::sqrt(line.l * line.c);
        const double alpha = line.r / (2 * line.l), shunt = line.g / line.c;
        const RlcKernels kernels(y0, alpha, td, shunt);
        ASSERT_TRUE(kernels.hastails());
        const TailFit& fit = kernels.tails();
        const double fastest = std::max(2 * alpha, shunt);
        std::array<double, 3> error {}, before {};
        double last = 0;
        for (double tau = 0; tau < 1e3 / fastest; tau = tau == 0 ? 1e-4 / fastest : tau * 1.05) {
            const std::array<double, 3> exact = closedforms(line, tau);
            for (std::size_t k = 0; k < 3; ++k) {
                const double now = std::fabs(tailvalue(fit, k, tau) - exact[k]);
                error[k] += (tau - last) * (now + before[k]) / 2;
                before[k] = now;
            }
            last = tau;
        }
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_LT(error[k], 3e-6 * (k == 1 ? 1 : y0))
                << "R " << line.r << " G " << line.g << " tail " << k;

        const double admittance = y0 * std::sqrt(shunt / (2 * alpha));
        const double transfer = std::exp(-line.len * std::sqrt(line.r * line.g));
        const std::array<double, 3> gains = { admittance - y0, transfer - kernels.attenuation(),
            admittance * transfer - y0 * kernels.attenuation() };
        for (std::size_t k = 0; k < 3; ++k) {
            double gain = 0;
            for (std::size_t m = 0; m < fit.rates.size(); ++m)
                gain += fit.weights[m][k] / fit.rates[m];
            EXPECT_NEAR(gain, gains[k], 1e-12 * (k == 1 ? 1 : y0)) << "R " << line.r << " G " << line.g;
        }
    }
}

// Without tails: a lossless line, and a distortionless one (R/L = G/C) that only delays and
// attenuates.
TEST(LineTails, LosslessAndDistortionlessLinesHaveNone)
{
    EXPECT_FALSE(RlcKernels(std::sqrt(1e-10 / 2.5e-7), 0, 5e-9, 0).hastails());
    const RlcKernels distortionless(std::sqrt(1e-10 / 2.5e-7), 10 / (2 * 2.5e-7), 5e-9, 4e-3 / 1e-10);
    EXPECT_FALSE(distortionless.hastails());
    EXPECT_NEAR(distortionless.attenuation(), std::exp(-4e7 * 5e-9), 1e-15);
}

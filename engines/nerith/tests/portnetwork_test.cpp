// The network parameters of N-ports against the definitions of their waves, and the noise
// parameters of a two-port against its chain-form closed forms.
#include "engines/nerith/portnetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nerith::Complex;
using nerith::PortMatrix;
using nerith::PortResponse;

PortMatrix product(const PortMatrix& a, const PortMatrix& b)
{
    PortMatrix c(a.size());
    for (int32_t i = 0; i < a.size(); ++i) {
        for (int32_t j = 0; j < a.size(); ++j) {
            for (int32_t k = 0; k < a.size(); ++k)
                c(i, j) += a(i, k) * b(k, j);
        }
    }
    return c;
}

// The ports' response of a network of admittance matrix `y` behind sources with impedances `z0`:
// V = (1 + Z0 Y)^-1, the sources driven one at a time, and I = Y V.
PortResponse response(const PortMatrix& y, const std::vector<double>& z0)
{
    const int32_t n = y.size();
    PortMatrix loaded(n);
    PortMatrix unit(n);
    for (int32_t i = 0; i < n; ++i) {
        unit(i, i) = 1;
        for (int32_t j = 0; j < n; ++j)
            loaded(i, j) = (i == j ? 1.0 : 0.0) + z0[static_cast<std::size_t>(i)] * y(i, j);
    }
    PortResponse r { PortMatrix(n), PortMatrix(n) };
    EXPECT_TRUE(nerith::rightdivide(unit, loaded, &r.v));
    r.i = product(y, r.v);
    return r;
}

void expectnear(const PortMatrix& a, const PortMatrix& b, double tolerance, const char* what)
{
    for (int32_t i = 0; i < a.size(); ++i) {
        for (int32_t j = 0; j < a.size(); ++j)
            EXPECT_LE(std::abs(a(i, j) - b(i, j)), tolerance * (1 + std::abs(b(i, j))))
                << what << " " << i << j;
    }
}

} // namespace

TEST(PortNetwork, ScatteringMeetsThePowerWavesOfAnyDrive)
{
    // A lossy, reactive, non-reciprocal three-port between unequal reference impedances.
    const std::vector<double> z0 { 50, 75, 120 };
    PortMatrix y(3);
    const Complex entries[3][3] = { { { 0.03, 0.01 }, { -0.01, 0.002 }, { -0.004, 0 } },
        { { 0.05, -0.02 }, { 0.02, -0.006 }, { -0.003, 0.001 } },
        { { -0.004, 0 }, { -0.003, 0.001 }, { 0.009, 0.004 } } };
    for (int32_t i = 0; i < 3; ++i) {
        for (int32_t j = 0; j < 3; ++j)
            y(i, j) = entries[i][j];
    }
    const nerith::NetworkParameters p = nerith::networkparameters(response(y, z0), z0);
    // Any port voltages with the currents Y V give waves b = S a.
    const Complex v[3] = { { 1, 0.5 }, { -0.3, 2 }, { 0.7, -1.1 } };
    Complex a[3];
    Complex b[3];
    for (int32_t i = 0; i < 3; ++i) {
        Complex current = 0;
        for (int32_t j = 0; j < 3; ++j)
            current += y(i, j) * v[j];
        const double k = 0.5 / std::sqrt(z0[static_cast<std::size_t>(i)]);
        a[i] = k * (v[i] + z0[static_cast<std::size_t>(i)] * current);
        b[i] = k * (v[i] - z0[static_cast<std::size_t>(i)] * current);
    }
    for (int32_t i = 0; i < 3; ++i) {
        Complex scattered = 0;
        for (int32_t j = 0; j < 3; ++j)
            scattered += p.s(i, j) * a[j];
        EXPECT_LE(std::abs(scattered - b[i]), 1e-12 * std::abs(b[i])) << i;
    }
    expectnear(p.y, y, 1e-12, "Y");
    PortMatrix unit(3);
    for (int32_t i = 0; i < 3; ++i)
        unit(i, i) = 1;
    expectnear(product(p.z, y), unit, 1e-12, "Z Y");
}

TEST(PortNetwork, AMatrixThatDoesNotExistIsUndefined)
{
    // A series element has no Z-matrix, a shunt one no Y-matrix; the other exists.
    const std::vector<double> z0 { 50, 50 };
    PortMatrix series(2);
    series(0, 0) = series(1, 1) = 0.01;
    series(0, 1) = series(1, 0) = -0.01;
    const nerith::NetworkParameters s = nerith::networkparameters(response(series, z0), z0);
    expectnear(s.y, series, 1e-12, "series Y");
    EXPECT_TRUE(std::isnan(s.z(0, 0).real()) && std::isnan(s.z(1, 0).imag()));
    EXPECT_NEAR(std::abs(s.s(1, 0)), 0.5, 1e-15);

    // A 100 ohm shunt across both ports: each port's source drives it beside the other's Z0.
    PortResponse shunt { PortMatrix(2), PortMatrix(2) };
    const double g = 1.0 / 100 + 1.0 / 50;
    for (int32_t j = 0; j < 2; ++j) {
        const double v = (1 / g) / (50 + 1 / g);
        for (int32_t i = 0; i < 2; ++i) {
            shunt.v(i, j) = v;
            shunt.i(i, j) = i == j ? (1 - v) / 50 : -v / 50;
        }
    }
    const nerith::NetworkParameters t = nerith::networkparameters(shunt, z0);
    EXPECT_TRUE(std::isnan(t.y(0, 0).real()));
    for (int32_t i = 0; i < 2; ++i) {
        for (int32_t j = 0; j < 2; ++j)
            EXPECT_NEAR(t.z(i, j).real(), 100, 1e-10) << i << j;
    }
}

TEST(PortNetwork, NoiseParametersOfAShuntAndASeriesImpedance)
{
    // A shunt Rp at the input, then a series Rs + jX: referred to the input, the series noise
    // voltage of Rs (Rn = Rs) comes with the current it drives through Rp (Ycor = 1/Rp), beside
    // Rp's own current (Gu = 1/Rp). A passive network's correlation is 4kT Re(Y).
    const double rp = 200;
    const double rs = 30;
    const Complex series = 1.0 / Complex(rs, 40);
    PortMatrix y(2);
    y(0, 0) = 1 / rp + series;
    y(0, 1) = y(1, 0) = -series;
    y(1, 1) = series;
    PortMatrix cy(2);
    for (int32_t i = 0; i < 2; ++i) {
        for (int32_t j = 0; j < 2; ++j)
            cy(i, j) = y(i, j).real();
    }
    const double gs = 1.0 / 50;
    const nerith::TwoPortNoise noise = nerith::twoportnoise(y, cy, gs);
    const double gu = 1 / rp;
    const double gcor = 1 / rp;
    const double gopt = std::sqrt(gcor * gcor + gu / rs);
    EXPECT_NEAR(noise.rn, rs, 1e-12 * rs);
    EXPECT_NEAR(noise.figure, 10 * std::log10(1 + (gu + rs * (gs + gcor) * (gs + gcor)) / gs), 1e-12);
    EXPECT_NEAR(noise.minimum, 10 * std::log10(1 + 2 * rs * (gcor + gopt)), 1e-12);
    EXPECT_NEAR(noise.optimum.real(), (gs - gopt) / (gs + gopt), 1e-12);
    EXPECT_NEAR(noise.optimum.imag(), 0, 1e-12);
}

#pragma once

// Helpers of the SOI cards' tests: rows checked against the reference's and the gain a pole-zero
// analysis's roots give.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace soitest {

// A row's values against the reference's, each within `relative` of it plus `absolute`.
inline void expectrow(const std::vector<double>& row, const std::vector<double>& expected, double relative,
    double absolute, std::size_t index)
{
    ASSERT_EQ(row.size(), expected.size()) << index;
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(row[k], expected[k], relative * std::fabs(expected[k]) + absolute) << index << " " << k;
}

// The rows at a table's indices against the reference's values there.
inline void expectrows(const std::vector<std::vector<double>>& rows,
    std::span<const std::pair<std::size_t, std::vector<double>>> expected, double relative, double absolute)
{
    for (const auto& [index, values] : expected) {
        ASSERT_LT(index, rows.size());
        expectrow(rows[index], values, relative, absolute, index);
    }
}

// The poles and zeros of a pole-zero analysis and the gain in dB their ratio gives at a frequency,
// up to a constant.
struct Roots {
    std::vector<std::complex<double>> poles, zeros;

    double gain(double frequency) const
    {
        const std::complex<double> s(0, 2 * std::numbers::pi * frequency);
        std::complex<double> h = 1;
        for (const auto& z : zeros)
            h *= s - z;
        for (const auto& p : poles)
            h /= s - p;
        return 20 * std::log10(std::abs(h));
    }
};

// The roots of a pole-zero analysis's row, its columns' real and imaginary parts in turn by name.
inline Roots roots(const std::vector<std::string>& names, const std::vector<double>& row)
{
    Roots r;
    EXPECT_EQ(row.size(), names.size());
    for (std::size_t k = 0; k + 1 < names.size() && k + 1 < row.size(); k += 2)
        (names[k].find("pole") != std::string::npos ? r.poles : r.zeros).emplace_back(row[k], row[k + 1]);
    return r;
}

} // namespace soitest

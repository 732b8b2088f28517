#pragma once

// Helpers of the SOI cards' tests: a deck edited in place and a row checked against the
// reference's.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace soitest {

// The deck's text with `from` replaced by `to`.
inline std::string edited(std::string deck, const std::string& from, const std::string& to)
{
    const std::size_t at = deck.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        deck.replace(at, from.size(), to);
    return deck;
}

// A row's values against the reference's, each within `relative` of it plus `absolute`.
inline void expectrow(const std::vector<double>& row, const std::vector<double>& expected, double relative,
    double absolute, std::size_t index)
{
    ASSERT_EQ(row.size(), expected.size()) << index;
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(row[k], expected[k], relative * std::fabs(expected[k]) + absolute) << index << " " << k;
}

} // namespace soitest

// The modes of coupled lines: the transforms diagonalise L and C and invert each other, the modes'
// voltages are of the conductors' size, losses that share the modes stay apart and others are
// measured, and matrices that are not definite are named.
#include "engines/nerith/devices/cplmodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace nerith::cpl;

namespace {

Square product(const Square& a, const Square& b, bool transposefirst = false)
{
    Square out(a.n);
    for (std::size_t i = 0; i < a.n; ++i)
        for (std::size_t j = 0; j < a.n; ++j)
            for (std::size_t k = 0; k < a.n; ++k)
                out(i, j) += (transposefirst ? a(k, i) : a(i, k)) * b(k, j);
    return out;
}

// The four lines of a bus: neighbours coupled, equal losses.
struct Bus {
    Square r = fromuppertriangle({ 0.3, 0, 0, 0, 0.3, 0, 0, 0.3, 0, 0.3 }, 4);
    Square l = fromuppertriangle({ 9e-9, 5.4e-9, 0, 0, 9e-9, 5.4e-9, 0, 9e-9, 5.4e-9, 9e-9 }, 4);
    Square g = Square(4);
    Square c = fromuppertriangle({ 3.5e-13, -3e-14, 0, 0, 3.5e-13, -3e-14, 0, 3.5e-13, -3e-14, 3.5e-13 }, 4);
};

} // namespace

TEST(CoupledLineModes, TheTransformsDiagonaliseTheLineAndInvertEachOther)
{
    Bus bus;
    std::string problem;
    const Modes m = linemodes(bus.r, bus.l, bus.g, bus.c, problem);
    ASSERT_EQ(problem, "");
    const Square lm = product(m.ti, product(bus.l, m.ti), true);
    const Square cm = product(m.tv, product(bus.c, m.tv), true);
    const Square identity = product(m.ti, m.tv, true);
    for (std::size_t i = 0; i < 4; ++i) {
        double largest = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            largest = std::max(largest, std::fabs(m.tv(j, i)));
            EXPECT_NEAR(identity(i, j), i == j, 1e-12);
            if (i != j) {
                EXPECT_NEAR(lm(i, j), 0, 1e-12 * lm(i, i));
                EXPECT_NEAR(cm(i, j), 0, 1e-12 * cm(i, i));
            }
        }
        EXPECT_NEAR(lm(i, i), m.l[i], 1e-12 * m.l[i]);
        EXPECT_NEAR(cm(i, i), m.c[i], 1e-12 * m.c[i]);
        EXPECT_DOUBLE_EQ(largest, 1);
    }
    // Equal losses on lines whose L and C commute keep to their modes.
    EXPECT_LT(m.coupling, 1e-12);
}

// One line is its own mode; unequal losses on coupled lines couple the modes, by a measure up to 1.
TEST(CoupledLineModes, OneLineIsItsOwnModeAndUnequalLossesAreMeasured)
{
    std::string problem;
    const Modes one = linemodes(fromuppertriangle({ 12.45 }, 1), fromuppertriangle({ 8.972e-9 }, 1),
        fromuppertriangle({ 1e-3 }, 1), fromuppertriangle({ 0.468e-12 }, 1), problem);
    ASSERT_EQ(problem, "");
    EXPECT_NEAR(one.l[0], 8.972e-9, 1e-21);
    EXPECT_NEAR(one.c[0], 0.468e-12, 1e-24);
    EXPECT_NEAR(one.r[0], 12.45, 1e-12);
    EXPECT_NEAR(one.g[0], 1e-3, 1e-15);

    const Modes unequal
        = linemodes(fromuppertriangle({ 0.5, 0, 0.7 }, 2), fromuppertriangle({ 2e-7, 3e-8, 2e-7 }, 2),
            Square(2), fromuppertriangle({ 3e-11, -2e-12, 3e-11 }, 2), problem);
    ASSERT_EQ(problem, "");
    EXPECT_GT(unequal.coupling, 0.1);
    EXPECT_LE(unequal.coupling, 1 + 1e-12);
}

TEST(CoupledLineModes, MatricesThatAreNotDefiniteAreNamed)
{
    const Square good = fromuppertriangle({ 1, 0.2, 1 }, 2);
    const Square indefinite = fromuppertriangle({ 1, 2, 1 }, 2);
    const Square zero(2);
    const struct {
        const Square &r, &l, &g, &c;
        const char* problem;
    } rows[] = {
        { zero, indefinite, zero, good, "L" },
        { zero, good, zero, indefinite, "C" },
        { zero, good, zero, zero, "C" },
        { indefinite, good, zero, good, "R" },
        { zero, good, indefinite, good, "G" },
        { good, good, good, good, "" },
    };
    for (const auto& row : rows) {
        std::string problem;
        linemodes(row.r, row.l, row.g, row.c, problem);
        EXPECT_EQ(problem, row.problem);
    }
}

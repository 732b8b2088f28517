#include "engines/nerith/plannedlu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using nerith::PlannedFactors;

namespace {

// A matrix of 10 equations in compressed columns whose block triangular form has singletons, blocks
// of 4 and 3 equations whose rows and columns take several terms each, and entries off the diagonal
// blocks: equations 0-3 couple fully, 4-6 as a chain closed by 6 -> 4, 7 and 8 stand alone, 9 is
// reached by 8 only; 0-3 feed 4-6, which feed 7, 8 and 9.
struct Matrix {
    int32_t n = 10;
    std::vector<int32_t> start;
    std::vector<int32_t> index;

    Matrix()
    {
        std::vector<std::pair<int32_t, int32_t>> entries = { // (row, column)
            { 4, 4 }, { 5, 5 }, { 6, 6 }, { 5, 4 }, { 6, 5 }, { 4, 6 }, { 7, 7 }, { 8, 8 }, { 9, 9 },
            { 9, 8 }, { 4, 0 }, { 4, 1 }, { 4, 2 }, { 5, 2 }, { 6, 3 }, { 7, 4 }, { 7, 5 }, { 8, 6 },
            { 9, 5 }, { 7, 3 }
        };
        for (int32_t row = 0; row < 4; ++row) {
            for (int32_t column = 0; column < 4; ++column)
                entries.emplace_back(row, column);
        }
        start.assign(static_cast<std::size_t>(n) + 1, 0);
        for (const auto& [row, column] : entries)
            ++start[static_cast<std::size_t>(column) + 1];
        for (int32_t c = 0; c < n; ++c)
            start[static_cast<std::size_t>(c) + 1] += start[static_cast<std::size_t>(c)];
        index.resize(entries.size());
        std::vector<int32_t> next(start.begin(), start.end() - 1);
        for (int32_t c = 0; c < n; ++c) {
            for (const auto& [row, column] : entries) {
                if (column == c)
                    index[static_cast<std::size_t>(next[static_cast<std::size_t>(c)]++)] = row;
            }
        }
    }
};

// KLU's factors of one structure, made afresh with row scaling as the engine makes them.
struct Factors {
    klu_common common {};
    klu_symbolic* symbolic = nullptr;
    klu_numeric* numeric = nullptr;

    Factors(Matrix& a, std::vector<double>& values)
    {
        klu_defaults(&common);
        common.halt_if_singular = 1;
        common.scale = 2;
        symbolic = klu_analyze(a.n, a.start.data(), a.index.data(), &common);
        numeric = klu_factor(a.start.data(), a.index.data(), values.data(), symbolic, &common);
    }
    ~Factors()
    {
        klu_free_numeric(&numeric, &common);
        klu_free_symbolic(&symbolic, &common);
    }
    Factors(const Factors&) = delete;
    Factors& operator=(const Factors&) = delete;
};

std::vector<double> randomvalues(std::size_t count, std::mt19937& generator)
{
    std::uniform_real_distribution<double> magnitude(0.1, 10.0);
    std::vector<double> v(count);
    for (double& x : v)
        x = (generator() % 3 == 0 ? -1 : 1) * magnitude(generator);
    return v;
}

// A random right-hand side solved by KLU with `theirs` and by the plans with `ours` gives the same
// bits.
void solvesasklu(Factors& theirs, Factors& ours, PlannedFactors& planned, std::mt19937& generator)
{
    const auto n = static_cast<std::size_t>(theirs.symbolic->n);
    std::vector<double> rhs = randomvalues(n, generator);
    std::vector<double> expected = rhs;
    klu_solve(theirs.symbolic, theirs.numeric, static_cast<int32_t>(n), 1, expected.data(), &theirs.common);
    planned.solve(*ours.symbolic, *ours.numeric, rhs.data());
    EXPECT_EQ(std::memcmp(rhs.data(), expected.data(), sizeof(double) * n), 0);
    for (std::size_t k = 0; k < n; ++k)
        EXPECT_EQ(rhs[k], expected[k]) << "equation " << k;
}

} // namespace

TEST(PlannedFactors, RefactorAndSolveAsKluToTheBit)
{
    Matrix a;
    std::mt19937 generator(7);
    std::vector<double> first = randomvalues(a.index.size(), generator);
    Factors theirs(a, first);
    Factors ours(a, first);
    ASSERT_NE(theirs.numeric, nullptr);
    ASSERT_NE(ours.numeric, nullptr);
    ASSERT_GT(theirs.symbolic->nblocks, 3) << "the structure should have several blocks";
    ASSERT_GT(theirs.symbolic->nzoff, 0);
    PlannedFactors planned;
    // The plans are made once and serve every later set of values.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::vector<double> values = randomvalues(a.index.size(), generator);
        theirs.common.scale = -1;
        ASSERT_TRUE(klu_refactor(
            a.start.data(), a.index.data(), values.data(), theirs.symbolic, theirs.numeric, &theirs.common));
        ASSERT_TRUE(planned.refactor(
            a.start.data(), a.index.data(), values.data(), *ours.symbolic, *ours.numeric, ours.common));
        EXPECT_EQ(ours.numeric->Rs, nullptr) << "row scales dropped as KLU drops them";
        EXPECT_EQ(std::memcmp(ours.numeric->Udiag, theirs.numeric->Udiag, sizeof(double) * 10), 0);
        solvesasklu(theirs, ours, planned, generator);
    }
}

TEST(PlannedFactors, ScaledRefactorAndSolveAsKluToTheBit)
{
    // Rows whose magnitudes lie decades apart, as a junction driven forward beside a gate's
    // capacitance; every third round unscaled, so that the row scales come and go on one numeric.
    Matrix a;
    std::mt19937 generator(11);
    std::vector<double> first = randomvalues(a.index.size(), generator);
    Factors theirs(a, first);
    Factors ours(a, first);
    ASSERT_NE(theirs.numeric, nullptr);
    ASSERT_NE(ours.numeric, nullptr);
    PlannedFactors planned;
    const std::size_t n = 10;
    // The fresh factors, scaled by KLU, solve by the plans too.
    solvesasklu(theirs, ours, planned, generator);
    for (int round = 0; round < 9; ++round) {
        SCOPED_TRACE(round);
        std::vector<double> values = randomvalues(a.index.size(), generator);
        std::vector<double> rowscale(n, 0.0);
        for (std::size_t p = 0; p < values.size(); ++p) {
            const auto row = static_cast<std::size_t>(a.index[p]);
            values[p] *= std::pow(10.0, static_cast<double>(row % 5) * 4 - 8);
            rowscale[row] = std::max(rowscale[row], std::fabs(values[p]));
        }
        const bool scaled = round % 3 != 2;
        theirs.common.scale = scaled ? 2 : -1;
        ASSERT_TRUE(klu_refactor(
            a.start.data(), a.index.data(), values.data(), theirs.symbolic, theirs.numeric, &theirs.common));
        if (scaled) {
            ASSERT_TRUE(planned.refactor(a.start.data(), a.index.data(), values.data(), rowscale.data(),
                *ours.symbolic, *ours.numeric, ours.common));
            ASSERT_NE(ours.numeric->Rs, nullptr);
            EXPECT_EQ(std::memcmp(ours.numeric->Rs, theirs.numeric->Rs, sizeof(double) * n), 0);
        } else {
            ASSERT_TRUE(planned.refactor(
                a.start.data(), a.index.data(), values.data(), *ours.symbolic, *ours.numeric, ours.common));
            EXPECT_EQ(ours.numeric->Rs, nullptr);
        }
        EXPECT_EQ(std::memcmp(ours.numeric->Udiag, theirs.numeric->Udiag, sizeof(double) * n), 0);
        solvesasklu(theirs, ours, planned, generator);
    }
}

TEST(PlannedFactors, AVanishingPivotInABlockFailsAsInKlu)
{
    // One block of two equations, [[4, 2], [3, 6]], pivoted on its diagonal; as [[1, 2], [3, 6]] its
    // second pivot is 6 - 3 * 2 = 0 exactly.
    Matrix a;
    a.n = 2;
    a.start = { 0, 2, 4 };
    a.index = { 0, 1, 0, 1 };
    std::vector<double> values = { 4, 3, 2, 6 };
    Factors theirs(a, values);
    Factors ours(a, values);
    ASSERT_NE(ours.numeric, nullptr);
    PlannedFactors planned;
    values = { 1, 3, 2, 6 };
    theirs.common.scale = -1;
    EXPECT_FALSE(klu_refactor(
        a.start.data(), a.index.data(), values.data(), theirs.symbolic, theirs.numeric, &theirs.common));
    EXPECT_FALSE(planned.refactor(
        a.start.data(), a.index.data(), values.data(), *ours.symbolic, *ours.numeric, ours.common));
    values = { 1, 3, 2, 7 };
    EXPECT_TRUE(planned.refactor(
        a.start.data(), a.index.data(), values.data(), *ours.symbolic, *ours.numeric, ours.common));
    std::vector<double> rhs = { 3, 10 };
    planned.solve(*ours.symbolic, *ours.numeric, rhs.data());
    EXPECT_DOUBLE_EQ(rhs[0], 1);
    EXPECT_DOUBLE_EQ(rhs[1], 1);
}

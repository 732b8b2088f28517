#pragma once

#include <klu.h>

#include <cstdint>
#include <utility>
#include <vector>

// KLU's refactorisation, unscaled or with given row scales, and its solve, made entry by entry from
// plans. KLU works column by column on a dense vector: it subtracts a column of L (or U, or of the
// blocks off the diagonal) times one value from the entries it reaches, and each subtraction waits
// for the one before it on the same entry to pass through memory. A circuit's matrix fills in
// little, so those waits are most of the time. The plans list, for each entry of the factors and
// each equation of the solution, the products subtracted from it in KLU's order, and make it in a
// register: the same values to the bit, with the entries of a column (or the equations of a row of
// blocks) independent of each other.

namespace nerith {

class PlannedFactors {
public:
    // Forgets the plans: the factors were made afresh (or dropped).
    void forget()
    {
        refactorPlanned = false;
        solvePlanned = false;
    }

    // Refactors `numeric`, whose pivot order KLU chose on this structure, for `values` without
    // scaling: the factors klu_refactor makes with scaling off, to the bit. Drops `numeric`'s row
    // scales as KLU does. False when a pivot of a block of more than one equation is exactly 0; the
    // factors are then unusable.
    bool refactor(const int32_t* start, const int32_t* index, const double* values,
        const klu_symbolic& symbolic, klu_numeric& numeric, klu_common& common);
    // The same with each row divided by its scale in `rowscale` (by row of the matrix, as
    // klu_scale takes them): the factors and row scales (Rs, in pivot order) klu_refactor makes with
    // those scales, to the bit.
    bool refactor(const int32_t* start, const int32_t* index, const double* values, const double* rowscale,
        const klu_symbolic& symbolic, klu_numeric& numeric, klu_common& common);

    // Solves with the factors in place, scaled (Rs) or not: `rhs` (0-based) in, the solution out,
    // as klu_solve gives it to the bit.
    void solve(const klu_symbolic& symbolic, const klu_numeric& numeric, double* rhs);

private:
    void planrefactor(
        const int32_t* start, const int32_t* index, const klu_symbolic& symbolic, klu_numeric& numeric);
    void plansolve(const klu_symbolic& symbolic, const klu_numeric& numeric);
    bool eliminate(const double* values, klu_numeric& numeric) const;

    // An entry of the factors: the matrix's value there (or 0), less its products, stored at `out`.
    struct Entry {
        double* out;
        int32_t value; // the matrix entry, or -1 for a fill-in
        int32_t productsEnd; // its products end here in `products`
    };
    // An entry of U (or a block's single pivot) without products: the matrix's value itself. Such
    // entries wait on nothing, so they are copied first, in one loop of their own.
    struct Copy {
        double* out;
        int32_t value;
    };
    struct Product {
        const double* lower;
        const double* upper;
    };
    // A column of the factors in pivot order: its U entries with products, then its pivot, then its
    // L entries. A block of one equation has none of these when its pivot, its value, is a copy.
    struct Column {
        int32_t pivot; // the pivot's entry; U's come before it, L's after it up to the next column's first
        bool single; // a block of one equation: its pivot is its value, 0 or not
    };
    bool refactorPlanned = false;
    std::vector<Copy> copies;
    std::vector<Entry> entries;
    std::vector<Product> products;
    std::vector<Column> columns;
    std::vector<int32_t> columnStart; // by pivot position, its first entry; then the end
    std::vector<std::pair<int32_t, int32_t>> offdiagonal; // matrix entry, place in Offx
    std::vector<double> scaled; // the matrix's values over their rows' scales

    // An equation of the solve, in pivot order: its value less its terms; divided by its pivot on
    // the way back up its block.
    struct Equation {
        int32_t position;
        int32_t termsEnd; // its terms end here in `terms`
        bool back;
    };
    struct Term {
        const double* coefficient;
        int32_t source; // the equation whose value it multiplies
    };
    bool solvePlanned = false;
    std::vector<Equation> equations;
    std::vector<Term> terms;
    std::vector<double> work;
};

} // namespace nerith

#include "engines/nerith/plannedlu.h"

namespace nerith {

namespace {

// A column of L or U in KLU's storage of a block: its row indices (in the block), then its values
// from the next whole double on.
struct Stored {
    const int32_t* rows = nullptr;
    double* values = nullptr;
    int32_t length = 0;
};
Stored storedcolumn(
    const klu_numeric& numeric, int32_t block, const int32_t* at, const int32_t* length, int32_t k)
{
    double* first = static_cast<double*>(numeric.LUbx[block]) + at[k];
    const int32_t n = length[k];
    const auto indexunits
        = (static_cast<std::size_t>(n) * sizeof(int32_t) + sizeof(double) - 1) / sizeof(double);
    return { reinterpret_cast<const int32_t*>(first), first + indexunits, n };
}

} // namespace

void PlannedFactors::planrefactor(
    const int32_t* start, const int32_t* index, const klu_symbolic& symbolic, klu_numeric& numeric)
{
    auto* diagonal = static_cast<double*>(numeric.Udiag);
    copies.clear();
    entries.clear();
    products.clear();
    columns.clear();
    columnStart.clear();
    offdiagonal.clear();
    const auto block = static_cast<std::size_t>(symbolic.maxblock);
    // For the column being planned, by row of its block: the matrix entry there and the products.
    std::vector<int32_t> value(block, -1);
    std::vector<std::vector<Product>> subtracted(block);
    int32_t poff = 0;
    for (int32_t b = 0; b < symbolic.nblocks; ++b) {
        const int32_t k1 = symbolic.R[b];
        const int32_t k2 = symbolic.R[b + 1];
        const bool single = k2 - k1 == 1;
        for (int32_t kk = k1; kk < k2; ++kk) {
            const auto k = static_cast<std::size_t>(kk - k1);
            // The matrix's values of the column land where klu_refactor scatters them: rows pivoted in
            // an earlier block go to the off-diagonal part in the column's order.
            const int32_t column = symbolic.Q[kk];
            for (int32_t p = start[column]; p < start[column + 1]; ++p) {
                const int32_t row = numeric.Pinv[index[p]] - k1;
                if (row < 0 && poff < symbolic.nzoff)
                    offdiagonal.emplace_back(p, poff++);
                else
                    value[single ? 0 : static_cast<std::size_t>(row)] = p;
            }
            const Stored u = single ? Stored {} : storedcolumn(numeric, b, numeric.Uip, numeric.Ulen, kk);
            const Stored l = single ? Stored {} : storedcolumn(numeric, b, numeric.Lip, numeric.Llen, kk);
            // Each U entry, in KLU's order, subtracts its multiples of the L column of its row.
            for (int32_t up = 0; up < u.length; ++up) {
                const Stored lj = storedcolumn(numeric, b, numeric.Lip, numeric.Llen, u.rows[up] + k1);
                for (int32_t p = 0; p < lj.length; ++p)
                    subtracted[static_cast<std::size_t>(lj.rows[p])].push_back(
                        { lj.values + p, u.values + up });
            }
            auto add = [&](std::size_t row, double* out) {
                products.insert(products.end(), subtracted[row].begin(), subtracted[row].end());
                entries.push_back({ out, value[row], static_cast<int32_t>(products.size()) });
                subtracted[row].clear();
                value[row] = -1;
            };
            // A matrix value with nothing subtracted is copied ahead of the columns; the pivot of a
            // larger block stays in its column, which divides by it.
            auto copied = [&](std::size_t row, double* out) {
                if (!subtracted[row].empty() || value[row] < 0)
                    return false;
                copies.push_back({ out, value[row] });
                value[row] = -1;
                return true;
            };
            if (single && copied(k, diagonal + kk))
                continue;
            columnStart.push_back(static_cast<int32_t>(entries.size()));
            for (int32_t up = 0; up < u.length; ++up) {
                if (!copied(static_cast<std::size_t>(u.rows[up]), u.values + up))
                    add(static_cast<std::size_t>(u.rows[up]), u.values + up);
            }
            columns.push_back({ static_cast<int32_t>(entries.size()), single });
            add(k, diagonal + kk);
            for (int32_t p = 0; p < l.length; ++p)
                add(static_cast<std::size_t>(l.rows[p]), l.values + p);
        }
    }
    columnStart.push_back(static_cast<int32_t>(entries.size()));
    refactorPlanned = true;
}

// Hot, with the rest of a Newton iteration's MOSFET and matrix code (newton.cpp).
[[gnu::hot]] bool PlannedFactors::refactor(const int32_t* start, const int32_t* index, const double* values,
    const klu_symbolic& symbolic, klu_numeric& numeric, klu_common& common)
{
    if (numeric.Rs)
        numeric.Rs = static_cast<double*>(
            klu_free(numeric.Rs, static_cast<std::size_t>(symbolic.n), sizeof(double), &common));
    if (!refactorPlanned)
        planrefactor(start, index, symbolic, numeric);
    return eliminate(values, numeric);
}

bool PlannedFactors::refactor(const int32_t* start, const int32_t* index, const double* values,
    const double* rowscale, const klu_symbolic& symbolic, klu_numeric& numeric, klu_common& common)
{
    const auto n = static_cast<std::size_t>(symbolic.n);
    if (!numeric.Rs)
        numeric.Rs = static_cast<double*>(klu_malloc(n, sizeof(double), &common));
    if (!numeric.Rs)
        return false;
    if (!refactorPlanned)
        planrefactor(start, index, symbolic, numeric);
    // KLU divides each value by its row's scale as it scatters it: the same division, ahead.
    const auto count = static_cast<std::size_t>(start[n]);
    scaled.resize(count);
    for (std::size_t p = 0; p < count; ++p)
        scaled[p] = values[p] / rowscale[index[p]];
    for (std::size_t k = 0; k < n; ++k)
        numeric.Rs[k] = rowscale[numeric.Pnum[k]];
    return eliminate(scaled.data(), numeric);
}

// The planned pass over `values`: false at a vanishing pivot of a block of more than one equation.
[[gnu::hot]] bool PlannedFactors::eliminate(const double* values, klu_numeric& numeric) const
{
    auto* off = static_cast<double*>(numeric.Offx);
    for (const auto& [p, o] : offdiagonal)
        off[o] = values[p];
    for (const Copy& c : copies)
        *c.out = values[c.value];
    const Entry* entry = entries.data();
    const Product* product = products.data();
    auto make = [&](const Entry& e) {
        double v = e.value >= 0 ? values[e.value] : 0.0;
        for (; product != products.data() + e.productsEnd; ++product)
            v -= *product->lower * *product->upper;
        return v;
    };
    for (std::size_t kk = 0; kk < columns.size(); ++kk) {
        const Entry* pivotentry = entries.data() + columns[kk].pivot;
        const Entry* end = entries.data() + columnStart[kk + 1];
        for (; entry != pivotentry; ++entry)
            *entry->out = make(*entry);
        const double pivot = make(*entry);
        *entry->out = pivot;
        ++entry;
        if (columns[kk].single)
            continue;
        if (pivot == 0)
            return false;
        for (; entry != end; ++entry)
            *entry->out = make(*entry) / pivot;
    }
    return true;
}

void PlannedFactors::plansolve(const klu_symbolic& symbolic, const klu_numeric& numeric)
{
    const auto n = static_cast<std::size_t>(symbolic.n);
    equations.clear();
    terms.clear();
    const auto* off = static_cast<const double*>(numeric.Offx);
    // By equation: the terms of the blocks off the diagonal, in the order KLU subtracts them (blocks
    // from the last, each column in order), then those of L and of U within its block.
    std::vector<std::vector<Term>> offterms(n);
    std::vector<std::vector<Term>> lower(static_cast<std::size_t>(symbolic.maxblock));
    std::vector<std::vector<Term>> upper(static_cast<std::size_t>(symbolic.maxblock));
    auto add = [&](int32_t kk, const std::vector<Term>& first, std::vector<Term>& then, bool back) {
        // A forward equation with nothing to subtract keeps its value: no step of the solve.
        if (!back && first.empty() && then.empty())
            return;
        terms.insert(terms.end(), first.begin(), first.end());
        terms.insert(terms.end(), then.begin(), then.end());
        then.clear();
        equations.push_back({ kk, static_cast<int32_t>(terms.size()), back });
    };
    const std::vector<Term> none;
    for (int32_t b = symbolic.nblocks - 1; b >= 0; --b) {
        const int32_t k1 = symbolic.R[b];
        const int32_t k2 = symbolic.R[b + 1];
        if (k2 - k1 > 1) {
            // Forward through L column by column, back through U from the last column.
            for (int32_t kk = k1; kk < k2; ++kk) {
                const Stored l = storedcolumn(numeric, b, numeric.Lip, numeric.Llen, kk);
                for (int32_t p = 0; p < l.length; ++p)
                    lower[static_cast<std::size_t>(l.rows[p])].push_back({ l.values + p, kk });
            }
            for (int32_t kk = k2 - 1; kk >= k1; --kk) {
                const Stored u = storedcolumn(numeric, b, numeric.Uip, numeric.Ulen, kk);
                for (int32_t p = 0; p < u.length; ++p)
                    upper[static_cast<std::size_t>(u.rows[p])].push_back({ u.values + p, kk });
            }
        }
        if (k2 - k1 == 1) {
            // A block of one equation in one step: its value less its terms, over its pivot.
            add(k1, offterms[static_cast<std::size_t>(k1)], upper[0], true);
        } else {
            for (int32_t kk = k1; kk < k2; ++kk)
                add(kk, offterms[static_cast<std::size_t>(kk)], lower[static_cast<std::size_t>(kk - k1)],
                    false);
            for (int32_t kk = k2 - 1; kk >= k1; --kk)
                add(kk, none, upper[static_cast<std::size_t>(kk - k1)], true);
        }
        for (int32_t kk = k1; kk < k2; ++kk) {
            for (int32_t p = numeric.Offp[kk]; p < numeric.Offp[kk + 1]; ++p)
                offterms[static_cast<std::size_t>(numeric.Offi[p])].push_back({ off + p, kk });
        }
    }
    solvePlanned = true;
}

[[gnu::hot]] void PlannedFactors::solve(const klu_symbolic& symbolic, const klu_numeric& numeric, double* rhs)
{
    if (!solvePlanned)
        plansolve(symbolic, numeric);
    const auto n = static_cast<std::size_t>(symbolic.n);
    work.resize(n);
    double* x = work.data();
    if (numeric.Rs) {
        for (std::size_t k = 0; k < n; ++k)
            x[k] = rhs[numeric.Pnum[k]] / numeric.Rs[k];
    } else {
        for (std::size_t k = 0; k < n; ++k)
            x[k] = rhs[numeric.Pnum[k]];
    }
    const auto* diagonal = static_cast<const double*>(numeric.Udiag);
    const Term* term = terms.data();
    for (const Equation& e : equations) {
        double v = x[e.position];
        for (; term != terms.data() + e.termsEnd; ++term)
            v -= *term->coefficient * x[term->source];
        x[e.position] = e.back ? v / diagonal[e.position] : v;
    }
    for (std::size_t k = 0; k < n; ++k)
        rhs[symbolic.Q[k]] = x[k];
}

} // namespace nerith

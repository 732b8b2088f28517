#include "engines/nerith/ckt.h"

#include <algorithm>
#include <utility>

namespace nerith {

namespace {

// After deletions: numbers close up in their old order, and every instance makes its equations
// and cells afresh (device branches and internal nodes are made again, so they are dropped here).
void renumber(IFcircuit& ckt)
{
    for (auto& family : ckt.families)
        family->unbind();
    Equations kept;
    kept.push_back(ckt.equations.front());
    for (std::size_t n = 1; n < ckt.equations.size(); ++n) {
        const Equation& equation = ckt.equations[n];
        if (equation.removed || equation.owner)
            continue;
        if (Node* node = equation.node())
            node->number = static_cast<int32_t>(kept.size());
        kept.push_back(equation);
    }
    ckt.equations = std::move(kept);
    ckt.matrix.reset(ckt.size());
    ckt.diagonal.clear();
    ckt.unused.clear();
    ckt.untouched.clear();
    // Every instance and model allocates its states again when it binds.
    ckt.statecount = 0;
    for (auto& states : ckt.states)
        states.clear();
    ckt.rebuild = false;
}

} // namespace

int setup(IFcircuit& ckt)
{
    if (ckt.rebuild)
        renumber(ckt);
    ckt.nonlinear = false;
    for (auto& family : ckt.families) {
        if (int code = family->setup(ckt))
            return code;
        ckt.nonlinear = ckt.nonlinear || family->nonlinear();
    }
    const auto size = static_cast<std::size_t>(ckt.size()) + 1;
    ckt.diagonal.resize(size, SparseMatrix::Ground);
    ckt.voltage.assign(size, 0);
    ckt.plotnames.resize(size - 1);
    ckt.nodesets.clear();
    ckt.initialconditions.clear();
    // A node held untouched at an earlier set-up has the diagonal place that set-up gave it, which
    // is no device's: it stays held unless a device now joins it to another node.
    const std::vector<int32_t> held = std::move(ckt.untouched);
    ckt.untouched.clear();
    std::vector<bool> touched = ckt.matrix.touched();
    const std::vector<bool> joined = held.empty() ? std::vector<bool> {} : ckt.matrix.touched(false);
    for (const int32_t number : ckt.unused) {
        const auto n = static_cast<std::size_t>(number);
        if (n >= touched.size())
            continue;
        const bool stillheld = std::find(held.begin(), held.end(), number) != held.end() && !joined[n];
        if (!touched[n] || stillheld) {
            touched[n] = true;
            ckt.untouched.push_back(number);
        }
    }
    for (std::size_t n = 1; n < size; ++n) {
        const Equation& equation = ckt.equations[n];
        ckt.plotnames[n - 1] = equation.name();
        if (!equation.voltage())
            continue;
        const auto number = static_cast<int32_t>(n);
        ckt.voltage[n] = 1;
        // Every node gets a diagonal place, for gmin stepping, the shunt resistance, nodesets and
        // initial conditions.
        if (ckt.diagonal[n] == SparseMatrix::Ground)
            ckt.diagonal[n] = ckt.matrix.place(number, number);
        const Node* node = equation.node();
        if (!node)
            continue;
        if (auto given = ckt.givennodesets.find(node); given != ckt.givennodesets.end())
            ckt.nodesets.emplace_back(number, given->second);
        if (auto given = ckt.giveninitials.find(node); given != ckt.giveninitials.end())
            ckt.initialconditions.emplace_back(number, given->second);
    }
    ckt.rhs.assign(size, 0.0);
    ckt.solution.resize(size, 0.0);
    return 0;
}

} // namespace nerith

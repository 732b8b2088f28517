/*
 * Explains a singular matrix by rebuilding the circuit's DC connectivity. Each device family
 * reports, through the Topology callbacks, which node pairs conduct and which voltages it fixes.
 * Paths merges them into two union-find partitions: one for any DC connection and one for fixed
 * voltages alone. diagnose then checks, in order, for a floating node at the undetermined
 * equation, a loop of voltage sources, any floating node, and finally lists the undetermined
 * equations. dcgrounded uses the same gathering to report for every equation whether it reaches
 * ground.
 */
#include "engines/nerith/diagnose.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/report.h"

#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace nerith {

namespace {

// Of the other equations a singular matrix leaves undetermined, at most this many are named.
constexpr std::size_t MostNamed = 3;

// Union-find over equation indices with path halving and no ranks.
class Partition {
public:
    explicit Partition(std::size_t size)
        : parent(size)
    {
        std::iota(parent.begin(), parent.end(), std::size_t(0));
    }
    std::size_t root(std::size_t item)
    {
        // Each step links the item to its grandparent, halving the path for later lookups.
        while (parent[item] != item)
            item = parent[item] = parent[parent[item]];
        return item;
    }
    // Joins the two sets; false when they were one already.
    bool join(std::size_t a, std::size_t b)
    {
        a = root(a);
        b = root(b);
        if (a == b)
            return false;
        // a's root is put under b's.
        parent[a] = b;
        return true;
    }

private:
    std::vector<std::size_t> parent;
};

// One device fixing the voltage between equations a and b.
struct Fixing {
    const IFinstance* device;
    std::size_t a;
    std::size_t b;
};

// The DC paths of the circuit and the voltages its sources fix, joined node by node.
class Paths final : public Topology {
public:
    explicit Paths(const IFcircuit& circuit)
        : ckt(circuit)
        , connected(equations())
        , fixed(equations())
    {
    }

    void conducts(int32_t a, int32_t b) override { connected.join(index(a), index(b)); }
    int32_t terminal(const IFinstance& device, std::size_t k) const override
    {
        const Node* node = ckt.terminal(device, k);
        return node ? node->number : 0;
    }
    // A fixed voltage also conducts. Edges that join separate fixed sets build a spanning forest
    // in tree. The first edge whose ends are already fixed together, which includes a == b, closes
    // a loop and is kept; later ones are dropped.
    void fixes(const IFinstance& device, int32_t a, int32_t b) override
    {
        connected.join(index(a), index(b));
        const Fixing fixing { &device, index(a), index(b) };
        if (fixed.join(fixing.a, fixing.b))
            tree.push_back(fixing);
        else if (!loop)
            loop = fixing;
    }

    // Ground is index 0, so a node is grounded when it shares ground's set.
    bool grounded(int32_t node) { return connected.root(index(node)) == connected.root(0); }
    // The names of the sources in the first loop found, the closing one first; empty when none.
    std::vector<std::string> loopnames() const
    {
        if (!loop)
            return {};
        std::vector<std::string> names { loop->device->name };
        std::vector<const Fixing*> path;
        // With a == b the device alone is named, since both its terminals sit on one node.
        // Otherwise the tree edges that had already joined a and b close the loop.
        if (loop->a != loop->b && trace(loop->a, loop->b, path)) {
            for (const Fixing* fixing : path)
                names.push_back(fixing->device->name);
        }
        return names;
    }

private:
    // The count covers every equation plus ground at index 0.
    std::size_t equations() const { return static_cast<std::size_t>(ckt.size()) + 1; }
    static std::size_t index(int32_t node) { return static_cast<std::size_t>(node); }

    // The path from `from` to `to` over the tree of fixed voltages, depth first.
    bool trace(std::size_t from, std::size_t to, std::vector<const Fixing*>& path) const
    {
        // An adjacency list is built over the tree edges alone, for each call.
        std::vector<std::vector<const Fixing*>> touching(equations());
        for (const Fixing& fixing : tree) {
            touching[fixing.a].push_back(&fixing);
            touching[fixing.b].push_back(&fixing);
        }
        std::vector<const Fixing*> reachedby(equations(), nullptr);
        std::vector<bool> seen(equations(), false);
        std::vector<std::size_t> stack { from };
        seen[from] = true;
        // The depth-first search stops as soon as `to` is reached. reachedby keeps the edge that
        // first reached each node.
        while (!stack.empty() && !seen[to]) {
            const std::size_t node = stack.back();
            stack.pop_back();
            for (const Fixing* fixing : touching[node]) {
                const std::size_t other = fixing->a == node ? fixing->b : fixing->a;
                if (seen[other])
                    continue;
                seen[other] = true;
                reachedby[other] = fixing;
                stack.push_back(other);
            }
        }
        if (!seen[to])
            return false;
        // Walking back from `to` along reachedby yields the edges from `to` to `from`.
        for (std::size_t node = to; node != from;) {
            const Fixing* fixing = reachedby[node];
            path.push_back(fixing);
            node = fixing->a == node ? fixing->b : fixing->a;
        }
        return true;
    }

    const IFcircuit& ckt;
    Partition connected;
    Partition fixed;
    std::vector<Fixing> tree;
    std::optional<Fixing> loop;
};

void gather(Paths& paths, const IFcircuit& ckt)
{
    for (const auto& family : ckt.families)
        family->topology(paths);
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // ", " between names and " and " before the last: {A, B, C} gives "A, B and C".
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

int floating(IFcircuit& ckt, int32_t node, int32_t others)
{
    const char* name = ckt.equations[static_cast<std::size_t>(node)].name();
    if (others > 0)
        return fail(E_BADMATRIX, "node %s and %d other node%s have no DC path to ground", name, others,
            others == 1 ? "" : "s");
    return fail(E_BADMATRIX, "node %s has no DC path to ground", name);
}

} // namespace

// Ground at 0 is always in its own set, so its entry is always true.
std::vector<bool> dcgrounded(const IFcircuit& ckt)
{
    Paths paths(ckt);
    gather(paths, ckt);
    std::vector<bool> grounded(static_cast<std::size_t>(ckt.size()) + 1);
    for (int32_t n = 0; n <= ckt.size(); ++n)
        grounded[static_cast<std::size_t>(n)] = paths.grounded(n);
    return grounded;
}

int diagnose(IFcircuit& ckt, int32_t equation)
{
    Paths paths(ckt);
    gather(paths, ckt);
    // Where the pivot vanished is often not where the fault is (its column's only row went to the
    // pivot of another): the equations the matrix leaves undetermined name the place.
    const std::vector<SparseMatrix::Share> loose = ckt.matrix.undetermined(ckt.options.pivtol);
    // The first undetermined equation is preferred to the one whose pivot vanished.
    const int32_t at = loose.empty() ? equation : loose.front().equation;
    // A shunt to ground from every node leaves nothing floating.
    const bool shunted = ckt.options.rshunt > 0 || ckt.diaggmin > 0;
    int32_t first = 0;
    int32_t count = 0;
    // Only equations flagged in ckt.voltage are checked. first keeps the lowest floating one and
    // count the total.
    for (int32_t n = 1; n <= ckt.size() && !shunted; ++n) {
        if (!ckt.voltage[static_cast<std::size_t>(n)] || paths.grounded(n))
            continue;
        first = first ? first : n;
        ++count;
    }
    // A floating node at the undetermined equation was counted above, so count - 1 others remain.
    const bool atfloating
        = at > 0 && ckt.voltage[static_cast<std::size_t>(at)] && !shunted && !paths.grounded(at);
    if (atfloating)
        return floating(ckt, at, count - 1);
    // A loop is reported before floating nodes elsewhere.
    const std::vector<std::string> loop = paths.loopnames();
    if (loop.size() == 1)
        return fail(E_BADMATRIX, "voltage source %s has both terminals on one node", loop.front().c_str());
    if (!loop.empty())
        return fail(E_BADMATRIX, "voltage sources %s form a loop", joined(loop).c_str());
    if (first)
        return floating(ckt, first, count - 1);
    std::vector<std::string> others;
    // Up to MostNamed of the undetermined equations after the first are named, and the rest
    // counted: 6 of them name 3 and add "2 more".
    for (std::size_t i = 1; i < loose.size() && others.size() < MostNamed; ++i)
        others.push_back(ckt.describe(loose[i].equation));
    if (loose.size() > MostNamed + 1)
        others.push_back(std::to_string(loose.size() - MostNamed - 1) + " more");
    if (others.empty())
        return fail(E_SINGULAR, "singular matrix at %s", ckt.describe(at).c_str());
    return fail(E_SINGULAR, "singular matrix at %s (undetermined with it: %s)", ckt.describe(at).c_str(),
        joined(others).c_str());
}

} // namespace nerith

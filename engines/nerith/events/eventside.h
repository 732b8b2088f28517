#pragma once

// The event-driven side of a circuit: its nodes (digital, real or integer), the outputs that drive
// them, the queue of output changes waiting for their delays and of instance calls asked for a
// later time, and each node's history for printing. The instances that read and drive the nodes
// are the code model device's; the side calls them back when a node they read changes. A transient
// advances the side ahead of each analog step and goes back to the last accepted point when the
// step is rejected.

#include "engines/nerith/events/value.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nerith::events {

inline constexpr double Never = std::numeric_limits<double>::infinity();

// Evaluates an instance (borrowed from its device) at `time`; `dc` in the operating point, where
// outputs change without their delays.
using Evaluate = void (*)(void* instance, bool dc, double time);

struct Change {
    double time;
    Value value;
};

struct Statistics {
    int32_t alternations = 0; // of the analog and the event solutions in the operating point
    int32_t oploads = 0; // analog solutions in the operating point
    int32_t oppasses = 0; // event passes in the operating point
    int32_t tranloads = 0; // instance calls in the transient
    int32_t backups = 0; // event solutions taken back with a rejected step
};

class EventSide {
public:
    // Set-up: an instance with `statics` values it keeps between calls; `hybrid` when it also has
    // analog ports (called again after each analog solution). Its index; enrolling the same
    // instance again renews its ports.
    int32_t enrol(void* instance, Evaluate evaluate, bool hybrid, int32_t statics);
    // A port of the instance reading (input) or driving (output) the named node of that type: the
    // node's or the output's index; -1 when the node has another type.
    int32_t input(int32_t instance, std::string_view node, NodeType type = NodeType::Digital);
    int32_t output(int32_t instance, std::string_view node, NodeType type = NodeType::Digital);

    Digital value(int32_t node) const { return present.nodes[static_cast<std::size_t>(node)].digital; }
    // A real or an integer node's value.
    double number(int32_t node) const { return present.nodes[static_cast<std::size_t>(node)].number; }
    // A new value of an output `delay` after the present time (at once in the operating point or for
    // no delay); later changes still waiting on the output are dropped.
    void post(int32_t output, Value value, double delay);
    // The value the output's node resolves to were the output `assumed`; `assumed` itself when the
    // output drives the node alone.
    Digital probe(int32_t output, Digital assumed) const;
    // The instance asks to be called again at `time`.
    void callat(int32_t instance, double time);
    // An analog break point an instance asks for: the analog step ends there.
    void breakat(double time);
    // The values an instance keeps: as left by its last call, and as they were before that call.
    std::span<double> kept(int32_t instance);
    std::span<const double> before(int32_t instance) const;

    // Analyses. start() clears values, queues and history; the operating point calls every
    // instance, then the hybrids after each analog solution, until nothing changes; advance()
    // processes every change due by `until` (the end of the next analog step) and answers the
    // earliest analog break point asked meanwhile; accept() keeps the present as the point a
    // backup() returns to.
    void start(bool transient);
    // Passes until nothing changes; false when they do not settle.
    bool settle(double time);
    void callall();
    void callhybrids(double time);
    // The operating point's values become the first of each node's history.
    void endop();
    double next() const;
    double advance(double until);
    void accept();
    void backup();
    // Whether a settle since the last ask changed a node a hybrid reads: the analog side must
    // solve again.
    bool hybridinputchanged();

    // The history of a node: its operating point value first, then each evaluation's.
    struct Entry {
        double time;
        Value value;
    };
    int32_t findnode(std::string_view name) const;
    std::span<const Entry> history(int32_t node) const { return histories[static_cast<std::size_t>(node)]; }
    std::string_view nodename(int32_t node) const { return nodes[static_cast<std::size_t>(node)].name; }
    NodeType nodetype(int32_t node) const { return nodes[static_cast<std::size_t>(node)].type; }
    int32_t nodecount() const { return static_cast<int32_t>(nodes.size()); }
    bool transient() const { return intransient; }
    // The side has moved past the last accepted point.
    bool moved() const { return advanced; }
    bool empty() const { return instances.empty(); }
    bool hashybrids() const
    {
        for (const Instance& i : instances) {
            if (i.hybrid)
                return true;
        }
        return false;
    }
    Statistics statistics;

private:
    struct Node {
        std::string name;
        std::vector<int32_t> outputs;
        std::vector<int32_t> readers; // instances
        NodeType type = NodeType::Digital;
    };
    struct Instance {
        void* self;
        Evaluate evaluate;
        bool hybrid;
        int32_t statics;
    };
    // What changes as the side runs, kept whole at each accepted point.
    struct Present {
        std::vector<Value> nodes;
        std::vector<Value> outputs;
        std::vector<std::vector<Change>> pending; // by output, ascending
        std::vector<std::pair<double, int32_t>> calls; // asked instance calls
        std::vector<std::vector<double>> kept;
        std::vector<std::vector<double>> before;
        std::vector<std::size_t> histories; // lengths
        bool transient = false;
    };

    int32_t nodeof(std::string_view name, NodeType type);
    void evaluate(int32_t instance, double time);
    void changed(int32_t output);
    void evaluatenode(int32_t node, double time);

    std::vector<Node> nodes;
    std::vector<int32_t> outputnodes; // by output
    std::vector<Instance> instances;
    std::vector<std::vector<Entry>> histories;
    Present present;
    Present accepted;
    std::vector<int32_t> changedoutputs;
    std::vector<uint8_t> tocall; // by instance
    std::vector<int32_t> calls;
    double now = 0;
    double asked = Never;
    bool dc = true;
    bool intransient = false;
    bool hybridinput = false;
    bool advanced = false;
};

} // namespace nerith::events

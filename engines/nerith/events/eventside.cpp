/*
 * Keeps the event side's wiring and drives its changes. Set-up enrols instances and ties their
 * input and output ports to nodes made on first use, and start resets a run. A change goes from
 * post into changedoutputs or a delayed queue per output. settle turns those changes into node
 * values and calls the instances that read the changed nodes, pass after pass, and advance runs
 * that loop through each queued time up to an analog step's end. accept copies present into
 * accepted; backup copies it back and trims the histories to their saved lengths.
 */
#include "engines/nerith/events/eventside.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace nerith::events {

namespace {

// Passes of one event time before the side gives up: a loop of zero-delay changes never settles.
constexpr int32_t MostPasses = 200;

} // namespace

int32_t EventSide::enrol(void* instance, Evaluate evaluate, bool hybrid, int32_t statics)
{
    // A set-up binds every instance again: the side is made afresh from the first one.
    if (std::any_of(
            instances.begin(), instances.end(), [&](const Instance& i) { return i.self == instance; }))
        *this = EventSide();
    instances.push_back({ instance, evaluate, hybrid, statics });
    tocall.push_back(0);
    // A hybrid's analog load may read them before the first analysis starts the side.
    present.kept.emplace_back(static_cast<std::size_t>(statics), 0.0);
    present.before.emplace_back(static_cast<std::size_t>(statics), 0.0);
    return static_cast<int32_t>(instances.size()) - 1;
}

int32_t EventSide::nodeof(std::string_view name, NodeType type)
{
    // Names match without regard to case; a name already used for a node of another type gives -1
    // rather than a second node.
    if (int32_t found = findnode(name); found >= 0)
        return nodes[static_cast<std::size_t>(found)].type == type ? found : -1;
    nodes.push_back({ std::string(name), {}, {}, type });
    histories.emplace_back();
    present.nodes.emplace_back();
    return static_cast<int32_t>(nodes.size()) - 1;
}

int32_t EventSide::findnode(std::string_view name) const
{
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        if (nodes[n].name.size() == name.size()
            && std::equal(name.begin(), name.end(), nodes[n].name.begin(),
                [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return static_cast<int32_t>(n);
    }
    return -1;
}

int32_t EventSide::input(int32_t instance, std::string_view name, NodeType type)
{
    const int32_t node = nodeof(name, type);
    if (node < 0)
        return -1;
    auto& readers = nodes[static_cast<std::size_t>(node)].readers;
    // An instance is listed as a reader once however many of its ports name the node, so one
    // change calls it once.
    if (std::find(readers.begin(), readers.end(), instance) == readers.end())
        readers.push_back(instance);
    return node;
}

int32_t EventSide::output(int32_t, std::string_view name, NodeType type)
{
    const int32_t node = nodeof(name, type);
    if (node < 0)
        return -1;
    // Each call makes a new output, even for a node the instance already drives; several outputs
    // on one node are resolved together in evaluatenode.
    const auto index = static_cast<int32_t>(outputnodes.size());
    outputnodes.push_back(node);
    present.outputs.emplace_back();
    nodes[static_cast<std::size_t>(node)].outputs.push_back(index);
    return index;
}

void EventSide::start(bool transient)
{
    intransient = transient;
    present = Present();
    present.nodes.assign(nodes.size(), Value());
    present.outputs.assign(outputnodes.size(), Value());
    present.pending.assign(outputnodes.size(), {});
    present.histories.assign(nodes.size(), 0);
    for (const Instance& i : instances) {
        present.kept.emplace_back(static_cast<std::size_t>(i.statics), 0.0);
        present.before.emplace_back(static_cast<std::size_t>(i.statics), 0.0);
    }
    for (auto& history : histories)
        history.clear();
    statistics = Statistics();
    changedoutputs.clear();
    std::fill(tocall.begin(), tocall.end(), 0);
    calls.clear();
    now = 0;
    dc = true;
    hybridinput = false;
}

std::span<double> EventSide::kept(int32_t instance)
{
    return present.kept[static_cast<std::size_t>(instance)];
}

std::span<const double> EventSide::before(int32_t instance) const
{
    // The operating point keeps one set of values: before is now.
    const auto& from = dc ? present.kept : present.before;
    return from[static_cast<std::size_t>(instance)];
}

void EventSide::post(int32_t output, Value value, double delay)
{
    const auto o = static_cast<std::size_t>(output);
    if (dc || delay <= 0) {
        // An immediate value equal to the output's present one is no change and queues nothing.
        if (present.outputs[o] == value)
            return;
        present.outputs[o] = value;
        // In the operating point a node of one driver takes the value at once, so instances called
        // later in the same pass read it (a loop of such nodes settles within a pass).
        const auto node = static_cast<std::size_t>(outputnodes[o]);
        if (dc && nodes[node].outputs.size() == 1)
            present.nodes[node] = value;
        changed(output);
        return;
    }
    auto& queue = present.pending[o];
    const double at = now + delay;
    // Changes due at or after the new time are dropped, so the queue stays ascending. Example:
    // pending at 1, 3 and 5, now 0, delay 2: those at 3 and 5 go, leaving 1 and 2.
    queue.erase(std::lower_bound(queue.begin(), queue.end(), at,
                    [](const Change& c, double time) { return c.time < time; }),
        queue.end());
    queue.push_back({ at, value });
}

Digital EventSide::probe(int32_t output, Digital assumed) const
{
    const Node& node = nodes[static_cast<std::size_t>(outputnodes[static_cast<std::size_t>(output)])];
    Digital value = assumed;
    // Resolves against the other drivers' present outputs, not against the value stored for the
    // node.
    for (int32_t other : node.outputs) {
        if (other != output)
            value = resolve(value, present.outputs[static_cast<std::size_t>(other)].digital);
    }
    return value;
}

void EventSide::callat(int32_t instance, double time)
{
    // Kept unsorted; next and advance scan all of them.
    present.calls.emplace_back(time, instance);
}

void EventSide::breakat(double time)
{
    // Of several asks the earliest is kept; advance resets it to Never.
    asked = std::min(asked, time);
}

void EventSide::changed(int32_t output)
{
    changedoutputs.push_back(output);
}

void EventSide::evaluate(int32_t instance, double time)
{
    const auto i = static_cast<std::size_t>(instance);
    // Each call in the transient starts a new set of kept values from the last one.
    if (!dc)
        present.before[i] = present.kept[i];
    if (dc)
        ++statistics.oppasses;
    else
        ++statistics.tranloads;
    now = time;
    instances[i].evaluate(instances[i].self, dc, time);
}

void EventSide::evaluatenode(int32_t node, double time)
{
    const auto n = static_cast<std::size_t>(node);
    const Node& info = nodes[n];
    // The value starts from the first driver's output, or, for an undriven node, from its present
    // value.
    Value value = info.outputs.empty() ? present.nodes[n]
                                       : present.outputs[static_cast<std::size_t>(info.outputs[0])];
    // Numbers add up from zero, as the reference sums them: two negative zeros give zero.
    if (info.outputs.size() > 1 && info.type != NodeType::Digital)
        value = resolve(info.type, Value(), value);
    for (std::size_t k = 1; k < info.outputs.size(); ++k)
        value = resolve(info.type, value, present.outputs[static_cast<std::size_t>(info.outputs[k])]);
    // A node with one driver changed with it; several drivers may resolve to the old value.
    const bool same = info.outputs.size() > 1 && value == present.nodes[n];
    present.nodes[n] = value;
    if (!same) {
        // Each reader is queued at most once through tocall; any hybrid reader flags that the
        // analog side must solve again.
        for (int32_t reader : info.readers) {
            if (!tocall[static_cast<std::size_t>(reader)]) {
                tocall[static_cast<std::size_t>(reader)] = 1;
                calls.push_back(reader);
            }
            hybridinput = hybridinput || instances[static_cast<std::size_t>(reader)].hybrid;
        }
    }
    // History grows only in a transient after the operating point; present.histories records its
    // length for backup.
    if (intransient && !dc) {
        histories[n].push_back({ time, value });
        present.histories[n] = histories[n].size();
    }
}

bool EventSide::settle(double time)
{
    for (int32_t pass = 0; pass < MostPasses; ++pass) {
        // Several changed outputs on one node evaluate that node once.
        std::vector<int32_t> evaluated;
        for (int32_t output : changedoutputs) {
            const int32_t node = outputnodes[static_cast<std::size_t>(output)];
            if (std::find(evaluated.begin(), evaluated.end(), node) == evaluated.end())
                evaluated.push_back(node);
        }
        changedoutputs.clear();
        for (int32_t node : evaluated)
            evaluatenode(node, time);
        std::vector<int32_t> calling;
        // Swapping out the queue means that instances queued by this pass's calls run in the next
        // pass, not in this one.
        calling.swap(calls);
        for (int32_t instance : calling) {
            tocall[static_cast<std::size_t>(instance)] = 0;
            evaluate(instance, time);
        }
        // The side has settled when this pass's calls changed no output; calls queued before the
        // first pass still run even when no change is pending.
        if (changedoutputs.empty())
            return true;
    }
    // After MostPasses, the changes still left stay in changedoutputs.
    return false;
}

void EventSide::callall()
{
    for (std::size_t i = 0; i < instances.size(); ++i) {
        if (!tocall[i]) {
            tocall[i] = 1;
            calls.push_back(static_cast<int32_t>(i));
        }
    }
}

void EventSide::endop()
{
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        // Each history restarts from the operating point value at time 0.
        histories[n].assign(1, { 0.0, present.nodes[n] });
        present.histories[n] = 1;
    }
    dc = false;
    // The operating point becomes the first point that a backup returns to.
    accepted = present;
}

void EventSide::callhybrids(double time)
{
    advanced = true;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        // Hybrids are called directly, outside the queue; what they post waits in changedoutputs
        // for the next settle.
        if (instances[i].hybrid)
            evaluate(static_cast<int32_t>(i), time);
    }
}

double EventSide::next() const
{
    // Queues are ascending, so each front is its earliest; Never when nothing waits.
    double first = Never;
    for (const auto& queue : present.pending) {
        if (!queue.empty())
            first = std::min(first, queue.front().time);
    }
    for (const auto& call : present.calls)
        first = std::min(first, call.first);
    return first;
}

double EventSide::advance(double until)
{
    asked = Never;
    advanced = true;
    // Example: until 10, changes due at 2 and 6; a call at 2 asks for a break at 5, so until
    // becomes 5 and the change at 6 waits for the next step.
    for (double time = next(); time <= until; time = next()) {
        now = time;
        for (std::size_t o = 0; o < present.pending.size(); ++o) {
            auto& queue = present.pending[o];
            // At most one change per output falls due at a given time, since post drops any queued
            // at or after the new one.
            if (queue.empty() || queue.front().time != time)
                continue;
            const Value value = queue.front().value;
            queue.erase(queue.begin());
            if (present.outputs[o] == value)
                continue;
            present.outputs[o] = value;
            changed(static_cast<int32_t>(o));
        }
        auto& asks = present.calls;
        for (auto it = asks.begin(); it != asks.end();) {
            if (it->first != time) {
                ++it;
                continue;
            }
            const auto instance = static_cast<std::size_t>(it->second);
            if (!tocall[instance]) {
                tocall[instance] = 1;
                calls.push_back(it->second);
            }
            it = asks.erase(it);
        }
        settle(time);
        // A break asked before the step's end ends the step there.
        until = std::min(until, std::max(asked, time));
    }
    // Never when no break was asked during this advance.
    return asked;
}

void EventSide::accept()
{
    accepted = present;
    advanced = false;
}

void EventSide::backup()
{
    present = accepted;
    // Histories lose the entries added since the accepted point.
    for (std::size_t n = 0; n < histories.size(); ++n)
        histories[n].resize(present.histories[n]);
    changedoutputs.clear();
    // Queued changes and calls belong to the abandoned step.
    std::fill(tocall.begin(), tocall.end(), 0);
    calls.clear();
    advanced = false;
    ++statistics.backups;
}

bool EventSide::hybridinputchanged()
{
    // Reads and clears the flag, so each change is reported once.
    return std::exchange(hybridinput, false);
}

} // namespace nerith::events

/*
 * Carries out the eprint, eprvcd and edisplay commands over the event-driven side of a simulated
 * circuit, and runeventcommand picks the printer by verb. eprint and eprvcd first resolve the
 * names into History spans with histories. Both then go through walk, which merges the nodes'
 * time-ordered entries into rows of current values and hands each row to a callback. eprint writes
 * a text table followed by the run's statistics. eprvcd writes a VCD file, emitting only the
 * values that changed since the previous row, and edisplay lists every event node with its event
 * count.
 */
#include "host/deckrun/eventprint.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/events/eventside.h"
#include "host/deckrun/paths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string_view>
#include <utility>

namespace deckrun {

namespace {

using nerith::events::EventSide;
using nerith::events::NodeType;

// One node's recorded entries, viewed in place on the event side, together with its type, which
// decides how each value becomes text.
struct History {
    std::span<const EventSide::Entry> entries;
    NodeType type;
};

// The histories of the named nodes; false (told on `err`) when one is none.
bool histories(
    const EventSide* side, const std::vector<std::string>& nodes, std::vector<History>* found, std::FILE* err)
{
    // On a failure `found` keeps the histories already found, and the callers discard it. A null
    // `side` makes every name fail as no event node.
    for (const std::string& name : nodes) {
        int32_t node = side ? side->findnode(name) : -1;
        // A node within a subcircuit goes by the reference's path of instances as well.
        if (const std::string expanded = expandedname(name, false); node < 0 && side && !expanded.empty())
            node = side->findnode(expanded);
        if (node < 0) {
            std::fprintf(err, "ERROR - Node %s is not an event node.\n", name.c_str());
            return false;
        }
        // A node with an empty history is refused because walk reads each node's first entry
        // unconditionally.
        found->push_back({ side->history(node), side->nodetype(node) });
        if (found->back().entries.empty()) {
            std::fprintf(err, "ERROR - No node data: simulation not yet run?\n");
            return false;
        }
    }
    return true;
}

// Walks the histories as the reference's printers do: the first entries, then at each later time
// the next entry of every node evaluated then (a node evaluated twice at one time gives two rows).
void walk(const std::vector<History>& nodes,
    const std::function<void(double time, const std::vector<std::string>& values)>& row)
{
    // `at` holds each node's next unread entry, since entry 0 goes into the first row. That row's
    // time is the last node's first entry time, because the loop overwrites it for each node.
    std::vector<std::size_t> at(nodes.size(), 1);
    std::vector<std::string> shown(nodes.size());
    double time = 0;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        shown[k] = nerith::events::text(nodes[k].type, nodes[k].entries[0].value);
        time = nodes[k].entries[0].time;
    }
    row(time, shown);
    // Each round finds the earliest unread time over all nodes, advances only the nodes with an
    // entry at that time by one, and keeps the others' last values. Example: A at 0, 1e-9, 1e-9
    // and B at 0, 2e-9 give rows at 0, 1e-9, 1e-9 (A's third value) and 2e-9 (B's second).
    for (;;) {
        double next = nerith::events::Never;
        for (const History& node : nodes) {
            // The node's index, taken from its address within the vector.
            const std::size_t k = static_cast<std::size_t>(&node - nodes.data());
            if (at[k] < node.entries.size())
                next = std::min(next, node.entries[at[k]].time);
        }
        // Never is left only when no node has an unread entry, so it ends the walk.
        if (next == nerith::events::Never)
            return;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const auto& entries = nodes[k].entries;
            if (at[k] < entries.size() && entries[at[k]].time == next)
                shown[k] = nerith::events::text(nodes[k].type, entries[at[k]++].value);
        }
        row(next, shown);
    }
}

bool eprint(const EventSide* side, const std::vector<std::string>& names, std::FILE* out, std::FILE* err)
{
    std::vector<History> nodes;
    if (!histories(side, names, &nodes, err))
        return false;
    // The header names the nodes one per line in the order given, which is also the column order
    // of every row.
    std::fprintf(out, "\n**** Results Data ****\n\nTime or Step\n");
    for (const std::string& name : names)
        std::fprintf(out, "%s\n", name.c_str());
    std::fprintf(out, "\n\n");
    bool first = true;
    walk(nodes, [&](double time, const std::vector<std::string>& values) {
        // When the run had no transient, the first row is the operating point and is labelled DCOP
        // in place of a time.
        if (first && !side->transient())
            std::fprintf(out, "DCOP            ");
        else
            std::fprintf(out, "%.9e", time);
        first = false;
        for (const std::string& value : values)
            std::fprintf(out, "    %s", value.c_str());
        std::fprintf(out, "\n");
    });
    // Counts kept by the event side over the run, printed after all rows.
    const nerith::events::Statistics& s = side->statistics;
    std::fprintf(out, "\n\n\n**** Messages ****\n\n\n**** Statistics ****\n\n");
    std::fprintf(out, "Operating point analog/event alternations:  %d\n", s.alternations);
    std::fprintf(out, "Operating point load calls:                 %d\n", s.oploads);
    std::fprintf(out, "Operating point event passes:               %d\n", s.oppasses);
    std::fprintf(out, "Transient analysis load calls:              %d\n", s.tranloads);
    std::fprintf(out, "Transient analysis timestep backups:        %d\n", s.backups);
    std::fprintf(out, "\n\n");
    return true;
}

// A value as a VCD file gives it: a digital one's state, "z" for an unknown at high impedance, "x"
// for another unknown; a number as eprint prints it, read back and written to 16 digits after an "r".
std::string vcdvalue(NodeType type, const std::string& value)
{
    // A non-digital value arrives as eprint's text. strtod reads it back, and %.16g keeps enough
    // digits for a double. The trailing space separates the value from the identifier written
    // after it.
    if (type != NodeType::Digital) {
        char number[40];
        std::snprintf(number, sizeof number, "r%.16g ", std::strtod(value.c_str(), nullptr));
        return number;
    }
    // Digital text starts with the state. An unknown starts with U, and its second character marks
    // the high-impedance case.
    if (value[0] != 'U')
        return value.substr(0, 1);
    return value[1] == 'z' ? "z" : "x";
}

bool eprvcd(const EventSide* side, const EventCommand& command, double tstep, std::FILE* out, std::FILE* err)
{
    std::vector<History> nodes;
    if (!histories(side, command.nodes, &nodes, err))
        return false;
    // Identifiers are the printable characters from '!' on, one a node.
    constexpr std::size_t MostNodes = '~' - '!' + 1;
    // There are 94 identifiers, '!' to '~', so node k is named by the single character '!' + k.
    if (nodes.size() > MostNodes) {
        std::fprintf(err, "ERROR - eprvcd currently limited to %zu arguments\n", MostNodes);
        return false;
    }
    // An empty file name writes to `out`, which is then left open at the end.
    std::FILE* file = command.file.empty() ? out : std::fopen(command.file.c_str(), "w");
    if (!file) {
        std::fprintf(err, "ERROR - cannot write %s\n", command.file.c_str());
        return false;
    }
    const std::time_t now = std::time(nullptr);
    char date[80];
    std::strftime(date, sizeof date, "%B %d, %Y %H:%M:%S", std::localtime(&now));
    std::fprintf(file, "$date %s $end\n$version deckrun $end\n", date);
    // The unit follows the transient's step, three decades below it at most.
    const char* unit = tstep >= 1e-3 ? "us" : tstep >= 1e-6 ? "ns" : tstep >= 1e-9 ? "ps" : "fs";
    // The scale turns seconds into ticks of the chosen unit. A step of 2e-6 s picks ns and 1e9, so
    // a time of 1.5e-6 s is written as #1500.
    const double scale = tstep >= 1e-3 ? 1e6 : tstep >= 1e-6 ? 1e9 : tstep >= 1e-9 ? 1e12 : 1e15;
    std::fprintf(file, "$timescale 1 %s $end\n", unit);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        // Digital nodes are declared as one-bit wires; every other type is declared as a real.
        const char* kind = nodes[k].type == NodeType::Digital ? "wire" : "real";
        std::fprintf(
            file, "$var %s 1 %c %s $end\n", kind, static_cast<char>('!' + k), command.nodes[k].c_str());
    }
    std::fprintf(file, "$enddefinitions $end\n");
    std::vector<std::string> last(nodes.size());
    bool first = true;
    walk(nodes, [&](double time, const std::vector<std::string>& values) {
        // Rounded: a time a bit under its tick (3.95e-7 s in ps) is that tick, not the one before.
        std::fprintf(file, "#%lld\n", std::llround(time * scale));
        // The first row forms the $dumpvars block and writes every node's value. Later rows write
        // only the values that differ from the row before, compared as VCD text.
        if (first)
            std::fprintf(file, "$dumpvars\n");
        for (std::size_t k = 0; k < values.size(); ++k) {
            std::string value = vcdvalue(nodes[k].type, values[k]);
            if (first || value != last[k])
                std::fprintf(file, "%s%c\n", value.c_str(), static_cast<char>('!' + k));
            last[k] = std::move(value);
        }
        if (first)
            std::fprintf(file, "$end\n");
        first = false;
    });
    std::fprintf(file, "\n\n");
    // Only a file opened here is closed. The close is checked because buffered writes can fail
    // only then.
    if (file != out && std::fclose(file) != 0) {
        std::fprintf(err, "ERROR - cannot write %s\n", command.file.c_str());
        return false;
    }
    return true;
}

void edisplay(const EventSide* side, std::FILE* out)
{
    if (!side || side->empty()) {
        std::fprintf(out, "No event node available!\n");
        return;
    }
    std::fprintf(
        out, "\nList of event nodes\n    %-20s: %-5s, %s\n\n", "node name", "type", "number of events");
    // Each type name comes from nodetypenames indexed by the type's enumerator. It is printed with
    // an explicit length because a string_view need not end in a null. The count is the number of
    // entries in the node's history.
    for (int32_t node = 0; node < side->nodecount(); ++node) {
        const std::string name(side->nodename(node));
        const std::string_view type
            = nerith::events::nodetypenames[static_cast<std::size_t>(side->nodetype(node))];
        std::fprintf(out, "    %-20s: %-5.*s, %5zu\n", name.c_str(), static_cast<int>(type.size()),
            type.data(), side->history(node).size());
    }
}

} // namespace

bool runeventcommand(
    const IFcircuit& ckt, const EventCommand& command, double tstep, std::FILE* out, std::FILE* err)
{
    const EventSide* side = ckt.events.get();
    // Any verb other than eprvcd and edisplay is printed as eprint, and `side` is passed on even
    // when null.
    if (command.verb == "eprvcd")
        return eprvcd(side, command, tstep, out, err);
    if (command.verb == "edisplay") {
        edisplay(side, out);
        return true;
    }
    return eprint(side, command.nodes, out, err);
}

} // namespace deckrun

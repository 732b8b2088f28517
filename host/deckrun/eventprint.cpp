#include "host/deckrun/eventprint.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/events/eventside.h"

#include <algorithm>

namespace deckrun {

using nerith::events::EventSide;

bool printevents(const IFcircuit& ckt, const std::vector<std::string>& nodes, std::FILE* out, std::FILE* err)
{
    const EventSide* side = ckt.events.get();
    std::vector<std::span<const EventSide::Entry>> histories;
    for (const std::string& name : nodes) {
        const int32_t node = side ? side->findnode(name) : -1;
        if (node < 0) {
            std::fprintf(err, "ERROR - Node %s is not an event node.\n", name.c_str());
            return false;
        }
        histories.push_back(side->history(node));
        if (histories.back().empty()) {
            std::fprintf(err, "ERROR - No node data: simulation not yet run?\n");
            return false;
        }
    }
    std::fprintf(out, "\n**** Results Data ****\n\nTime or Step\n");
    for (const std::string& name : nodes)
        std::fprintf(out, "%s\n", name.c_str());
    std::fprintf(out, "\n\n");
    // Each row takes one entry of every node evaluated at its time: a node evaluated twice at one
    // time gives two rows.
    std::vector<std::size_t> at(nodes.size(), 0);
    std::vector<std::string_view> shown(nodes.size());
    auto row = [&](const char* time) {
        std::fprintf(out, "%s", time);
        for (std::string_view value : shown)
            std::fprintf(out, "    %.*s", static_cast<int>(value.size()), value.data());
        std::fprintf(out, "\n");
    };
    double time = 0;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        shown[k] = nerith::events::text(histories[k][0].value);
        at[k] = 1;
        time = histories[k][0].time;
    }
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.9e", time);
    row(side->transient() ? stamp : "DCOP            ");
    for (;;) {
        double next = nerith::events::Never;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            if (at[k] < histories[k].size())
                next = std::min(next, histories[k][at[k]].time);
        }
        if (next == nerith::events::Never)
            break;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            if (at[k] < histories[k].size() && histories[k][at[k]].time == next)
                shown[k] = nerith::events::text(histories[k][at[k]++].value);
        }
        std::snprintf(stamp, sizeof stamp, "%.9e", next);
        row(stamp);
    }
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

} // namespace deckrun

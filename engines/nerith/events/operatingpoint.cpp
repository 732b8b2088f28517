#include "engines/nerith/ckt.h"
#include "engines/nerith/events/eventside.h"
#include "engines/nerith/nerith.h"
#include "engines/nerith/newton.h"
#include "engines/nerith/output.h"
#include "engines/nerith/report.h"

namespace nerith {

int settleevents(IFcircuit& ckt, uint32_t dcmode, bool solve)
{
    events::EventSide* side = ckt.events.get();
    if (!side || side->empty())
        return 0;
    side->start(dcmode & MODE_TRANOP);
    side->callall();
    for (int32_t round = 0;; ++round) {
        // The event solution, then the instances that read the analog one; they may change it again.
        const bool settled = side->settle(0);
        side->callhybrids(0);
        if (!settled || !side->settle(0))
            return fail(
                E_ITERLIM, "no convergence in the operating point: the event-driven nodes keep changing");
        ++side->statistics.alternations;
        // The analog side solves once more after the start: the calls its instances asked for in
        // the first solution went with the side's start.
        const bool first = round == 0 && side->hashybrids();
        if (!solve || (!side->hybridinputchanged() && !first))
            break;
        if (int code = solveagain(ckt, dcmode, round, "the event-driven nodes"))
            return code;
        ++side->statistics.oploads;
    }
    side->endop();
    return 0;
}

} // namespace nerith

/*
 * Allocates the state slots of the numerical device families and counts their unconverged
 * iterates.
 */
#include "engines/nerith/devices/numerical/family.h"

namespace nerith::numerical {

int allocatestates(
    IFcircuit& ckt, const Model& m, const char* name, HeldBase& h, int32_t terminals, bool planar)
{
    const int32_t states = devicestates(m, planar);
    if (states < 0)
        return fail(E_BADPARM, "numerical model %s: %s", m.name.c_str(), problemof(m, planar).c_str());
    if ((h.state = ckt.models.allocstates(states + terminals)) < 0)
        return fail(E_NOMEM, "out of memory for the states of %s", name);
    // Terminal states come right after the device's own, starting at h.state + states.
    h.terminal = h.state + states;
    return 0;
}

void countnonconvergence(IFcircuit& ckt, const HeldBase& h, bool limited)
{
    if ((limited || !h.settled) && !((ckt.mode & MODE_INITFIX) && h.off))
        ++ckt.noncon;
}

} // namespace nerith::numerical

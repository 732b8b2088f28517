#include "engines/nerith/devices/numerical/family.h"

namespace nerith::numerical {

int allocatestates(IFcircuit& ckt, const Model& m, const char* name, Held& h, int32_t terminals)
{
    const int32_t states = devicestates(m);
    if (states < 0)
        return fail(E_BADPARM, "numerical model %s: %s", m.name.c_str(),
            m.problem.empty() ? "no device description" : m.problem.c_str());
    if ((h.state = ckt.models.allocstates(states + terminals)) < 0)
        return fail(E_NOMEM, "out of memory for the states of %s", name);
    h.terminal = h.state + states;
    return 0;
}

void starttransient(Held& h, const Transient& step)
{
    if (h.transientstarted)
        h.device->restorestart();
    else
        h.device->keepstart();
    h.transientstarted = true;
    h.device->starttransient(step);
}

void startfromequilibrium(Held& h)
{
    h.device->equilibrium(h.structure->iterations);
    h.device->bias(h.structure->iterations, nullptr);
}

bool transientstep(Held& h, const Transient& step)
{
    h.device->bias(0, &step);
    return h.device->finite() && h.device->transientconverged();
}

void countnonconvergence(IFcircuit& ckt, const Held& h, bool limited)
{
    if ((limited || !h.settled) && !((ckt.mode & MODE_INITFIX) && h.off))
        ++ckt.noncon;
}

} // namespace nerith::numerical

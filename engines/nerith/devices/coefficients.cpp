#include "engines/nerith/devices/coefficients.h"

namespace nerith {

double instancetemperature(const IFcircuit& ckt, const Coefficients* c)
{
    if (!c)
        return ckt.options.temp;
    return c->tempgiven ? c->temp : ckt.options.temp + c->dtemp;
}

double temperaturefactor(const IFcircuit& ckt, const Coefficients* c, const IFmodel& model)
{
    const auto& m = static_cast<const CoefficientModel&>(model);
    const bool exponential = (c && c->tcegiven) || m.tcegiven;
    const double tc1 = c && c->tc1given ? c->tc1 : m.tc1;
    const double tc2 = c && c->tc2given ? c->tc2 : m.tc2;
    if (!exponential && tc1 == 0 && tc2 == 0)
        return 1;
    const double difference = instancetemperature(ckt, c) - (m.tnomgiven ? m.tnom : ckt.options.tnom);
    if (exponential)
        return std::pow(1.01, (c && c->tcegiven ? c->tce : m.tce) * difference);
    return 1 + tc1 * difference + tc2 * difference * difference;
}

double valuefactor(const IFcircuit& ckt, const Coefficients* c, const IFmodel& model)
{
    return temperaturefactor(ckt, c, model) * (c ? c->scale : 1);
}

} // namespace nerith

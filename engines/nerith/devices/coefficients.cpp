/*
 * Works out an instance's temperature and the factor its nominal value is multiplied by, taking
 * each setting from the instance where given, else its model, else the circuit's options, and
 * warns where the voltage across a two-terminal device passes its BV_MAX.
 */
#include "engines/nerith/devices/coefficients.h"

#include "engines/nerith/nodes.h"

#include <cmath>

namespace nerith {

double instancetemperature(const IFcircuit& ckt, const Coefficients* c)
{
    // A null pointer means the instance set nothing, so no DTEMP applies.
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
    // No TCE and zero coefficients give exactly 1, without looking up temperatures.
    if (!exponential && tc1 == 0 && tc2 == 0)
        return 1;
    const double difference = instancetemperature(ckt, c) - (m.tnomgiven ? m.tnom : ckt.options.tnom);
    // Example: tce 0.5 and dT 10 give 1.01^5, about 1.051.
    if (exponential)
        return std::pow(1.01, (c && c->tcegiven ? c->tce : m.tce) * difference);
    // Example: tc1 0.001, tc2 0 and dT 25 give 1.025.
    return 1 + tc1 * difference + tc2 * difference * difference;
}

double valuefactor(const IFcircuit& ckt, const Coefficients* c, const IFmodel& model)
{
    return temperaturefactor(ckt, c, model) * (c ? c->scale : 1);
}

void checkbreakdownvoltage(
    IFcircuit& ckt, const IFinstance& instance, const Coefficients* coefficients, const SafeAreaLimit& limit)
{
    const double most = coefficients && coefficients->bvmaxgiven
        ? coefficients->bvmax
        : static_cast<const CoefficientModel&>(*instance.model).bvmax;
    const double* x = ckt.solution.data();
    // The absolute value makes either polarity count against the limit.
    const double v = std::fabs(x[ckt.terminal(instance, 0)->number] - x[ckt.terminal(instance, 1)->number]);
    if (v > most)
        exceeded(ckt, instance, limit, "|v| = %g V is above BV_MAX = %g V", v, most);
}

} // namespace nerith

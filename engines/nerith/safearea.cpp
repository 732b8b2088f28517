/*
 * Counts and prints the safe-operating-area warnings. beginsafearea clears the counts;
 * checksafearea, when warn is set, has each device family check its instances, and those checks
 * call exceeded. exceeded counts warnings per limit object and stops printing at maxwarns.
 * deratedpower gives the allowed power at a temperature.
 */
#include "engines/nerith/safearea.h"

#include "engines/nerith/circuit.h"
#include "engines/nerith/ckt.h"
#include "engines/nerith/report.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

namespace nerith {

void beginsafearea(IFcircuit& ckt)
{
    ckt.safeareawarnings.clear();
}

void checksafearea(IFcircuit& ckt)
{
    if (!ckt.options.warn)
        return;
    for (auto& family : ckt.families)
        family->safearea(ckt);
}

void exceeded(IFcircuit& ckt, const IFinstance& instance, const SafeAreaLimit& limit, const char* format, ...)
{
    // operator[] starts an unseen limit at 0; keyed by address, so all instances sharing a limit
    // share its count.
    int32_t& warned = ckt.safeareawarnings[&limit];
    if (warned >= ckt.options.maxwarns)
        return;
    ++warned;
    // vsnprintf truncates text past 511 characters.
    std::array<char, 512> text {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    const char* model = instance.model ? instance.model->name.c_str() : "";
    if (ckt.mode & (MODE_TRAN | MODE_TRANOP))
        note(ERR_WARNING, "%s (model %s) at time %g: %s", instance.name, model, ckt.time, text.data());
    else
        note(ERR_WARNING, "%s (model %s): %s", instance.name, model, text.data());
}

double deratedpower(double pdmax, double perkelvin, double kelvin, double nominalkelvin)
{
    if (kelvin <= nominalkelvin)
        return pdmax;
    // E.g. pdmax 1 W, perkelvin 0.01, kelvin 350, nominal 300 gives 0.5 W; kelvin 450 would give
    // -0.5, clamped to 0.
    return std::max(pdmax - (kelvin - nominalkelvin) * perkelvin, 0.0);
}

} // namespace nerith

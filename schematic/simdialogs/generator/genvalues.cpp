/*
 * Reads, looks up, converts and writes the generator pages' property values. A value is read as a
 * plain number when possible, else as an expression that knows only PI. Look-ups take a
 * comma-separated list of key names and go through the current properties before the row's
 * defaults. readtiming turns FREQ or PER into the timing group, the amplitude functions convert
 * between the three amplitude modes, and genwrite writes a value back without disturbing text that
 * is unchanged apart from letter case.
 */
#include "schematic/simdialogs/generator/genvalues.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/containers/didx.h"
#include "core/containers/proplist.h"
#include "core/text/evaluator.h"
#include "core/text/values.h"

namespace {

// Splits keys at commas and drops empty names: "AMP,,VA," gives AMP and VA.
std::vector<std::string> names(const char* keys)
{
    std::vector<std::string> result;
    std::string name;
    for (const char* p = keys;; ++p) {
        if (!*p || *p == ',') {
            if (!name.empty())
                result.push_back(name);
            name.clear();
            if (!*p)
                break;
        } else {
            name += *p;
        }
    }
    return result;
}

} // namespace

bool readgenvalue(const char* text, double& value)
{
    if (!text)
        return false;
    std::string copy = text;
    char* p = copy.data();
    // The plain reading counts only when blanks or tabs at most follow the number; otherwise the
    // whole text is read again from its start as an expression.
    if (getval(&p, &value)) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            return true;
    }
    // The only variable is PI, and names are compared with strcasecmp, so "pi" reads as well.
    GDIDX<VARIABLE<double>> variables(0, DIDX::KEEPOLD, strcasecmp);
    VARIABLE<double> pi("PI", 3.14159265359);
    variables.add(&pi);
    p = copy.data();
    value = evaluate(&p, variables);
    // Success needs no evaluation error, the whole text used up and a finite result, so "1/0"
    // fails.
    return eval_err() == 0 && !*p && std::isfinite(value);
}

const char* genfind(const PROPLIST& list, const char* keys, std::string* found)
{
    for (const std::string& name : names(keys)) {
        if (const char* value = list[name.c_str()]) {
            if (found)
                *found = name;
            return value;
        }
    }
    return nullptr;
}

const char* genlookup(const PROPLIST& current, const PROPLIST& defaults, const char* keys, std::string* found)
{
    // Any key found in current wins, even a later one: with keys "AMP,VA", VA in current and AMP
    // only in defaults, VA's value is returned.
    if (const char* value = genfind(current, keys, found))
        return value;
    return genfind(defaults, keys, found);
}

std::string genformat(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

double round6(double value)
{
    // 1 * sqrt(2) = 1.414213562... prints as "1.41421" and comes back as 1.41421; zero and
    // non-finite values are returned unchanged.
    if (value == 0 || !std::isfinite(value))
        return value;
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return std::strtod(text, nullptr);
}

double amplitudeof(int mode, double value)
{
    switch (mode) {
    case AMP_PEAK:
        // A peak-peak value of 4 gives amplitude 2; an RMS value of 1 gives 1.41421.
        return value / 2;
    case AMP_RMS:
        return round6(value * std::sqrt(2.0));
    default:
        return value;
    }
}

double amplitudein(int mode, double amplitude)
{
    switch (mode) {
    case AMP_PEAK:
        return amplitude * 2;
    case AMP_RMS:
        return round6(amplitude / std::sqrt(2.0));
    default:
        return amplitude;
    }
}

const char* amplitudekey(int mode)
{
    static const char* const keys[] = { "AMP", "PEAK", "RMS" };
    // A mode outside 0 to 2 falls back to AMP.
    return keys[mode >= 0 && mode < 3 ? mode : 0];
}

const char* amplitudekeys(int mode)
{
    return mode == AMP_AMPLITUDE ? "AMP,VA" : amplitudekey(mode);
}

bool readtiming(const PROPLIST& current, const PROPLIST& defaults, TIMING& timing)
{
    const PROPLIST* lists[] = { &current, &defaults };
    for (const PROPLIST* list : lists) {
        // Within one list FREQ comes before PER; a list holding neither passes on to the defaults.
        if (const char* frequency = (*list)["FREQ"]) {
            if (!readgenvalue(frequency, timing.frequency))
                return false;
            // A frequency of zero or less is taken as 1 Hz, so the period never divides by zero.
            if (timing.frequency <= 0)
                timing.frequency = 1;
            timing.mode = TIME_FREQUENCY;
            timing.period = 1 / timing.frequency;
            return true;
        }
        const char* period = (*list)["PER"];
        if (!period)
            continue;
        // "TSTOP/4" gives 4 cycles with text "4"; "TSTOP*0.5" gives 1 / 0.5 = 2 cycles with text
        // "2"; a bare "TSTOP" gives 1 cycle.
        if (strncasecmp(period, "TSTOP", 5) == 0) {
            const char* rest = period + 5;
            while (*rest == ' ')
                ++rest;
            double factor = 1;
            // After TSTOP only nothing, "/n" or "*n" with n positive is accepted; anything else
            // fails the read.
            if (*rest && ((*rest != '/' && *rest != '*') || !readgenvalue(rest + 1, factor) || factor <= 0))
                return false;
            timing.mode = TIME_CYCLES;
            timing.frequency = timing.period = 1;
            timing.cycles = *rest == '*' ? 1 / factor : factor;
            timing.cyclestext = *rest == '/' ? std::string(rest + 1) : genformat(timing.cycles);
            return true;
        }
        if (!readgenvalue(period, timing.period))
            return false;
        if (timing.period <= 0)
            timing.period = 1;
        timing.mode = TIME_PERIOD;
        timing.frequency = 1 / timing.period;
        return true;
    }
    // Neither list holds FREQ or PER: the timing keeps its given values and the read succeeds.
    return true;
}

void genwrite(PROPLIST& list, const char* name, const std::string& text, const char* alternatives)
{
    if (alternatives) {
        for (const std::string& other : names(alternatives)) {
            if (strcasecmp(other.c_str(), name) == 0)
                continue;
            list.add(other.c_str(), nullptr);
        }
    }
    const char* stored = list[name];
    // Stored "1K" against new text "1k" counts as the same, so the user's spelling stays.
    if (stored && strcasecmp(stored, text.c_str()) == 0)
        return;
    list.add(name, text.c_str());
}

/*
 * Reads the optran command's six words into an Optran and sets the engine's options job from it.
 * readoptran checks three whole-number switches and three non-negative times, and requires the
 * step and the ramp to be no longer than the stop. applyoptran then writes noopiter, the stepping
 * counts, and the step and stop times through setoption. setoption looks up each keyword among the
 * options analysis's parameters and passes the result to check with a message naming the keyword.
 */
#include "host/deckrun/optran.h"

#include "host/deckrun/controls.h"
#include "host/deckrun/jobs.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace deckrun {

namespace {

std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> list;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        // Without a later blank the word runs to the text's end; min turns npos into the size.
        at = std::min(text.find_first_of(" \t", start), text.size());
        list.emplace_back(text.substr(start, at - start));
    }
    return list;
}

// A switch of the command: a whole number, 0 leaving its way out.
std::optional<bool> switchword(const std::string& word)
{
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    // An empty word would otherwise pass, since strtol leaves end on its terminator; "1x" fails,
    // while "2" and "01" both read as on.
    if (word.empty() || *end != '\0')
        return std::nullopt;
    return value != 0;
}

void setoption(IFsimulator* engine, IFcircuit* ckt, IFjob* options, const char* keyword, IFvalue value)
{
    const IFanalysis* kind = engine->analyses[findanalysis(engine, "options")];
    check(engine->setAnalysisParm(
              ckt, options, findparm(kind->analysisParms, kind->numParms, keyword)->id, &value, nullptr),
        std::string("optran: ") + keyword);
}

} // namespace

std::optional<Optran> readoptran(std::string_view text, std::string* problem)
{
    const std::vector<std::string> w = words(text);
    if (w.size() != 6) {
        *problem = "optran takes six values: opiter gminsteps srcsteps step stop ramp";
        return std::nullopt;
    }
    const std::optional<bool> switches[] = { switchword(w[0]), switchword(w[1]), switchword(w[2]) };
    const std::optional<double> times[] = { number(w[3]), number(w[4]), number(w[5]) };
    // Each pass checks switch k before time k, so the first bad word reported comes from the
    // lowest k.
    for (std::size_t k = 0; k < 3; ++k) {
        if (!switches[k]) {
            *problem = "optran: \"" + w[k] + "\" is no whole number";
            return std::nullopt;
        }
        if (!times[k] || *times[k] < 0) {
            *problem = "optran: \"" + w[3 + k] + "\" is no time";
            return std::nullopt;
        }
    }
    Optran made { *switches[0], *switches[1], *switches[2], *times[0], *times[1], *times[2] };
    if (made.step > made.stop) {
        *problem = "optran: the step is longer than the stop time";
        return std::nullopt;
    }
    if (made.ramp > made.stop) {
        *problem = "optran: the ramp is longer than the stop time";
        return std::nullopt;
    }
    return made;
}

void applyoptran(IFsimulator* engine, IFcircuit* ckt, IFjob* options, const Optran& optran)
{
    IFvalue value {};
    // The engine's option is the inverse: opiter on writes noopiter 0.
    value.iValue = optran.opiter ? 0 : 1;
    setoption(engine, ckt, options, "noopiter", value);
    // The stepping left in keeps the engine's own steps.
    value.iValue = 0;
    // Only a switch of 0 writes a count of 0; a switch that is on writes nothing.
    if (!optran.gminstepping)
        setoption(engine, ckt, options, "gminsteps", value);
    if (!optran.sourcestepping)
        setoption(engine, ckt, options, "srcsteps", value);
    value.rValue = optran.step;
    setoption(engine, ckt, options, "optranstep", value);
    value.rValue = optran.stop;
    setoption(engine, ckt, options, "optranstop", value);
}

} // namespace deckrun

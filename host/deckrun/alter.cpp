/*
 * Reads alter and altermod commands into Alteration values and applies them through the engine's
 * parameter tables. readalteration splits the text into words, picks a form from the shape of the
 * first words, then reads an optional "=" and one number or a bracketed vector. alter finds the
 * device or model, chooses the parameter and packs the values by its data type.
 */
#include "host/deckrun/alter.h"

#include "engines/nerith/nerith.h"
#include "host/deckrun/controls.h"
#include "host/deckrun/jobs.h"
#include "host/deckrun/paths.h"

#include <algorithm>

namespace deckrun {

namespace {

// Blanks and commas only separate, while brackets and "=" become words of their own:
// "@r1[resistance]=2k" gives "@r1", "[", "resistance", "]", "=", "2k".
std::vector<std::string> tokens(std::string_view text)
{
    std::vector<std::string> list;
    std::string word;
    auto flush = [&] {
        if (!word.empty())
            list.push_back(std::move(word));
        word.clear();
    };
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == ',') {
            flush();
        } else if (c == '[' || c == ']' || c == '=') {
            flush();
            list.emplace_back(1, c);
        } else {
            word += c;
        }
    }
    flush();
    return list;
}

} // namespace

std::optional<Alteration> readalteration(std::string_view text, bool model, std::string* problem)
{
    // *problem is written on every failure without a check, so it must point to a string; line and
    // after keep their defaults here.
    Alteration made;
    made.model = model;
    std::vector<std::string> words = tokens(text);
    std::size_t at = 0;
    // "@name[parameter]" parts into "name parameter".
    if (!words.empty() && words[0].starts_with('@') && words.size() >= 4 && words[1] == "["
        && words[3] == "]") {
        made.name = words[0].substr(1);
        made.parameter = words[2];
        at = 4;
    } else if (words.size() >= 2 && words[0] != "="
        && (words[1] == "=" || (words.size() == 2 && number(words[1])))) {
        // "name [=] value": the device's principal parameter.
        made.name = words[0];
        // Two words whose second reads as a number, "r1 5", also name the principal parameter; "r1
        // resistance 5" has three words and falls to the next form.
        at = 1;
    } else if (words.size() >= 2 && words[0] != "=" && words[1] != "=") {
        made.name = words[0];
        made.parameter = words[1];
        at = 2;
    } else {
        *problem = "\"name parameter = value\" or \"@name[parameter] = value\" expected";
        return std::nullopt;
    }
    if (at < words.size() && words[at] == "=")
        ++at;
    const bool vector = at < words.size() && words[at] == "[";
    // The closing "]" must be the last word and is dropped, so a "]" anywhere else is read as a
    // value and refused as no number.
    if (vector) {
        if (words.back() != "]") {
            *problem = "a vector's ']' missing";
            return std::nullopt;
        }
        words.pop_back();
        ++at;
    }
    for (; at < words.size(); ++at) {
        const std::optional<double> value = number(words[at]);
        if (!value) {
            *problem = "\"" + words[at] + "\" is no number";
            return std::nullopt;
        }
        made.values.push_back(*value);
    }
    // An empty "[ ]" is refused, and so are several values without brackets; a vector of one value
    // passes.
    if (made.values.empty() || (!vector && made.values.size() > 1)) {
        *problem = "one value or a vector \"[ values ]\" expected";
        return std::nullopt;
    }
    return made;
}

std::optional<std::string> alter(IFsimulator* engine, IFcircuit* ckt, const Alteration& alteration)
{
    int32_t type = -1;
    const IFparm* parms = nullptr;
    int32_t count = 0;
    IFinstance* instance = nullptr;
    IFmodel* model = nullptr;
    const std::string path = expandedname(alteration.name, !alteration.model);
    // Each lookup fills type and the instance or model through the captures, with 0 meaning found;
    // the expanded path is tried only when the name as given misses.
    auto found = [&](const std::string& name) {
        if (name.empty())
            return false;
        return alteration.model ? engine->findModel(ckt, &type, &model, name.c_str()) == 0
                                : engine->findInstance(ckt, &type, &instance, name.c_str()) == 0;
    };
    if (!found(alteration.name) && !found(path))
        return std::string(alteration.model ? "no model " : "no device ") + alteration.name;
    const IFdevice* device = engine->devices[type];
    parms = alteration.model ? device->modelParms : device->instanceParms;
    count = alteration.model ? device->numModelParms : device->numInstanceParms;
    // With no parameter named, the first parameter flagged IF_PRINCIPAL is taken, and find_if
    // gives parms + count when none is. A null from findparm counts as a missing parameter.
    const IFparm* parm = alteration.parameter.empty()
        ? std::find_if(parms, parms + count, [](const IFparm& p) { return (p.dataType & IF_PRINCIPAL) != 0; })
        : findparm(parms, count, alteration.parameter.c_str());
    if (parm == parms + count)
        return alteration.name + " has no principal parameter";
    // A source's card writes its sine as "sin", which the engine names "sine".
    if (!parm && alteration.parameter == "sin")
        parm = findparm(parms, count, "sine");
    if (!parm || !(parm->dataType & IF_SET))
        return alteration.name + " has no parameter " + alteration.parameter + " to set";
    IFvalue v {};
    // A vector parameter takes any count of values, one included; an integer or flag takes its
    // single value truncated toward zero, 2.7 as 2; any other parameter takes the double.
    if (parm->dataType & IF_VECTOR) {
        v.v.numValue = static_cast<int32_t>(alteration.values.size());
        v.v.vec.rVec = const_cast<double*>(alteration.values.data());
    } else if (alteration.values.size() == 1 && (parm->dataType & (IF_INTEGER | IF_FLAG))) {
        v.iValue = static_cast<int32_t>(alteration.values[0]);
    } else if (alteration.values.size() == 1) {
        v.rValue = alteration.values[0];
    } else {
        return alteration.name + " " + alteration.parameter + " takes one value";
    }
    const int code = alteration.model ? engine->setModelParm(ckt, model, parm->id, &v, nullptr)
                                      : engine->setInstanceParm(ckt, instance, parm->id, &v, nullptr);
    if (code != 0)
        return alteration.name + " " + alteration.parameter + ": the value is refused";
    return std::nullopt;
}

} // namespace deckrun

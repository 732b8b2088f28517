// The diagnostics keys of the interactive option list and the working copy the dialog edits.

#include <cstdio>
#include <cstdlib>

#include "core/containers/proplist.h"
#include "core/text/strutil.h"
#include "platform/hulvane/propdef.h"
#include "schematic/app/diagnostics.h"
#include "schematic/objects/component.h"
#include "schematic/objects/objectlist.h"

namespace {

constexpr const char* CATEGORIES[][2] = {
    { "TRACE_SPICELINK", "SPICE model linkage" },
    { "TRACE_OPTIONS", "SPICE simulation options" },
    { "TRACE_DCPATHS", "DC path analysis" },
    { "TRACE_NETTYPES", "Mixed mode net type analysis" },
    { "TRACE_ITFMODS", "Mixed mode interface models" },
    { "TRACE_CONTENTIONS", "Digital logic contentions" },
    { "TRACE_PERFORMANCE", "Simulator performance" },
    { "TRACE_CONVERGENCE", "Numerical Convergence" },
};
constexpr const char* LEVELNAMES[] = { "Disabled", "Warnings Only", "Full Trace", "Debug" };
constexpr const char* TRACEDEFAULT = "TRACE_DEFAULT";

int levelof(const char* text, int fallback)
{
    return text && *text ? std::atoi(text) : fallback;
}

// The trace properties of the component's model that count: not TRACE_DEFAULT, and with a
// default that is not a placeholder ("<...>").
std::vector<PROPDEF> traceproperties(COMPONENT& component)
{
    std::vector<PROPDEF> definitions;
    component.getpropdefs(definitions);
    std::vector<PROPDEF> traces;
    for (const PROPDEF& definition : definitions)
        if (definition.type == PROPDEF::TRACE && definition.name != TRACEDEFAULT
            && strwccmp("<*>", definition.value.c_str(), 0) != 0)
            traces.push_back(definition);
    return traces;
}

} // namespace

void filldiagnosticdefaults(PROPLIST& options)
{
    for (const auto& category : CATEGORIES)
        if (!options[category[0]])
            options.add(category[0], "1");
    if (!options["LOGSTART"])
        options.add("LOGSTART", "0");
    if (!options["LOGTIME"])
        options.add("LOGTIME", "60");
}

std::vector<COMPONENT*> tracedcomponents()
{
    std::vector<COMPONENT*> found;
    if (OBJECTLIST* objects = getobjectlist())
        for (BASE* item = objects->first(); item; item = item->getnext())
            if (auto* component = dynamic_cast<COMPONENT*>(item); component && !traceproperties(*component).empty())
                found.push_back(component);
    return found;
}

DIAGNOSTICS::DIAGNOSTICS(PROPLIST& list, const std::vector<COMPONENT*>& traced)
    : options(list)
{
    for (const auto& category : CATEGORIES) {
        const int word = levelof(options[category[0]], 1);
        system.push_back({ category[0], category[1], word & 3, (word & 4) != 0 });
    }
    for (COMPONENT* component : traced) {
        const char* value = component->getprop("VALUE");
        const char* reference = component->getprop("REF");
        DIAGCOMPONENT entry { component,
            std::string(value ? value : "") + " (" + (reference ? reference : "") + ")",
            levelof(component->getprop(TRACEDEFAULT), 0), {} };
        for (const PROPDEF& definition : traceproperties(*component)) {
            const int word = levelof(component->getprop(definition.name.c_str()), entry.defaultlevel);
            entry.traces.push_back({ definition.name, definition.description.empty() ? definition.name : definition.description,
                word & 3, (word & 4) != 0 });
        }
        components.push_back(std::move(entry));
    }
    logstart = options["LOGSTART"] ? options["LOGSTART"] : "0";
    logtime = options["LOGTIME"] ? options["LOGTIME"] : "60";
}

void DIAGNOSTICS::store()
{
    char text[16];
    for (const DIAGLEVEL& item : system) {
        std::snprintf(text, sizeof text, "%d", item.level + (item.suspend ? 4 : 0));
        options.add(item.key.c_str(), text);
    }
    for (const DIAGCOMPONENT& entry : components)
        for (const DIAGLEVEL& item : entry.traces) {
            const int word = item.level + (item.suspend ? 4 : 0);
            if (word == entry.defaultlevel) {
                entry.component->delprop(nullptr, item.key.c_str());
                continue;
            }
            std::snprintf(text, sizeof text, "%d", word);
            entry.component->setprop(nullptr, item.key.c_str(), text, 0);
        }
    options.add("LOGSTART", logstart.c_str());
    options.add("LOGTIME", logtime.c_str());
}

std::string DIAGNOSTICS::itemtext(const DIAGLEVEL& item)
{
    return item.label + " - " + LEVELNAMES[item.level & 3] + (item.suspend ? " (suspend)" : "");
}


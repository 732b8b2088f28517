// The diagnostics keys of the interactive option list and the working copy the dialog edits.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "core/containers/proplist.h"
#include "core/text/strutil.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/hulvane/propdef.h"
#include "schematic/app/diagnostics.h"
#include "schematic/design/design.h"
#include "schematic/objects/component.h"
#include "schematic/objects/objectlist.h"

namespace {

// Each row pairs an option key with its label; this order is the order of DIAGNOSTICS::system.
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
constexpr const char* TRACEDEFAULT = "TRACE_DEFAULT";

int levelof(const char* text, int fallback)
{
    // Only absent or empty text takes the fallback; "0" gives 0, and text atoi cannot read gives 0
    // as well.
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

// The definition of that name among the component's, null when none.
const PROPDEF* definitionof(const std::vector<PROPDEF>& definitions, const char* name)
{
    // Case-insensitive; the first match wins.
    const auto found = std::find_if(definitions.begin(), definitions.end(),
        [&](const PROPDEF& definition) { return strcasecmp(definition.name.c_str(), name) == 0; });
    return found == definitions.end() ? nullptr : &*found;
}

} // namespace

void filldiagnosticdefaults(PROPLIST& options)
{
    // Only missing keys are added, so a stored "0" stays.
    for (const auto& category : CATEGORIES)
        if (!options[category[0]])
            options.add(category[0], "1");
    if (!options["LOGSTART"])
        options.add("LOGSTART", "0");
    if (!options["LOGTIME"])
        options.add("LOGTIME", "60");
}

std::vector<TRACEDCOMPONENT> tracedcomponents(DESIGN& design)
{
    std::vector<TRACEDCOMPONENT> found;
    SHEET* remembered = design.getcurrentsheet();
    // Each sheet is made current so that its circuit's objects can be read; the sheet current on
    // entry is selected again once the walk ends.
    CDBWALKQ queue;
    for (SHEET* sheet = design.getcdb()->walkfirstsheet(queue, 0, 1, nullptr); sheet;
         sheet = design.getcdb()->walknextsheet(queue)) {
        design.selectsheet(sheet);
        for (BASE* item = design.getcurrentcircuit()->objects.first(); item; item = item->getnext()) {
            auto* component = dynamic_cast<COMPONENT*>(item);
            if (!component || traceproperties(*component).empty())
                continue;
            // The same COMPONENT met on another sheet, as with a module placed twice, adds that
            // sheet to its one entry instead of making a second.
            auto listed = std::find_if(found.begin(), found.end(), [&](const TRACEDCOMPONENT& entry) { return entry.component == component; });
            if (listed == found.end())
                found.push_back({ component, { sheet } });
            else
                listed->sheets.push_back(sheet);
        }
    }
    design.selectsheet(remembered);
    return found;
}

DIAGNOSTICS::DIAGNOSTICS(PROPLIST& list, const std::vector<TRACEDCOMPONENT>& traced, CDBCORE* database)
    : options(list)
    , cdb(database)
{
    for (const auto& category : CATEGORIES) {
        // A stored "6" gives level 2 and suspend on (6 & 3 = 2, bit 4 set); a missing key gives 1,
        // warnings only.
        const int word = levelof(options[category[0]], 1);
        system.push_back({ category[0], category[1], word & 3, (word & 4) != 0 });
    }
    for (const TRACEDCOMPONENT& each : traced) {
        COMPONENT* component = each.component;
        const char* value = component->getprop("VALUE");
        const char* reference = component->getprop("REF");
        std::vector<PROPDEF> definitions;
        component->getpropdefs(definitions);
        // The model's default level, as the netlist gives it to the simulator.
        const PROPDEF* fallback = definitionof(definitions, TRACEDEFAULT);
        // With VALUE "74LS00" and REF "U1" the label is "74LS00 (U1)"; a missing property leaves
        // its part empty.
        DIAGCOMPONENT entry { each, std::string(value ? value : "") + " (" + (reference ? reference : "") + ")",
            definitionof(definitions, "PROGRAM") ? DIAGIMAGE_PROGRAM : DIAGIMAGE_COMPONENT,
            fallback ? levelof(fallback->value.c_str(), 0) : 0, {} };
        for (const PROPDEF& definition : traceproperties(*component)) {
            // A trace property the component itself does not carry reads as the model's default
            // level.
            const int word = levelof(component->getprop(definition.name.c_str()), entry.defaultlevel);
            entry.traces.push_back({ definition.name, definition.description.empty() ? definition.name : definition.description,
                word & 3, (word & 4) != 0 });
        }
        components.push_back(std::move(entry));
    }
    // The same defaults as filldiagnosticdefaults when a key is missing.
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
    for (const DIAGCOMPONENT& entry : components) {
        COMPONENT* component = entry.traced.component;
        for (const DIAGLEVEL& item : entry.traces) {
            const int word = item.level + (item.suspend ? 4 : 0);
            std::snprintf(text, sizeof text, "%d", word);
            // The default is no property at all.
            const char* value = word == entry.defaultlevel ? nullptr : text;
            if (value)
                component->setprop(nullptr, item.key.c_str(), value, 0);
            else
                component->delprop(nullptr, item.key.c_str());
            // The change also goes to the component's database element on each sheet it was found
            // on; without cdb, or when a sheet has no such element, that sheet is skipped.
            for (SHEET* sheet : entry.traced.sheets)
                if (ELEMENT* element = cdb ? cdb->getelement(component->getelementid(), sheet) : nullptr)
                    cdb->setelementproperty(element, item.key.c_str(), value, 0);
        }
    }
    // Written exactly as typed, with no check that it is a number.
    options.add("LOGSTART", logstart.c_str());
    options.add("LOGTIME", logtime.c_str());
}

/*
 * Builds, applies, saves and netlists power rails. PWR_RAILS owns the rails, kept sorted by name,
 * and bindings that point at a rail and a net; removing a rail takes its bindings with it.
 * loadrails makes rails from the power terminals of the nets, then applies the defaults text and
 * the project script through applyrails, and railclass settles each rail's class. saverails writes
 * the rails and the non-schematic bindings back as a property text. netlistrails runs loadrails
 * for a netlist being compiled and adds one net per rail and board.
 */
#include "schematic/design/powerrails.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include <strings.h>

#include "core/containers/proplist.h"
#include "core/files/pathopen.h"
#include "core/text/proptext.h"
#include "core/text/values.h"
#include "framework/documents/applnproject.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/refname.h"
#include "schematic/design/design.h"

namespace {

constexpr const char* SCRIPTNAME = "PWRRAILS.DAT";
constexpr const char* DEFAULTSNAME = "PWRRAILS.INI";
constexpr const char* GROUNDNAME = "GND";
// add keeps at most this many characters of a new rail's name.
constexpr size_t RAILNAMEMAX = 50;
// Header netlist options: the default power rail connections are used.
constexpr int USEDEFAULTS = 0x02;
// Kind word bits the rails read: voltages name the rails, no rail nets, initial conditions.
constexpr int KIND_VOLTAGENAMES = 0x04;
constexpr int KIND_NORAILS = 0x08;
constexpr int KIND_INITIALVOLTAGES = 0x20;

// The board instance a power net stands on; null when it has no module.
NET_MODULE* boardof(const NET* net)
{
    NET_MODULE* module = net->module;
    while (module && !module->toplevel)
        module = module->parent;
    return module;
}

std::string volts(double voltage)
{
    char text[32];
    // The sign is always written: 5 gives "+5V", -12 gives "-12V", 0 gives "+0V".
    std::snprintf(text, sizeof text, "%+gV", voltage);
    return text;
}

// The items of one section of a property text, in text order.
std::vector<std::pair<std::string, std::string>> section(const char* text, const char* name)
{
    std::vector<std::pair<std::string, std::string>> items;
    if (!text)
        return items;
    PROPTEXT property(text);
    PROPLIST list(0, 1);
    property.getprops(name, list, 0, 1);
    for (int i = 0; i < list.count; ++i) {
        const char* item = static_cast<const char*>(list.items[i]);
        // Each list item holds the name, its NUL, then the value, so the value starts one past the
        // name's end.
        items.emplace_back(item, item + std::strlen(item) + 1);
    }
    return items;
}

} // namespace

PWR_RAIL* PWR_RAILS::find(const char* name) const
{
    // A null name matches nothing; case is ignored.
    for (const auto& rail : rails)
        if (name && strcasecmp(rail->name.c_str(), name) == 0)
            return rail.get();
    return nullptr;
}

// An existing rail is returned as it is, with its own origin kept. A new one is inserted at its
// sorted place, keeping rails in case-ignoring name order, and is marked ground when named "GND".
PWR_RAIL* PWR_RAILS::add(const char* name, int origin)
{
    if (PWR_RAIL* rail = find(name))
        return rail;
    auto rail = std::make_unique<PWR_RAIL>();
    rail->name = std::string(name).substr(0, RAILNAMEMAX);
    rail->origin = origin;
    rail->ground = strcasecmp(rail->name.c_str(), GROUNDNAME) == 0;
    const auto at = std::lower_bound(rails.begin(), rails.end(), rail,
        [](const auto& a, const auto& b) { return strcasecmp(a->name.c_str(), b->name.c_str()) < 0; });
    return rails.insert(at, std::move(rail))->get();
}

void PWR_RAILS::remove(PWR_RAIL* rail)
{
    // Bindings go first, so none is left holding the rail's pointer once the rail is destroyed.
    std::erase_if(bindings, [&](const auto& binding) { return binding->rail == rail; });
    std::erase_if(rails, [&](const auto& item) { return item.get() == rail; });
}

PWR_BINDING* PWR_RAILS::bind(NET* net, PWR_RAIL* rail, int origin)
{
    // No check for an existing binding is made here; callers look with bindingsof first.
    bindings.push_back(std::make_unique<PWR_BINDING>(PWR_BINDING { net, rail, origin }));
    return bindings.back().get();
}

void PWR_RAILS::unbind(PWR_BINDING* binding)
{
    std::erase_if(bindings, [&](const auto& item) { return item.get() == binding; });
}

std::vector<PWR_BINDING*> PWR_RAILS::bindingsof(const NET* net) const
{
    std::vector<PWR_BINDING*> found;
    for (const auto& binding : bindings)
        if (binding->net == net)
            found.push_back(binding.get());
    return found;
}

std::vector<PWR_BINDING*> PWR_RAILS::bindingsof(const PWR_RAIL* rail) const
{
    std::vector<PWR_BINDING*> found;
    for (const auto& binding : bindings)
        if (binding->rail == rail)
            found.push_back(binding.get());
    return found;
}

void PWR_RAILS::clear()
{
    bindings.clear();
    rails.clear();
}

std::string railpath(const NET_LABEL& label)
{
    // A label on a top-level module, or on none, is named by its text alone.
    return pathmerge(label.module && !label.module->toplevel ? label.module : nullptr, label.text.c_str());
}

RAILSOURCES railsources(DESIGN& design)
{
    RAILSOURCES sources;
    if (APPLNPROJECT* project = design.getproject()) {
        if (const char* script = project->getscript(SCRIPTNAME)) {
            sources.scripttext = script;
            // script points into scripttext and stays null without a project or its script, which
            // later turns netlistrails off.
            sources.script = sources.scripttext.c_str();
        }
    }
    sources.usedefaults = (design.header.netoptions() & USEDEFAULTS) != 0;
    // Read whole in 4096-byte pieces; with no file found, defaults stays empty, which applyrails
    // ignores.
    if (FILE* file = pathopen(library_paths, DEFAULTSNAME, "r", 0)) {
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            sources.defaults.append(buffer, got);
        std::fclose(file);
    }
    return sources;
}

void applyrails(const char* text, const std::vector<NET*>& nets, PWR_RAILS& rails, int origin)
{
    if (!text || !*text)
        return;
    // Each rail entry finds or makes its rail. The part before the first comma sets the voltage,
    // but only for rails not made from the schematic and only when it reads as a number; the part
    // after the comma becomes the class. So "VCC=5,POWER" gives 5 and POWER, and with no comma the
    // class is kept.
    for (const auto& [name, value] : section(text, "RAILS")) {
        PWR_RAIL* rail = rails.add(name.c_str(), origin);
        const size_t comma = value.find(',');
        if (rail->origin != RAIL_SCHEMATIC) {
            std::string number = value.substr(0, comma);
            char* cursor = number.data();
            double voltage = 0;
            if (getval(&cursor, &voltage))
                rail->voltage = voltage;
        }
        if (comma != std::string::npos)
            rail->netclass = value.substr(comma + 1);
    }
    const auto bindings = section(text, "BINDINGS");
    // The first binding whose path matches (case ignored) decides; a rail name not among the rails
    // gives null, so that binding is ignored.
    const auto boundrail = [&](const std::string& path) -> PWR_RAIL* {
        for (const auto& [name, railname] : bindings)
            if (strcasecmp(name.c_str(), path.c_str()) == 0)
                return rails.find(railname.c_str());
        return nullptr;
    };
    // A net's power terminals are tried in order. A label whose net's first binding is already its
    // rail is passed over, and the first label that binds ends the search for that net.
    for (NET* net : nets) {
        for (const NET_LABEL& label : net->labels) {
            if (label.type != ET_POWERTERM)
                continue;
            PWR_RAIL* rail = boundrail(railpath(label));
            if (!rail)
                continue;
            const auto had = rails.bindingsof(net);
            if (!had.empty() && had.front()->rail == rail)
                continue;
            rails.bind(net, rail, origin);
            break;
        }
    }
}

int railclass(PWR_RAIL* rail, const PWR_RAILS& rails)
{
    std::set<std::string> classes;
    for (PWR_BINDING* binding : rails.bindingsof(rail))
        for (const char* name : { "CLASS", "STRAT" })
            if (const char* value = binding->net->props[name])
                classes.insert(value);
    if (classes.size() == 1)
        rail->netclass = *classes.begin();
    return int(classes.size());
}

void loadrails(const std::vector<NET*>& nets, PWR_RAILS& rails, int reset, const RAILSOURCES& sources)
{
    // A power label names its net on the whole board, so one drawn on a child sheet (a ground
    // inside a sub-circuit) makes its rail as one on a root sheet does.
    for (NET* net : nets) {
        for (const NET_LABEL& label : net->labels) {
            const char* text = label.text.c_str();
            if (label.type != ET_POWERTERM || !(*text == '+' || *text == '-' || strcasecmp(text, GROUNDNAME) == 0))
                continue;
            // Checked before add, so only a newly made rail takes its voltage from getdefdbl on
            // its text; a rail already there keeps its voltage.
            const int made = rails.find(text) == nullptr;
            PWR_RAIL* rail = rails.add(text, RAIL_SCHEMATIC);
            if (made)
                rail->voltage = getdefdbl(text, 0);
            // Once for the net, however many of its labels name the rail.
            const auto had = rails.bindingsof(net);
            if (std::none_of(had.begin(), had.end(), [rail](const PWR_BINDING* binding) { return binding->rail == rail; }))
                rails.bind(net, rail, RAIL_SCHEMATIC);
        }
    }
    // With reset or the header's default option, schematic rails get class "POWER" before the
    // defaults text applies. Without reset the project script applies after, so where both set a
    // rail's voltage or class the script's value stands.
    if (reset || sources.usedefaults) {
        for (const auto& rail : rails.rails)
            if (rail->origin == RAIL_SCHEMATIC)
                rail->netclass = "POWER";
        applyrails(sources.defaults.c_str(), nets, rails, RAIL_DEFAULTS);
    }
    if (!reset)
        applyrails(sources.script, nets, rails, RAIL_SCRIPT);
    // Ground is recomputed for every rail. A class shared by all of a rail's nets then replaces
    // the class from the texts.
    for (const auto& rail : rails.rails) {
        rail->ground = strcasecmp(rail->name.c_str(), GROUNDNAME) == 0;
        railclass(rail.get(), rails);
    }
}

std::string saverails(const PWR_RAILS& rails, const char* previous)
{
    PROPLIST list(0, 1);
    for (const auto& rail : rails.rails) {
        char value[128];
        // Each rail is saved as "voltage,class", for example "5,POWER" or "-12," with no class.
        std::snprintf(value, sizeof value, "%g,%s", rail->voltage, rail->netclass.c_str());
        list.add(rail->name.c_str(), value);
    }
    PROPTEXT text(previous ? previous : "");
    text.setprops("RAILS", list, 0, 0);
    PROPLIST bound(0, 1);
    for (const auto& binding : rails.bindings) {
        // Schematic bindings are not saved; loading rebuilds them from the labels. Every power
        // terminal of a bound net is saved under its path.
        if (binding->origin == RAIL_SCHEMATIC)
            continue;
        for (const NET_LABEL& label : binding->net->labels)
            if (label.type == ET_POWERTERM)
                bound.add(railpath(label).c_str(), binding->rail->name.c_str());
    }
    text.setprops("BINDINGS", bound, 0, 0);
    // Empty when the property text holds nothing.
    return text.text ? text.text : "";
}

void netlistrails(NETLIST& netlist, const RAILSOURCES& sources)
{
    // Without a project script nothing is added, even when a defaults file exists.
    if (!sources.script || (netlist.getkind() & KIND_NORAILS))
        return;
    std::vector<NET*> nets;
    netlist.getpwrnets(nets);
    PWR_RAILS rails;
    loadrails(nets, rails, 0, sources);
    // Each net with no binding is warned about once, named by its first label or, lacking labels,
    // by its own name.
    for (NET* net : nets)
        if (rails.bindingsof(net).empty())
            netlist.log.logwarning("No power supply specified for net {N:%s} in Power Rail Configuration.",
                firstname(net->labels.empty() ? net->name.c_str() : net->labels.front().text.c_str()).c_str());
    netlist.setshtstats(nullptr, 0, 0);
    for (const auto& rail : rails.rails) {
        const auto bindings = rails.bindingsof(rail.get());
        // A rail joins its nets board by board: boards are apart.
        std::vector<NET_MODULE*> boards;
        for (PWR_BINDING* binding : bindings)
            if (std::find(boards.begin(), boards.end(), boardof(binding->net)) == boards.end())
                boards.push_back(boardof(binding->net));
        // A rail bound to no net still gets one pass with a null board, which joins nothing and
        // adds no label.
        if (boards.empty())
            boards.push_back(nullptr);
        for (NET_MODULE* board : boards) {
            netlist.newnet();
            int joined = 0;
            for (PWR_BINDING* binding : bindings) {
                if (boardof(binding->net) != board)
                    continue;
                ++joined;
                // Power terminals are copied into the rail's net; a rail label naming another rail
                // in a bound net is logged as an error.
                for (const NET_LABEL& label : binding->net->labels) {
                    if (label.type == ET_POWERTERM)
                        netlist.addlabel(label.module, nullptr, label.text.c_str(), ET_POWERTERM);
                    else if (label.type == ET_POWERRAIL && strcasecmp(label.text.c_str(), rail->name.c_str()) != 0)
                        netlist.log.logerror("Power rails '%s' and '%s' are interconnected in  net {N:%s}.",
                            rail->name.c_str(), label.text.c_str(), binding->net->labels.front().text.c_str());
                }
            }
            if (joined) {
                // Voltage names apply only to non-schematic, non-ground rails under
                // KIND_VOLTAGENAMES. A voltage of 0 gives "GND" and 3.3 gives "+3.3V"; the "IC"
                // property is left off for ground rails.
                const int byvoltage = (netlist.getkind() & KIND_VOLTAGENAMES) && rail->origin != RAIL_SCHEMATIC && !rail->ground;
                const std::string name = !byvoltage ? rail->name : rail->voltage == 0 ? GROUNDNAME : volts(rail->voltage);
                netlist.addlabel(board, nullptr, name.c_str(), ET_POWERRAIL);
                if (!rail->netclass.empty())
                    netlist.addnprop("CLASS", rail->netclass.c_str());
                if ((netlist.getkind() & KIND_INITIALVOLTAGES) && !rail->ground)
                    netlist.addnprop("IC", volts(rail->voltage).c_str());
            }
            netlist.addnet();
        }
    }
}

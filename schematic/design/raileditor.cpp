/*
 * Backs the power-rail dialog without its window. The constructor compiles the design's netlist,
 * collects its power nets and loads the rail configuration. After that, every query and edit works
 * on the rail at the index `selected`, and each change to the rail list resets that index. The
 * can… checks and the refusal messages apply one set of rules: ground rails, rails from the
 * schematic, and default rails while usedefaults is on. `rename`, `remove`, `setvoltage` and
 * `setclass` test those rules again, so a caller that skips the checks still cannot make a refused
 * change. `save` writes the rails into the project script and the usedefaults bit into the design
 * header.
 */
#include "schematic/design/raileditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <strings.h>

#include "core/text/values.h"
#include "framework/documents/applnproject.h"
#include "platform/hulvane/netlist.h"
#include "schematic/design/design.h"
#include "schematic/objects/netlistwords.h"

namespace {

// Each template with %s is filled through `format`: the rail messages with the rail name, and the
// binding messages with the label path and then the rail name.
constexpr const char* MSG_GROUNDRENAME = "The 'GND' rail cannot be renamed as it is required by TAVI."; // 19978
constexpr const char* MSG_SCHEMATICRENAME = "Power supply '%s' could not be renamed because it is explicitly defined on "
                                            "the schematic.\nThis normally means that you have annotated a power "
                                            "terminal on the schematic with this name."; // 19969
constexpr const char* MSG_DEFAULTRENAME = "Power supply '%s' cannot be renamed because it is defined as a default\npower "
                                          "supply and the 'Use Defaults' checkbox is enabled.\n"; // 19970
constexpr const char* MSG_GROUNDDELETE = "The GND' rail cannot be deleted as it is required by TAVI."; // 19971
constexpr const char* MSG_SCHEMATICDELETE = "Power supply '%s' cannot be deleted because it is explicitly defined on the "
                                            "schematic.\nTo delete this rail you need to delete the power terminal(s) "
                                            "with this name on the schematic."; // 19972
constexpr const char* MSG_DEFAULTDELETE = "Power supply '%s' cannot be renamed because it is defined as a default\npower "
                                          "supply and the 'Use Defaults' checkbox is enabled.\n"; // 19973
constexpr const char* MSG_CONFIRMDELETE = "Are you sure you want to delete '%s'?"; // 19974
constexpr const char* MSG_WIREDBINDING = "Cannot delete connection of net '%s' to supply '%s' because it is wired on the "
                                         "schematic."; // 19975
constexpr const char* MSG_DEFAULTBINDING = "Cannot connection of net '%s' to supply '%s' because it is defined as a "
                                           "default."; // 19976
constexpr const char* MSG_CONFIRMDEFAULTS = "This will reset the power rail configuration to the defaults specified in "
                                            "PWRRAILS.INI.\nAll user specified changes and additions will be "
                                            "lost.\n\nDo you wish to continue?"; // 19977
constexpr const char* SCRIPTNAME = "PWRRAILS.DAT";
// Longest rail name that `newrail` and `rename` accept; a name of exactly 50 characters passes.
constexpr size_t RAILNAMEMAX = 50;
// Header netlist options: the default power rail connections are used.
constexpr int USEDEFAULTS = 0x02;
// Position in the design header, given to `setu16`, of the netlist options word that `save`
// rewrites.
constexpr int NETOPTIONSOFFSET = 162;

// Fills a template with up to two strings; when the template has only one %s, `snprintf` ignores
// the second argument. The buffer holds 512 bytes with the terminator, so longer results are cut
// at 511 characters.
std::string format(const char* text, const std::string& first, const std::string& second = {})
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, text, first.c_str(), second.c_str());
    return buffer;
}

} // namespace

RAILEDITOR::RAILEDITOR(DESIGN& owner)
    : design(owner)
    , netlist(std::make_unique<NETLIST>())
    , sources(railsources(owner))
{
    // The netlist has to be compiled before `getpwrnets` can list its power nets, and the nets
    // have to be listed before `loadrails` binds them to rails; the sources' usedefaults flag
    // seeds the editor's own copy.
    design.compilenetlist(netlist.get(), 2, OPT_CURRENTROOT | OPT_DESCEND, 1, 0);
    netlist->getpwrnets(nets);
    usedefaults = sources.usedefaults;
    loadrails(nets, rails, 0, sources);
    // When `loadrails` produced no rail, this leaves the selection at -1.
    select(0);
}

RAILEDITOR::~RAILEDITOR() = default;

PWR_RAIL* RAILEDITOR::current() const
{
    // Out-of-range indexes, including the -1 that `select` stores, give null; e.g. with three
    // rails an index of 3 gives null.
    return selected >= 0 && selected < int(rails.rails.size()) ? rails.rails[size_t(selected)].get() : nullptr;
}

void RAILEDITOR::select(int index)
{
    selected = index >= 0 && index < int(rails.rails.size()) ? index : -1;
}

// With `bound`, lists the nets that have at least one binding to the selected rail; without it,
// the nets with no binding to any rail. Each power-terminal label of a shown net becomes its own
// row, so a net with two such labels gives two rows and a net with none gives no row.
std::vector<RAILNETROW> RAILEDITOR::rowsof(bool bound) const
{
    std::vector<RAILNETROW> rows;
    const PWR_RAIL* rail = current();
    for (NET* net : nets) {
        const auto bindings = rails.bindingsof(net);
        const bool shown = bound ? std::any_of(bindings.begin(), bindings.end(),
                                       [&](const PWR_BINDING* binding) { return binding->rail == rail; })
                                 : bindings.empty();
        if (!shown)
            continue;
        for (const NET_LABEL& label : net->labels)
            if (label.type == ET_POWERTERM)
                rows.push_back({ railpath(label), net });
    }
    return rows;
}

std::vector<RAILNETROW> RAILEDITOR::unconnected() const
{
    return rowsof(false);
}

std::vector<RAILNETROW> RAILEDITOR::connected() const
{
    // Without a selected rail, `rowsof(true)` would compare bindings against null, so an empty
    // list is returned instead.
    return current() ? rowsof(true) : std::vector<RAILNETROW>();
}

int RAILEDITOR::canvoltage() const
{
    const PWR_RAIL* rail = current();
    // Voltage is editable only on a rail that exists, did not come from the schematic and is not
    // ground.
    return rail && rail->origin != RAIL_SCHEMATIC && !rail->ground;
}

int RAILEDITOR::canclass() const
{
    PWR_RAIL* rail = current();
    // The class is editable only when `railclass` answers 0 for the rail within the whole rail
    // set.
    return rail && railclass(rail, rails) == 0;
}

int RAILEDITOR::canrenameordelete() const
{
    // `canvoltage` has already ensured `current()` is not null before it is dereferenced here; a
    // default rail is locked only while usedefaults is on.
    return canvoltage() && !(current()->origin == RAIL_DEFAULTS && usedefaults);
}

void RAILEDITOR::setvoltage(double voltage)
{
    if (canvoltage())
        current()->voltage = voltage;
}

void RAILEDITOR::setclass(const char* netclass)
{
    // A null class is stored as an empty string.
    if (canclass())
        current()->netclass = netclass ? netclass : "";
}

int RAILEDITOR::newrail(const char* name)
{
    // Names of zero length or over RAILNAMEMAX bytes, counted by `strlen`, are refused with 0.
    if (!name || !*name || std::strlen(name) > RAILNAMEMAX)
        return 0;
    PWR_RAIL* rail = rails.find(name);
    // An existing rail of that name is only selected, and the call still answers 1.
    if (!rail) {
        rail = rails.add(name, RAIL_SCRIPT);
        rail->netclass = "POWER";
        rail->voltage = getdefdbl(name, 0);
    }
    // The index is found by pointer, so the position `add` gave the new rail need not be known
    // here.
    for (size_t i = 0; i < rails.rails.size(); ++i)
        if (rails.rails[i].get() == rail)
            select(int(i));
    return 1;
}

std::string RAILEDITOR::renamerefusal() const
{
    const PWR_RAIL* rail = current();
    if (!rail)
        return {};
    // The checks run ground, then schematic, then defaults, so a ground rail that also came from
    // the schematic gets the ground message.
    if (rail->ground)
        return MSG_GROUNDRENAME;
    if (rail->origin == RAIL_SCHEMATIC)
        return format(MSG_SCHEMATICRENAME, rail->name);
    if (rail->origin == RAIL_DEFAULTS && usedefaults)
        return format(MSG_DEFAULTRENAME, rail->name);
    return {};
}

std::string RAILEDITOR::deleterefusal() const
{
    const PWR_RAIL* rail = current();
    if (!rail)
        return {};
    if (rail->ground)
        return MSG_GROUNDDELETE;
    if (rail->origin == RAIL_SCHEMATIC)
        return format(MSG_SCHEMATICDELETE, rail->name);
    if (rail->origin == RAIL_DEFAULTS && usedefaults)
        return format(MSG_DEFAULTDELETE, rail->name);
    return {};
}

std::string RAILEDITOR::confirmdelete() const
{
    return current() ? format(MSG_CONFIRMDELETE, current()->name) : std::string();
}

int RAILEDITOR::rename(const char* name)
{
    PWR_RAIL* rail = current();
    // A name that `rails.find` already reports is refused as taken.
    if (!rail || !renamerefusal().empty() || !name || !*name || std::strlen(name) > RAILNAMEMAX || rails.find(name))
        return 0;
    // Taken out and added again under the new name, so that the index stays in name order.
    auto moved = std::find_if(rails.rails.begin(), rails.rails.end(), [&](const auto& item) { return item.get() == rail; });
    // `moved` is valid because `rail` came from `current()`, which points into this same vector.
    std::unique_ptr<PWR_RAIL> held = std::move(*moved);
    rails.rails.erase(moved);
    held->name = name;
    // The vector is kept in `strcasecmp` order, so `lower_bound` finds the new slot; e.g. renaming
    // VCC among GND, VCC, VDD to A5V places it first and selects index 0.
    const auto at = std::lower_bound(rails.rails.begin(), rails.rails.end(), held,
        [](const auto& a, const auto& b) { return strcasecmp(a->name.c_str(), b->name.c_str()) < 0; });
    select(int(rails.rails.insert(at, std::move(held)) - rails.rails.begin()));
    return 1;
}

void RAILEDITOR::remove()
{
    // A refused or absent rail stays in place, yet the selection still moves to the first rail.
    if (PWR_RAIL* rail = current(); rail && deleterefusal().empty())
        rails.remove(rail);
    select(0);
}

void RAILEDITOR::add(const std::vector<int>& rows)
{
    PWR_RAIL* rail = current();
    // The rows index this snapshot of `unconnected()`, taken before any binding is added, so
    // earlier rows don't shift later ones.
    const auto list = unconnected();
    // Bindings are looked up again for each row, so a row listed twice, or a second label of a net
    // already bound in this call, is bound only once.
    for (int row : rows)
        if (rail && row >= 0 && row < int(list.size()) && rails.bindingsof(list[size_t(row)].net).empty())
            rails.bind(list[size_t(row)].net, rail, RAIL_SCRIPT);
}

std::vector<std::string> RAILEDITOR::unbind(const std::vector<int>& rows)
{
    std::vector<std::string> refused;
    PWR_RAIL* rail = current();
    // The rows index `connected()` as it stood at the start, so unbinding one row doesn't shift
    // the others.
    const auto list = connected();
    for (int row : rows) {
        if (!rail || row < 0 || row >= int(list.size()))
            continue;
        for (PWR_BINDING* binding : rails.bindingsof(list[size_t(row)].net)) {
            if (binding->rail != rail)
                continue;
            // Schematic bindings are never removed, and default bindings are kept while
            // usedefaults is on; each kept binding adds a message with the row's path and the
            // rail, and the remaining rows are still processed.
            if (binding->origin == RAIL_SCHEMATIC)
                refused.push_back(format(MSG_WIREDBINDING, list[size_t(row)].path, rail->name));
            else if (binding->origin == RAIL_DEFAULTS && usedefaults)
                refused.push_back(format(MSG_DEFAULTBINDING, list[size_t(row)].path, rail->name));
            else
                rails.unbind(binding);
        }
    }
    return refused;
}

const char* RAILEDITOR::confirmdefaults()
{
    return MSG_CONFIRMDEFAULTS;
}

void RAILEDITOR::setusedefaults(int on)
{
    usedefaults = on;
    // Switching off only clears the flag and keeps the current rails; switching on discards them
    // all, reloads from the sources and selects the first rail.
    if (!on)
        return;
    rails.clear();
    loadrails(nets, rails, 1, sources);
    select(0);
}

void RAILEDITOR::save()
{
    // The script is written only when the design has a project, and `saverails` receives the
    // project's existing script text along with the rails.
    if (APPLNPROJECT* project = design.getproject()) {
        const std::string text = saverails(rails, project->getscript(SCRIPTNAME));
        project->setscript(SCRIPTNAME, text.c_str());
    }
    const int options = design.header.netoptions();
    // Only the USEDEFAULTS bit changes; e.g. options 0x05 become 0x07 with defaults on, and 0x07
    // become 0x05 with them off.
    design.header.setu16(NETOPTIONSOFFSET, uint16_t(usedefaults ? options | USEDEFAULTS : options & ~USEDEFAULTS));
}

/*
 * Builds a netlist from calls made while the schematic is walked: module instances and elements
 * are recorded with their dotted paths, and each connected piece is gathered between newnet and
 * addnet into the single open net. validate then closes any open net and joins pieces whose labels
 * meet under one board or instance key, using a union-find keyed by net pointer. It folds each set
 * into its earliest piece and names every net from its strongest label, else from its number.
 * getpwrnets separately groups nets by power label names on a board, into records it owns until
 * its next call. Element lookups go through maps keyed by upperkey of the name and by object
 * pointer.
 */
#include "platform/hulvane/netlist.h"

#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/netrules.h"
#include "platform/hulvane/refname.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

const char* const net_nc = "NC";

namespace {

const char* const typenames[ET_COUNT] = { "PS", "IP", "OP", "IO", "TS", "PU", "PD", "PP", "LBL", "GT", "IT", "OT",
    "BT", "PT", "PR", "MP", nullptr, "NC" };

// Labels of these three types meet across module instances on one board; every other label type is
// keyed by an instance.
bool isglobal(int type)
{
    return type == ET_GLOBAL || type == ET_POWERTERM || type == ET_POWERRAIL;
}

// How strongly a label names its net: power first, then global names, wire labels, terminals.
int rank(int type)
{
    switch (type) {
    case ET_POWERRAIL:
    case ET_POWERTERM:
        return 4;
    case ET_GLOBAL:
        return 3;
    case ET_LABEL:
        return 2;
    case ET_INPUTTERM:
    case ET_OUTPUTTERM:
    case ET_BIDIRTERM:
        return 1;
    default:
        return 0; // ports and no-connects name nothing
    }
}

// The board instance above a module instance; null for the one board of a netlist without them.
const NET_MODULE* boardof(const NET_MODULE* module)
{
    // Climbs parent links to the first instance marked toplevel; a chain with none ends at null.
    while (module && !module->toplevel)
        module = module->parent;
    return module;
}

} // namespace

const char* electypename(int type)
{
    return type >= 0 && type < ET_COUNT && typenames[type] ? typenames[type] : "??";
}

int electypeof(const char* name)
{
    // A linear, case-insensitive scan; a null name matches nothing and gives -1.
    for (int type = 0; type < ET_COUNT; ++type) {
        if (typenames[type] && name && strcasecmp(name, typenames[type]) == 0)
            return type;
    }
    return -1;
}

std::string pathmerge(const NET_MODULE* module, const char* name)
{
    // Example: a module whose path is "AMP.PRE" and the name "R3" give "AMP.PRE.R3"; a null module
    // or a board instance, whose path is empty, gives the name alone.
    return module && !module->path.empty() ? module->path + '.' + name : std::string(name);
}

std::string firstname(const char* list)
{
    // Cuts at the first comma, then trims blanks and tabs: " R1 , R2" gives "R1"; a null list or
    // an all-blank first entry gives an empty string.
    std::string text = list ? list : "";
    text = text.substr(0, text.find(','));
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

namespace {

// A bus index as the range writes it (blanks and a plus sign allowed before it): false for a
// negative one and for one past what an int holds.
bool readbusindex(const char*& text, long long& index)
{
    char* end = nullptr;
    // errno is cleared so that ERANGE reports only this conversion's overflow; capping at INT_MAX
    // keeps the later casts to int exact.
    errno = 0;
    index = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || index < 0 || index > INT_MAX)
        return false;
    text = end;
    return true;
}

} // namespace

int getbusrange(const char* name, int* first, int* count)
{
    const char* open = name ? std::strchr(name, '[') : nullptr;
    if (!open)
        return 0;
    const char* at = open + 1;
    long long low = 0;
    long long high = 0;
    // The text after '[' must be an index, "..", an index and a closing bracket that ends the
    // name; "D[0..7]x" or "D[0.7]" give 0 and leave first and count untouched.
    if (!readbusindex(at, low) || std::strncmp(at, "..", 2) != 0 || !readbusindex(at += 2, high)
        || std::strcmp(at, "]") != 0)
        return 0;
    *first = static_cast<int>(low);
    *count = static_cast<int>(std::min<long long>((high > low ? high - low : low - high) + 1, INT_MAX));
    // The count spans both ends whichever is larger: "D[7..0]" gives first 7 and count 8, and
    // "D[0..2147483647]" computes 2147483648 in long long before the cap brings it to INT_MAX.
    return 1;
}

NETLIST::NETLIST(std::ostream* output)
    : log(output)
    , rules(std::make_unique<SCRIPTRULES>())
{
}

NETLIST::~NETLIST() = default;

void NETLIST::setcdbroot(CDBCORE* database, MODULE* module)
{
    core = database;
    root = module;
}

void NETLIST::setdsnprops(
    const char* title, const char* docno, const char* author, const char* rev, const char* mdate, const char* cdate)
{
    const std::pair<const char*, const char*> items[] = { { "DTITLE", title }, { "DOCNO", docno },
        { "AUTHOR", author }, { "REV", rev }, { "MDATE", mdate }, { "CDATE", cdate } };
    // Only non-empty values become design properties; the title also becomes the design name
    // unless one is already set.
    for (const auto& [name, value] : items) {
        if (value && *value)
            dprops.add(name, value);
    }
    if (title && *title && designname.empty())
        designname = title;
}

void NETLIST::setdsnstats(int kindword, int optionword, int word, std::deque<MODULE*>* modules, const PROPLIST* props)
{
    kind = kindword;
    options = optionword;
    netword = word;
    queue = modules;
    // A null props adds nothing.
    if (props)
        dprops.merge(*props);
}

void NETLIST::setshtstats(SHEET* which, int, int)
{
    sheet = which;
    // The lookup may create a board instance for a module not yet seen; either way the sheet's
    // instance becomes current, and a sheet with no module leaves current null.
    current = which && which->module ? instanceof(which->module) : nullptr;
}

void NETLIST::fmtdprop(const char* name, const char* fmt, ...)
{
    char text[256];
    va_list args;
    va_start(args, fmt);
    // Output past 255 characters is cut off, and vsnprintf still terminates text.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    dprops.add(name, text);
}

NET_MODULE* NETLIST::instanceof(MODULE* module)
{
    // A module seen before returns its instance, whether entered as a board or as a child;
    // otherwise it becomes a new board instance named after the module.
    if (const auto at = bymodule.find(module); at != bymodule.end())
        return at->second;
    return addboardinstance(module, nullptr);
}

NET_MODULE* NETLIST::addboardinstance(MODULE* module, const char* name)
{
    auto instance = std::make_unique<NET_MODULE>();
    // The index is the instance's place in instances, which validate and getpwrnets put in their
    // keys.
    instance->index = static_cast<int32_t>(instances.size());
    instance->toplevel = 1;
    // An explicit name wins, then the module's name, then an empty name; the path stays empty, so
    // the board's elements carry bare names.
    instance->name = name ? name : module ? module->name : "";
    instance->module = module;
    // The new board becomes current, so the elements, modules and nets that follow belong to it.
    current = instance.get();
    if (module)
        bymodule[module] = current;
    instances.push_back(std::move(instance));
    return current;
}

NET_MODULE* NETLIST::addmodule(const char* name, const PROPLIST& props, MODULE* module)
{
    auto instance = std::make_unique<NET_MODULE>();
    instance->index = static_cast<int32_t>(instances.size());
    instance->name = name ? name : "";
    // The path extends the current instance's; current itself is left unchanged.
    instance->path = pathmerge(current, instance->name.c_str());
    instance->props = props;
    instance->module = module;
    instance->parent = current;
    if (module) {
        // A later instance of the same module replaces the earlier one in bymodule, so instanceof
        // then finds the latest.
        bymodule[module] = instance.get();
        if (queue)
            queue->push_back(module);
    }
    instances.push_back(std::move(instance));
    return instances.back().get();
}

NET_PART* NETLIST::addelement(const char* name, const char* device, const PROPLIST& props, void* object, uint32_t id)
{
    auto part = std::make_unique<NET_PART>();
    part->id = id;
    part->name = pathmerge(current, name ? name : "");
    part->device = device ? device : "";
    part->props = props;
    part->object = object;
    part->module = current;
    NET_PART* added = part.get();
    // On a duplicate name the first element keeps the name lookup; the second is still kept in
    // parts and, with an object, in byobject.
    if (!byname.try_emplace(upperkey(added->name), added).second)
        log.logerror("Duplicate reference '%s'.", added->name.c_str());
    if (object)
        byobject[object] = added;
    parts.push_back(std::move(part));
    return added;
}

int NETLIST::addmoddata(NET_PART* element, const void* data, int size)
{
    if (!element || size < 0)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The bytes are copied before comparing, so unchanged data returns 0 without touching moddata;
    // a negative size or a null element also returns 0.
    std::vector<unsigned char> copy(bytes, bytes + size);
    if (copy == element->moddata)
        return 0;
    element->moddata = std::move(copy);
    return 1;
}

NET_SCRIPT* NETLIST::addscript(const char* name, const char* text, int lines, void* object, int start, int end)
{
    auto script = std::make_unique<NET_SCRIPT>();
    script->name = name ? name : "";
    script->text = text ? text : "";
    script->lines = lines;
    script->object = object;
    script->start = start;
    script->end = end;
    scriptlist.push_back(std::move(script));
    return scriptlist.back().get();
}

void NETLIST::newnet()
{
    // Opening over an open net logs an error and drops the earlier net with everything added to
    // it.
    if (open)
        log.logerror("A net was opened inside another.");
    open = std::make_unique<NET>();
    open->module = current;
}

void NETLIST::addnet()
{
    if (!open)
        return;
    // A piece with only wires, objects or properties is dropped, and numbers go only to kept nets,
    // so they run 1, 2, 3 in the order kept.
    if (!open->pins.empty() || !open->labels.empty()) {
        open->number = nextnumber++;
        netlist.push_back(std::move(open));
    }
    open.reset();
}

NET_PIN* NETLIST::addpin(NET_PART* element, const char* name, const char* number, int type, int extra)
{
    if (!open || !element) {
        log.logerror("Pin '%s' outside a net.", name ? name : "");
        return nullptr;
    }
    // The returned pointer is valid only until the next pin is added to this net, since pins is a
    // vector.
    NET_PIN& pin = open->pins.emplace_back();
    pin.part = element;
    pin.name = name ? name : "";
    pin.number = number ? number : "";
    pin.type = type;
    pin.extra = extra;
    return &pin;
}

void NETLIST::addlabel(NET_MODULE* module, void* object, const char* name, int type)
{
    if (!open) {
        log.logerror("Label '%s' outside a net.", name ? name : "");
        return;
    }
    NET_LABEL& label = open->labels.emplace_back();
    label.module = module;
    label.object = object;
    label.text = name ? name : "";
    label.type = type;
    // The label records the log's context, which reportnames needs: a label added with no context
    // never warns.
    if (const NETLOG::CONTEXT* where = log.current())
        label.where = *where;
}

void NETLIST::addnprop(const char* name, const char* value)
{
    if (open)
        open->props.add(name, value);
}

void NETLIST::addptr(void* object)
{
    if (open)
        open->objects.push_back(object);
}

void NETLIST::addsource()
{
    if (open)
        open->sourced = 1;
}

void NETLIST::addwire(void* wire, int isbus)
{
    if (!open)
        return;
    open->wires.push_back(wire);
    // Counts bus wires; any nonzero count later keeps reportnames quiet for the net.
    open->buses += isbus ? 1 : 0;
}

void NET::absorb(NET& other)
{
    // Other's entries go after this net's own, so the earlier piece's pins and labels come first.
    pins.insert(pins.end(), other.pins.begin(), other.pins.end());
    labels.insert(labels.end(), other.labels.begin(), other.labels.end());
    objects.insert(objects.end(), other.objects.begin(), other.objects.end());
    wires.insert(wires.end(), other.wires.begin(), other.wires.end());
    buses += other.buses;
    sourced |= other.sourced;
    props.merge(other.props);
    // Resetting other clears its number, name and module as well.
    other = NET {};
}

NET* NETLIST::find(NET* net)
{
    // The first loop finds the root, the second points every net on the path straight at it;
    // parent.at throws for a net that validate did not enter.
    NET* top = net;
    while (parent.at(top) != top)
        top = parent.at(top);
    while (parent.at(net) != top) {
        NET* next = parent.at(net);
        parent[net] = top;
        net = next;
    }
    return top;
}

void NETLIST::join(NET* a, NET* b)
{
    a = find(a);
    b = find(b);
    if (a == b)
        return;
    // The earlier piece stays the set's head, so that joined nets keep the order they were made in.
    if (b->number < a->number)
        std::swap(a, b);
    parent[b] = a;
}

std::string NETLIST::labelname(const NET& net, const NET_LABEL& label) const
{
    // Global names stand alone; a local name takes the path of the instance it was drawn in,
    // falling back to the net's own when scope is null, so "CLK" drawn in instance "AMP" gives
    // "AMP.CLK".
    return isglobal(label.type) ? label.text : pathmerge(label.scope ? label.scope : net.module, label.text.c_str());
}

int NETLIST::validate()
{
    // A net still open is closed first, so it joins the others.
    if (open)
        addnet();
    parent.clear();
    // Every net starts as its own set.
    for (const auto& net : netlist)
        parent[net.get()] = net.get();
    // Pieces meet through a key: a global name on its board, a local name in its module instance.
    std::unordered_map<std::string, NET*> bykey;
    for (const auto& net : netlist) {
        for (const NET_LABEL& label : net->labels) {
            // No-connect and empty labels never join pieces.
            if (label.type == ET_NC || label.text.empty())
                continue;
            std::string key;
            if (isglobal(label.type)) {
                // A global label given a module names the net on that module's board.
                const NET_MODULE* board = boardof(label.module ? label.module : net->module);
                // The key holds "G" and the board index, so "VCC" on board 0 and "VCC" on board 1
                // stay apart; the index is -1 when no board is found.
                key = "G" + std::to_string(board ? board->index : -1);
            } else if (label.type == ET_MODULEPORT)
                key = "L" + std::to_string(label.module ? label.module->index : -1);
            else
                key = "L" + std::to_string(net->module ? net->module->index : -1);
            // Example: an ET_LABEL "CLK" on a piece drawn in instance 3 and a port "CLK" whose
            // module is instance 3 both give "L3", a newline and upperkey of the text, so their
            // pieces join.
            key += '\n' + upperkey(label.text);
            // The first net to use a key keeps it; each later net with that key is joined to the
            // first.
            const auto [at, added] = bykey.try_emplace(key, net.get());
            if (!added)
                join(at->second, net.get());
        }
    }
    // A local name keeps the instance of its own piece once pieces of several instances are one.
    for (auto& net : netlist)
        for (NET_LABEL& label : net->labels)
            label.scope = net->module;
    // With netlist in number order, as addnet leaves it, and join keeping the least number as
    // head, each head is met before its members and is in heads when heads.at needs it.
    std::vector<std::unique_ptr<NET>> joined;
    std::unordered_map<NET*, NET*> heads;
    for (auto& net : netlist) {
        NET* head = find(net.get());
        if (head == net.get()) {
            heads[head] = net.get();
            joined.push_back(std::move(net));
            continue;
        }
        // Members are emptied into their head and destroyed with the old list.
        heads.at(head)->absorb(*net);
    }
    netlist = std::move(joined);
    parent.clear();

    // Keyed by upperkey of the name, to catch two nets given one name.
    std::unordered_map<std::string, NET*> bynetname;
    for (auto& net : netlist) {
        const NET_LABEL* best = nullptr;
        for (const NET_LABEL& label : net->labels) {
            // Among names of one rank the least wins, so that the name does not hang on the order
            // the pieces were drawn in.
            const int order = best ? rank(label.type) - rank(best->type) : rank(label.type);
            // Only a higher rank, or an equal rank with a smaller concatenation of upperkey form
            // and text, replaces best; with no best yet a rank-0 label is never taken, so a net
            // with only ports and no-connects is named by its number.
            if (order > 0 || (order == 0 && best && (upperkey(label.text) + label.text) < (upperkey(best->text) + best->text)))
                best = &label;
        }
        char number[16];
        // Net 12 is written "#00012".
        std::snprintf(number, sizeof number, "#%05d", net->number);
        net->named = best ? 1 : 0;
        net->name = best ? labelname(*net, *best) : number;
        // The first net to take a name keeps it; a later one falls back to its number and counts
        // as unnamed.
        if (!bynetname.try_emplace(upperkey(net->name), net.get()).second) {
            log.logwarning("Net name '%s' names two nets; the second is called '%s'.", net->name.c_str(), number);
            net->name = number;
            net->named = 0;
        }
    }
    for (const auto& net : netlist)
        reportnames(*net);
    applynetrules();
    // The error count covers everything logged so far, building included.
    return log.errors();
}

void NETLIST::reportnames(const NET& net)
{
    // A rail's net joins the differently named supplies bound to it on purpose; the members of a
    // bus are named by their ranges.
    if (net.buses || std::any_of(net.labels.begin(), net.labels.end(),
                         [](const NET_LABEL& label) { return label.type == ET_POWERRAIL; }))
        return;
    // For each instance the first schematic label seen; later labels of that instance are compared
    // only with it.
    std::unordered_map<const NET_MODULE*, const NET_LABEL*> first;
    // Instance and name pairs already warned about, so each extra name warns once per instance.
    std::unordered_set<std::string> told;
    for (const NET_LABEL& label : net.labels) {
        // Only names drawn on the schematic (added in a context); a model file's own stay quiet.
        if (rank(label.type) == 0 || label.text.empty() || label.where.text.empty())
            continue;
        const auto [at, added] = first.try_emplace(label.scope, &label);
        const std::string name = upperkey(label.text);
        // A label equal to the first under upperkey is no second name.
        if (added || upperkey(at->second->text) == name)
            continue;
        if (told.insert(std::to_string(reinterpret_cast<uintptr_t>(label.scope)) + '\n' + name).second)
            log.logwarning(label.where, "Net labels '%s' and '%s' name one net, which is called '%s'.",
                at->second->text.c_str(), label.text.c_str(), net.name.c_str());
    }
}

NET* NETLIST::netptr(const char* name) const
{
    // A linear scan ignoring case; the first match wins.
    for (const auto& net : netlist) {
        if (name && strcasecmp(net->name.c_str(), name) == 0)
            return net.get();
    }
    return nullptr;
}

int NETLIST::getpwrnets(std::vector<NET*>& list)
{
    // Records from the previous call are freed here, so the pointers it gave become invalid.
    powernets.clear();
    // Nets that share a power name form one group: union-find over their places in the list.
    std::vector<size_t> group(netlist.size());
    std::unordered_map<std::string, size_t> byname;
    // Path halving; a group's root is its least index, since joins point the larger root at the
    // smaller.
    const auto head = [&](size_t i) {
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    std::vector<bool> powered(netlist.size(), false);
    for (size_t i = 0; i < netlist.size(); ++i) {
        // Each index becomes its own group before its labels are read, and every earlier index is
        // already set, so head only walks set entries.
        group[i] = i;
        const NET& net = *netlist[i];
        for (const NET_LABEL& label : net.labels) {
            if (label.type != ET_POWERTERM || label.text.empty())
                continue;
            powered[i] = true;
            const NET_MODULE* board = boardof(label.module ? label.module : net.module);
            // The key is board index and upperkey of the name: "GND" on two nets of board 0 makes
            // one group, while on boards 0 and 1 it makes two.
            const std::string key = std::to_string(board ? board->index : -1) + '\n' + upperkey(label.text);
            const auto [at, added] = byname.try_emplace(key, i);
            if (!added) {
                const size_t a = head(at->second);
                const size_t b = head(i);
                group[std::max(a, b)] = std::min(a, b);
            }
        }
    }
    // One record per group root; visiting nets in order lets the group's first powered net create
    // the record and give it its number, name and module.
    std::unordered_map<size_t, NET*> records;
    for (size_t i = 0; i < netlist.size(); ++i) {
        if (!powered[i])
            continue;
        const NET& net = *netlist[i];
        NET*& record = records[head(i)];
        if (!record) {
            powernets.push_back(std::make_unique<NET>());
            record = powernets.back().get();
            record->number = net.number;
            record->name = net.name;
            record->named = net.named;
            record->module = net.module;
        }
        record->props.merge(net.props);
        for (const NET_LABEL& label : net.labels) {
            if (label.type != ET_POWERTERM && label.type != ET_POWERRAIL)
                continue;
            NET_LABEL copy = label;
            // A label with no module takes its net's, and labels equal in type, module and
            // upperkey text are kept once.
            copy.module = label.module ? label.module : net.module;
            const bool known = std::any_of(record->labels.begin(), record->labels.end(), [&](const NET_LABEL& other) {
                return other.type == copy.type && other.module == copy.module && upperkey(other.text) == upperkey(copy.text);
            });
            if (!known)
                record->labels.push_back(copy);
        }
    }
    // Appends to list without clearing it.
    for (const auto& record : powernets)
        list.push_back(record.get());
    return static_cast<int>(powernets.size());
}

NET_PART* NETLIST::elementptr(const char* name) const
{
    // Looks up by upperkey of the name, so a duplicate reference finds the first element entered.
    const auto at = byname.find(upperkey(name ? name : ""));
    return at == byname.end() ? nullptr : at->second;
}

NET_PART* NETLIST::elementof(const void* object) const
{
    // For an object entered twice, the later element.
    const auto at = byobject.find(object);
    return at == byobject.end() ? nullptr : at->second;
}

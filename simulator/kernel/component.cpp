/*
 * Implements the base part of the simulated circuit. Pins added through addpin are renamed by the
 * row's pin order, and classifypin then flags their nets. That flagging rests on the isanalogpin,
 * isdigitalpin and isdualpin hooks that subclasses override, and the flags in turn steer claimpins
 * and the watch record. Most other slots are empty defaults that return 0 or false. The owning
 * circuit is known only after initialise, so geteid gives 0 before it. watchpopup builds the
 * inspection record by calling watchterminals and then watchparameters between beginrecord and
 * endrecord on the partition.
 */
#include "simulator/kernel/component.h"

#include "core/text/format.h"
#include "core/text/scan.h"
#include "core/text/strutil.h"
#include "core/text/values.h"
#include "engines/contract/instance.h"
#include "engines/pallex/pallex.h"
#include "simulator/kernel/circuit.h"
#include "simulator/kernel/primitives.h"
#include "simulator/kernel/runstate.h"
#include "simulator/kernel/simlog.h"
#include "platform/hulvane/results/partition.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr unsigned HEADERCOLOUR = 0x400000;
constexpr unsigned LABELCOLOUR = 0;
constexpr unsigned VALUECOLOUR = 0x4000;
constexpr unsigned CONTENTIONCOLOUR = 0xFF;

// PS, IP and IO pin types count as reading the net; classifypin sets NET_READ for them.
bool readsnet(SDF_PINTYPE type)
{
    return type == PIN_PS || type == PIN_IP || type == PIN_IO;
}

// PS and IO appear in both lists, so a digital pin of either type sets both NET_READ and
// NET_DRIVEN; TS, PU and PD only drive.
bool drivesnet(SDF_PINTYPE type)
{
    return type == PIN_PS || type == PIN_OP || type == PIN_IO || type == PIN_TS || type == PIN_PU || type == PIN_PD;
}

const char* statename(STATE state)
{
    // Only the low five bits are switched on, so higher bits are masked off first; a code with no
    // case prints UND.
    switch (state & 0x1F) {
    case STATE_FLT:
        return "FLT";
    case STATE_WUD:
        return "WUD";
    case STATE_WLO:
        return "WLO";
    case STATE_WHI:
        return "WHI";
    case STATE_SUD:
        return "SUD";
    case STATE_SLO:
        return "SLO";
    case STATE_SHI:
        return "SHI";
    case STATE_ILO:
        return "ILO";
    case STATE_IHI:
        return "IHI";
    case STATE_PLO:
        return "PLO";
    case STATE_PHI:
        return "PHI";
    default:
        return "UND";
    }
}

// The voltage of a net in the solution; false when the net is not among the nodes.
bool netvoltage(const char* net, const DPA* nodes, const double* values, double* voltage)
{
    if (!net || !nodes)
        return false;
    for (int i = 0; i < nodes->count; ++i) {
        const char* node = static_cast<const char*>(nodes->items[i]);
        if (node && strcmp(node, net) == 0) {
            *voltage = i == 0 || !values ? 0.0 : values[i];
            return true;
        }
    }
    return false;
}

}  // namespace

COMPONENT::COMPONENT(const char* partname, PRIMITIVE* primitive, const SDF_MODEL* model, const PROPLIST* list)
    : SDF_COMPONENT(partname, nullptr)
    , row(primitive)
{
    // Capacity for the model's and the part's properties is reserved once, before both merges.
    if (model) {
        properties.grow(model->properties.count + (list ? list->count : 0));
        properties.merge(model->properties);
    }
    if (list)
        properties.merge(*list);
    lookupspicetype(row);
}

COMPONENT::~COMPONENT() = default;

// Counts positions in pinorder from 1, restarting at 1 after each ';', and returns the first
// match. With pinorder "ABC;DE", 'B' gives 2 and 'E' also gives 2; a letter in neither part, a
// null row or a null pinorder gives 0. The match is case-sensitive, which is why addpin
// upper-cases first.
int COMPONENT::pinnumber(char letter) const
{
    int number = 1;
    for (const char* p = row ? row->pinorder : nullptr; p && *p; ++p) {
        if (*p == ';') {
            number = 1;
            continue;
        }
        if (*p == letter)
            return number;
        ++number;
    }
    return 0;
}

SDF_PIN* COMPONENT::addpin(const char* pinname, SDF_PINTYPE type, char* net)
{
    char mapped[PINNAMESIZE];
    const char* name = pinname;
    // Only single-character names are mapped, upper-cased before the lookup: with pinorder "CBE" a
    // netlist pin "b" becomes pin "2". A letter not in the order keeps its own name.
    if (row && row->pinorder && *row->pinorder && pinname[0] && !pinname[1]) {
        if (int number = pinnumber(static_cast<char>(toupper(static_cast<unsigned char>(pinname[0]))))) {
            snprintf(mapped, sizeof mapped, "%d", number);
            name = mapped;
        }
    }
    SDF_PIN* pin = SDF_COMPONENT::addpin(name, type, net);
    // netlistname keeps the netlist's own spelling, so the mapped number does not lose it.
    strnzcpy(pin->netlistname, pinname, PINNAMESIZE - 1);
    // Classification comes after the base add, once the pin holds its net.
    classifypin(pin);
    return pin;
}

void COMPONENT::classifypin(SDF_PIN* pin)
{
    // NET_USED is set even when neither hook claims the pin. A pin that is both analog and digital
    // counts only as analog, because the analog test is made first; a pin without a net changes no
    // flags.
    uint32_t bits = NET_USED;
    if (isanalogpin(pin)) {
        bits |= NET_ANALOG;
    } else if (isdigitalpin(pin)) {
        if (readsnet(pin->type))
            bits |= NET_READ;
        if (drivesnet(pin->type))
            bits |= NET_DRIVEN;
    }
    if (pin->net)
        netflags(pin->net) |= bits;
}

// All three base hooks return 0, so pins of a plain COMPONENT mark their nets only with NET_USED.
int COMPONENT::isanalogpin(SDF_PIN*)
{
    return 0;
}

int COMPONENT::isdigitalpin(SDF_PIN*)
{
    return 0;
}

int COMPONENT::isdualpin(SDF_PIN*)
{
    return 0;
}

uint32_t COMPONENT::geteid()
{
    // Walks up the owners by cutting the name at its last '_' until an existing part with a
    // non-zero EID turns up. For "X1_X2_R5" without an EID it tries "X1_X2", then "X1"; once no
    // '_' is left, the result is 0.
    if (!circuit)
        return 0;
    auto eidof = [](const SDF_COMPONENT* part) {
        return static_cast<uint32_t>(getdefhex(part->getproperty("EID"), 0));
    };
    uint32_t eid = eidof(this);
    std::string owner = name;
    while (eid == 0) {
        SDF_COMPONENT* found = nullptr;
        while (!found) {
            size_t cut = owner.rfind('_');
            if (cut == std::string::npos)
                return 0;
            owner.resize(cut);
            found = circuit->findpart(owner.c_str());
        }
        eid = eidof(found);
    }
    return eid;
}

void COMPONENT::expand(void*) { }

void COMPONENT::bindmodel(INPtables*, IFcircuit*) { }

void COMPONENT::bindpins(IFcircuit*) { }

// The offset and length are read after skipping past the first and the second comma of the
// property.
void COMPONENT::bindmoddata(const DPA* list, DIDX*)
{
    char* p = const_cast<char*>(getproperty("MODDATA"));
    if (!p || !list || list->count == 0)
        return;
    int32_t offset = 0;
    int32_t length = 0;
    skippast(&p, ',');
    getint(&p, &offset);
    skippast(&p, ',');
    getint(&p, &length);
    const auto* block = static_cast<const MODDATABLOCK*>(list->items[0]);
    // The span is checked as length against block->length - offset, so no sum is formed. With a
    // 100-byte block, offset 90 and length 20 is refused, while offset 90 and length 10 is
    // accepted. On refusal the earlier moddata and moddatalength stay as they were.
    if (!block || offset < 0 || length < 0 || offset > block->length || length > block->length - offset)
        return;
    moddata = static_cast<const char*>(block->data) + offset;
    moddatalength = length;
}

int COMPONENT::powerinterface(COMPONENT**)
{
    return 0;
}

int COMPONENT::setlink(COMPONENT* part)
{
    // dynamic_cast yields null when part is null or is not an IINSTANCE, which clears link.
    link = dynamic_cast<IINSTANCE*>(part);
    return 0;
}

int COMPONENT::claimpins(uint32_t mask, uint32_t exclude)
{
    // A dual pin has a net that neither fixed hook claims but isdualpin accepts. Nothing changes
    // unless some dual pin's net already carries a bit of mask; then mask is ORed into each dual
    // pin's net that has no bit of mask or exclude. The result is 0 when every such net already
    // had one.
    auto dual = [this](SDF_PIN* pin) { return pin->net && !isanalogpin(pin) && !isdigitalpin(pin) && isdualpin(pin); };
    if (std::none_of(pins.begin(), pins.end(), [&](SDF_PIN* pin) { return dual(pin) && (netflags(pin->net) & mask); }))
        return 0;
    int changed = 0;
    for (SDF_PIN* pin : pins) {
        if (dual(pin) && !(netflags(pin->net) & (mask | exclude))) {
            netflags(pin->net) |= mask;
            changed = 1;
        }
    }
    return changed;
}

void COMPONENT::addpinnets(DIDX* index, const char* except, const char* group)
{
    for (SDF_PIN* pin : pins) {
        // group lists pin positions as digits; a pin whose position (its pins.find index plus one)
        // is not among them is skipped, so only pins 1 to 9 can be picked this way.
        if (group && !strchr(group, '0' + (pins.find(pin) + 1)))
            continue;
        if (pin->net && pin->net != except)
            index->add(pin->net);
    }
}

void COMPONENT::adddcpaths(int all, DIDX* index, char* net)
{
    // The part's DCPATH property takes precedence over the row's dcpaths.
    const char* text = getproperty("DCPATH");
    if (!text)
        text = row ? row->dcpaths : nullptr;
    if (!text || !index)
        return;
    bool onnet = std::any_of(pins.begin(), pins.end(), [net](SDF_PIN* pin) { return pin->net == net; });
    // 'G' joins all the part's other pin nets, but only when all is non-zero, whether or not the
    // part touches net. '*' joins them only when one of the part's pins is on net.
    if (*text == 'G') {
        if (all)
            addpinnets(index, net, nullptr);
        return;
    }
    if (*text == '*') {
        if (onnet)
            addpinnets(index, net, nullptr);
        return;
    }
    // Otherwise the text is digit groups split by non-digits. For "12,34" with net on pin 3, the
    // group "34" holds '3', so pin 4's net is added (pin 3's own net is excluded). Only the first
    // group holding the pin's digit is used.
    for (int n = 1; n <= 9 && n <= pins.count; ++n) {
        if (nthpin(n)->net != net)
            continue;
        for (const char* group = text; *group;) {
            size_t length = strspn(group, "0123456789");
            std::string digits(group, length);
            if (digits.find(static_cast<char>('0' + n)) != std::string::npos) {
                addpinnets(index, net, digits.c_str());
                break;
            }
            group += length;
            if (*group)
                ++group;
        }
    }
}

void COMPONENT::countpins(char* net, int kind, int32_t* count)
{
    // kind picks the row name to match, without regard to case; any other kind, or a part of
    // another type, adds nothing. Each pin on net counts, so a part with both ends on the net adds
    // 2.
    const char* wanted = kind == 0 ? "BATTERY" : kind == 1 ? "INDUCTOR" : nullptr;
    if (!wanted || !row || !row->name || strcasecmp(row->name, wanted) != 0)
        return;
    *count += static_cast<int32_t>(std::count_if(pins.begin(), pins.end(), [net](SDF_PIN* pin) { return pin->net == net; }));
}

void COMPONENT::initialise(CIRCUIT* owner, void*)
{
    circuit = owner;
}

bool COMPONENT::setreference(const char*, IFcircuit*)
{
    return false;
}

void COMPONENT::limitsteps(double*, double*) { }

int32_t COMPONENT::getbranch(IFcircuit*, const char*)
{
    return 0;
}

int COMPONENT::joinnoise(char*, int32_t)
{
    return 0;
}

int COMPONENT::joinplot(IFuid*, int32_t, int32_t)
{
    return 0;
}

void COMPONENT::writereal(double, const double*, int32_t) { }

void COMPONENT::writecomplex(double, const IFcomplex*, int32_t) { }

void COMPONENT::writenoise(double, const double*, int32_t, int32_t, int32_t) { }

void COMPONENT::watchpopup(const DPA* nodes, const double* values, IFcircuit* spice, PARTITION* partition)
{
    partition->beginrecord(name);
    watchterminals(nodes, values, spice, partition);
    watchparameters(spice, partition);
    partition->endrecord();
}

void COMPONENT::watchterminals(const DPA* nodes, const double* values, IFcircuit*, PARTITION* partition)
{
    // A part with more than MAXWATCHPINS pins gets a single notice instead of any section.
    if (pins.count > MAXWATCHPINS) {
        partition->recordprintf("{C=%X,F=b,W=10,X=10,Y=10}<TOO MANY PINS TO DUMP>\n{H}\n", HEADERCOLOUR);
        return;
    }
    size_t longest = 8;
    for (SDF_PIN* pin : pins)
        longest = std::max(longest, strlen(pin->name));
    // The column width is 1.4 times the longest pin name, counting at least 8 characters: names of
    // up to 8 characters give width 11.
    int width = static_cast<int>(static_cast<double>(longest) * 1.4);

    bool probe = row && (row->kind == KIND_VPROBE || row->kind == KIND_IPROBE);
    // Probes list only their first pin, or none if they have no pins.
    int listed = probe ? std::min(pins.count, 1) : pins.count;
    // The name "*" shows as Voltage, and a numeric name is mapped back through the first numbering
    // of pinorder. With pinorder "CBE", pin "2" shows as "B"; a number beyond the first group
    // keeps its digits.
    auto label = [this](SDF_PIN* pin, char* buffer) -> const char* {
        if (strcmp(pin->name, "*") == 0)
            return "Voltage";
        if (isdigit(static_cast<unsigned char>(pin->name[0])) && row && row->pinorder) {
            int position = atoi(pin->name);
            size_t first = strcspn(row->pinorder, ";");
            if (position >= 1 && static_cast<size_t>(position) <= first) {
                buffer[0] = row->pinorder[position - 1];
                buffer[1] = 0;
                return buffer;
            }
        }
        return pin->name;
    };

    bool voltages = false;
    for (int i = 0; i < listed; ++i) {
        SDF_PIN* pin = pins.ptr(i);
        // A pin shows a voltage if the part calls it analog, or if it is not digital and its net
        // is flagged analog or power. A pin whose net is not among the solution's nodes is
        // skipped.
        bool shown = isanalogpin(pin) || (!isdigitalpin(pin) && pin->net && (netflags(pin->net) & (NET_ANALOG | NET_POWER)));
        double voltage;
        if (!shown || !netvoltage(pin->net, nodes, values, &voltage))
            continue;
        // The heading is printed before the first shown row only, so the section is absent when no
        // pin qualifies.
        if (!voltages)
            partition->recordprintf(
                "{C=%X,F=b,W=%d,X=10,Y=10,U}TERMINAL VOLTAGES{U}\n{H}\n", HEADERCOLOUR, width);
        voltages = true;
        char letter[2];
        partition->recordprintf("{C=%X}%s\t{C=%X}%sV\n", LABELCOLOUR, label(pin, letter), VALUECOLOUR,
            fmtval(voltage, 4, 0, nullptr));
    }

    bool states = false;
    for (int i = 0; i < listed; ++i) {
        SDF_PIN* pin = pins.ptr(i);
        bool shown = isdigitalpin(pin) || (!isanalogpin(pin) && pin->net && (netflags(pin->net) & NET_DIGITAL));
        if (!shown || !pin->net)
            continue;
        if (!states)
            partition->recordprintf("%s{C=%X,F=b,W=%d,X=10,Y=10,U}TERMINAL LOGIC STATES{U}\n{H}\n",
                voltages ? "\n" : "", HEADERCOLOUR, width);
        states = true;
        STATE* live = nullptr;
        // A net the digital engine does not link, or a null state pointer, reads as state 0.
        STATE state = pallex_linknet(pin->net, &live) && live ? *live : 0;
        char letter[2];
        // The contention flag is tested before the level, so it takes the place of the state name.
        if (state & STATE_CONTENTION)
            partition->recordprintf(
                "{C=%X}%s\t{C=%X}CONTENTION\n", LABELCOLOUR, label(pin, letter), CONTENTIONCOLOUR);
        else
            partition->recordprintf(
                "{C=%X}%s\t{C=%X}%s\n", LABELCOLOUR, label(pin, letter), VALUECOLOUR, statename(state));
    }

    if (!row || !row->watch)
        return;
    // Only the entries before the first ';' are read. They are comma-separated, each a quantity
    // optionally followed by '=' and a label.
    std::string entries(row->watch, strcspn(row->watch, ";"));
    bool relative = false;
    // The loop runs while start is within the string, so an empty last entry is still visited;
    // start = end + 1 past the end stops it.
    for (size_t start = 0; start <= entries.size();) {
        size_t end = entries.find(',', start);
        if (end == std::string::npos)
            end = entries.size();
        std::string entry = entries.substr(start, end - start);
        start = end + 1;
        size_t equals = entry.find('=');
        std::string quantity = entry.substr(0, equals);
        for (char& c : quantity)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        // Only "V" or a three-letter "Vxy" is accepted. Plain V measures pin 1 against pin 2,
        // while Vxy takes x and y as pin digits or pin letters: "VCE" with pinorder "CBE" gives
        // pin 1 minus pin 3.
        if (quantity.empty() || quantity[0] != 'V' || (quantity.size() != 1 && quantity.size() != 3))
            continue;
        auto pinat = [this](char c) -> SDF_PIN* {
            int number = isdigit(static_cast<unsigned char>(c)) ? c - '0' : pinnumber(c);
            char key[12];
            snprintf(key, sizeof key, "%d", number);
            // The pin is looked up by its number as text, so it is found only under the number
            // addpin gave it.
            return number > 0 ? findpin(key) : nullptr;
        };
        SDF_PIN* plus = quantity.size() == 1 ? pinat('1') : pinat(quantity[1]);
        SDF_PIN* minus = quantity.size() == 1 ? pinat('2') : pinat(quantity[2]);
        double high;
        double low;
        if (!plus || !minus || !netvoltage(plus->net, nodes, values, &high)
            || !netvoltage(minus->net, nodes, values, &low))
            continue;
        // The label is the text after '='; without one it is "Voltage" for plain V, else the
        // upper-cased quantity.
        std::string text = equals != std::string::npos ? entry.substr(equals + 1)
            : quantity == "V"                        ? std::string("Voltage")
                                                     : quantity;
        if (!relative)
            partition->recordprintf("\n{C=%X,U}RELATIVE VOLTAGES{U}\n{H}\n", HEADERCOLOUR);
        relative = true;
        partition->recordprintf("{C=%X}%s\t{C=%X}%sV\n", LABELCOLOUR, text.c_str(), VALUECOLOUR,
            fmtval(high - low, 4, 0, nullptr));
    }
}

void COMPONENT::watchparameters(IFcircuit*, PARTITION*) { }

void COMPONENT::setrunmode(int32_t) { }

void COMPONENT::userevent(int32_t, double, int32_t) { }

bool COMPONENT::primitiveis(const char* word) const
{
    // Only the text up to the first comma is compared: "DIODE,3" matches "diode", but "DIODEX"
    // does not match "DIODE" since the lengths differ.
    const char* text = getproperty("PRIMITIVE");
    if (!text)
        return false;
    size_t length = strcspn(text, ",");
    return length == strlen(word) && strncasecmp(text, word, length) == 0;
}

int COMPONENT::activeevents(double, DPA*)
{
    return 0;
}

void COMPONENT::runended() { }

// Unlike the base, not even NET_USED is set on the nets.
void DUMMY::classifypin(SDF_PIN*) { }

SCRIPTDUMMY::SCRIPTDUMMY(
    const char* partname, PRIMITIVE* primitive, const PROPLIST* list, COMPONENT* scriptmodel)
    : COMPONENT(partname, primitive, nullptr, list)
    , model(scriptmodel)
{
}

// The incoming pin type is dropped; the script model's own addpin then does the mapping and
// classification, and the returned pin is the model's.
SDF_PIN* SCRIPTDUMMY::addpin(const char* pinname, SDF_PINTYPE, char* net)
{
    return model->addpin(pinname, PIN_IO, net);
}

// With no '_' in part the prefix is empty, and name comes back as it is.
std::string relativename(const char* part, const char* name)
{
    const char* cut = std::strrchr(part, '_');
    return std::string(part, cut ? static_cast<std::size_t>(cut - part + 1) : 0) + name;
}

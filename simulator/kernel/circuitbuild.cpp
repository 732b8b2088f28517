// Circuit construction: power entries while the netlist is read, then the build of the mixed
// circuit.
#include "core/files/pathopen.h"
#include "core/text/format.h"
#include "core/text/values.h"
#include "simulator/kernel/circuit.h"
#include "simulator/kernel/modelcatalog.h"
#include "simulator/kernel/primitives.h"
#include "simulator/kernel/runstate.h"
#include "simulator/kernel/simlog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

bool isground(const char* text)
{
    // connect uses this to pick the first ground net; GND and VSS match in any case.
    return strcasecmp(text, "GND") == 0 || strcasecmp(text, "VSS") == 0;
}

bool issupply(const char* text)
{
    return strcasecmp(text, "VCC") == 0 || strcasecmp(text, "VDD") == 0;
}

// Adds a power pin to the part on the net unless the part has a pin of that name.
void addsupplypin(COMPONENT* part, const char* pin, char* net)
{
    // A pin the part has already, from its own pins or an earlier link, is kept rather than
    // doubled; a null net adds nothing.
    if (net && !part->findpin(pin))
        part->addpin(pin, PIN_PP, net);
}

// The name that name(counter) gives, the counter then advanced; numbers whose name a netlist part
// has taken already are passed over.
template <class NAME> std::string freename(const SDF_NETLIST& netlist, int32_t* counter, NAME name)
{
    // The counter advances on every attempt: starting at 3 while a netlist part PR0003_+5 exists,
    // the result is PR0004_+5 and the counter ends at 5.
    std::string text;
    do
        text = name((*counter)++);
    while (netlist.findpart(text.c_str()));
    return text;
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* pattern, ...)
{
    char text[PARTNAMESIZE];
    va_list args;
    va_start(args, pattern);
    // vsnprintf truncates a longer name to PARTNAMESIZE-1 characters.
    vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// Each analog net's position in the circuit's list of analog nets, by net id; -1 for the others.
std::vector<int32_t> analogpositions(CIRCUIT& circuit)
{
    std::vector<int32_t> positions(static_cast<size_t>(circuit.netcount()), -1);
    for (int i = 0; i < circuit.analognets.count; ++i)
        positions[static_cast<size_t>(netid(static_cast<char*>(circuit.analognets.items[i])))] = i;
    return positions;
}

// The parts with a pin on each net, by net id.
std::vector<std::vector<COMPONENT*>> partsbynet(CIRCUIT& circuit)
{
    std::vector<std::vector<COMPONENT*>> netparts(static_cast<size_t>(circuit.netcount()));
    for (SDF_COMPONENT* part : circuit.parts)
        for (SDF_PIN* pin : part->pins)
            if (pin->net) {
                auto& list = netparts[static_cast<size_t>(netid(pin->net))];
                // Each part's pins are visited before the next part's, so checking only the last
                // entry is enough to list a part once per net.
                if (list.empty() || list.back() != part)
                    list.push_back(static_cast<COMPONENT*>(part));
            }
    return netparts;
}

// Marks the analog nets reached from start, where next(net, pending) adds the nets one step from
// net. Depth first, on a stack of our own: a long chain of nets must not exhaust the thread's stack.
template <class NEXT>
void marknets(char* start, std::vector<char>& marked, const std::vector<int32_t>& positions, NEXT next)
{
    std::vector<char*> pending { start };
    while (!pending.empty()) {
        char* net = pending.back();
        pending.pop_back();
        const int32_t position = positions[static_cast<size_t>(netid(net))];
        // Non-analog nets (position -1) are never marked, and a net already marked is expanded
        // only once.
        if (position < 0 || marked[static_cast<size_t>(position)])
            continue;
        marked[static_cast<size_t>(position)] = 1;
        next(net, pending);
    }
}

// Warns of every island of analog nets that no part joins to ground, naming its first net: its
// voltages have no reference (the resistors to ground hold it near 0 V, which reads as a result).
void warnfloating(CIRCUIT& circuit)
{
    const DIDX& analognets = circuit.analognets;
    char* groundnet = circuit.groundnet;
    const std::vector<int32_t> positions = analogpositions(circuit);
    const std::vector<std::vector<COMPONENT*>> netparts = partsbynet(circuit);
    std::vector<char> marked(static_cast<size_t>(analognets.count), 0);
    // Every net a part joins, through any of its pins, whatever the path conducts.
    const auto markisland = [&](char* start) {
        // Every pin of every part on the net counts, so this follows connectivity, not conduction.
        marknets(start, marked, positions, [&](char* net, std::vector<char*>& pending) {
            for (COMPONENT* part : netparts[static_cast<size_t>(netid(net))])
                for (SDF_PIN* pin : part->pins)
                    if (pin->net)
                        pending.push_back(pin->net);
        });
    };
    // The ground's island, with the nets that parts join to ground without a pin on it (rail
    // generators) and their islands.
    markisland(groundnet);
    DIDX grounded;
    for (SDF_COMPONENT* part : circuit.parts)
        static_cast<COMPONENT*>(part)->adddcpaths(1, &grounded, groundnet);
    for (int i = 0; i < grounded.count; ++i)
        markisland(static_cast<char*>(grounded.items[i]));
    for (int i = 0; i < analognets.count; ++i) {
        if (marked[static_cast<size_t>(i)])
            continue;
        char* net = static_cast<char*>(analognets.items[i]);
        // Analog nets with no parts on them are passed over without a warning.
        if (netparts[static_cast<size_t>(netid(net))].empty())
            continue;
        simwarning("The circuit has no ground reference at net {N:%s}: it and the nets joined to it float. "
                   "Place a ground terminal.",
            net);
        // Marks the whole island, so each floating island is warned about once, at its first net
        // in analog order.
        markisland(net);
    }
}

} // namespace

SDF_PIN* CIRCUIT::addgenerator(char* net, const char* text)
{
    std::string name
        = freename(*this, &generators, [text](int32_t n) { return format(GENERATORNAME, n, text); });
    PROPLIST properties(0, 1);
    properties.add("VALUE", text);
    COMPONENT* generator = makemodel(name.c_str(), &ROW_PWR, nullptr, &properties);
    // If the model is not made, no part is added and connect returns null, though it still marks
    // the net as power.
    if (!generator)
        return nullptr;
    parts.add(generator);
    SDF_PIN* pin = generator->addpin("1", PIN_PR, net);
    netflags(net) |= NET_ANALOG;
    analogparts.add(generator);
    analog = 1;
    return pin;
}

SDF_PIN* CIRCUIT::connect(char* net, const char* text, SDF_PINTYPE type)
{
    SDF_PIN* pin = nullptr;
    if (!net || !text)
        return nullptr;
    if (type == PIN_PT || type == PIN_PR) {
        // The net and the exact text form the key, so a terminal and a rail with the same text
        // "+5" on one net make one generator; different texts make two.
        if ((text[0] == '+' || text[0] == '-') && supplies.emplace(net, text).second)
            pin = addgenerator(net, text);
        // Every PT and PR marks the net as power, even when its text has no sign and makes no
        // generator.
        netflags(net) |= NET_POWER;
    }
    // The first matching entry wins, whatever its pin type; later GND or VSS entries on other nets
    // do not move the ground.
    if (!groundnet && isground(text))
        groundnet = net;
    if (!supplynet && issupply(text))
        supplynet = net;
    // A power entry reaches the digital engine only once that engine is started and the net is
    // already the supply or ground net.
    if (digital && (net == supplynet || net == groundnet))
        pallex_connectpower(text, type, net);
    return pin;
}

void CIRCUIT::endnet(char* net)
{
    SDF_NETLIST::endnet(net);
    // The base endnet runs first; clearing the analog and digital marks leaves the rail to the
    // rail branch of build, which puts it on both net lists.
    if (net && (net == supplynet || net == groundnet))
        netflags(net) = (netflags(net) & ~(NET_ANALOG | NET_DIGITAL)) | NET_USED | NET_POWER;
}

void CIRCUIT::build(INPtables* table)
{
    // Analogness spreads across dual pins, never onto power nets.
    for (bool changed = true; changed;) {
        changed = false;
        for (SDF_COMPONENT* part : parts)
            changed = static_cast<COMPONENT*>(part)->claimpins(NET_ANALOG, NET_POWER) || changed;
    }

    for (int i = 0; i < nets.count; ++i) {
        char* net = static_cast<char*>(nets.items[i]);
        uint32_t& flags = netflags(net);
        if (!(flags & NET_USED))
            continue;
        if (!(flags & (NET_ANALOG | NET_DIGITAL | NET_POWER)))
            flags |= analog && !digital ? NET_ANALOG : NET_DIGITAL;
        if (net == groundnet || net == supplynet) {
            TRACE_NETTYPES.trace("Net {N:%s} is a logic power rail", net);
            analognets.add(net);
            digitalnets.add(net);
        } else if ((flags & NET_ANALOG) && (flags & NET_DIGITAL)) {
            TRACE_NETTYPES.trace("Net {N:%s} is mixed.", net);
            analognets.add(net);
            digitalnets.add(net);
            // NET_MIXED is what later selects the net for interface objects.
            flags |= NET_MIXED;
        } else if (flags & NET_ANALOG) {
            TRACE_NETTYPES.trace("Net {N:%s} is analogue.", net);
            analognets.add(net);
        } else if (flags & NET_DIGITAL) {
            TRACE_NETTYPES.trace("Net {N:%s} is digital.", net);
            digitalnets.add(net);
        }
    }

    // Without a ground entry, a GND net is made and connected as a rail named "GND"; that text has
    // no sign, so no generator is made.
    if (!groundnet) {
        char* net = SDF_NETLIST::getnet("GND");
        analognets.add(net);
        connect(net, "GND", PIN_PR);
    }
    // With no analog parts, or fewer than two analog nets, a VCC net gets a +5 generator through
    // connect, because its text begins with '+'.
    if (analogparts.count == 0 || analognets.count < 2) {
        if (!supplynet)
            supplynet = SDF_NETLIST::getnet("VCC");
        // The rail's generator needs the net's node, also when the net had no pins.
        analognets.add(supplynet);
        siminfo("Adding +5V power rail for %s", supplynet);
        connect(supplynet, "+5", PIN_PR);
    }
    currentnet = nullptr;

    // Ground is skipped here because INPgndInsert gives it its own node below.
    for (int i = 0; i < analognets.count; ++i) {
        char* net = static_cast<char*>(analognets.items[i]);
        if (net == groundnet)
            continue;
        DEBUG_BUILD.tracedetail("Adding node: {N:%s}", net);
        char* name = net;
        IFnode* node = nullptr;
        INPtermInsert(spice, &name, table, &node);
    }
    char* groundname = groundnet;
    INPgndInsert(spice, &groundname, table, &groundnode);
    // Only logged; the build carries on.
    if (supplynet == groundnet)
        simerror("VCC and GND nets are connected - check net {N:%s}!", groundnet);
    for (COMPONENT* part : analogparts) {
        char* name = part->name;
        INPinsert(&name, table);
    }

    // Every part is bound once all nodes and names are in the table.
    for (int i = 0; i < parts.count; ++i) {
        auto* part = static_cast<COMPONENT*>(parts.items[i]);
        DEBUG_BUILD.tracedetail("Adding instance: {P:%s}", part->name);
        part->bindmodel(table, spice);
    }

    // Interfaces come after binding, on the nets classified as mixed above.
    for (int i = 0; i < nets.count; ++i) {
        char* net = static_cast<char*>(nets.items[i]);
        if (netflags(net) & NET_MIXED)
            createinterfaces(net);
    }

    if (digital) {
        linkpowerinterfaces();
        for (COMPONENT* part : interfaceparts) {
            // Interface objects are bound after their power links are set, and only then join the
            // analog parts.
            part->bindmodel(table, spice);
            analogparts.add(part);
        }
    }

    if (analog) {
        // The warning runs before any resistor to ground exists, because those resistors would
        // join every island to ground.
        warnfloating(*this);
        adddcpaths(table);
    }
}

void CIRCUIT::createinterfaces(char* net)
{
    // The trace is evaluated before the digital check, so a mixed net is logged even when no
    // digital engine runs.
    bool traced = TRACE_ITFMODS.trace("Analysing mixed net {N:%s}...", net) != 0;
    if (!digital)
        return;
    PROPLIST empty(0, 1);
    uint32_t flags = netflags(net);
    struct SIDE {
        bool wanted;
        int (*create)(const char*, PXinterface*, int32_t, int32_t*);
        const char* format;
        PRIMITIVE* row;
        int32_t* counter;
        SDF_PINTYPE analogtype;
        SDF_PINTYPE digitaltype;
        const char* refusal;
    } sides[] = {
        { (flags & (NET_READ | NET_POWER)) != 0, pallex_createadcs, ADCNAME, &ROW_ADC, &adcs, PIN_IP, PIN_OP,
            "Failed to create ADC interfaces on net {N:%s}!" },
        { (flags & NET_DRIVEN) && !(flags & NET_POWER), pallex_createdacs, DACNAME, &ROW_DAC, &dacs, PIN_OP,
            PIN_IP, "Failed to create DAC interfaces on net {N:%s}!" },
    };
    std::vector<PXinterface> pairs(PX_MAXINTERFACES);
    for (const SIDE& side : sides) {
        if (!side.wanted)
            continue;
        int32_t count = 0;
        // A refusal by the engine is fatal.
        if (!side.create(net, pairs.data(), PX_MAXINTERFACES, &count))
            simfatal(side.refusal, net);
        // The count the engine reports is clamped to the buffer's size.
        for (int32_t i = 0; i < count && i < PX_MAXINTERFACES; ++i) {
            const char* served = pairs[i].name ? pairs[i].name : "";
            // The name joins the served part and the counter, as in U3_ADC#0000; a null name gives
            // an empty prefix.
            std::string name
                = freename(*this, side.counter, [&](int32_t n) { return format(side.format, served, n); });
            COMPONENT* part = makeinterfacemodel(name.c_str(), side.row, nullptr, &empty, pairs[i].link);
            if (!part)
                continue;
            parts.add(part);
            // The analog pin has the side's analog type; for an ADC it is an input and the digital
            // pin an output, and the reverse for a DAC.
            part->addpin("A", side.analogtype, net);
            part->addpin("D", side.digitaltype, net);
            interfaceparts.add(part);
            if (traced)
                fprintf(modulestdout(), "Created %s\n", part->name);
        }
    }
}

void CIRCUIT::linkpowerinterfaces()
{
    for (int i = 0; i < parts.count;) {
        auto* part = static_cast<COMPONENT*>(parts.items[i]);
        COMPONENT* self = nullptr;
        // The part is its own power interface; it serves the parts that follow it whose names
        // share its prefix before its last '_'.
        if (part->powerinterface(&self) && self == part) {
            const char* cut = strrchr(part->name, '_');
            if (!cut) {
                ++i;
                continue;
            }
            // For "U1_PWR" the prefix is "U1". The forward scan stops at the first part without
            // it, so only parts right after the interface are served.
            size_t length = static_cast<size_t>(cut - part->name);
            int j = i + 1;
            for (; j < parts.count; ++j) {
                auto* served = static_cast<COMPONENT*>(parts.items[j]);
                if (strncmp(served->name, part->name, length) != 0)
                    break;
                // A part that refuses the link gets no supply pins from this interface.
                if (!served->setlink(part))
                    continue;
                TRACE_ITFMODS.trace("Setting power interface of {P:%s} to {P:%s}", served->name, part->name);
                // The served part gets the interface's V+ and V- nets, unless it already has pins
                // of those names.
                for (const char* pin : { "V+", "V-" })
                    if (SDF_PIN* source = part->findpin(pin))
                        addsupplypin(served, pin, source->net);
            }
            // Jumps past the group, so served parts never reach the default supply branch below.
            i = j;
            continue;
        }
        // A part that accepts a null link gets V+ on the supply net and V- on the ground net, when
        // those nets exist.
        if (part->setlink(nullptr)) {
            if (supplynet && !part->findpin("V+")) {
                TRACE_ITFMODS.trace("Adding V+ pin on {P:%s}, connecting to {N:%s}", part->name, supplynet);
                addsupplypin(part, "V+", supplynet);
            }
            if (groundnet && !part->findpin("V-")) {
                TRACE_ITFMODS.trace("Adding V- pin on {P:%s}, connecting to {N:%s}", part->name, groundnet);
                addsupplypin(part, "V-", groundnet);
            }
        }
        ++i;
    }
}

void CIRCUIT::markdcpaths(char* start, std::vector<char>& marked, const std::vector<int32_t>& positions,
    const std::vector<std::vector<COMPONENT*>>& netparts) const
{
    marknets(start, marked, positions, [&](char* net, std::vector<char*>& pending) {
        DIDX gathered;
        // Only from the ground net do parts join nets they have no pin on (generators to ground).
        if (net == groundnet) {
            for (SDF_COMPONENT* part : parts)
                static_cast<COMPONENT*>(part)->adddcpaths(1, &gathered, net);
        } else {
            for (COMPONENT* part : netparts[static_cast<size_t>(netid(net))])
                part->adddcpaths(0, &gathered, net);
        }
        // Pushed in reverse so the stack pops the nets in the order they were gathered.
        for (int i = gathered.count - 1; i >= 0; --i)
            pending.push_back(static_cast<char*>(gathered.items[i]));
    });
}

void CIRCUIT::adddcpaths(INPtables* table)
{
    // With the default of 1e-8 S, a resistor with a count of 1 is 1e8 ohms; a GEARTH of 0 turns
    // resistors off.
    double gearth = getdefdbl(getproperty("GEARTH"), DEFAULTGEARTH);
    const std::vector<int32_t> positions = analogpositions(*this);

    // Positions stay valid because no analog nets are added; net parts are rebuilt each pass
    // because the resistors added in earlier passes are parts.
    for (int pass = 0; pass < 3; ++pass) {
        const std::vector<std::vector<COMPONENT*>> netparts = partsbynet(*this);
        std::vector<char> marked(static_cast<size_t>(analognets.count), 0);
        markdcpaths(groundnet, marked, positions, netparts);

        bool found = false;
        for (int i = 0; i < analognets.count; ++i) {
            if (marked[static_cast<size_t>(i)])
                continue;
            char* net = static_cast<char*>(analognets.items[i]);
            if (gearth == 0) {
                TRACE_DCPATHS.warning("Net {N:%s} has no DC path to ground.", net);
                continue;
            }
            found = true;
            int32_t count = 1;
            // Passes 0 and 1 size the resistor by countpins for that pass, and a zero count defers
            // the net; pass 2 uses a count of 1.
            if (pass < 2) {
                count = 0;
                for (SDF_COMPONENT* part : parts)
                    static_cast<COMPONENT*>(part)->countpins(net, pass, &count);
            }
            if (count <= 0)
                continue;
            char name[16];
            // Named by analog position, so the net at position 7 gets ER#0007; a netlist part of
            // that name blocks it.
            snprintf(name, sizeof name, GROUNDRESISTORNAME, i);
            if (findpart(name)) {
                simwarning(
                    "Part {P:%s} is in the netlist: net {N:%s} gets no resistor to ground.", name, net);
                continue;
            }
            PROPLIST properties(0, 1);
            // With a count of 4 and a GEARTH of 1e-8, the value is 1/(4e-8) = 2.5e7 ohms.
            properties.add("VALUE", fmtval(1.0 / (count * gearth), 3, 0, nullptr));
            COMPONENT* resistor = makemodel(name, &ROW_RESISTOR, nullptr, &properties);
            resistor->addpin("1", PIN_PS, net);
            resistor->addpin("2", PIN_PS, groundnet);
            resistor->bindmodel(table, spice);
            analogparts.add(resistor);
            parts.add(resistor);
            TRACE_DCPATHS.trace("Added %s resistor to ground for net {N:%s}.", resistor->getvalue(), net);
            // What the net reaches reaches ground now, through the new resistor.
            markdcpaths(net, marked, positions, netparts);
        }
        // Stops once a pass meets no unreached net with GEARTH nonzero, even when passes remain.
        if (!found)
            break;
    }
}

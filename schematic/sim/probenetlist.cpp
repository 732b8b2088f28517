// Probes in a netlist. Compiled for the simulator each probe makes its elements (the mode words
// decide which) and classifies its two wire pieces into an input and an output side; the side a
// net walk enters gets the elements' pins, and for a voltage probe or generator pulls the other
// side into the same net unless isolation dropped it. A current probe or tape keeps each side a
// net of its own. In any other netlist a probe is a plain joint of its two pieces.

#include <cstdio>
#include <cstring>

#include <strings.h>
#include <string>

#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/netlist.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/probe.h"

namespace tavi {

namespace {

// The longest recorded-file name a probe hands on.
constexpr size_t RECORDMAX = 516;

// Nonzero only when the netlist's kind carries the simulation bit; outside simulation the probe
// skips its elements and side tests and is a plain joint of its two pieces.
int issimulation(NETLIST* netlist)
{
    return (netlist->getkind() & KIND_SIMULATION) != 0;
}

// The property's value, cut; empty when absent.
std::string takeout(PROPLIST& list, const char* name, size_t limit)
{
    // The value is copied into the result, cut to `limit` characters, before the name is removed.
    // With RECORDMAX a 600-character RECORD keeps its first 516 characters. Removing the name
    // keeps it out of every element later made from this list.
    const char* value = list[name];
    std::string text = value ? std::string(value).substr(0, limit) : std::string();
    list.add(name, nullptr);
    return text;
}

// The live element of a real-time run with live instruments: null without a sheet context.
NET_PART* liveelement(NETLIST* netlist, const char* name, const char* model, PROPLIST list, uint32_t handle)
{
    // `list` is taken by value, so the SHEETID and CALLBACK added here stay out of the caller's
    // list, which the fallback and recorder elements are made from.
    SHEET* sheet = netlist->getcurrentsheet();
    const int options = netlist->getoptions();
    // Both option bits and a current sheet are needed; missing any one returns null, and the
    // callers then fall back to an ordinary probe element.
    if (!(options & OPT_REALTIME) || !(options & OPT_LIVEINSTRUMENTS) || !sheet)
        return nullptr;
    // Four hex digits of the sheet id and eight of the handle; the callers pass `elementid` as the
    // handle.
    list.format("SHEETID", "%04X", unsigned(sheet->id));
    list.format("CALLBACK", "%08X", handle);
    return netlist->addelement(name, model, list, nullptr, 0);
}

} // namespace

int PROBE::netlisted(NETLIST* netlist)
{
    // Sides and pinned bits are cleared on every compilation, so nothing from an earlier netlist
    // survives. They also stay cleared when this returns 0 and no elements are made.
    input = output = nullptr;
    pinned = 0;
    if (!issimulation(netlist))
        return 0;
    // A wire on either pin is enough to make the elements; a probe with one side wired is still
    // netlisted.
    if (pins[0].getwire() || pins[1].getwire())
        return 1;
    // Dropped beside a wire it would leave a flat trace and no word why.
    NETLOGCONTEXT context(netlist->log, getname(), getarea(AREACODES(AREA_ALL)));
    // Every class other than the three probe kinds is a generator, so it gets the generator's
    // wording.
    if (type != CLASS_VPROBE && type != CLASS_IPROBE && type != CLASS_TAPE)
        netlist->log.logwarning("The generator stands on no wire and drives nothing.");
    else
        netlist->log.logwarning("The probe stands on no wire and records nothing.");
    return 0;
}

void PROBE::startlist(PROPLIST& list)
{
    // The three properties every element of this probe starts from: primitive, the probe's name as
    // VALUE, and EID as eight hex digits of `elementid`.
    list.add("PRIMITIVE", "PROBE");
    list.add("VALUE", getname());
    list.format("EID", "%08X", elementid);
}

void PROBE::classifysides(NETLIST* netlist)
{
    // Points one unit left and right of the probe's own origin, mapped through its placement. A
    // rotated or mirrored probe therefore tests the right side of the sheet.
    const POINT left = placement.map(POINT(-1, 0));
    const POINT right = placement.map(POINT(1, 0));
    // True when pin `i` has a wire and the box of that wire's end segment at the pin contains
    // `point`.
    auto holds = [this](int i, POINT point) {
        WIRE* wire = pins[i].getwire();
        return wire && wire->endsegmentbox(&pins[i]).contains(point);
    };
    // Pin 0's segment reaching only the left point, or pin 1's reaching only the right point,
    // makes pin 0 the input. This holds even when the other pin's test alone would say nothing.
    if ((holds(0, left) && !holds(0, right)) || (holds(1, right) && !holds(1, left))) {
        input = &pins[0];
        output = &pins[1];
    } else if ((holds(0, right) && !holds(0, left)) || (holds(1, left) && !holds(1, right))) {
        input = &pins[1];
        output = &pins[0];
    } else {
        input = output = nullptr;
        if (pins[0].getwire() || pins[1].getwire())
            netlist->log.logwarning("Probe object '%s' is ambiguously placed.", getname());
    }
}

std::string PROBE::busname(PINCONN* entered, const char* base)
{
    // Only a bus wire gets a range name; a plain wire, or no entered pin, gives an empty name and
    // the callers use "*".
    WIRE* wire = entered ? entered->getwire() : nullptr;
    if (!wire || !wire->isbus())
        return {};
    // The bus's label may have gone with the other piece when the probe split it.
    PINCONN* other = entered == &pins[0] ? &pins[1] : &pins[0];
    // The entered piece is searched first. The first label on either bus piece whose text yields a
    // range decides the name.
    for (WIRE* piece : { wire, other->getwire() }) {
        if (!piece || !piece->isbus())
            continue;
        for (LABEL& label : piece->getlabels()) {
            int first = 0, count = 0;
            if (getbusrange(label.gettext(), &first, &count)) {
                // A probe named after the bus label has its range already.
                std::string name = base;
                // The base loses everything from its last '['. For example, a probe named
                // "D[0..7]" becomes "D" before the range is added again.
                if (!name.empty() && name.back() == ']' && name.find('[') != std::string::npos)
                    name.erase(name.rfind('['));
                char range[32];
                // The end index is computed in long long so `first + count - 1` cannot overflow
                // int. For first 8 and count 4 the range is "[8..11]".
                std::snprintf(range, sizeof range, "[%d..%lld]", first, static_cast<long long>(first) + count - 1);
                return name + range;
            }
        }
    }
    // Neither piece has a label that yields a range.
    return {};
}

void PROBE::netlistnets(NETLIST* netlist)
{
    const int simulation = issimulation(netlist);
    // Separate nets apply only in a simulation; any other kind always joins both pieces.
    const int apart = simulation && separatenets();
    int open = 0;
    for (PINCONN& pin : pins) {
        // A pin is skipped when it was already visited or has no wire. In a simulation it is also
        // skipped when it is neither side, so an unclassified probe walks nothing.
        if (pin.visited || !pin.getwire() || (simulation && &pin != input && &pin != output))
            continue;
        // The first walked pin opens a net. With `apart`, the second closes the first with
        // `addnet` and opens its own; otherwise both walks fill the same net.
        if (!open || apart) {
            if (open)
                netlist->addnet();
            netlist->newnet();
            open = 1;
        }
        // The mark is set before the walk. A pin already marked when the loop reaches it, for
        // example through the other side's `visit`, opens no net.
        pin.visited = 1;
        netlistpins(netlist, &pin);
        pin.getwire()->netlistwalk(netlist, &pin);
    }
    // Closes the last net opened; when no pin qualified, nothing was opened and nothing is added.
    if (open)
        netlist->addnet();
}

void PROBE::netlistpins(NETLIST* netlist, PINCONN* entered)
{
    PINCONN* other = entered == &pins[0] ? &pins[1] : &pins[0];
    if (!issimulation(netlist)) {
        // In a non-simulation netlist a generator counts as a source on the net. The other piece
        // is then visited so both pieces form one net.
        if (drivesnet())
            netlist->addsource();
        other->visit(netlist);
        return;
    }
    // A pin that is neither side gets no element pins, for example the isolated voltage probe's
    // dropped output.
    if (entered != input && entered != output)
        return;
    // One bit per pin in `pinned`: 1 for pins[0], 2 for pins[1].
    const int bit = entered == &pins[0] ? 1 : 2;
    if (!(pinned & bit)) {
        // With separate nets only this pin's bit is set, and the other side gets its own pins when
        // its net is walked. Otherwise both bits are set at once. For a voltage probe entered at
        // pins[1], `pinned` becomes 3, so a later entry through pins[0] in the same net adds no
        // second set of pins.
        pinned |= separatenets() ? bit : 3;
        sidepins(netlist, entered);
        netlist->addptr(this);
    }
    // Pulls the other piece into this net only while it is still a side. An isolated voltage probe
    // has no output, so its second piece is never joined.
    if (!separatenets() && (other == input || other == output))
        other->visit(netlist);
}

void VPROBE::netlistelement(NETLIST* netlist)
{
    // Cleared first, so a probe that is not netlisted leaves no element pointers from an earlier
    // compilation.
    probe = recorder = breakpoint = nullptr;
    if (!netlisted(netlist))
        return;
    NETLOGCONTEXT context(netlist->log, getname(), getarea(AREACODES(AREA_ALL)));
    const int options = netlist->getoptions();
    PROPLIST list(0, 1);
    startlist(list);
    props.getproptext().getprops(nullptr, list, 1, 1);
    // RECORD is removed before any element is made, so only the recorder learns of it, through
    // PARTITION and RECORD=TRUE.
    const std::string record = takeout(list, "RECORD", RECORDMAX);
    probe = liveelement(netlist, instancename(), "VPROBE", list, elementid);
    if (options & OPT_REALTIME) {
        PROPTEXT& text = props.getproptext();
        // RTDBREAK wins when both properties are set; with neither, no breakpoint is made.
        const char* key = text["RTDBREAK"] ? "RTDBREAK" : text["RTVBREAK"] ? "RTVBREAK" : nullptr;
        if (key) {
            const std::string value = text[key];
            char first[256] = "", word[256] = "", after[256] = "";
            // The value splits into at most three words. "5 AFTER 1m" gives VALUE 5 and AFTER 1m.
            // "5 after" gives VALUE 5 alone, since AFTER needs a non-empty third word.
            std::sscanf(value.c_str(), "%255s %255s %255s", first, word, after);
            PROPLIST own(0, 1);
            own.add("VALUE", first);
            if (strcasecmp(word, "AFTER") == 0 && *after)
                own.add("AFTER", after);
            // The third character of the key chooses the primitive: 'D' in RTDBREAK, 'V' in
            // RTVBREAK.
            own.add("PRIMITIVE", key[2] == 'D' ? "DIGITAL,RTDBREAK" : "ANALOG,RTVBREAK");
            breakpoint = netlist->addelement(elementname('B').c_str(), key, own, nullptr, 0);
        }
    }
    // The ordinary element is made only when no live element was made and the options ask for
    // probe elements; it is owned by this probe.
    if (!probe && (options & OPT_PROBEELEMENTS))
        probe = netlist->addelement(instancename(), "VPROBE", list, this, elementid);
    if (!record.empty()) {
        if (options & OPT_PROBEELEMENTS) {
            list.add("PARTITION", record.c_str());
            list.add("RECORD", "TRUE");
            // The recorder is made from the same list as the probe element, plus the partition and
            // RECORD=TRUE.
            recorder = netlist->addelement(elementname('R').c_str(), "VPROBE", list, nullptr, 0);
        } else {
            netlist->log.logwarning("RECORD mode of probe '%s' not supported in interactive simulation.", getname());
        }
    }
    if (isolate) {
        // An isolated probe keeps only the side its position gives as input. `netlistpins` never
        // pulls the other piece in, so that piece stays in its own net.
        classifysides(netlist);
        output = nullptr;
    } else {
        // Without isolation no position test is made: both pins are sides, with pins[0] as input.
        input = &pins[0];
        output = &pins[1];
    }
}

void VPROBE::sidepins(NETLIST* netlist, PINCONN* entered)
{
    // Every element made gets the same single input pin on the entered side, named by the bus
    // range or "*".
    const std::string bus = busname(entered, getname());
    const char* name = bus.empty() ? "*" : bus.c_str();
    for (NET_PART* element : { probe, recorder, breakpoint })
        if (element)
            netlist->addpin(element, name, nullptr, ET_INPUT, 0);
}

void IPROBE::netlistelement(NETLIST* netlist)
{
    // A current probe carries no property text or RECORD, only the common properties.
    probe = nullptr;
    if (!netlisted(netlist))
        return;
    NETLOGCONTEXT context(netlist->log, getname(), getarea(AREACODES(AREA_ALL)));
    PROPLIST list(0, 1);
    startlist(list);
    probe = liveelement(netlist, instancename(), "IPROBE", list, elementid);
    if (!probe && (netlist->getoptions() & OPT_PROBEELEMENTS))
        probe = netlist->addelement(instancename(), "IPROBE", list, this, elementid);
    classifysides(netlist);
    // The bus refusal is logged once here; `sidepins` then silently skips bus sides.
    if (pins[0].isbuswire() || pins[1].isbuswire())
        netlist->log.logwarning("Current probe '%s' on bus not supported.", getname());
}

void IPROBE::sidepins(NETLIST* netlist, PINCONN* entered)
{
    // Refused once for both sides when the elements were made.
    if (entered->isbuswire())
        return;
    if (probe)
        netlist->addpin(probe, entered == input ? "+" : "-", nullptr, ET_INPUT, 0);
}

void TAPE::netlistelement(NETLIST* netlist)
{
    tape = probe = second = recorder = nullptr;
    if (!netlisted(netlist))
        return;
    NETLOGCONTEXT context(netlist->log, getname(), getarea(AREACODES(AREA_ALL)));
    const int options = netlist->getoptions();
    // The mode is taken from the properties on each compilation; `sidepins` and the warnings below
    // compare it with 1 and 2.
    tapemode = modeofprops();
    PROPLIST list(0, 1);
    startlist(list);
    props.getproptext().getprops(nullptr, list, 1, 1);
    const std::string record = takeout(list, "RECORD", RECORDMAX);
    // The tape element is made whatever the options say, owned by this probe. The probe elements
    // below need OPT_PROBEELEMENTS.
    tape = netlist->addelement(elementname('G').c_str(), "TAPE!", list, this, elementid);
    // PLAY is removed so the probe, second and recorder elements do not carry it.
    list.add("PLAY", nullptr);
    if (options & OPT_PROBEELEMENTS) {
        probe = netlist->addelement(instancename(), "VPROBE", list, nullptr, 0);
        second = netlist->addelement(elementname('T').c_str(), "VPROBE", list, nullptr, 0);
    }
    if (!record.empty()) {
        if (options & OPT_PROBEELEMENTS) {
            list.add("PARTITION", record.c_str());
            list.add("RECORD", "TRUE");
            recorder = netlist->addelement(elementname('R').c_str(), "VPROBE", list, nullptr, 0);
        } else {
            netlist->log.logwarning("RECORD mode of tape '%s' not supported in interactive simulation.", getname());
        }
    }
    classifysides(netlist);
    // In mode 1 a missing input is not reported, and in mode 2 a missing output is not; every
    // other mode reports both.
    if ((!input || !input->getwire()) && tapemode != 1)
        netlist->log.logwarning("Tape object '%s' has no input.", getname());
    if ((!output || !output->getwire()) && tapemode != 2)
        netlist->log.logwarning("Tape object '%s' has no output.", getname());
}

void TAPE::sidepins(NETLIST* netlist, PINCONN* entered)
{
    // With "*" as base the bus range is appended to "*". For first 0 and count 4 the name is
    // "*[0..3]".
    const std::string bus = busname(entered, "*");
    const char* name = bus.empty() ? "*" : bus.c_str();
    // When playing, the probe element moves to the output side and watches what the tape drives;
    // otherwise it watches the input.
    const int playing = tapemode == 1;
    if (entered == input) {
        if (second)
            netlist->addpin(second, name, nullptr, ET_INPUT, 0);
        if (recorder)
            netlist->addpin(recorder, name, nullptr, ET_INPUT, 0);
        if (probe && !playing)
            netlist->addpin(probe, name, nullptr, ET_INPUT, 0);
    } else {
        // The output side always gets the tape's output pin, and the output side only.
        netlist->addpin(tape, name, nullptr, ET_OUTPUT, 0);
        if (probe && playing)
            netlist->addpin(probe, name, nullptr, ET_INPUT, 0);
    }
}

} // namespace tavi

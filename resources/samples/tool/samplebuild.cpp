/*
 * Builds one sample's schematic from its parsed source and returns the graphs that carry its
 * checks. buildsample wipes the shared design, opens a fresh document from the template, then
 * hands each command line to a BUILDER, whose command method dispatches on the first word. Placing
 * methods link an object into the design and record it by its source ID, so later lines can refer
 * to it: a wire needs both ends drawn, a probe needs its wire, and trace, expect and claim attach
 * to the graph drawn last. Every malformed or unplaceable line throws the fault that source.fault
 * builds, carrying the line's number.
 */
#include "resources/samples/tool/samplebuild.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/hulvane/cdbcore.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/symbol.h"
#include "resources/samples/tool/samplesource.h"
#include "schematic/design/design.h"
#include "schematic/design/designdocument.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/probe.h"

namespace {

// Source coordinates are multiplied by this and rounded, so "X 1.5" lands at 381000 and "X 0.3" at
// 76200.
constexpr int GRID = 254000; // sources place on the tenth-of-an-inch grid

// Maps a terminal command's KIND word, matched exactly and case-sensitively, to the system symbol
// drawn and the terminal type given to it.
struct TERMINALKIND {
    const char* name;
    const char* symbol;
    unsigned type;
};
constexpr TERMINALKIND terminalkinds[] = { { "GROUND", "$TERGROUND", ET_POWERTERM },
    { "POWER", "$TERPOWER", ET_POWERTERM }, { "INPUT", "$TERINPUT", ET_INPUTTERM },
    { "OUTPUT", "$TEROUTPUT", ET_OUTPUTTERM }, { "DEFAULT", "$TERDEFAULT", ET_LABEL + 1 } };

// Keeps the state that spans commands: the objects and probes known by ID and the graphs made so
// far, so each command can refer to what earlier ones drew.
class BUILDER {
public:
    explicit BUILDER(const SAMPLESOURCE& source)
        : source(source)
    {
    }

    void command(const SOURCELINE& line);
    // One entry per graph command, in source order; trace, expect and claim add to the last entry,
    // so their lines must follow the graph they belong to.
    std::vector<SAMPLEGRAPH> graphs;
    // Once any placed device reports isactive it stays true; buildsample accepts a sample without
    // graphs only when it is set.
    bool interactive = false; // a part of the interactive run is drawn: a switch, a lamp...

private:
    // Each of these handles the command named in words[0], checks the word count first, and throws
    // a fault rather than leaving a half-placed object behind.
    void part(const SOURCELINE& line);
    void terminal(const SOURCELINE& line);
    void generator(const SOURCELINE& line);
    void dot(const SOURCELINE& line);
    void wire(const SOURCELINE& line);
    void probe(const SOURCELINE& line);
    void graph(const SOURCELINE& line);
    void trace(const SOURCELINE& line);
    void expect(const SOURCELINE& line);
    void claim(const SOURCELINE& line);

    // Words from `first` on: X Y, then an optional turn in degrees; the placement.
    CTS placement(const SOURCELINE& line, size_t first, size_t& next) const;
    // Parsing and its errors belong to the source, which is given the line number so a bad number
    // names the line it came from.
    double number(const SOURCELINE& line, const std::string& word) const;
    // "ID" (pin 1 of a one-point object; a junction's next free pin) or "ID.PIN" (a pin by name):
    // the object and pin index.
    std::pair<OBJECT*, int> end(const SOURCELINE& line, const std::string& word) const;
    // The wire drawn between the two ends.
    WIRE* wirebetween(const SOURCELINE& line, const std::string& a, const std::string& b) const;
    // Every object drawn, probes and generators included, shares this one namespace of IDs;
    // reusing an ID faults.
    void name(const SOURCELINE& line, const std::string& id, OBJECT* object);
    // A probe or generator placed: named by the source as a user names it, and known by that name.
    void nameprobe(const SOURCELINE& line, tavi::PROBE* made);
    // The probe's or generator's instance name, which holds the element the sheet binds it to:
    // bound now, as a placement binds it, and not first when the design is written.
    static const char* boundname(tavi::PROBE* probe);
    // NAME=VALUE words from `first` on.
    std::vector<std::pair<std::string, std::string>> assignments(const SOURCELINE& line, size_t first) const;

    // Borrowed, so the source must outlive the builder.
    const SAMPLESOURCE& source;
    // Source ID to drawn object; wire and probe ends are resolved here.
    std::map<std::string, OBJECT*> objects;
    // Only probes and generators, looked up by trace lines and by a frequency graph's REFERENCE=.
    std::map<std::string, tavi::PROBE*> probes;
};

double BUILDER::number(const SOURCELINE& line, const std::string& word) const
{
    return source.number(line.line, word);
}

// Example: words "2 3 -90" give the point (508000, 762000) and a turn of 2700, because -90 is
// first wrapped to 270 and then multiplied by 10.
CTS BUILDER::placement(const SOURCELINE& line, size_t first, size_t& next) const
{
    if (line.words.size() < first + 2)
        throw source.fault(line.line, "the position X Y is missing");
    const POINT at(int(std::lround(number(line, line.words[first]) * GRID)),
        int(std::lround(number(line, line.words[first + 1]) * GRID)));
    next = first + 2;
    int turn = 0;
    // A third word holding '=' is taken as the first NAME=VALUE, not as a turn, so a turn is
    // optional even when assignments follow.
    if (next < line.words.size() && line.words[next].find('=') == std::string::npos) {
        const double degrees = number(line, line.words[next++]);
        // 45 or 100 fault here; 180, -90 and 450 pass.
        if (std::fmod(degrees, 90) != 0)
            throw source.fault(line.line, "a turn is a multiple of 90 degrees");
        // std::fmod keeps the dividend's sign, so adding 360 and wrapping again maps -90 to 270
        // and 450 to 90 before the ×10.
        turn = int(std::lround(std::fmod(std::fmod(degrees, 360) + 360, 360))) * 10;
    }
    return CTS(at, turn);
}

// Splits at the first '=', so "A=B=C" gives key A and value "B=C", and "A=" gives an empty value;
// a word with no '=' or starting with '=' faults.
std::vector<std::pair<std::string, std::string>> BUILDER::assignments(
    const SOURCELINE& line, size_t first) const
{
    std::vector<std::pair<std::string, std::string>> found;
    for (size_t i = first; i < line.words.size(); ++i) {
        const std::string& word = line.words[i];
        const size_t equals = word.find('=');
        if (equals == std::string::npos || equals == 0)
            throw source.fault(line.line, "\"" + word + "\" is not NAME=VALUE");
        found.emplace_back(word.substr(0, equals), word.substr(equals + 1));
    }
    return found;
}

void BUILDER::name(const SOURCELINE& line, const std::string& id, OBJECT* object)
{
    if (!objects.emplace(id, object).second)
        throw source.fault(line.line, "\"" + id + "\" is drawn twice");
}

// Uses words[1] as the name. It is registered in objects before probes, so a duplicate ID faults
// before the probes map is touched.
void BUILDER::nameprobe(const SOURCELINE& line, tavi::PROBE* made)
{
    made->setname(line.words[1].c_str());
    made->manualname = 1;
    made->needsnaming = 0;
    name(line, line.words[1], made);
    probes[line.words[1]] = made;
}

// Called from trace and from graph's REFERENCE=, so each such line syncs the whole sheet once.
const char* BUILDER::boundname(tavi::PROBE* probe)
{
    getdesign().syncsheet(4, nullptr);
    return probe->instancename();
}

void BUILDER::part(const SOURCELINE& line)
{
    // part REF DEVICE VALUE X Y [TURN] [NAME=VALUE...]
    if (line.words.size() < 6)
        throw source.fault(line.line, "part REF DEVICE VALUE X Y [TURN] [NAME=VALUE...]");
    const std::string& reference = line.words[1];
    // The device is found by the source's DEVICE word in the design's device list, which the
    // starter libraries fill.
    auto* device = static_cast<DEVICE*>(getdesign().devices->get(line.words[2].c_str(), nullptr, 0));
    if (!device)
        throw source.fault(line.line, "no device " + line.words[2] + " in the libraries");
    size_t next = 0;
    COMPONENT* component = newcomponent(placement(line, 4, next), device, 0);
    component->setprop(nullptr, "REF", reference.c_str(), 0);
    // A "-" VALUE leaves the device's own value in place.
    if (line.words[3] != "-")
        component->setprop(nullptr, "VALUE", line.words[3].c_str(), 0);
    // Applied after REF and VALUE, so a VALUE= or REF= assignment here is what the part ends up
    // with.
    for (const auto& [key, value] : assignments(line, next))
        component->setprop(nullptr, key.c_str(), value.c_str(), 0);
    if (!linkordelete(component))
        throw source.fault(line.line, "the part could not be placed");
    // Checked per part, so a single active device anywhere marks the whole sample interactive.
    interactive = interactive || device->isactive();
    name(line, reference, component);
}

void BUILDER::terminal(const SOURCELINE& line)
{
    // terminal ID KIND X Y [TURN] [LABEL=TEXT]
    if (line.words.size() < 5)
        throw source.fault(line.line, "terminal ID KIND X Y [TURN] [LABEL=TEXT]");
    const auto kind = std::find_if(std::begin(terminalkinds), std::end(terminalkinds),
        [&](const TERMINALKIND& k) { return line.words[2] == k.name; });
    if (kind == std::end(terminalkinds))
        throw source.fault(line.line, "no terminal kind " + line.words[2]);
    auto* symbol = static_cast<SYMBOL*>(getdesign().symbols->get(kind->symbol, nullptr, 0));
    if (!symbol)
        throw source.fault(line.line, std::string("the system library has no ") + kind->symbol);
    size_t next = 0;
    // Made before the assignments are read; on a key other than LABEL it is deleted first, since
    // nothing has linked it yet. If LABEL= is repeated, the last one sets the text.
    auto* made = new TERMINAL(placement(line, 3, next), symbol, kind->type);
    for (const auto& [key, value] : assignments(line, next)) {
        if (key != "LABEL") {
            delete made;
            throw source.fault(line.line, "a terminal takes only LABEL=");
        }
        made->getlabel().settext(value.c_str());
    }
    if (!linkordelete(made))
        throw source.fault(line.line, "the terminal could not be placed");
    name(line, line.words[1], made);
}

void BUILDER::generator(const SOURCELINE& line)
{
    // generator ID KIND X Y [TURN] [NAME=VALUE...]
    if (line.words.size() < 5)
        throw source.fault(line.line, "generator ID KIND X Y [TURN] [NAME=VALUE...]");
    // The KIND word is checked before construction, so the GENERATOR is built only for a kind that
    // generatorkind accepts.
    if (!tavi::generatorkind(line.words[2].c_str()))
        throw source.fault(line.line, "no generator kind " + line.words[2]);
    size_t next = 0;
    auto* made = new tavi::GENERATOR(placement(line, 3, next), line.words[2].c_str());
    // Each NAME=VALUE goes into the generator's property text as written, with no check of the
    // key.
    for (const auto& [key, value] : assignments(line, next))
        made->getprops().getproptext().add(nullptr, key.c_str(), value.c_str(), 4);
    if (!linkordelete(made))
        throw source.fault(line.line, "the generator could not be placed");
    // Named only after it links, so a generator that fails to place never becomes a trace or
    // reference target.
    nameprobe(line, made);
}

// Exactly four words, so a junction takes no turn; only the placement's point is used.
void BUILDER::dot(const SOURCELINE& line)
{
    // dot ID X Y: a junction, where up to four wires meet
    if (line.words.size() != 4)
        throw source.fault(line.line, "dot ID X Y");
    size_t next = 0;
    auto* made = linkordelete(new DOT(placement(line, 2, next).offset()));
    if (!made)
        throw source.fault(line.line, "the junction could not be placed");
    name(line, line.words[1], made);
}

// The word is split at its first '.'; with no '.', pin index 0 is returned. With a pin, names are
// compared exactly and pins with no name are skipped, so "U1.OUT" finds U1's pin named "OUT" or
// faults.
std::pair<OBJECT*, int> BUILDER::end(const SOURCELINE& line, const std::string& word) const
{
    const size_t dot = word.find('.');
    const auto found = objects.find(word.substr(0, dot));
    if (found == objects.end())
        throw source.fault(line.line, "nothing drawn is called " + word.substr(0, dot));
    OBJECT* object = found->second;
    if (dot == std::string::npos)
        return { object, 0 };
    const std::string pin = word.substr(dot + 1);
    for (int i = 0; i < object->numpins(); ++i)
        if (const char* named = object->getpinname(i); named && pin == named)
            return { object, i };
    throw source.fault(line.line, word.substr(0, dot) + " has no pin " + pin);
}

void BUILDER::wire(const SOURCELINE& line)
{
    // wire END END, where an end is ID or ID.PIN
    if (line.words.size() != 3)
        throw source.fault(line.line, "wire END END");
    const auto [from, i] = end(line, line.words[1]);
    const auto [to, j] = end(line, line.words[2]);
    const POINT a = from->pinnode(i);
    const POINT b = to->pinnode(j);
    // The wire runs between the two pins' node points; the object and pin index tell it what it
    // connects to.
    auto* made = linkordelete(new WIRE(from, a.x, a.y, to, b.x, b.y, 0));
    if (!made)
        throw source.fault(line.line, "the wire's ends did not connect (a pin already taken?)");
    // Routed around the parts within a margin of the ends, else one square corner.
    BOX within(a, b);
    // The routing box is the ends' bounding box grown by 20 grid squares on every side: ends at
    // grid (0,0) and (10,5) give x from -20 to 30 and y from -20 to 25 grid squares.
    within.x1 = std::min(a.x, b.x) - 20 * GRID;
    within.y1 = std::min(a.y, b.y) - 20 * GRID;
    within.x2 = std::max(a.x, b.x) + 20 * GRID;
    within.y2 = std::max(a.y, b.y) + 20 * GRID;
    if (!made->reroute(within))
        made->square();
}

// Matches on the pins' node points in either direction and returns the first such wire in the wire
// list, whichever objects made it.
WIRE* BUILDER::wirebetween(const SOURCELINE& line, const std::string& a, const std::string& b) const
{
    const auto first = end(line, a);
    const auto second = end(line, b);
    const POINT p = first.first->pinnode(first.second);
    const POINT q = second.first->pinnode(second.second);
    for (BASE* item = getwirelist()->first(); item; item = item->getnext()) {
        auto* wire = static_cast<WIRE*>(item);
        if ((wire->getstart() == p && wire->getend() == q) || (wire->getstart() == q && wire->getend() == p))
            return wire;
    }
    throw source.fault(line.line, "no wire joins " + a + " and " + b);
}

void BUILDER::probe(const SOURCELINE& line)
{
    // probe NAME END END [X Y]: a voltage probe dropped on the wire between the two ends, at the
    // point given or else on the middle of the wire's longest stretch
    if (line.words.size() != 4 && line.words.size() != 6)
        throw source.fault(line.line, "probe NAME END END [X Y]");
    const WIRE* wire = wirebetween(line, line.words[2], line.words[3]);
    POINT drop;
    if (line.words.size() == 6) {
        drop = POINT(int(std::lround(number(line, line.words[4]) * GRID)),
            int(std::lround(number(line, line.words[5]) * GRID)));
    } else {
        const std::vector<POINT>& points = wire->getpoints();
        // A wire with no stored points is treated as one straight stretch from start to end.
        const std::vector<POINT> path
            = points.empty() ? std::vector<POINT> { wire->getstart(), wire->getend() } : points;
        auto length = [&](size_t k) {
            return std::abs(path[k].x - path[k - 1].x) + std::abs(path[k].y - path[k - 1].y);
        };
        // Stretches are measured as |dx|+|dy|, and the strict > keeps the first of equal ones.
        // Example path (0,0),(0,10),(30,10) in grid squares: the stretches are 10 and 30, so the
        // second one wins.
        size_t longest = 1;
        for (size_t k = 2; k < path.size(); ++k)
            if (length(k) > length(longest))
                longest = k;
        const POINT a = path[longest - 1], b = path[longest];
        auto snap = [](int v) { return int(std::lround(double(v) / GRID)) * GRID; };
        // A stretch with equal x is vertical and its y midpoint is snapped to the grid; any other
        // is taken as horizontal at a.y. For the example above, the drop lands at grid (15,10).
        drop = a.x == b.x ? POINT(a.x, snap((a.y + b.y) / 2)) : POINT(snap((a.x + b.x) / 2), a.y);
    }
    auto* made = linkordelete(new tavi::VPROBE(CTS(drop)));
    // Both probe pins must be connected after linking; otherwise the probe did not meet the wire.
    if (!made || made->getpin(0)->isfree() || made->getpin(1)->isfree()) {
        delete made;
        throw source.fault(line.line, "the probe did not land on the wire");
    }
    nameprobe(line, made);
}

// Graph corners come in any order: the box is rebuilt from their minimum and maximum.
void BUILDER::graph(const SOURCELINE& line)
{
    // graph KIND X1 Y1 X2 Y2 START STOP [TITLE=..] [REFERENCE=..] [STEPS=..] [XNAME=..] [SOURCE=..]
    if (line.words.size() < 8)
        throw source.fault(line.line, "graph KIND X1 Y1 X2 Y2 START STOP [NAME=VALUE...]");
    auto at = [&](size_t i) { return int(std::lround(number(line, line.words[i]) * GRID)); };
    BOX box(POINT(at(2), at(3)), POINT(at(4), at(5)));
    box.x1 = std::min(at(2), at(4));
    box.x2 = std::max(at(2), at(4));
    box.y1 = std::min(at(3), at(5));
    box.y2 = std::max(at(3), at(5));
    GRAPH* made = makegraphkind(line.words[1].c_str(), box);
    if (!made)
        throw source.fault(line.line, "no graph kind " + line.words[1]);
    // START and STOP are set before the assignments, so SOURCE= below copies exactly this range.
    made->setrange(number(line, line.words[6]), number(line, line.words[7]));
    for (const auto& [key, value] : assignments(line, 8)) {
        // The casts decide which keys this graph kind accepts. TITLE and XNAME suit every kind;
        // any other key the kind lacks deletes the still-unlinked graph and faults.
        auto* frequency = dynamic_cast<tavi::FREQUENCY*>(made);
        auto* sweep = dynamic_cast<tavi::DCSWEEP*>(made);
        auto* transfer = dynamic_cast<tavi::TRANSFER*>(made);
        if (key == "TITLE") {
            made->settitle(value.c_str());
        } else if (key == "XNAME") {
            made->setxname(value.c_str());
        } else if (key == "REFERENCE" && frequency) {
            // As a generator dropped on the graph names it: "G" and its instance's number.
            const auto found = probes.find(value);
            auto* reference = found == probes.end() ? nullptr : dynamic_cast<tavi::GENERATOR*>(found->second);
            if (!reference) {
                delete made;
                throw source.fault(line.line, "no generator " + value + " to take as reference");
            }
            // The key is "G" followed by the bound instance name without its first character,
            // taken after the sheet has been synced.
            frequency->referencekey = "G" + std::string(boundname(reference) + 1);
            frequency->referencename = value;
        } else if (key == "STEPS" && (frequency || sweep)) {
            (frequency ? frequency->steps : sweep->steps) = int(number(line, value));
        } else if (key == "SOURCE" && transfer) {
            // The source's key and display name are both the given word; its start and stop copy
            // the graph's range from START and STOP.
            transfer->source[0].key = value;
            transfer->source[0].name = value;
            transfer->sourcestart[0] = made->getstart();
            transfer->sourcestop[0] = made->getstop();
        } else if (key == "SOURCESTEPS" && transfer) {
            transfer->sourcesteps[0] = int(number(line, value));
        } else {
            delete made;
            throw source.fault(line.line, "the " + line.words[1] + " graph takes no " + key);
        }
    }
    if (!linkordelete(made))
        throw source.fault(line.line, "the graph could not be placed");
    // Ranges and claims start empty; expect and claim lines that follow fill them.
    graphs.push_back({ made, {}, {} });
}

// The optional words may come in either order; a repeated word overrides the earlier one. With no
// type word, the graph's own add-trace type is used.
void BUILDER::trace(const SOURCELINE& line)
{
    // trace PROBE [left|right] [analog|digital|phasor]: on the graph drawn last
    if (graphs.empty())
        throw source.fault(line.line, "a trace follows its graph");
    if (line.words.size() < 2 || line.words.size() > 4)
        throw source.fault(line.line, "trace PROBE [left|right] [analog|digital|phasor]");
    const auto found = probes.find(line.words[1]);
    if (found == probes.end())
        throw source.fault(line.line, "no probe or generator " + line.words[1]);
    int axis = AXIS_LEFT;
    int type = -1;
    for (size_t i = 2; i < line.words.size(); ++i) {
        const std::string& word = line.words[i];
        if (word == "left" || word == "right")
            axis = word == "left" ? AXIS_LEFT : AXIS_RIGHT;
        else if (word == "analog" || word == "digital" || word == "phasor")
            type = word == "analog" ? TRACETYPE_ANALOG
                : word == "digital" ? TRACETYPE_DIGITAL
                                    : TRACETYPE_PHASOR;
        else
            throw source.fault(line.line, "\"" + word + "\" is no axis or trace type");
    }
    GRAPH* graph = graphs.back().graph;
    if (type < 0)
        type = graph->getaddtraceinfo().type;
    tavi::PROBE* probe = found->second;
    OPERAND operands[4];
    // Only the first operand is filled: keyed by the bound instance name and shown under the
    // probe's name.
    operands[0].key = boundname(probe);
    operands[0].name = probe->getname();
    if (!graph->addtrace(probe->getname(), nullptr, operands, type, axis))
        throw source.fault(line.line, "the graph refused the trace");
}

void BUILDER::expect(const SOURCELINE& line)
{
    // expect TRACE LOW HIGH: on the graph drawn last
    if (graphs.empty())
        throw source.fault(line.line, "an expectation follows its graph");
    if (line.words.size() != 4)
        throw source.fault(line.line, "expect TRACE LOW HIGH");
    const double low = number(line, line.words[2]);
    const double high = number(line, line.words[3]);
    // low equal to high is accepted, an exact value; only a reversed pair faults.
    if (low > high)
        throw source.fault(line.line, "the range is empty");
    graphs.back().ranges.push_back({ line.words[1], low, high });
}

void BUILDER::claim(const SOURCELINE& line)
{
    // claim KIND ...: of the graph drawn last (sampleclaim.h)
    if (graphs.empty())
        throw source.fault(line.line, "a claim follows its graph");
    // Parsing the claim's words is left to readclaim, which gets the whole source for number
    // parsing and faults.
    graphs.back().claims.push_back(readclaim(source, line));
}

void BUILDER::command(const SOURCELINE& line)
{
    // Indexes words[0], so each command line must hold at least one word.
    const std::string& head = line.words[0];
    if (head == "part")
        part(line);
    else if (head == "terminal")
        terminal(line);
    else if (head == "generator")
        generator(line);
    else if (head == "dot")
        dot(line);
    else if (head == "wire")
        wire(line);
    else if (head == "probe")
        probe(line);
    else if (head == "graph")
        graph(line);
    else if (head == "trace")
        trace(line);
    else if (head == "expect")
        expect(line);
    else if (head == "claim")
        claim(line);
    else
        throw source.fault(line.line, "no command " + head);
}

} // namespace

// Wipes the shared design's database, so any design open before is gone and calls must not
// overlap; a fault thrown by any command leaves the design partly built.
std::vector<SAMPLEGRAPH> buildsample(const SAMPLESOURCE& source, const char* templatefile)
{
    DESIGN& design = getdesign();
    design.getcdb()->zap();
    design.getcdb()->newdesign();
    newdesigndocument(design, "ROOT.DSN", templatefile);
    BUILDER builder(source);
    for (const SOURCELINE& line : source.commands)
        builder.command(line);
    // A sample shows its graphs, or the interactive run of its switches and indicators.
    if (builder.graphs.empty() && !builder.interactive)
        throw source.fault(source.commands.empty() ? 1 : source.commands.back().line,
            "the sample has no graph and no part of the interactive run");
    return builder.graphs;
}

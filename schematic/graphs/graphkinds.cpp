/*
 * Builds the schematic's graph kinds: each constructor fixes the title, x name and default x
 * range, addtrace picks the trace class the kind accepts and hands it to placetrace, and
 * getaddtraceinfo offers the matching trace type to the add-trace dialog. makecopy makes a fresh
 * graph of the same kind in the schematic box and copies the kind's fields through the base kind's
 * take helper plus its own. runlabel names the runs of sweep and distortion graphs, and two
 * factories build a graph from a stored class byte or from a selector name.
 */
#include "schematic/graphs/graphkinds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <strings.h>

#include "core/text/format.h"
#include "schematic/graphs/audio.h"

namespace tavi {

namespace {

// With neither flag set the title is "DIGITAL ANALYSIS", since only a nonzero analog flag picks
// the analogue title.
const char* transienttitle(int analog, int digital)
{
    if (analog && digital)
        return "TRANSIENT ANALYSIS";
    return analog ? "ANALOGUE ANALYSIS" : "DIGITAL ANALYSIS";
}

// "%s[%s=%s]": a run of a sweep, its value at 3 significant digits; empty past the last step.
std::string sweeplabel(const char* name, const std::string& variable, double from, double to, int steps, int run)
{
    if (run > steps)
        return std::string();
    // From 0 to 1 in 10 steps, run 3 is 0 + 3 * 1 / 10 = 0.3. With 0 steps only run 0 has a label,
    // valued at from.
    const double value = steps > 0 ? from + run * (to - from) / steps : from;
    return std::string(name) + "[" + variable + "=" + fmtval(value, 3, 0, nullptr) + "]";
}

// Distortion products: the harmonics of THD mode, then the intermodulation products.
const char* const PRODUCTS[] = { "HD2", "HD3", "F1+F2", "F1-F2", "2F1-F2" };

} // namespace

TRANSIENT::TRANSIENT(const BOX& box, int a, int d)
    : TRANSIENT(box, transienttitle(a, d), "TIME", 0, 1, a, d)
{
}

TRANSIENT::TRANSIENT(
    const BOX& box, const char* title, const char* xname, double start, double stop, int a, int d)
    : GRAPH(box, title, xname, start, stop)
    , analog(a)
    , digital(d)
{
}

TRACE* TRANSIENT::addtrace(const char* name, const char* expression, const OPERAND* operands, int type, int axis)
{
    std::unique_ptr<TRACE> trace;
    // Only an analog request on a graph with analog enabled gets an analog trace; any other type,
    // an analog one on a digital-only graph included, becomes a one-run digital trace when digital
    // is enabled.
    if (type == TRACETYPE_ANALOG && analog)
        trace = std::make_unique<ANALOG>(this);
    else if (digital)
        trace = std::make_unique<DTRACE>(this, 1);
    // Reached only on an analog-only graph asked for a non-analog trace: nothing is added, the
    // graph is redrawn and laid out again, and the caller gets null.
    if (!trace) {
        clearflags(OBJ_TAGGED);
        setflags(OBJ_DRAW);
        layoutdirty = 1;
        return nullptr;
    }
    return placetrace(std::move(trace), name, expression, operands, axis);
}

ADDTRACEINFO TRANSIENT::getaddtraceinfo() const
{
    // A mixed graph that already has digital rows offers digital first. The mask has bit 1 for
    // analog and bit 2 for digital, so a mixed graph offers 3.
    int type = analog ? TRACETYPE_ANALOG : TRACETYPE_DIGITAL;
    if (analog && digital && ndigital > 0)
        type = TRACETYPE_DIGITAL;
    return { "ADD TRANSIENT TRACE", type, (analog ? 1 : 0) | (digital ? 2 : 0), AXIS_LEFT };
}

std::string TRANSIENT::ondrop(const DROPPED& object, int dx, int dy)
{
    // Laying out first makes plotmap's x axis row and row height current before dy is measured
    // against them.
    layout();
    if (digital) {
        // Beyond the band of digital rows measured from the x axis, an analog graph takes it.
        const bool beyond = dy < plotmap.xaxisy - ndigital * plotmap.rowheight;
        if (!(analog && beyond)) {
            droptrace(object, TRACETYPE_DIGITAL, AXIS_LEFT);
            return std::string();
        }
    }
    return GRAPH::ondrop(object, dx, dy);
}

void TRANSIENT::taketransient(const TRANSIENT& other)
{
    // Only the three transient fields are copied here; each derived kind's makecopy calls this and
    // then copies its own fields.
    analog = other.analog;
    digital = other.digital;
    initialdc = other.initialdc;
}

std::unique_ptr<GRAPH> TRANSIENT::makecopy() const
{
    // The twin gets the same analog and digital flags, so its constructor gives it the same title.
    auto twin = std::make_unique<TRANSIENT>(schematicbox, analog, digital);
    twin->taketransient(*this);
    return twin;
}

FREQUENCY::FREQUENCY(const BOX& box)
    : FREQUENCY(box, "FREQUENCY RESPONSE", "GAIN (dB)", "PHASE")
{
}

FREQUENCY::FREQUENCY(const BOX& box, const char* title, const char* left, const char* right)
    : GRAPH(box, title, "FREQ", 10, 1000000)
{
    // Index 0 is the left axis caption and 1 the right; NOISE passes its own pair through the same
    // constructor.
    axislabels[0].settext(left);
    axislabels[1].settext(right);
}

TRACE* FREQUENCY::addtrace(const char* name, const char* expression, const OPERAND* operands, int type, int axis)
{
    // A drop on the reference axis adds no trace; it only records the reference generator, and the
    // caller gets null.
    if (axis == AXIS_REFERENCE) {
        // The reference generator: a probe key that starts with 'G', kept in the properties.
        if (operands && !operands[0].key.empty()) {
            // The operand's first character is replaced by 'G': a key "X1" becomes "G1". An empty
            // key leaves the reference as it was.
            referencekey = "G" + operands[0].key.substr(1);
            referencename = operands[0].name;
            props.add(nullptr, "FREQREF", referencekey.c_str(), 0);
        }
        setflags(OBJ_DRAW);
        layoutdirty = 1;
        return nullptr;
    }
    return placetrace(std::make_unique<PHASOR>(this), name, expression, operands, axis);
}

ADDTRACEINFO FREQUENCY::getaddtraceinfo() const
{
    return { "ADD PHASOR TRACE", TRACETYPE_PHASOR, 4, AXIS_LEFT };
}

std::string FREQUENCY::ondrop(const DROPPED& object, int dx, int dy)
{
    const char* source = object.property("SOURCENAME");
    const char* type = object.property("TYPE");
    // A dropped object without both a source name and a type is not a generator and is handled as
    // any other drop.
    if (!source || !type)
        return GRAPH::ondrop(object, dx, dy);
    if (std::strcmp(type, "DIGITAL") == 0)
        return "Cannot use Digital generator as a reference!";
    const char* instance = object.property("INSTANCE");
    // The instance text without its first character follows the 'G'; a missing or empty instance
    // gives just "G". The key is cut to KEYMAX, the length the record reader accepts.
    referencekey = "G" + std::string(instance && *instance ? instance + 1 : "");
    if (referencekey.size() > KEYMAX)
        referencekey.resize(KEYMAX);
    referencename = source;
    setflags(OBJ_DRAW);
    return "Selected '" + std::string(source) + "' as reference generator.";
}

const char* FREQUENCY::query(const char* name) const
{
    // USEDBS is answered "TRUE" only with the dB scale on; null means no answer. Every other name
    // goes to the base.
    if (std::strcmp(name, "USEDBS") == 0)
        return db ? "TRUE" : nullptr;
    return GRAPH::query(name);
}

double FREQUENCY::nextstep(double x) const
{
    // A logarithmic x axis steps through logarithmic positions; a linear one keeps the base's
    // steps.
    return xaxis.logarithmic ? nextlogstep(x) : GRAPH::nextstep(x);
}

double FREQUENCY::prevstep(double x) const
{
    return xaxis.logarithmic ? prevlogstep(x) : GRAPH::prevstep(x);
}

void FREQUENCY::setdbscale(int on)
{
    db = on;
    axislabels[0].settext(on ? "GAIN (dB)" : "GAIN (lin)");
    // The new caption can change the label column's width, so the next layout must run again.
    layoutdirty = 1;
}

void FREQUENCY::takefrequency(const FREQUENCY& other)
{
    referencekey = other.referencekey;
    referencename = other.referencename;
    interval = other.interval;
    steps = other.steps;
    db = other.db;
}

std::unique_ptr<GRAPH> FREQUENCY::makecopy() const
{
    auto twin = std::make_unique<FREQUENCY>(schematicbox);
    twin->takefrequency(*this);
    return twin;
}

ACSWEEP::ACSWEEP(const BOX& box)
    : FREQUENCY(box)
{
    // Only the title differs from a frequency response graph: same x range, captions and trace
    // type.
    settitle("AC SWEEP ANALYSIS");
}

std::string ACSWEEP::runlabel(const char* name, int run) const
{
    // Each run is labelled with its sweep value: over 0 to 1 in 10 steps, run 5 carries 0.5 after
    // the trace name.
    return sweeplabel(name, variable, sweepstart, sweepstop, sweepsteps, run);
}

std::unique_ptr<GRAPH> ACSWEEP::makecopy() const
{
    auto twin = std::make_unique<ACSWEEP>(schematicbox);
    twin->takefrequency(*this);
    twin->variable = variable;
    twin->sweepstart = sweepstart;
    twin->sweepstop = sweepstop;
    twin->nominal = nominal;
    twin->sweepsteps = sweepsteps;
    return twin;
}

NOISE::NOISE(const BOX& box)
    : FREQUENCY(box, "NOISE ANALYSIS", "Output Noise", "Input Noise")
{
    // Noise graphs start on a linear scale, unlike the frequency response's dB default.
    db = 0;
}

TRACE* NOISE::addtrace(const char* name, const char* expression, const OPERAND* operands, int type, int axis)
{
    // Every trace of a noise graph is a noise trace, whatever type was asked for; the axis is
    // passed on unchanged.
    return placetrace(std::make_unique<NTRACE>(this), name, expression, operands, axis);
}

ADDTRACEINFO NOISE::getaddtraceinfo() const
{
    return { "ADD NOISE TRACE", TRACETYPE_NOISE, 8, AXIS_LEFT };
}

std::unique_ptr<GRAPH> NOISE::makecopy() const
{
    auto twin = std::make_unique<NOISE>(schematicbox);
    twin->takefrequency(*this);
    twin->logtotal = logtotal;
    twin->logspectral = logspectral;
    return twin;
}

DISTORTION::DISTORTION(const BOX& box)
    : FREQUENCY(box)
{
    settitle("DISTORTION ANALYSIS");
}

ADDTRACEINFO DISTORTION::getaddtraceinfo() const
{
    return { "ADD DISTORTION TRACE", TRACETYPE_PHASOR, 4, AXIS_LEFT };
}

std::string DISTORTION::runlabel(const char* name, int run) const
{
    // In THD mode (ratio 0) runs 0 and 1 are HD2 and HD3; with a ratio, run 0 maps to F1+F2 and
    // run 2 to 2F1-F2. An index outside the table is labelled "?".
    const int product = run + (ratio != 0 ? 2 : 0);
    const int known = int(sizeof PRODUCTS / sizeof PRODUCTS[0]);
    return std::string(name) + "[" + (product >= 0 && product < known ? PRODUCTS[product] : "?") + "]";
}

std::unique_ptr<GRAPH> DISTORTION::makecopy() const
{
    auto twin = std::make_unique<DISTORTION>(schematicbox);
    twin->takefrequency(*this);
    twin->ratio = ratio;
    return twin;
}

DCSWEEP::DCSWEEP(const BOX& box)
    : TRANSIENT(box, "DC SWEEP ANALYSIS", "X", 0, 1, 1, 0)
{
}

std::unique_ptr<GRAPH> DCSWEEP::makecopy() const
{
    auto twin = std::make_unique<DCSWEEP>(schematicbox);
    twin->taketransient(*this);
    twin->steps = steps;
    twin->nominal = nominal;
    return twin;
}

FOURIER::FOURIER(const BOX& box)
    : TRANSIENT(box, "FOURIER ANALYSIS", "FREQ", 0, 100000, 1, 0)
{
}

TRACE* FOURIER::addtrace(const char* name, const char* expression, const OPERAND* operands, int type, int axis)
{
    // Every trace of a Fourier graph is a spectrum trace, whatever type was asked for.
    return placetrace(std::make_unique<FTRACE>(this), name, expression, operands, axis);
}

ADDTRACEINFO FOURIER::getaddtraceinfo() const
{
    return { "ADD FOURIER TRACE", TRACETYPE_ANALOG, 1, AXIS_LEFT };
}

void FOURIER::followfundamental()
{
    // The view shows the fundamental's first ten harmonics.
    constexpr double HARMONICS = 10.5;
    // Any zoom the user made, start or stop alike, is left alone.
    if (viewstart != start || viewstop != stop)
        return;
    double fundamental = 0;
    double strongest = -HUGE_VAL;
    for (const auto& trace : traces) {
        const auto* spectrum = dynamic_cast<const FTRACE*>(trace.get());
        if (!spectrum || spectrum->numruns() == 0)
            continue;
        // Only run 0 of each spectrum counts, and lines at x 0 or below are passed over, so DC
        // never wins as the fundamental.
        for (int i = 0; i < spectrum->getrun(0).count; ++i)
            if (spectrum->samplex(0, i) > 0 && spectrum->sampley(0, i) > strongest) {
                strongest = spectrum->sampley(0, i);
                fundamental = spectrum->samplex(0, i);
            }
    }
    // The fundamental times 10.5 is rounded by align125; if no spectrum had a line above 0, or the
    // rounded span reaches stop, the view stays unchanged.
    const double shown = align125(fundamental * HARMONICS);
    if (fundamental > 0 && shown < stop)
        zoomto(start, shown);
}

const char* FOURIER::query(const char* name) const
{
    // A Fourier graph gives no answer to USEDBS, whatever its own db field holds, so the base's
    // answer is never used for it.
    if (std::strcmp(name, "USEDBS") == 0)
        return nullptr;
    return GRAPH::query(name);
}

std::unique_ptr<GRAPH> FOURIER::makecopy() const
{
    auto twin = std::make_unique<FOURIER>(schematicbox);
    twin->taketransient(*this);
    twin->starttime = starttime;
    twin->stoptime = stoptime;
    twin->maxfrequency = maxfrequency;
    twin->resolution = resolution;
    twin->window = window;
    twin->db = db;
    twin->option = option;
    return twin;
}

// The empty x name and 0 to 1 range hold until confirmedit puts source 1 on the x axis.
TRANSFER::TRANSFER(const BOX& box)
    : TRANSIENT(box, "DC TRANSFER CURVE ANALYSIS", "", 0, 1, 1, 0)
{
}

std::string TRANSFER::runlabel(const char* name, int run) const
{
    // Without a second source there is a single run, labelled by the trace name alone.
    if (source[1].key.empty())
        return name;
    return sweeplabel(name, source[1].name, sourcestart[1], sourcestop[1], sourcesteps[1], run);
}

std::unique_ptr<GRAPH> TRANSFER::makecopy() const
{
    auto twin = std::make_unique<TRANSFER>(schematicbox);
    twin->taketransient(*this);
    // Both sweep sources are copied: source 1 drives the x axis and source 2 the runs.
    for (int i = 0; i < 2; ++i) {
        twin->source[i] = source[i];
        twin->sourcestart[i] = sourcestart[i];
        twin->sourcestop[i] = sourcestop[i];
        twin->sourcesteps[i] = sourcesteps[i];
    }
    return twin;
}

// Interactive graphs are mixed, with analog and digital enabled.
INTERACTIVE::INTERACTIVE(const BOX& box)
    : TRANSIENT(box, "INTERACTIVE ANALYSIS", "TIME", 0, 1, 1, 1)
{
}

std::unique_ptr<GRAPH> INTERACTIVE::makecopy() const
{
    auto twin = std::make_unique<INTERACTIVE>(schematicbox);
    twin->taketransient(*this);
    return twin;
}

// Conformance graphs are digital only.
CONFORMANCE::CONFORMANCE(const BOX& box)
    : TRANSIENT(box, "CONFORMANCE ANALYSIS", "TIME", 0, 1, 0, 1)
{
}

void CONFORMANCE::cleardata()
{
    TRANSIENT::cleardata();
    // Clearing the data also drops the stored results, so no later run is compared with them.
    stored.clear();
}

void CONFORMANCE::storeresults()
{
    // The live traces, with their samples, are moved into stored before takeouttraces, and each
    // stored trace is then cloned back into the graph.
    stored = std::move(traces);
    takeouttraces();
    for (const auto& trace : stored)
        clonetrace(*trace);
}

void CONFORMANCE::resetgraph()
{
    // The clones are made while stored still holds the definitions; stored is emptied only
    // afterwards.
    takeouttraces();
    for (const auto& trace : stored)
        clonetrace(*trace);
    stored.clear();
}

std::unique_ptr<GRAPH> CONFORMANCE::makecopy() const
{
    auto twin = std::make_unique<CONFORMANCE>(schematicbox);
    twin->taketransient(*this);
    return twin;
}

} // namespace tavi

std::unique_ptr<GRAPH> makegraph(int classbyte)
{
    using namespace tavi;
    // Every graph starts at the minimum size; readgraphbase replaces the box with the record's.
    const BOX box(0, 0, GRAPH_MINWIDTH, GRAPH_MINHEIGHT);
    switch (classbyte) {
    case GRAPH_TRANSIENT:
        // A transient byte makes a mixed graph; TRANSIENT::readfields then sets analog and digital
        // from the record.
        return std::make_unique<TRANSIENT>(box, 1, 1);
    case GRAPH_FREQUENCY:
        return std::make_unique<FREQUENCY>(box);
    case GRAPH_DCSWEEP:
        return std::make_unique<DCSWEEP>(box);
    case GRAPH_ACSWEEP:
        return std::make_unique<ACSWEEP>(box);
    case GRAPH_NOISE:
        return std::make_unique<NOISE>(box);
    case GRAPH_FOURIER:
        return std::make_unique<FOURIER>(box);
    case GRAPH_AUDIO:
        return std::make_unique<AUDIO>(box);
    case GRAPH_TRANSFER:
        return std::make_unique<TRANSFER>(box);
    case GRAPH_DISTORTION:
        return std::make_unique<DISTORTION>(box);
    case GRAPH_INTERACTIVE:
        return std::make_unique<INTERACTIVE>(box);
    case GRAPH_CONFORMANCE:
        return std::make_unique<CONFORMANCE>(box);
    default:
        // An unknown class byte gives null, so the caller has no graph to read the record into.
        return nullptr;
    }
}

GRAPH* makegraphkind(const char* name, const BOX& box)
{
    using namespace tavi;
    // Each name's position here is its case in the switch below, so the two must stay in the same
    // order.
    static const char* const kinds[] = { "ANALOGUE", "DIGITAL", "MIXED", "FREQUENCY", "TRANSFER", "NOISE",
        "DISTORTION", "FOURIER", "AUDIO", "INTERACTIVE", "CONFORMANCE", "DC SWEEP", "AC SWEEP" };
    int kind = -1;
    // Names match case-insensitively and the first match stops the search; a null name matches
    // nothing and gives null.
    for (int i = 0; i < int(std::size(kinds)) && kind < 0; ++i)
        if (name && !strcasecmp(name, kinds[i]))
            kind = i;
    switch (kind) {
    case 0:
        // The graph is returned as a raw pointer made with new, and the caller owns it.
        return new TRANSIENT(box, 1, 0);
    case 1:
        return new TRANSIENT(box, 0, 1);
    case 2:
        return new TRANSIENT(box, 1, 1);
    case 3:
        return new FREQUENCY(box);
    case 4:
        return new TRANSFER(box);
    case 5:
        return new NOISE(box);
    case 6:
        return new DISTORTION(box);
    case 7:
        return new FOURIER(box);
    case 8:
        return new AUDIO(box);
    case 9:
        return new INTERACTIVE(box);
    case 10:
        return new CONFORMANCE(box);
    case 11:
        return new DCSWEEP(box);
    case 12:
        return new ACSWEEP(box);
    default:
        return nullptr;
    }
}

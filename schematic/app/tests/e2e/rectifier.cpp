/*
 * Draws the rectifier through SHEETUSER calls: parts placed, wired pin to pin, a probe dropped on
 * the load's wire, a graph added and simulated. A key=value line is written after each stage, and
 * a stage that lacks an object returns early, so the last key reported shows how far drawing got.
 * measurerectified scans a trace's first run for its extremes.
 */
#include "schematic/app/tests/e2e/rectifier.h"

#include <algorithm>

#include "platform/hulvane/netlist.h"

#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/trace.h"
#include "schematic/objects/component.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/probe.h"

namespace e2e {

namespace {

constexpr int G = 254000; // a tenth of an inch
// 5 V at 10 kHz into 1 uF and 1 kOhm: the capacitor holds the peak with a ripple of about a tenth.
constexpr double STOPTIME = 3e-3;
// Only samples from this time on count toward settledlow. That is ten periods of the 10 kHz sine,
// so the first cycles after the start are left out.
constexpr double SETTLED = 1e-3;

// Converts grid units to sheet units: at(-20, 12) is (-5080000, 3048000).
POINT at(int x, int y)
{
    return POINT(x * G, y * G);
}

} // namespace

void drawrectifier(SHEETUSER& user, std::ostream& out)
{
    user.pickdevice("DRECT");
    user.pickdevice("RES");
    user.pickdevice("CAP");
    OBJECT* d1 = user.placepart("DRECT", at(-20, 12));
    OBJECT* rl = user.placepart("RES", at(0, 12));
    OBJECT* c1 = user.placepart("CAP", at(-8, 6));
    auto* sine = new tavi::GENERATOR(CTS(at(-30, 12)), "SINE");
    sine->getprops().settext("{AMP=5}\n{OFFSET=0}\n{FREQ=10k}\n{PHASE=0}\n{THETA=0}\n");
    OBJECT* source = user.dropon(sine, at(-30, 12));
    OBJECT* ground1 = user.dropterminal("$TERGROUND", ET_POWERTERM, at(-4, 2));
    OBJECT* ground2 = user.dropterminal("$TERGROUND", ET_POWERTERM, at(6, 6));
    const OBJECT* placed[] = { d1, rl, c1, source, ground1, ground2 };
    out << "placed=" << std::count_if(std::begin(placed), std::end(placed), [](const OBJECT* o) { return o; })
        << '\n';
    // One null object ends the step after the count is written, before any wire is drawn.
    if (std::find(std::begin(placed), std::end(placed), nullptr) != std::end(placed))
        return;
    user.wire(source, 0, d1, 0);
    // The diode-to-load wire is kept because its start gives the height of the capacitor's
    // junction.
    WIRE* output = user.wire(d1, 1, rl, 0);
    user.wire(rl, 1, ground2, 0);
    user.wire(c1, 1, ground1, 0);
    if (!output)
        return;
    // The capacitor joins the output where the wire passes above it: a junction dot there.
    const POINT joint(c1->pinnode(0).x, output->getstart().y);
    // This wire ends on a point rather than a pin; taking x from the capacitor's pin keeps it
    // vertical.
    user.wire(c1, 0, joint);
    out << "wires=" << getwirelist()->count() << '\n';

    // The wire now on the load's pin 0 carries the probe at its middle; it may be a piece of the
    // output wire after the junction split it.
    WIRE* rail = rl->getpin(0)->getwire();
    if (!rail)
        return;
    auto* probe = new tavi::VPROBE(CTS(middleof(*rail)));
    OBJECT* dropped = user.dropon(probe, middleof(*rail));
    out << "probe=" << (dropped ? probe->getname() : "(none)") << '\n';
    GRAPH* graph = user.placegraph("ANALOGUE", at(-45, -8), at(10, -32));
    if (!graph || !dropped)
        return;
    graph->setrange(0, STOPTIME);
    probe->setflags(OBJ_TAGGED);
    const int simulated = user.simulate(*graph);
    out << "simulate=" << simulated << '\n';
}

void measurerectified(ATRACE& trace, std::ostream& out)
{
    // These sentinels are what gets reported when the run has no samples, and settledlow stays 1e9
    // when no sample reaches SETTLED.
    double peak = -1e9, lowest = 1e9, settledlow = 1e9;
    for (int i = 0; i < trace.getrun(0).count; ++i) {
        const double t = trace.samplex(0, i), v = trace.sampley(0, i);
        peak = std::max(peak, v);
        lowest = std::min(lowest, v);
        if (t >= SETTLED)
            settledlow = std::min(settledlow, v);
    }
    out << "peak=" << peak << "\nlowest=" << lowest << "\nsettledlow=" << settledlow << '\n';
}

} // namespace e2e

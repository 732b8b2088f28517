#include "schematic/app/tests/e2e/hierarchy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/hulvane/netlist.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/design/design.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/trace.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/probe.h"

namespace e2e {

namespace {

constexpr int G = 254000; // a tenth of an inch
// 1 kOhm and 1 uF inside: the RC constant is 1 ms.
constexpr double TAU = 1e-3;
constexpr double STOPTIME = 5e-3;

POINT at(int x, int y)
{
    return POINT(x * G, y * G);
}

// The terminal of the current sheet called name; null when none.
TERMINAL* findterminal(const char* name)
{
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* terminal = dynamic_cast<TERMINAL*>(item); terminal && std::strcmp(terminal->getlabel().gettext(), name) == 0)
            return terminal;
    return nullptr;
}

// The RC low-pass between the child sheet's terminals, its capacitor to ground.
void drawrc(SHEETUSER& user, TERMINAL* in, TERMINAL* out, std::ostream& report)
{
    user.pickdevice("RES");
    user.pickdevice("CAP");
    OBJECT* r1 = user.placepart("RES", at(-10, 0));
    OBJECT* c1 = user.placepart("CAP", at(15, -10));
    OBJECT* ground = user.dropterminal("$TERGROUND", ET_POWERTERM, at(25, -20));
    report << "child.placed=" << (r1 != nullptr) + (c1 != nullptr) + (ground != nullptr) << '\n';
    if (!in || !out || !r1 || !c1 || !ground)
        return;
    user.wire(in, 0, r1, 0);
    WIRE* node = user.wire(r1, 1, c1, 0);
    user.wire(c1, 1, ground, 0);
    if (node)
        user.wire(out, 0, middleof(*node));
    report << "child.wires=" << getwirelist()->count() << '\n';
}

// A box with an input port on its left edge and an output port on its right, both half way up.
SUBCIRCUIT* drawbox(SHEETUSER& user, const char* name, POINT from, POINT to, TERMINAL* ports[2])
{
    SUBCIRCUIT* sub = user.placesubcircuit(from, to);
    if (!sub)
        return nullptr;
    // As its name dialog names it.
    sub->getname().settext(name);
    const int32_t middle = (from.y + to.y) / 2;
    ports[0] = user.placeport(*sub, "INPUT", POINT(from.x, middle), "IN");
    ports[1] = user.placeport(*sub, "OUTPUT", POINT(to.x, middle), "OUT");
    return sub;
}

// A pulse of the amplitude into the box's input; its output wired to a terminal named after it and
// probed there. The probe, or null.
tavi::VPROBE* drive(SHEETUSER& user, TERMINAL* ports[2], int amplitude, int y)
{
    auto* source = new tavi::GENERATOR(CTS(at(-30, y)), "PULSE");
    const std::string pulse = "{LOW=0}\n{HIGH=" + std::to_string(amplitude) + "}\n{TD=0}\n{TR=1n}\n{TF=1n}\n{PW=1}\n{PER=2}\n";
    source->getprops().settext(pulse.c_str());
    OBJECT* generator = user.dropon(source, at(-30, y));
    auto* load = static_cast<TERMINAL*>(user.dropterminal("$TEROUTPUT", ET_OUTPUTTERM, at(25, y)));
    if (!generator || !load || !ports[0] || !ports[1])
        return nullptr;
    load->getlabel().settext(("V" + std::to_string(amplitude)).c_str());
    user.wire(generator, 0, ports[0], 0);
    if (!user.wire(ports[1], 0, load, 0))
        return nullptr;
    // Beside the terminal, whose label names the probe: the port's own would name both boxes' alike.
    const POINT beside = load->pinnode(0) - POINT(3 * G, 0);
    auto* probe = new tavi::VPROBE(CTS(beside));
    probe->getprops().settext("{OUTTOL=0}\n");
    if (!user.dropon(probe, beside))
        return nullptr;
    probe->setflags(OBJ_TAGGED);
    return probe;
}

} // namespace

void drawhierarchy(SHEETUSER& user, std::ostream& out)
{
    TERMINAL* first[2] = {};
    SUBCIRCUIT* one = drawbox(user, "F1", at(-10, 24), at(6, 14), first);
    if (!one || !first[0] || !first[1])
        return;
    out << "child.entered=" << user.enterchild(at(-2, 19)) << '\n';
    out << "child.circuit=" << getdesign().getcurrentcircuit()->name << '\n';
    out << "child.terminals=" << getobjectlist()->count() << '\n';
    drawrc(user, findterminal("IN"), findterminal("OUT"), out);
    out << "child.left=" << user.leavechild() << '\n';

    TERMINAL* second[2] = {};
    SUBCIRCUIT* two = drawbox(user, "F2", at(-10, 4), at(6, -6), second);
    if (!two)
        return;
    // As its circuit dialog names the circuit the first box drew.
    two->getcircuit().settext(one->getcircuit().gettext());
    out << "boxes=2\nports=" << one->getports().size() + two->getports().size() << '\n';

    tavi::VPROBE* probes[2] = { drive(user, first, 1, 19), drive(user, second, 2, -1) };
    GRAPH* graph = user.placegraph("ANALOGUE", at(-45, -12), at(10, -32));
    if (!graph || !probes[0] || !probes[1])
        return;
    graph->setrange(0, STOPTIME);
    graph->properties().add("USER", "TMAX", "5u", 0);
    const int simulated = user.simulate(*graph);
    out << "simulate=" << simulated << '\n';
    // Named from their nets by now.
    for (int i = 0; i < 2; ++i)
        out << "probe." << i + 1 << '=' << probes[i]->getname() << '\n';
}

void reporthierarchy(std::ostream& out)
{
    DESIGN& design = getdesign();
    CDBCORE* cdb = design.getcdb();
    CDBWALKQ queue;
    int n = 0;
    for (SHEET* sheet = cdb->walkfirstsheet(queue, 0, 1, nullptr); sheet; sheet = cdb->walknextsheet(queue)) {
        const CCT_ENTRY* circuit = design.findcct(sheet->id);
        out << "sheet." << n++ << '=' << (sheet->module && sheet->module->parent ? sheet->module->name : "-") << ':'
            << (circuit ? circuit->name : "(none)") << ':' << (circuit ? circuit->objects.count() : -1) << '\n';
    }
    out << "sheets=" << n << '\n';
}

void measurehierarchy(GRAPH& graph, std::ostream& out)
{
    out << "traces=" << graph.numtraces() << '\n';
    for (int i = 0; i < graph.numtraces(); ++i) {
        auto* trace = dynamic_cast<ATRACE*>(graph.gettrace(i));
        if (!trace || !trace->numruns() || !trace->getrun(0).count)
            continue;
        // The pulse's height, from where the curve has all but settled.
        const double amplitude = std::round(trace->valueat(STOPTIME, 0));
        double worst = 0;
        for (int k = 0; k < trace->getrun(0).count; ++k) {
            const double t = trace->samplex(0, k);
            worst = std::max(worst, std::abs(trace->sampley(0, k) - amplitude * (1 - std::exp(-t / TAU))));
        }
        out << "amplitude." << trace->getname() << '=' << amplitude << '\n';
        out << "deviation." << trace->getname() << '=' << worst / std::max(amplitude, 1.0) << '\n';
        out << "value." << trace->getname() << '=' << trace->valueat(TAU, 0) << '\n';
    }
}

void screenshothierarchy(SHEETUSER& user)
{
    user.screenshot("hierarchy-top.png");
    const SUBCIRCUIT* sub = nullptr;
    for (BASE* item = getobjectlist()->first(); item && !sub; item = item->getnext())
        sub = dynamic_cast<SUBCIRCUIT*>(item);
    if (!sub || !user.enterchild(sub->getbox().centre()))
        return;
    user.screenshot("hierarchy-child.png");
    user.leavechild();
}

} // namespace e2e

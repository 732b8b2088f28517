// RCE2E, a module the end-to-end tests start the program with ({RCE2E STEP REPORT [PROJECT]} on
// its command line). Inside the running program it works the schematic as a user does
// (sheetuser.h):
//   build REPORT PROJECT      opens a new project's schematic, places a resistor and a capacitor
//                             from the starter libraries, a pulse generator, a ground terminal,
//                             wires, a voltage probe and a transient graph by mouse input on the
//                             view; adds the tagged probe's trace, simulates (the space bar), and
//                             saves the project
//   tutorial REPORT PROJECT   the same, with the picture of each step of the schematic tutorial
//                             kept beside the screenshot (resources/help/TAVITUT)
//   rectifier REPORT PROJECT  the same with the newcomer's rectifier (rectifier.h)
//   counter REPORT PROJECT    the same with the newcomer's clocked counter (counter.h)
//   staircase REPORT PROJECT  the same with the example model library's counter on a mixed graph
//   amplifier REPORT PROJECT  the same with the newcomer's transistor amplifier (amplifier.h)
//   adcprobe REPORT PROJECT   a sine generator wired to a one-bit converter and a voltage probe
//                             clicked onto the wire (adcprobe.h)
//   lamp REPORT PROJECT       a battery, a switch and a lamp run interactively, the switch clicked
//                             on and off (switchcircuit.h)
//   led REPORT PROJECT        the same with a resistor and a red LED in place of the lamp
//   interactivebench REPORT PROJECT  a sheet of 300 parts run interactively, its frames timed
//                             (interactivebench.h)
//   check REPORT              the project opened on the command line: reports the graph as it was
//                             read and what its sheet draws
//   hierarchy REPORT PROJECT  a two-level design: a sub-circuit entered, an RC drawn inside, two
//                             boxes of it driven and probed on the top sheet (hierarchy.h)
//   hierarchycheck REPORT     the two-level project opened on the command line: its sheets, the
//                             traces as read, then simulated again
//   analyses REPORT           the op-amp sample opened on the command line read through a graph of
//                             every kind, each kept maximised (analyses.h)
//   resimulate REPORT         the op-amp sample opened on the command line run by the space bar,
//                             its generator's dialog typed and the space bar pressed again
//                             (resimulate.h)
//   sample REPORT             the shipped sample opened on the command line: each of its graphs
//                             simulated through the simulation host (samplerun.h)
//   installedsample REPORT PROJECT  the same in an installed program once the first run's sample
//                             search cache is stored, the message boxes the program showed until
//                             then reported, and the project saved as PROJECT
//   interactivesample REPORT  the shipped sample of the interactive run opened on the command
//                             line: run, its switches clicked, its indicator lit
//                             (interactivesample.h)
//   madedevice REPORT PROJECT a body and four pins drawn, tagged by a dragged box, made into a
//                             device of the user's library through Make Device, picked and placed
//                             (madedevice.h)
//   webimport REPORT          a part found by the web search imported through the design-import
//                             module and placed, then the service stopped (webimport.h)
// Each step writes "key=value" lines to REPORT: the trace's samples, what it measured of the curve
// (the RC low-pass: its values at fixed times and its largest deviation from the step response),
// the objects and wires the sheet's paint draws, the wires' slanted segments, and (under a real X
// server, with VKT_SCREENSHOT_PATH set) whether the screenshot of the frame was saved. Then it
// closes the frame.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "platform/hulvane/netlist.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/pathboundary.h"
#include "platform/win/window.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/adcprobe.h"
#include "schematic/app/tests/e2e/amplifier.h"
#include "schematic/app/tests/e2e/analyses.h"
#include "schematic/app/tests/e2e/conformancerun.h"
#include "schematic/app/tests/e2e/counter.h"
#include "schematic/app/tests/e2e/hierarchy.h"
#include "schematic/app/tests/e2e/interactivebench.h"
#include "schematic/app/tests/e2e/interactivesample.h"
#include "schematic/app/tests/e2e/madedevice.h"
#include "schematic/app/tests/e2e/rectifier.h"
#include "schematic/app/tests/e2e/resimulate.h"
#include "schematic/app/tests/e2e/samplerun.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/app/tests/e2e/stepmodule.h"
#include "schematic/app/tests/e2e/switchcircuit.h"
#include "schematic/app/tests/e2e/webimport.h"
#include "schematic/design/design.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/trace.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/probe.h"
#include "shell/project/ivktproject.h"

namespace {

constexpr int G = 254000; // a tenth of an inch
constexpr unsigned short CMD_NEWSCHEMATIC = 0x213F; // a new project's schematic button
// The step response is read at these times (the RC constant is 1 ms).
constexpr double TIMES[] = { 0.25e-3, 0.5e-3, 1e-3, 2e-3, 3e-3, 4.5e-3 };
constexpr double TAU = 1e3 * 1e-6;
constexpr double STOPTIME = 5e-3;
// The designs of the conformance batch's benchmark.
constexpr int BENCHDESIGNS = 20;

class RCMODULE : public e2e::STEPMODULE {
public:
    explicit RCMODULE(APPLNPROCESS* owner)
        : STEPMODULE(owner, "RCE2E", "RC end to end")
    {
    }

private:
    void tick() override
    {
        APPLNFRAME* shown = frame();
        if (!shown || !IsWindowVisible(shown->hwnd))
            return;
        TAVIAPP* editor = tavi();
        // The schematic's window opens as its button opens it: on a new project, or on the one read.
        if (++turns == 2 && !editor)
            PostMessageA(shown->hwnd, WM_COMMAND, CMD_NEWSCHEMATIC, 0);
        // The window settles (its view laid out, the sheet fitted) before the work begins.
        if (!editor || !editor->getmaindevice() || ++settled < 10)
            return;
        if (step == "installedsample" && !samplecachestored())
            return;
        if (step == "lamp" || step == "led" || step == "interactivebench" || step == "interactivesample") {
            // The run goes on beside the program: the timer looks at it and acts a step at a time.
            if (busy)
                return;
            busy = true;
            const bool done = pollrun(*editor);
            busy = false;
            if (!done)
                return;
            timer.stop();
            std::ofstream(reportpath) << out.str();
            PostMessageA(shown->hwnd, WM_CLOSE, 0, 0);
            return;
        }
        timer.stop();
        if (step == "build" || step == "tutorial")
            build(*editor);
        if (step == "rectifier" || step == "counter" || step == "staircase" || step == "amplifier"
            || step == "adcprobe") {
            e2e::SHEETUSER user(*editor, out);
            if (step == "adcprobe")
                e2e::drawadcprobe(user, out);
            else if (step == "counter")
                e2e::drawcounter(user, out);
            else if (step == "staircase")
                e2e::drawcounter(user, out, "MIXED", e2e::STAIRCOUNTER);
            else if (step == "amplifier")
                e2e::drawamplifier(user, out);
            else
                e2e::drawrectifier(user, out);
        }
        if (step == "conformance" || step == "conformancebench") {
            e2e::SHEETUSER user(*editor, out);
            const std::string folder = std::filesystem::path(projectpath).parent_path().string();
            if (step == "conformance")
                e2e::checkcounterfolder(*editor, *project(), user, folder, out);
            else
                e2e::timecounterbatch(*editor, *project(), user, folder, BENCHDESIGNS, out);
            std::ofstream(reportpath) << out.str();
            PostMessageA(shown->hwnd, WM_CLOSE, 0, 0);
            return;
        }
        if (step == "webimport")
            e2e::importfromweb(*editor, out);
        if (step == "hierarchy" || step == "hierarchycheck") {
            e2e::SHEETUSER user(*editor, out);
            if (step == "hierarchy")
                e2e::drawhierarchy(user, out);
            GRAPH* graph = graphlist().empty() ? nullptr : graphlist().front();
            if (graph && step == "hierarchycheck") {
                out << "read.traces=" << graph->numtraces() << '\n';
                const int simulated = user.simulate(*graph, 0);
                out << "simulate=" << simulated << '\n';
            }
            e2e::reporthierarchy(out);
            if (graph)
                e2e::measurehierarchy(*graph, out);
            e2e::screenshothierarchy(user);
        } else if (step == "madedevice") {
            e2e::SHEETUSER user(*editor, out);
            e2e::makeowndevice(*editor, user, out);
            reportmessages();
            user.screenshot();
        } else if (step == "analyses") {
            e2e::SHEETUSER user(*editor, out);
            e2e::runanalyses(*editor, user, out);
        } else if (step == "resimulate") {
            e2e::SHEETUSER user(*editor, out);
            e2e::resimulate(*editor, user, out);
        } else if (step == "sample" || step == "installedsample") {
            if (step == "installedsample")
                reportmessages();
            e2e::simulatesample(*editor, out);
            e2e::SHEETUSER(*editor, out).screenshot();
        } else {
            report(*editor);
        }
        if (step != "check" && !projectpath.empty())
            out << "saved=" << project()->save(projectpath.c_str()) << '\n';
        std::ofstream(reportpath) << out.str();
        PostMessageA(shown->hwnd, WM_CLOSE, 0, 0);
    }

    // The message boxes the program showed (on its own before the step's work, or during it).
    void reportmessages()
    {
        out << "messages=" << messages().size() << '\n';
        for (std::string text : messages()) {
            std::replace(text.begin(), text.end(), '\n', '|');
            out << "message=" << text << '\n';
        }
    }

    // Whether the search cache that the first run builds beside it is stored in the cache folder.
    bool samplecachestored() const
    {
        std::error_code ignored;
        return std::filesystem::exists(toposixpath(process->getcachepath("SampleSearchCache.ini")), ignored);
    }

    void build(TAVIAPP& editor)
    {
        e2e::SHEETUSER user(editor, out);
        const bool tutorial = step == "tutorial";
        if (tutorial)
            user.screenshot("tutorial-empty.png");
        user.pickdevice("RES");
        user.pickdevice("CAP");
        OBJECT* r1 = user.placepart("RES", POINT(-10 * G, 20 * G));
        OBJECT* c1 = user.placepart("CAP", POINT(15 * G, 10 * G));
        // The pulse source on the left, the ground terminal below the capacitor.
        auto* source = new tavi::GENERATOR(CTS(POINT(-30 * G, 20 * G)), "PULSE");
        // Its properties hidden, as its dialog keeps them.
        source->getprops().settext("{LOW=0}\n{HIGH=1}\n{TD=0}\n{TR=1n}\n{TF=1n}\n{PW=1}\n{PER=2}\n");
        OBJECT* pulse = user.dropon(source, POINT(-30 * G, 20 * G));
        OBJECT* ground = user.dropterminal("$TERGROUND", ET_POWERTERM, POINT(25 * G, 0));
        out << "placed=" << (r1 != nullptr) + (c1 != nullptr) + (pulse != nullptr) + (ground != nullptr)
            << '\n';
        if (!r1 || !c1 || !pulse || !ground)
            return;
        if (tutorial)
            user.screenshot("tutorial-placed.png");
        user.wire(pulse, 0, r1, 0);
        WIRE* output = user.wire(r1, 1, c1, 0);
        user.wire(c1, 1, ground, 0);
        out << "wires=" << getwirelist()->count() << '\n';
        if (!output)
            return;
        auto* probe = new tavi::VPROBE(CTS(e2e::middleof(*output)));
        probe->getprops().settext("{OUTTOL=0}\n");
        user.dropon(probe, e2e::middleof(*output));
        if (tutorial)
            user.screenshot("tutorial-wired.png");

        GRAPH* graph = user.placegraph("ANALOGUE", POINT(-45 * G, -8 * G), POINT(10 * G, -32 * G));
        if (!graph)
            return;
        // As its edit form sets it: 5 ms, with the time step fine enough for the comparison.
        graph->setrange(0, STOPTIME);
        graph->properties().add("USER", "TMAX", "5u", 0);
        probe->setflags(OBJ_TAGGED);
        const int simulated = user.simulate(*graph);
        out << "simulate=" << simulated << '\n';
    }

    // The trace's largest deviation from the step response, and its values at fixed times.
    void measurestep(ATRACE& trace)
    {
        double worst = 0;
        for (int i = 0; i < trace.getrun(0).count; ++i) {
            const double t = trace.samplex(0, i);
            worst = std::max(worst, std::abs(trace.sampley(0, i) - (1 - std::exp(-t / TAU))));
        }
        out << "deviation=" << worst << '\n';
        for (double t : TIMES) {
            char value[64];
            std::snprintf(value, sizeof value, "%.9g", trace.valueat(t, 0));
            out << "value@" << t << '=' << value << '\n';
        }
    }

    void report(TAVIAPP& editor)
    {
        GRAPH* graph = graphlist().empty() ? nullptr : graphlist().front();
        out << "graphs=" << graphlist().size() << '\n';
        // What the sheet's paint draws: every object whose drawn area lies on the sheet.
        if (CCT_ENTRY* circuit = getdesign().getcurrentcircuit()) {
            BOX sheet;
            circuit->getsheetbox(sheet);
            std::vector<BASE*> drawn;
            circuit->objects.collect(sheet, drawn);
            out << "drawn=" << drawn.size() << '\n';
            circuit->wires.collect(sheet, drawn);
            out << "drawnwires=" << drawn.size() << '\n';
        }
        e2e::SHEETUSER user(editor, out);
        out << "diagonals=" << user.diagonals() << '\n';
        if (!graph)
            return;
        out << "traces=" << graph->numtraces() << '\n';
        if (step == "counter" || step == "staircase")
            e2e::measurecounter(*graph, out);
        if (step == "amplifier")
            e2e::measureamplifier(*graph, out);
        auto* trace = graph->numtraces() ? dynamic_cast<ATRACE*>(graph->gettrace(0)) : nullptr;
        if (trace && trace->numruns() > 0) {
            out << "trace=" << trace->getname() << '\n';
            out << "samples=" << trace->getrun(0).count << '\n';
            if (step == "rectifier")
                e2e::measurerectified(*trace, out);
            else
                measurestep(*trace);
        }
        const std::string log = graph->getlog();
        out << "logged=" << (log.find("Results written") != std::string::npos) << '\n';
        std::string oneline = log;
        std::replace(oneline.begin(), oneline.end(), '\n', '|');
        out << "log=" << oneline << '\n';
        user.screenshot();
    }

    // One look at the interactive step's run; true once it has ended.
    bool pollrun(TAVIAPP& editor)
    {
        if (step == "interactivesample") {
            if (!sample)
                sample = std::make_unique<e2e::INTERACTIVESAMPLE>(editor, out);
            return sample->poll();
        }
        if (step == "interactivebench") {
            if (!bench)
                bench = std::make_unique<e2e::INTERACTIVEBENCH>(editor, out, projectpath);
            return bench->poll();
        }
        if (!circuit)
            circuit = std::make_unique<e2e::SWITCHRUN>(editor, out, projectpath,
                step == "lamp" ? e2e::SWITCHCIRCUIT { "LAMP", nullptr, "interactive-lamp" }
                               : e2e::SWITCHCIRCUIT { "LED-RED", "820", "interactive-led" });
        return circuit->poll();
    }

    std::unique_ptr<e2e::SWITCHRUN> circuit;
    std::unique_ptr<e2e::INTERACTIVEBENCH> bench;
    std::unique_ptr<e2e::INTERACTIVESAMPLE> sample;
    bool busy = false;
};

} // namespace

extern "C" APPLNMODULE* createmoduleinstance(APPLNPROCESS* process, const char*)
{
    return new RCMODULE(process);
}

extern "C" void deletemoduleinstance(APPLNMODULE* module)
{
    delete module;
}

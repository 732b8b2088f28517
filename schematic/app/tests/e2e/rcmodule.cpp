// RCE2E, a module the end-to-end test starts the program with ({RCE2E STEP REPORT [PROJECT]} on
// its command line). Inside the running program it works the schematic as a user does:
//   build REPORT PROJECT  opens a new project's schematic, places a resistor and a capacitor from
//                         the starter libraries, a pulse generator, a ground terminal, wires, a
//                         voltage probe and a transient graph by mouse input on the view; adds the tagged
//                         probe's trace, simulates (the space bar), and saves the project
//   check REPORT          the project opened on the command line: reports the graph as it was read
//                         and what its sheet draws
// Each step writes "key=value" lines to REPORT: the trace's samples at fixed times, its largest
// deviation from the step response of the RC low-pass, the objects and wires the sheet's paint
// draws, and (under a real X server, with VKT_SCREENSHOT_PATH set) whether the screenshot of the
// frame was saved. Then it closes the frame.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/qt/tests/screenshot.h"
#include "platform/win/window.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavimodes.h"
#include "schematic/design/design.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/placewire.h"
#include "schematic/graphs/graph.h"
#include "schematic/objects/component.h"
#include "schematic/objects/objectlist.h"
#include "platform/kelmar/symbol.h"
#include "platform/hulvane/netlist.h"
#include "schematic/objects/loadedlibraries.h"
#include "schematic/objects/terminal.h"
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

int answeryes(HWND, const char*, const char*, UINT)
{
    return IDYES;
}

void click(APPLNVIEWDVC& view, POINT at)
{
    tagPOINT client = view.world2client(at);
    ClientToScreen(view.gethwnd(), &client);
    win::postmouse(WM_MOUSEMOVE, client, 0, 0, view.gethwnd());
    win::postmouse(WM_LBUTTONDOWN, client, MK_LBUTTON, 0, view.gethwnd());
    win::postmouse(WM_LBUTTONUP, client, 0, 0, view.gethwnd());
}

void pointat(APPLNVIEWDVC& view, POINT at)
{
    tagPOINT client = view.world2client(at);
    ClientToScreen(view.gethwnd(), &client);
    win::postmouse(WM_MOUSEMOVE, client, 0, 0, view.gethwnd());
    while (win::deliverqueued()) { }
}

// The middle of the longest stretch of the wire: where a probe or generator is dropped on it.
POINT middleof(const WIRE& wire)
{
    const std::vector<POINT>& points = wire.getpoints();
    POINT best = wire.getstart();
    long long longest = -1;
    for (size_t i = 1; i < points.size(); ++i) {
        const long long length = std::llabs(points[i].x - points[i - 1].x) + std::llabs(points[i].y - points[i - 1].y);
        if (length > longest) {
            longest = length;
            best = POINT((points[i].x + points[i - 1].x) / 2, (points[i].y + points[i - 1].y) / 2);
        }
    }
    return best;
}

class RCMODULE : public APPLNMODULE {
public:
    explicit RCMODULE(APPLNPROCESS* owner)
        : APPLNMODULE(owner)
    {
        setapplnname("RCE2E", "RC end to end");
    }

    void run(APPLNFRAME*, char* commandline) override
    {
        std::istringstream words(commandline ? commandline : "");
        words >> step >> reportpath >> projectpath;
        setmessageboxhook(answeryes);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        timer.start(50);
    }

private:
    APPLNFRAME* frame() const { return process->getframe(0); }

    TAVIAPP* tavi() const
    {
        APPLNMODULE* active = process->getactivemodule();
        if (!active || std::string(active->getapplnname()) != "TAVI")
            return nullptr;
        return static_cast<TAVIAPP*>(static_cast<IWINDOWMODULE*>(process->getmoduleinterface("TAVI", 0)));
    }

    void tick()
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
        timer.stop();
        if (step == "build")
            build(*editor);
        report(*editor);
        if (step == "build" && !projectpath.empty())
            out << "saved=" << project()->save(projectpath.c_str()) << '\n';
        std::ofstream(reportpath) << out.str();
        PostMessageA(shown->hwnd, WM_CLOSE, 0, 0);
    }

    IVKTPROJECT* project() { return static_cast<IVKTPROJECT*>(process->getmoduleinterface(nullptr, 2)); }

    // A device of the libraries joins the design and the device selector, as a pick does.
    void pickdevice(TAVIAPP& editor, const char* name)
    {
        RLIB_ENTRY* entry = editor.getdevices().get(name, nullptr, 0);
        out << "device." << name << '=' << (entry ? 1 : 0) << '\n';
        editor.gettoolbox()->refresh(&editor.getdevices());
        editor.getdeviceselector()->set(name, 0);
    }

    // Picks the page's item whose name holds the text.
    static void pick(TAVIAPP& editor, int mode, const char* text)
    {
        OBJSELECTOR* selector = editor.getselector(pageofmode(mode));
        for (int i = 0; selector && selector->inbounds(i); ++i)
            if (const char* name = selector->itemname(i); name && std::strstr(name, text)) {
                selector->select(i);
                return;
            }
    }

    OBJECT* placeat(TAVIAPP& editor, int mode, POINT at)
    {
        APPLNVIEWDVC& view = *editor.getmaindevice();
        editor.setmode(mode);
        pointat(view, at + POINT(-2 * G, -2 * G));
        click(view, at);
        const int placed = editor.placeobject(mode, nullptr, nullptr);
        while (win::deliverqueued()) { }
        return placed ? static_cast<OBJECT*>(getobjectlist()->last()) : nullptr;
    }

    static TERMINAL* terminal(const char* symbol, unsigned type, POINT at)
    {
        auto* found = static_cast<SYMBOL*>(getdesign().symbols->get(symbol, nullptr, 0));
        return found ? new TERMINAL(CTS(at), found, type) : nullptr;
    }

    // An object made at the point is picked up there and dropped by a click.
    OBJECT* dropon(TAVIAPP& editor, OBJECT* made, POINT at)
    {
        APPLNVIEWDVC& view = *editor.getmaindevice();
        if (!made)
            return nullptr;
        editor.setmode(MODE_SELECTION);
        pointat(view, at);
        click(view, at);
        const int placed = editor.placemade(made);
        while (win::deliverqueued()) { }
        return placed ? made : nullptr;
    }

    WIRE* wire(TAVIAPP& editor, OBJECT* from, int i, OBJECT* to, int j)
    {
        APPLNVIEWDVC& view = *editor.getmaindevice();
        WIRINGSTATE wiring;
        wiring.tolerance = G / 4;
        pointat(view, from->pinnode(i));
        click(view, to->pinnode(j));
        placewire(wiring, &view, 0, [] {});
        while (win::deliverqueued()) { }
        return static_cast<WIRE*>(getwirelist()->last());
    }

    void build(TAVIAPP& editor)
    {
        // The circuit spans the sheet: the whole of it in view, as a new sheet opens closer in.
        SendMessageA(editor.gethwnd(), WM_ZOOMTOAREA, 0, 0);
        pickdevice(editor, "RES");
        pickdevice(editor, "CAP");
        editor.setmode(MODE_COMPONENT);
        editor.getdeviceselector()->set("RES", 0);
        OBJECT* r1 = placeat(editor, MODE_COMPONENT, POINT(-10 * G, 20 * G));
        editor.getdeviceselector()->set("CAP", 0);
        OBJECT* c1 = placeat(editor, MODE_COMPONENT, POINT(15 * G, 10 * G));
        // The pulse source on the left, the ground terminal below the capacitor.
        auto* source = new tavi::GENERATOR(CTS(POINT(-30 * G, 20 * G)), "PULSE");
        // Its properties hidden, as its dialog keeps them.
        source->getprops().settext("{LOW=0}\n{HIGH=1}\n{TD=0}\n{TR=1n}\n{TF=1n}\n{PW=1}\n{PER=2}\n");
        OBJECT* pulse = dropon(editor, source, POINT(-30 * G, 20 * G));
        OBJECT* ground = dropon(editor, terminal("$TERGROUND", ET_POWERTERM, POINT(25 * G, 0)), POINT(25 * G, 0));
        out << "placed=" << (r1 != nullptr) + (c1 != nullptr) + (pulse != nullptr) + (ground != nullptr) << '\n';
        if (!r1 || !c1 || !pulse || !ground)
            return;
        wire(editor, pulse, 0, r1, 0);
        WIRE* output = wire(editor, r1, 1, c1, 0);
        wire(editor, c1, 1, ground, 0);
        out << "wires=" << getwirelist()->count() << '\n';
        auto* probe = new tavi::VPROBE(CTS(middleof(*output)));
        probe->getprops().settext("{OUTTOL=0}\n");
        dropon(editor, probe, middleof(*output));

        editor.setmode(MODE_GRAPH);
        pick(editor, MODE_GRAPH, "ANALOGUE");
        APPLNVIEWDVC& view = *editor.getmaindevice();
        pointat(view, POINT(-45 * G, -8 * G));
        click(view, POINT(-45 * G, -8 * G));
        click(view, POINT(10 * G, -32 * G));
        out << "graphplaced=" << editor.placeobject(MODE_GRAPH, nullptr, nullptr) << '\n';
        while (win::deliverqueued()) { }
        GRAPH* graph = currentgraph();
        if (!graph)
            return;
        // As its edit form sets it: 5 ms, with the time step fine enough for the comparison.
        graph->setrange(0, STOPTIME);
        graph->properties().add("USER", "TMAX", "5u", 0);
        probe->setflags(OBJ_TAGGED);
        editor.setmode(MODE_SELECTION);
        out << "addtraces=" << editor.docommand(CMD_ADDTRACES) << '\n';
        // Simulate as the user does: the space bar on the sheet.
        SetFocus(view.gethwnd());
        win::postkey(WM_KEYDOWN, VK_SPACE, 0x00390001, ' ');
        win::postkey(WM_KEYUP, VK_SPACE, 0xC0390001, 0);
        while (win::deliverqueued()) { }
        out << "simulate=" << !graph->getlog().empty() << '\n';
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
        if (!graph)
            return;
        out << "traces=" << graph->numtraces() << '\n';
        auto* trace = graph->numtraces() ? dynamic_cast<ATRACE*>(graph->gettrace(0)) : nullptr;
        if (trace && trace->numruns() > 0) {
            out << "samples=" << trace->getrun(0).count << '\n';
            double worst = 0;
            for (int i = 0; i < trace->getrun(0).count; ++i) {
                const double t = trace->samplex(0, i);
                worst = std::max(worst, std::abs(trace->sampley(0, i) - (1 - std::exp(-t / TAU))));
            }
            out << "deviation=" << worst << '\n';
            for (double t : TIMES) {
                char value[64];
                std::snprintf(value, sizeof value, "%.9g", trace->valueat(t, 0));
                out << "value@" << t << '=' << value << '\n';
            }
        }
        const std::string log = graph->getlog();
        out << "logged=" << (log.find("Results written") != std::string::npos) << '\n';
        std::string oneline = log;
        std::replace(oneline.begin(), oneline.end(), '\n', '|');
        out << "log=" << oneline << '\n';
        editor.docommand(EDITCMD_REDRAW);
        if (std::getenv("VKT_SCREENSHOT_PATH")) {
            QElapsedTimer shown;
            shown.start();
            while (shown.elapsed() < 800)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            out << "screenshot=" << (wintest::SCREENSHOT(frame()->hwnd).saved ? "saved" : "failed") << '\n';
        }
    }

    std::string step;
    std::string reportpath;
    std::string projectpath;
    std::ostringstream out;
    QTimer timer;
    int turns = 0;
    int settled = 0;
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

// A double click on the sheet, as the toolkit delivers it (its second press comes as a double-click
// message), opens the dialog of what it is on: a part's, a generator's, a voltage probe's, a
// graph's, a trace's from its label. A click, or two clicks that are not a double click, only tag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/input/tests/inputtest.h"
#include "platform/kelmar/primitives.h"
#include "schematic/app/tests/drawncircuit.h"
#include "schematic/graphs/graphdialogs.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/graphs/trace.h"
#include "schematic/objects/modelservices.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/generatordialog.h"
#include "schematic/sim/probe.h"
#include "schematic/sim/probedialog.h"

namespace {

constexpr int G = tavitest::G;

// The graphs', generators' and probes' dialogs say that they were asked, and are cancelled.
struct ASKEDDIALOGS final : IGRAPHDIALOGS, tavi::IGENERATORDIALOG, tavi::IPROBEDIALOGS {
    explicit ASKEDDIALOGS(std::vector<std::string>& asked)
        : asked(asked)
    {
        installed->graphdialogs = this;
        installed->generatordialog = this;
        installed->probedialogs = this;
    }
    int editgraph(GRAPH&, double&, double&) override { return ask("graph"); }
    int edittrace(TRACEFIELDS&) override { return ask("trace"); }
    int editgenerator(tavi::GENERATOREDIT&) override { return ask("gen_edit"); }
    int editvprobe(tavi::VPROBEEDIT&) override { return ask("vprobe_edit"); }
    int editiprobe(tavi::IPROBEEDIT&) override { return ask("iprobe_edit"); }
    int edittape(tavi::TAPEEDIT&) override { return ask("tape_edit"); }
    int ask(const char* what)
    {
        asked.push_back(what);
        return 0;
    }

    std::vector<std::string>& asked;
    MODELSERVICESCOPE installed;
};

// The left button's messages at the point, queued together and delivered through the view.
void clicks(TAVIAPP& tavi, POINT where, const std::vector<UINT>& messages)
{
    APPLNVIEWDVC& view = *tavi.getmaindevice();
    tavitest::pointat(tavi, where);
    const tagPOINT at = view.world2client(where);
    inputtest::WATCHDOG watchdog;
    for (UINT message : messages)
        inputtest::queue(view, inputtest::press(message, at));
    inputtest::deliver();
}

// A point of the graph's plot in world units, from one in its device units.
POINT ongraph(GRAPH& graph, int dx, int dy)
{
    return graph.getplotmap().toworld(dx, dy);
}

TEST(TaviDoubleClick, OpensTheDialogOfWhatItIsOnWhereAClickOnlyTags)
{
    schematictest::SYMBOLFIXTURE symbols;
    SYMBOL* sine = symbols.add("$SINEGEN", 0);
    sine->add(new PR_BOX(BOX(-G, G, G, 3 * G), symbols.style));
    SYMBOL* flag = symbols.add("$VPROBE", 0);
    flag->add(new PR_BOX(BOX(-G, G, G, 3 * G), symbols.style));
    schematictest::SCRIPTEDDIALOGS objectdialogs;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        ASKEDDIALOGS others(objectdialogs.asked); // over the module's own, installed as it loaded
        APPLNPROJECT project;
        getdesign().setproject(&project);
        MODELSERVICESCOPE installed;
        installed->objectdialogs = &objectdialogs;
        tavitest::CIRCUIT circuit = tavitest::drawcircuit(symbols, tavi);
        ASSERT_NE(circuit.right, nullptr);
        auto* source = new tavi::GENERATOR(CTS(POINT(-16 * G, 6 * G)), "SINE");
        source->setsymbol(sine); // the test design's libraries have none of the generators'
        getobjectlist()->add(source, 1);
        auto* probe = new tavi::VPROBE(CTS(POINT(-16 * G, -6 * G)));
        probe->setsymbol(flag);
        getobjectlist()->add(probe, 1);
        auto* graph = new tavi::TRANSIENT(BOX(-2 * G, -13 * G, 18 * G, -5 * G), 1, 0);
        OPERAND operands[4] = { { "P1", "OUT" } };
        TRACE* trace = graph->addtrace("OUT", nullptr, operands, TRACETYPE_ANALOG, AXIS_LEFT);
        getobjectlist()->add(graph, 1);
        tavi.setmode(MODE_SELECTION);
        tavi.refresh(1);
        graph->layout();
        const PLOTMAP& map = graph->getplotmap();
        const TRACE::LABELAREA label = trace->labelarea();

        const struct {
            const char* what;
            BASE* object;
            POINT at;
            const char* dialog;
        } targets[] = {
            { "a part", circuit.right, circuit.right->getplacement().offset(), "comp_edit" },
            { "a generator", source, source->getplacement().offset() + POINT(0, 2 * G), "gen_edit" },
            { "a voltage probe", probe, probe->getplacement().offset() + POINT(0, 2 * G), "vprobe_edit" },
            { "a graph's plot", graph,
                ongraph(*graph, (map.plotleft + map.plotright) / 2, (map.plottop + map.xaxisy) / 2), "graph" },
            { "a trace's label", graph,
                ongraph(*graph, label.left + label.width / 2, label.top + label.height / 2), "trace" },
        };
        const struct {
            const char* what;
            std::vector<UINT> messages;
            bool opens;
        } ways[] = {
            { "a click", { WM_LBUTTONDOWN, WM_LBUTTONUP }, false },
            { "two clicks", { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP }, false },
            { "a double click", { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP }, true },
        };
        for (const auto& target : targets)
            for (const auto& way : ways) {
                SCOPED_TRACE(std::string(way.what) + " on " + target.what);
                tavi.cleartags();
                objectdialogs.asked.clear();
                const POINT placed = dynamic_cast<OBJECT*>(target.object)->getplacement().offset();
                clicks(tavi, target.at, way.messages);
                EXPECT_TRUE(target.object->istagged());
                EXPECT_EQ(objectdialogs.asked,
                    way.opens ? std::vector<std::string> { target.dialog } : std::vector<std::string> {});
                EXPECT_EQ(dynamic_cast<OBJECT*>(target.object)->getplacement().offset(), placed) << "not moved";
            }
        project.resetundostacks();
        getdesign().setproject(nullptr);
    });
}

} // namespace

#include "schematic/app/tests/e2e/analyses.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "schematic/app/run/tavirun.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/design/design.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/probe.h"
#include "schematic/sim/referencegenerator.h"

namespace e2e {

namespace {

constexpr int G = 254000; // a tenth of an inch

struct ANALYSIS {
    const char* file; // analyses-<file>.png
    const char* kind; // the graph page's item
    double start;
    double stop;
};

// The input is 0.5 V at 1 kHz: three periods in time, the stage's band in frequency, the input's
// DC value X swept over the range where the output swings into its rails.
constexpr ANALYSIS ANALYSES[] = {
    { "transient", "ANALOGUE", 0, 3e-3 },
    { "ac", "FREQUENCY", 10, 10e6 },
    { "dcsweep", "DC SWEEP", -4, 4 },
    { "transfer", "TRANSFER", -4, 4 },
    { "noise", "NOISE", 10, 10e6 },
    { "distortion", "DISTORTION", 10, 100e3 },
    { "fourier", "FOURIER", 0, 10e3 },
    { "mixed", "MIXED", 0, 3e-3 },
    { "audio", "AUDIO", 0, 3e-3 },
};

template <class KIND> KIND* find(const char* name)
{
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* found = dynamic_cast<KIND*>(item))
            if (const char* shown = found->getprop("PROBENAME"); shown && std::strcmp(shown, name) == 0)
                return found;
    return nullptr;
}

// The kind's own fields, as its edit form sets them.
void setup(GRAPH& graph, const ANALYSIS& analysis, const OPERAND& input)
{
    graph.setrange(analysis.start, analysis.stop);
    if (auto* frequency = dynamic_cast<tavi::FREQUENCY*>(&graph)) {
        frequency->referencekey = input.key;
        frequency->referencename = input.name;
    }
    if (graph.classbyte() == GRAPH_DCSWEEP)
        graph.setxname("X");
    if (auto* transfer = dynamic_cast<tavi::TRANSFER*>(&graph)) {
        transfer->source[0] = input;
        transfer->sourcestart[0] = analysis.start;
        transfer->sourcestop[0] = analysis.stop;
        graph.setxname(input.name.c_str());
    }
    if (auto* fourier = dynamic_cast<tavi::FOURIER*>(&graph)) {
        fourier->stoptime = 10e-3;
        fourier->maxfrequency = analysis.stop;
        fourier->resolution = 100;
    }
}

} // namespace

void runanalyses(TAVIAPP& editor, SHEETUSER& user, std::ostream& out)
{
    tavi::VPROBE* output = find<tavi::VPROBE>("VOUT");
    tavi::GENERATOR* source = find<tavi::GENERATOR>("VIN");
    const std::vector<OPERAND> generators = referencegenerators(getdesign());
    out << "found=" << (output != nullptr) + (source != nullptr) << "\ngenerators=" << generators.size() << '\n';
    if (!output || !source || generators.size() != 1)
        return;
    // The input's DC value, which sets the operating point that a DC sweep steps through, is the
    // sweep's variable: 0 in every other run. (The sine's offset moves the wave, not the DC value.)
    source->getprops().getproptext().add(nullptr, "DC", "X", 0);
    for (const ANALYSIS& analysis : ANALYSES) {
        const std::string key = analysis.file;
        GRAPH* graph = makegraphkind(analysis.kind, BOX(-30 * G, -27 * G, 30 * G, -6 * G));
        if (!graph || !graph->link()) {
            out << "placed." << key << "=0\n";
            continue;
        }
        setup(*graph, analysis, generators.front());
        graph->properties().add("USER", "X", "0", 0);
        OPERAND operands[4] = { { output->getprop("INSTANCE"), "VOUT" } };
        const ADDTRACEINFO info = graph->getaddtraceinfo();
        graph->addtrace("VOUT", nullptr, operands, info.type, AXIS_LEFT);
        if (graph->classbyte() == GRAPH_NOISE)
            graph->addtrace("VOUT", nullptr, operands, info.type, AXIS_RIGHT);
        currentgraph() = graph;
        editor.getrun().graph_simulate();
        const auto* trace = graph->numtraces() ? dynamic_cast<const ATRACE*>(graph->gettrace(0)) : nullptr;
        const int count = trace && trace->numruns() ? trace->getrun(0).count : 0;
        out << "samples." << key << '=' << count << '\n';
        if (count) {
            double low = trace->sampley(0, 0), high = low;
            for (int i = 1; i < count; ++i) {
                low = std::min(low, trace->sampley(0, i));
                high = std::max(high, trace->sampley(0, i));
            }
            out << "swing." << key << '=' << high - low << '\n';
        }
        std::string log = graph->getlog();
        std::replace(log.begin(), log.end(), '\n', '|');
        out << "log." << key << '=' << log << '\n';
        // Maximised in its own window, as the window menu opens it.
        const auto& graphs = graphlist();
        const auto n = std::find(graphs.begin(), graphs.end(), graph) - graphs.begin();
        editor.docommand(static_cast<unsigned short>(95 + n * 4096));
        user.screenshot(("analyses-" + key + ".png").c_str());
        // Taken off the sheet; its window closes with it.
        getobjectlist()->remove(graph);
        delete graph;
    }
}

} // namespace e2e

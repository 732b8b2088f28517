/*
 * Builds the list of analogue generators a frequency-type graph can name as its reference, and
 * settles the reference before a run. `referencegenerators` walks every sheet, restores the
 * current one, and keys each generator as "G" plus its instance without the first character.
 * `settlereference` checks a set key against that list, adopts the single generator when the graph
 * names none, and otherwise returns the message that stops the run.
 */
#include "schematic/sim/referencegenerator.h"

#include <algorithm>

#include "schematic/design/design.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/generator.h"

using namespace tavi;

namespace {

// A digital generator drives logic states, no small-signal source.
bool isdigital(const char* keyword)
{
    // An unknown keyword counts as digital and is left out, as are kind codes 60 and 184 or above.
    const GENERATORKIND* kind = generatorkind(keyword);
    return !kind || kind->code == 60 || kind->code >= 184;
}

} // namespace

std::vector<OPERAND> referencegenerators(DESIGN& design)
{
    std::vector<OPERAND> found;
    // The sheet walk changes the current sheet, so it is remembered and selected again afterwards.
    SHEET* remembered = design.getcurrentsheet();
    for (SHEET* sheet = design.walkfirstsheet(1, 0, 1); sheet; sheet = design.walknextsheet()) {
        OBJECTLIST* objects = getobjectlist();
        for (BASE* item = objects ? objects->first() : nullptr; item; item = item->getnext()) {
            const char* name = item->getprop("SOURCENAME");
            const char* type = item->getprop("TYPE");
            const char* instance = item->getprop("INSTANCE");
            // Objects without a source name, a type, or a non-empty instance are not generators to
            // offer.
            if (!name || !type || isdigital(type) || !instance || !*instance)
                continue;
            // The instance's first character is replaced by "G"; instance "V3" gives the key "G3".
            found.push_back({ "G" + std::string(instance + 1), name });
        }
    }
    if (remembered)
        design.selectsheet(remembered);
    return found;
}

std::string settlereference(GRAPH& graph, const std::vector<OPERAND>& generators, std::string& chosen)
{
    const int kind = graph.classbyte();
    // Other graph kinds need no reference and always pass.
    if (kind != GRAPH_FREQUENCY && kind != GRAPH_ACSWEEP && kind != GRAPH_DISTORTION)
        return {};
    auto& frequency = static_cast<FREQUENCY&>(graph);
    const std::string title = graph.gettitle();
    // A key already set is kept when the list has it; otherwise the run is refused, naming the
    // stored reference name.
    if (!frequency.referencekey.empty()) {
        const bool known = std::any_of(generators.begin(), generators.end(),
            [&](const OPERAND& g) { return g.key == frequency.referencekey; });
        if (known)
            return {};
        return "The reference generator '" + frequency.referencename + "' of the graph '" + title
            + "' is not in the design.\nChoose the generator that drives the circuit in the graph's 'Reference:' "
              "field (Graph > Edit Graph), or drop it on the graph.";
    }
    // A single candidate is adopted: the graph is marked changed and `chosen` reports the name.
    // With several candidates nothing is picked.
    if (generators.size() == 1) {
        frequency.referencekey = generators.front().key;
        frequency.referencename = generators.front().name;
        frequency.changed();
        chosen = frequency.referencename;
        return {};
    }
    if (generators.empty())
        return "The graph '" + title
            + "' has no generator to drive the circuit: place an analogue generator at the input and choose it "
              "in the graph's 'Reference:' field (Graph > Edit Graph).";
    return "The graph '" + title
        + "' has no reference generator.\nChoose the generator that drives the circuit in the graph's 'Reference:' "
          "field (Graph > Edit Graph), or drop it on the graph.";
}

/*
 * Registers one shared maker under ten graph class bytes; the maker builds the graph for whichever
 * class byte it is asked for.
 */
#include "schematic/graphs/graphclasses.h"

#include "schematic/design/objectblock.h"
#include "schematic/graphs/graphkinds.h"

namespace {

OBJECT* makeobject(int classbyte)
{
    // The caller takes ownership of the released object.
    return makegraph(classbyte).release();
}

} // namespace

void registergraphclasses()
{
    for (int id : { GRAPH_TRANSIENT, GRAPH_FREQUENCY, GRAPH_DCSWEEP, GRAPH_ACSWEEP, GRAPH_NOISE, GRAPH_FOURIER,
             GRAPH_TRANSFER, GRAPH_DISTORTION, GRAPH_INTERACTIVE, GRAPH_CONFORMANCE })
        setobjectmaker(id, makeobject);
}

// A graph's edit: the kind's dialog, then the rules of a confirmed edit.
#include <algorithm>

#include "schematic/graphs/graphdialogs.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectdialogs.h"

int GRAPH::edit(POINT at, LABEL* label)
{
    IGRAPHDIALOGS* dialogs = modelservices().graphdialogs;
    double from = start;
    double to = stop;
    if (!dialogs || !dialogs->editgraph(*this, from, to))
        return 0;
    const std::string warning = confirmedit(from, to);
    if (!warning.empty())
        telltext(0, "%s", warning.c_str());
    return 1;
}

std::string GRAPH::confirmedit(double from, double to)
{
    // An unchanged range keeps the view, so that a zoom survives the edit.
    if (from != start || to != stop)
        setrange(from, to);
    setflags(OBJ_CHANGED);
    return std::string();
}

namespace tavi {

std::string FREQUENCY::confirmedit(double from, double to)
{
    // The other frequency kinds keep their labels.
    if (classbyte() == GRAPH_FREQUENCY)
        setdbscale(db);
    return GRAPH::confirmedit(from, to);
}

std::string FOURIER::confirmedit(double from, double to)
{
    GRAPH::confirmedit(from, to);
    setrange(0, maxfrequency);
    if (resolution > 0 && 1 / resolution > stoptime - starttime)
        return "Simulation time is less than resolution period.\nTime data will be zero padded for FFT.";
    return std::string();
}

std::string TRANSFER::confirmedit(double from, double to)
{
    GRAPH::confirmedit(from, to);
    setxname(source[0].name.c_str());
    setrange(std::min(sourcestart[0], sourcestop[0]), std::max(sourcestart[0], sourcestop[0]));
    return std::string();
}

} // namespace tavi

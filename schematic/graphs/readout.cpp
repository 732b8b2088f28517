#include "schematic/graphs/readout.h"

#include <cstdio>

#include "schematic/graphs/graphcolours.h"

namespace {

// "%-6s ": the value left-aligned in six places and a blank.
std::string padded(const std::string& value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%-6s ", value.c_str());
    return text;
}

} // namespace

READOUTLINE readoutline(const READOUT& readout)
{
    READOUTLINE line;
    if (!readout.set[0] && !readout.set[1]) {
        line.banner = READOUTBANNER;
        return line;
    }
    const GRAPHCOLOURS& colours = graphcolours();
    line.left.push_back({ readout.xname + ":", READOUT_LABEL });
    for (int i = 0; i < 2; ++i)
        if (readout.set[i])
            line.left.push_back({ padded(readout.x[i]), colours.cursor[i] });
    if (!readout.dx.empty()) {
        line.left.push_back({ "DX:", READOUT_LABEL });
        line.left.push_back({ padded(readout.dx), READOUT_DELTA });
    }
    for (int i = 0; i < 2; ++i) {
        if (!readout.set[i] || readout.trace[i].empty())
            continue;
        // The name leads, as every other label of the line does: a colon after the value would
        // pair it with the next cursor's name.
        line.right.push_back({ readout.trace[i] + ": ", READOUT_LABEL });
        line.right.push_back({ readout.value[i] + " ", colours.cursor[i] });
    }
    if (!readout.dy.empty()) {
        line.right.push_back({ "DY: ", READOUT_LABEL });
        line.right.push_back({ readout.dy, READOUT_DELTA });
    }
    return line;
}

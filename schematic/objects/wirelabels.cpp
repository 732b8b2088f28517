// The labels of a wire: added at a point of its path, removed, shown and hidden.
#include "platform/casq/styles.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/wire.h"

namespace {

// A line width above this moves a new label off the line by half the width.
constexpr int THICKLINE = 25400;

} // namespace

LABEL* WIRE::addlabel(POINT at)
{
    std::vector<POINT> path = points;
    if (path.size() < 2)
        path = { start, end };
    size_t segment = path.size() - 2;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        if (onsegment(at, path[i], path[i + 1])) {
            segment = i;
            break;
        }
    }
    const int offset = style.penwidth > THICKLINE ? style.penwidth / 2 : 0;
    const bool horizontal = path[segment].y == path[segment + 1].y;
    LABEL label("", textstyle(WIRELABELSTYLE));
    if (horizontal)
        label.setcts(CTS(POINT(at.x, at.y + offset), 0), JUSTIFY_LEFT | JUSTIFY_BOTTOM);
    else
        label.setcts(CTS(POINT(at.x - offset, at.y), 900), JUSTIFY_LEFT | JUSTIFY_BOTTOM);
    labels.push_back(label);
    changed();
    return &labels.back();
}

void WIRE::removelabel(LABEL* label)
{
    for (auto it = labels.begin(); it != labels.end(); ++it) {
        if (&*it == label) {
            labels.erase(it);
            changed();
            return;
        }
    }
}

int WIRE::showlabels(int show)
{
    int any = 0;
    for (LABEL& label : labels) {
        if (!label.isvisible() != !show) {
            label.setvisible(show);
            any = 1;
        }
    }
    if (any)
        changed();
    return any;
}

// Dragging with the framework's drag loop, the objects' side of it: a whole object or one of its
// labels moved by the loop's transform, a sub-circuit with its ports, and a wire reshaped by one
// of its vertices or segments.

#include <cstddef>
#include <vector>

#include "platform/casq/vgdvc.h"
#include "platform/kelmar/draghandle.h"
#include "platform/kelmar/label.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/viewdevice.h"
#include "schematic/objects/wire.h"

namespace {

const char* systemcursor(long id)
{
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(id));
}

// The one reshape a drag loop runs at a time: the wire's points with both ends doubled, and what
// was grabbed.
struct RESHAPE {
    enum GRAB { NONE, VERTEX, HORIZONTAL, VERTICAL };
    WIRE* wire = nullptr;
    std::vector<POINT> points;
    int index = 0; // the vertex, or the first point of the segment
    GRAB grab = NONE;
    POINT at; // the cursor where the drag started

    // The working points with the grab moved by the offset.
    std::vector<POINT> moved(POINT offset) const
    {
        std::vector<POINT> result = points;
        switch (grab) {
        case VERTEX:
            result[size_t(index)] = at + offset;
            break;
        case HORIZONTAL:
            result[size_t(index)].y += offset.y;
            result[size_t(index) + 1].y += offset.y;
            break;
        case VERTICAL:
            result[size_t(index)].x += offset.x;
            result[size_t(index) + 1].x += offset.x;
            break;
        case NONE:
            break;
        }
        return result;
    }
};

RESHAPE reshape;

} // namespace

int BASE::drag(DRAGCODES code, CTS& cts, void* item, APPLNVIEWDVC* device)
{
    if (auto* label = static_cast<LABEL*>(item)) {
        switch (code) {
        case DRAG_START:
            cts = label->getcts();
            return 0;
        case DRAG_DRAW:
            label->map(cts, 0);
            plot(viewdevice().surface(device), DRAW_DRAG);
            label->map(cts.inverse(), 0);
            return 1;
        case DRAG_MOVED:
            label->map(cts, 0);
            changed();
            return 1;
        default:
            return 0;
        }
    }
    switch (code) {
    case DRAG_START:
        return getornt(&cts);
    case DRAG_DRAW:
        map(cts);
        plot(viewdevice().surface(device), DRAW_DRAG);
        map(cts.inverse());
        return 1;
    case DRAG_MOVED:
        map(cts);
        if (!checkplacement(0)) {
            map(cts.inverse());
            return 0;
        }
        return 1;
    default:
        return 0;
    }
}

int DOT::drag(DRAGCODES code, CTS& cts, void* item, APPLNVIEWDVC* device)
{
    if (code != DRAG_DRAW || item || !isrubberband())
        return OBJECT::drag(code, cts, item, device);
    const POINT from = getarea(AREACODES(AREA_ALL)).centre();
    map(cts);
    if (VGDVC* surface = viewdevice().surface(device))
        surface->drawline(from, placement.offset(), graphicstyle("BUS WIRE"), drawmodeword(DRAW_DRAG));
    map(cts.inverse());
    return 1;
}

int SUBCIRCUIT::drag(DRAGCODES code, CTS& cts, void* item, APPLNVIEWDVC* device)
{
    const int answer = OBJECT::drag(code, cts, item, device);
    if (code == DRAG_MOVED && !item && answer)
        for (TERMINAL* port : ports)
            port->map(cts);
    return answer;
}

int WIRE::drag(DRAGCODES code, CTS& cts, void* item, APPLNVIEWDVC* device)
{
    if (item)
        return BASE::drag(code, cts, item, device);
    switch (code) {
    case DRAG_START: {
        reshape = RESHAPE();
        reshape.wire = this;
        reshape.points = hasroute() ? points : std::vector<POINT> { start, end };
        reshape.points.insert(reshape.points.begin(), reshape.points.front());
        reshape.points.push_back(reshape.points.back());
        // The drag loop starts from the view's cursor.
        reshape.at = cts.offset();
        std::vector<POINT>& p = reshape.points;
        // A vertex at the cursor (never the outer copy of an end, which stays on its pin).
        for (size_t i = 1; i + 1 < p.size(); ++i)
            if (p[i] == reshape.at) {
                reshape.grab = RESHAPE::VERTEX;
                reshape.index = int(i);
                break;
            }
        for (size_t i = 0; reshape.grab == RESHAPE::NONE && i + 1 < p.size(); ++i) {
            if (p[i] == p[i + 1] || !onsegment(reshape.at, p[i], p[i + 1]))
                continue;
            reshape.index = int(i);
            if (p[i].y == p[i + 1].y) {
                reshape.grab = RESHAPE::HORIZONTAL;
            } else if (p[i].x == p[i + 1].x) {
                reshape.grab = RESHAPE::VERTICAL;
            } else {
                p.insert(p.begin() + std::ptrdiff_t(i) + 1, reshape.at);
                reshape.index = int(i) + 1;
                reshape.grab = RESHAPE::VERTEX;
            }
        }
        // The grab's system cursor: four ways for a vertex, up and down, left and right for a segment.
        static constexpr long shapes[] = { 0, CURSOR_SIZEALL, CURSOR_SIZENS, CURSOR_SIZEWE };
        if (reshape.grab != RESHAPE::NONE)
            viewdevice().setcursortype(device, systemcursor(shapes[reshape.grab]), 1);
        return 0;
    }
    case DRAG_DRAW:
        if (VGDVC* surface = viewdevice().surface(device); reshape.wire == this && surface) {
            const std::vector<POINT> now = reshape.moved(cts.offset());
            surface->drawpolyline(now.data(), int(now.size()), style, drawmodeword(DRAW_DRAG));
        }
        return 1;
    default:
        break;
    }
    int answer = 0;
    if (code == DRAG_MOVED && reshape.wire == this && reshape.grab != RESHAPE::NONE) {
        const std::vector<POINT> now = reshape.moved(cts.offset());
        setpoints(now.data(), int(now.size()));
        changed();
        answer = 1;
    }
    viewdevice().setcursortype(device, nullptr, 0);
    reshape = RESHAPE();
    return answer;
}

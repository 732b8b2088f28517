// Traces drawing themselves into the plot area. An analog run is a polyline from its interpolated
// value at x0 through every sample inside (x0, x1) to its value at x1, sent in pieces of 1024
// points that share their end points; a run with more samples than four per pixel column is
// decimated to the columns: per column its lowest and highest value, found through the run's
// min/max summary, so that a long transient draws in a time that depends on the plot's width,
// not on the run's length. Digital rows are step lines or buses.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/casq/vgdvc.h"
#include "schematic/graphs/graph.h"

namespace {

constexpr int DECIMATE_PER_COLUMN = 4;
constexpr int POINTMARKS = 100; // fewer visible points than this get a mark each
constexpr COLORREF GREY = RGB(192, 192, 192);
// Curves are drawn with the device's thinnest line: a wide pen strokes every zigzag of a dense
// curve as an outline, many times slower.
constexpr int TRACEPEN = 0;

// Collects device points and sends them to the device in pieces sharing one point.
class POLYLINE {
public:
    POLYLINE(VGDVC* device, const PLOTMAP& map, const GSTYLE& style, DWORD flags = 0)
        : device(device)
        , map(map)
        , style(style)
        , flags(flags)
    {
        points.reserve(POLYPIECE);
    }
    ~POLYLINE() { flush(); }

    void add(double dx, double dy)
    {
        last = dy;
        const POINT p = map.toworld(dx, dy);
        if (!points.empty() && points.back() == p)
            return;
        points.push_back(p);
        if (int(points.size()) == POLYPIECE) {
            device->drawpolyline(points.data(), int(points.size()), style, flags);
            points.erase(points.begin(), points.end() - 1);
        }
    }
    // Device y of the last point added; 0 before the first.
    double lasty() const { return last; }
    void flush()
    {
        if (points.size() > 1)
            device->drawpolyline(points.data(), int(points.size()), style, flags);
        points.clear();
    }
    void setstyle(const GSTYLE& s)
    {
        if (s.pencolour == style.pencolour)
            return;
        const POINT last = points.empty() ? POINT() : points.back();
        const bool had = !points.empty();
        flush();
        style = s;
        if (had)
            points.push_back(last);
    }

private:
    VGDVC* device;
    const PLOTMAP& map;
    GSTYLE style;
    DWORD flags;
    std::vector<POINT> points;
    double last = 0;
};

} // namespace

void TRACE::drawlabel(VGDVC* device, int colourindex, const PLOTMAP& map) const
{
    if (label.isempty())
        return;
    const TSTYLE font(DEFAULT_FONT_FACE, map.length(labelheight * 0.8), map.length(labelcharwidth * 0.8),
        getcolour(colourindex), 0);
    device->drawtext(map.toworld(labelx, labely), getname(), 0, labeljust, font);
}

void ATRACE::draw(double x0, double x1, int withlabel, VGDVC* device, int mode, const PLOTMAP& map)
{
    if (withlabel || mode == 2 || mode == 3)
        drawlabel(device, highlighted ? TRACECOLOUR_HIGHLIGHT : TRACECOLOUR_NORMAL, map);
    if (mode == 2 || mode == 3)
        return;
    for (int run = 0; run < numruns(); ++run)
        drawrun(run, x0, x1, device, map);
    std::fill(cursors.begin(), cursors.end(), 0);
}

void ATRACE::drawrun(int run, double x0, double x1, VGDVC* device, const PLOTMAP& map)
{
    const RUN& r = getrun(run);
    if (r.count == 0)
        return;
    const int a = axis & 1;
    const GSTYLE style(TRACEPEN, getcolour(highlighted ? TRACECOLOUR_HIGHLIGHT : TRACECOLOUR_NORMAL), NOCOLOUR);
    auto y = [&](double v) { return map.yperunit[a] > 0 ? map.analogbottom - (v - map.yshownmin[a]) / map.yperunit[a] : map.analogbottom; };
    const double first = std::max(x0, samplex(run, 0));
    const double last = std::min(x1, samplex(run, r.count - 1));
    if (first > last)
        return;
    const int from = lowerbound(run, std::nextafter(first, HUGE_VAL));
    const int to = lowerbound(run, last); // samples strictly inside (first, last)
    const int inside = std::max(0, to - from);
    const int columns = std::max(1, int((map.plotright - map.plotleft) / map.pixel));
    const bool decimated = inside > DECIMATE_PER_COLUMN * columns;
    // A decimated run is a stroke per pixel column: antialiasing it costs two thirds of the
    // drawing and shows nothing.
    POLYLINE line(device, map, style, decimated ? DF_ALIASED : 0);
    line.add(map.xtodevicef(first), y(valueat(first, run)));
    if (decimated) {
        // One pixel column at a time: its lowest and highest value.
        int i = from;
        const double c0 = std::floor((map.xtodevicef(samplex(run, from)) - map.plotleft) / map.pixel);
        for (double c = c0; i < to; ++c) {
            const double left = map.plotleft + c * map.pixel;
            const int end = std::min(to, lowerbound(run, map.devicetox(left + map.pixel), i));
            if (end <= i)
                continue;
            double lo = HUGE_VAL;
            double hi = -HUGE_VAL;
            minmax(run, i, end, lo, hi);
            // Lowest and highest, in the order that joins the previous column with the shorter
            // stroke.
            const double previous = line.lasty();
            const double ylo = y(lo);
            const double yhi = y(hi);
            const bool lowfirst = std::fabs(previous - ylo) < std::fabs(previous - yhi);
            line.add(left, lowfirst ? ylo : yhi);
            line.add(left, lowfirst ? yhi : ylo);
            i = end;
        }
    } else {
        for (int i = from; i < to; ++i)
            line.add(map.xtodevicef(samplex(run, i)), y(sampley(run, i)));
        if (showpoints && inside + 2 < POINTMARKS) {
            const double half = 10 * map.s;
            const GSTYLE mark(0, style.pencolour, NOCOLOUR);
            auto box = [&](double px, double py) {
                device->drawbox(BOX(map.toworld(px - half, py + half), map.toworld(px + half, py - half)), mark);
            };
            box(map.xtodevicef(first), y(valueat(first, run)));
            for (int i = from; i < to; ++i)
                box(map.xtodevicef(samplex(run, i)), y(sampley(run, i)));
            box(map.xtodevicef(last), y(valueat(last, run)));
        }
    }
    line.add(map.xtodevicef(last), y(valueat(last, run)));
}

int DTRACE::ypos(double x, int run, const PLOTMAP& map)
{
    const int top = map.rowtop(row);
    const int i = sampleat(x);
    const uint32_t level = i < 0 ? 2 : state(i, 0) & 3;
    const int inset = map.rowheight / 5;
    if (getwidth() > 1 || level == 2 || level == 0)
        return top + map.rowheight / 2;
    return level == STATE_HIGH ? top + inset : top + map.rowheight - inset;
}

void DTRACE::draw(double x0, double x1, int withlabel, VGDVC* device, int mode, const PLOTMAP& map)
{
    if (withlabel || mode == 2 || mode == 3)
        drawlabel(device, highlighted ? TRACECOLOUR_HIGHLIGHT : TRACECOLOUR_NORMAL, map);
    if (mode == 2 || mode == 3 || numruns() == 0 || getrun(0).count == 0)
        return;
    const int count = getrun(0).count;
    const int top = map.rowtop(row);
    const int inset = map.rowheight / 5;
    const int hiY = top + inset;
    const int loY = top + map.rowheight - inset;
    const int midY = top + map.rowheight / 2;
    const double right = map.xtodevicef(std::min(x1, map.xright));
    int i = std::max(0, sampleat(x0));
    const GSTYLE normal(TRACEPEN, getcolour(highlighted ? TRACECOLOUR_HIGHLIGHT : TRACECOLOUR_NORMAL), NOCOLOUR);
    if (getwidth() == 1) {
        POLYLINE line(device, map, normal);
        for (; i < count && timeat(i) <= x1; ++i) {
            const uint32_t word = state(i, 0);
            const uint32_t level = word & 3;
            GSTYLE style = normal;
            if (customcolours)
                style.pencolour = custom[0];
            else if (word & STATE_CONTENTION)
                style.pencolour = RGB(255, 255, 0);
            else if (level != STATE_LOW && level != STATE_HIGH)
                style.pencolour = GREY;
            const double xa = map.xtodevicef(std::max(x0, timeat(i)));
            const double xb = i + 1 < count ? std::min(right, map.xtodevicef(timeat(i + 1))) : right;
            const int yv = level == STATE_HIGH ? hiY : level == STATE_LOW ? loY : midY;
            line.add(xa, yv);
            line.setstyle(style);
            line.add(xa, yv);
            line.add(xb, yv);
        }
        return;
    }
    // A bus: two lines crossing over at each change, each valid stretch with its value.
    const TSTYLE font(DEFAULT_FONT_FACE, map.length(map.rowheight * 0.4), map.length(map.rowheight * 0.25), getcolour(0), 0);
    const double slant = std::min(10.0 * map.s, map.rowheight / 4.0);
    while (i < count && timeat(i) <= x1) {
        const std::string value = busvalue(i);
        int j = i + 1;
        while (j < count && busvalue(j) == value)
            ++j;
        const double xa = map.xtodevicef(std::max(x0, timeat(i)));
        const double xb = j < count ? std::min(right, map.xtodevicef(timeat(j))) : right;
        if (value == "<VOID>") {
            device->drawline(map.toworld(xa, midY), map.toworld(xb, midY), GSTYLE(TRACEPEN, GREY, NOCOLOUR));
        } else {
            const double sa = std::min(slant, (xb - xa) / 2);
            const POINT upper[4] = { map.toworld(xa, midY), map.toworld(xa + sa, hiY), map.toworld(xb - sa, hiY), map.toworld(xb, midY) };
            const POINT lower[4] = { map.toworld(xa, midY), map.toworld(xa + sa, loY), map.toworld(xb - sa, loY), map.toworld(xb, midY) };
            device->drawpolyline(upper, 4, normal);
            device->drawpolyline(lower, 4, normal);
            if ((xb - xa) > value.size() * map.rowheight * 0.3)
                device->drawtext(map.toworld((xa + xb) / 2, midY), value.c_str(), 0, JUSTIFY_CENTRE | JUSTIFY_MIDDLE, font);
        }
        i = j;
    }
}

void DTRACE::drawvalue(double x, int force, VGDVC* device, const PLOTMAP& map)
{
    if (getwidth() != 1)
        return;
    if (force)
        shownvalue.clear(); // the drawing beneath is new: nothing of the old letter is left
    COLORREF colour = GREY;
    const std::string letter = std::isfinite(x) ? valueletter(x, &colour) : std::string();
    if (letter == shownvalue)
        return;
    shownvalue = letter;
    const int top = map.rowtop(row);
    const double size = std::min(map.rowheight, int(50 * map.s));
    const double left = map.plotleft - 1.5 * 30 * map.s;
    device->fillbox(BOX(map.toworld(left, top + map.rowheight / 2.0 + size / 2), map.toworld(map.plotleft - 2, top + map.rowheight / 2.0 - size / 2)), RGB(0, 32, 0));
    const TSTYLE font(DEFAULT_FONT_FACE, map.length(size * 0.8), map.length(size * 0.5), colour, 0);
    device->drawtext(map.toworld(left + 0.75 * 30 * map.s, top + map.rowheight / 2.0), letter.c_str(), 0, JUSTIFY_CENTRE | JUSTIFY_MIDDLE, font);
}

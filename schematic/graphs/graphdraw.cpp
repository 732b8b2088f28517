// Drawing a laid-out graph: the frame with its title strip, the x axis of the time and frequency
// kinds with grid and values, the y axes, the traces and the two cursors, or the placeholder of a
// graph shown in its own window.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/text/format.h"
#include "platform/casq/vgdvc.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/graphcolours.h"
#include "schematic/graphs/graphsizes.h"

using namespace graphsizes;

namespace {

// Draws in device units of the map.
struct PEN2D {
    // Draws on the device, and turns the plot's coordinates into world points through map.
    VGDVC* device;
    // Held by reference, so a PEN2D is good only while its map lives; in this file each one is
    // built and used within a single draw call.
    const PLOTMAP& map;

    GSTYLE pen(COLORREF colour, int style = PENSTYLE_SOLID) const
    {
        // Only a solid pen gets a width, the PEN length times the map's s; a dotted or other
        // styled pen keeps width 0 and takes its pattern from setpenstyle.
        GSTYLE g(style == PENSTYLE_SOLID ? map.length(PEN * map.s) : 0, colour, NOCOLOUR);
        if (style != PENSTYLE_SOLID)
            g.setpenstyle(style, 0);
        return g;
    }
    TSTYLE font(double height, double width, COLORREF colour) const
    {
        // Height and width are plot lengths, turned into device lengths by the map.
        return TSTYLE(DEFAULT_FONT_FACE, map.length(height), map.length(width), colour, 0);
    }
    void line(double x1, double y1, double x2, double y2, const GSTYLE& style) const
    {
        device->drawline(map.toworld(x1, y1), map.toworld(x2, y2), style);
    }
    void text(double x, double y, const char* s, int justify, const TSTYLE& style) const
    {
        device->drawtext(map.toworld(x, y), s, 0, justify, style);
    }
    // The world corners are taken as (x1, y2) and (x2, y1).
    BOX box(double x1, double y1, double x2, double y2) const { return BOX(map.toworld(x1, y2), map.toworld(x2, y1)); }
};

// Labels of the first three ticks lean right of their tick, of the last three left.
int tickjustify(int k, int count)
{
    // Example: with count 10, ticks 0 to 2 lean left, 8 to 10 lean right (k > 7), and 3 to 7 are
    // centred. The log axis passes count 1000 with k 0, 500 or 1000 to pick left, centre or right
    // directly.
    if (k < 3)
        return JUSTIFY_LEFT | JUSTIFY_TOP;
    if (k > count - 3)
        return JUSTIFY_RIGHT | JUSTIFY_TOP;
    return JUSTIFY_CENTRE | JUSTIFY_TOP;
}

// The set's colour of the drawing index; an entry of all ones stands for the colour given.
COLORREF colourof(const COLOURSET& set, int index, COLORREF instead)
{
    // The index goes through COLOURSET's operator[], which keeps only its low three bits.
    return set[index] == HIGHLIGHTCOLOUR ? instead : set[index];
}

bool major(double v, double division)
{
    const double r = std::fabs(std::fmod(v, division)) / division;
    return r < 0.01 || r > 0.99;
}

} // namespace

// A null device draws nothing. A maximised graph sent to a non-interactive device is drawn in full
// at its sheet box. Dragging, the overview, or a maximised graph on screen get a placeholder.
// Anything else is drawn in full, at drawing index 5 when highlighted or tagged, otherwise 0.
void GRAPH::plot(VGDVC* device, DRAWMODES mode)
{
    if (!device)
        return;
    if (windowmode && !device->isinteractive() && mode != DRAW_DRAG && mode != DRAW_OVERVIEW) {
        // A print or export of the sheet shows the graph as the sheet holds it, though its own tab
        // shows it maximised.
        const BOX shown = currentbox;
        currentbox = schematicbox;
        windowmode = 0;
        drawgraph(device, 0);
        windowmode = 1;
        currentbox = shown;
        // The box and window mode are restored after the one draw; marking the layout dirty makes
        // the next layout run again for the restored box.
        layoutdirty = 1;
        return;
    }
    if (mode == DRAW_DRAG || mode == DRAW_OVERVIEW || windowmode) {
        // A placeholder: the box and its diagonals, or the title of a maximised graph.
        layout();
        const GSTYLE outline(graphcolours().outline[0], PENSTYLE_SOLID);
        device->drawbox(schematicbox, outline);
        if (!windowmode) {
            device->drawline(POINT(schematicbox.x1, schematicbox.y1), POINT(schematicbox.x2, schematicbox.y2), outline);
            device->drawline(POINT(schematicbox.x1, schematicbox.y2), POINT(schematicbox.x2, schematicbox.y1), outline);
            return;
        }
        // The font height is the box width over the title length plus 9, with the divisor capped
        // at 20. Example: a 2000-wide box and a 5-character title divide by 14, giving height 142
        // and width 85.
        const int height = int(schematicbox.width() / std::min<size_t>(20, title.size() + 9));
        const TSTYLE font(DEFAULT_FONT_FACE, height, height * 3 / 5, graphcolours().text[0], 0);
        const POINT centre = schematicbox.centre();
        // The title sits just above the centre and the caption just below it.
        device->drawtext(centre, title.c_str(), 0, JUSTIFY_CENTRE | JUSTIFY_BOTTOM, font);
        device->drawtext(centre, "(MAXIMIZED GRAPH)", 0, JUSTIFY_CENTRE | JUSTIFY_TOP, font);
        return;
    }
    drawgraph(device, mode == DRAW_HIGHLIGHT || mode == DRAW_TAGGED ? 5 : 0);
}

// Draws, in this order: the frame and title strip, the x axis, the y axes, the traces clipped to
// the plot, their labels, the cursors if withcursors is set, then the trace values at cursor 0.
// mode is the drawing index used for the frame and the strip.
void GRAPH::drawgraph(VGDVC* device, int mode, int withcursors)
{
    layout();
    // The device's pixel in device units: curves are decimated to the columns it really has.
    const SIZE extent = device->getextent();
    const BOX visible = device->getclipbox();
    plotmap.pixel = 1;
    if (extent.cx > 0 && visible.isvalid())
        plotmap.pixel = std::max(1.0, double(visible.width()) / extent.cx * plotmap.scale / SHEETUNITS);
    const PLOTMAP& m = plotmap;
    const PEN2D d { device, m };
    const double s = m.s;
    const GRAPHCOLOURS& colours = graphcolours();
    const int w = m.width();

    // Frame and title strip: a tagged or highlighted graph shows it by them alone, in the tag's
    // colours, so that its scales and traces read as ever. The title stays in the ordinary text
    // colour on a highlighted strip, unless that colour would not stand out from the strip's.
    const BOX frame = d.box(0, 0, w, m.height());
    const BOX strip = d.box(0, 0, w, TITLEHEIGHT * s);
    const GSTYLE framepen = d.pen(colourof(colours.outline, mode, colours.highlight));
    const GSTYLE axispen = d.pen(colours.outline[0]);
    COLORREF titlecolour = colours.text[0];
    // Fills happen only on screen or on a device that reports DC_FILLS. Otherwise the title keeps
    // the plain text colour, with no fill to check it against.
    if (device->isinteractive() || device->getcaps() & DC_FILLS) {
        device->fillbox(frame, colours.background[0]);
        const COLORREF fill = colourof(colours.title, mode, colours.highlight);
        device->fillbox(strip, fill);
        titlecolour = readableon(fill, titlecolour);
    }
    device->drawbox(frame, framepen);
    d.line(0, TITLEHEIGHT * s, w, TITLEHEIGHT * s, framepen);
    // The title's character width is capped at 45*s and shrinks so that title.size()+1 characters
    // fit across w.
    const double titlewidth = std::min(45 * s, double(w) / (title.size() + 1));
    d.text(w / 2.0, TITLEHEIGHT * s / 2, title.c_str(), JUSTIFY_CENTRE | JUSTIFY_MIDDLE,
        d.font(TITLEHEIGHT * s * 0.8, titlewidth * 0.8, titlecolour));

    const TSTYLE valuefont = d.font(TEXTHEIGHT * s * 0.8, CHARWIDTH * s * 0.8, colours.text[0]);
    const GSTYLE gridpen = d.pen(colours.outline[0], PENSTYLE_DOT);
    const bool analog = axisused[0] || axisused[1];
    const int top = m.plottop;
    const int bottom = m.xaxisy;

    // The x axis.
    d.line(m.plotleft, bottom, m.plotright, bottom, axispen);
    // The plot's top edge is drawn unless the graph has both digital traces and an analog y axis
    // in use.
    if (ndigital == 0 || !analog)
        d.line(m.plotleft, top, m.plotright, top, axispen);
    // An edge tick draws a solid full-height line and a major tick a dotted grid line. Every tick
    // gets a mark below the axis, longer when major, and only majors get a value. A negative k
    // centres the value.
    auto xtick = [&](double x, int dx, bool ismajor, bool edge, int k, int count) {
        if (edge)
            d.line(dx, top, dx, bottom, axispen);
        else if (ismajor)
            d.line(dx, top, dx, bottom, gridpen);
        d.line(dx, bottom, dx, bottom + (ismajor ? MAJORTICK : MINORTICK) * s, axispen);
        if (ismajor) {
            const int justify = k < 0 ? JUSTIFY_CENTRE | JUSTIFY_TOP : tickjustify(k, count);
            d.text(dx, bottom + (MAJORTICK + 5) * s, fmtval(x, xaxis.digits, 0, nullptr), justify, valuefont);
        }
    };
    if (xaxis.logarithmic) {
        double v = viewstart;
        // v is the next value to place a tick at; the guard stops the loop after 10000 ticks. The
        // 1.0001 and 0.9999 factors let rounding still reach viewstop.
        for (int guard = 0; guard < 10000 && v <= viewstop * 1.0001; ++guard) {
            double t = xaxis.ratio >= 2 ? round10(v) : align125(v);
            if (t < v * 0.9999)
                t *= xaxis.ratio >= 2 ? 10 : 1;
            // A tick is major when t meets v within 0.01%, and the next major is then ratio times
            // t. A minor tick instead moves v just past t, so each pass moves forward.
            const bool ismajor = t <= v * 1.0001;
            if (ismajor)
                v = xaxis.ratio * t;
            const double shown = std::min(t, viewstop);
            const int dx = xtodevice(shown);
            const bool edge = shown <= viewstart * 1.0001 || shown >= viewstop * 0.9999;
            // The tick's value leans right in the plot's left eighth, left in its right eighth,
            // and is centred elsewhere. Example: a plot from 100 to 900 has an eighth of 100, so
            // dx 150 gives k 0, dx 850 gives k 1000, and dx 500 gives k 500.
            const int k = dx - m.plotleft < (m.plotright - m.plotleft) / 8 ? 0
                : m.plotright - dx < (m.plotright - m.plotleft) / 8     ? 1000
                                                                        : 500;
            xtick(shown, dx, ismajor, edge, k, 1000);
            if (shown >= viewstop)
                break;
            if (!ismajor)
                v = std::max(v, std::nextafter(t, HUGE_VAL));
        }
    } else {
        // This draws ticks+1 ticks from xaxis.left, spaced xaxis.tick apart, and the first and
        // last are edges. Example: left 0, tick 0.2 and division 1 put majors at 0 and 1.
        for (int k = 0; k <= xaxis.ticks; ++k) {
            const double x = k * xaxis.tick + xaxis.left;
            xtick(x, xtodevice(x), major(x, xaxis.division), k == 0 || k == xaxis.ticks, k, xaxis.ticks);
        }
    }
    d.text(m.plotleft - 10 * s, bottom + (MAJORTICK + 5) * s, xname.c_str(), JUSTIFY_RIGHT | JUSTIFY_TOP, valuefont);

    // The y axes.
    const int analogtop = m.plottop + (axislabels[0].isempty() && axislabels[1].isempty() ? 0 : int(75 * s));
    // The y axes are drawn only when an analog axis is in use and the primary axis has a positive
    // scale.
    if (analog && m.yperunit[primaryaxis] > 0) {
        d.line(m.plotleft, analogtop, m.plotleft, m.analogbottom, axispen);
        d.line(m.plotright, analogtop, m.plotright, m.analogbottom, axispen);
        for (int a = 0; a < 2; ++a) {
            if (!axisused[a])
                continue;
            const YAXIS& y = yaxes[a];
            const int edge = a ? m.plotright : m.plotleft;
            const int dir = a ? -1 : 1;
            // The primary axis steps by its minor step when one is set, the other axis by its
            // division. Example: shown 0 to 10 with step 0.5 gives count 20 and 21 ticks. A count
            // of 1000 or more skips the axis's ticks.
            const double step = a == primaryaxis && y.minorstep > 0 ? y.minorstep : y.division;
            const int count = int(std::lround((y.shownmax - y.shownmin) / step));
            for (int k = 0; k <= count && count < 1000; ++k) {
                const double v = y.shownmin + k * step;
                const int dy = m.ytodevice(v, a);
                // A tick is major when measured from shownmin, so majors fall on whole divisions
                // above the axis's bottom.
                const bool ismajor = major(v - y.shownmin, y.division);
                d.line(edge, dy, edge + dir * MAJORTICK * s, dy, axispen);
                if (!ismajor)
                    continue;
                // Grid lines are drawn only for inner majors of the primary axis, so they never
                // lie over the axis's own ends.
                if (a == primaryaxis && k > 0 && k < count)
                    d.line(m.plotleft, dy, m.plotright, dy, gridpen);
                // A value within a billionth of a division of zero prints as 0. Example: shownmin
                // -1 plus ten steps of 0.1 leaves a residue near 1e-16, which would otherwise
                // show.
                d.text(edge - dir * 10 * s, dy, fmtval(std::fabs(v) < y.division * 1e-9 ? 0 : v, y.digits, 0, nullptr),
                    (a ? JUSTIFY_LEFT : JUSTIFY_RIGHT) | JUSTIFY_MIDDLE, valuefont);
            }
            if (!axislabels[a].isempty())
                d.text(a ? m.plotright - 30 * s : m.plotleft + 30 * s, m.plottop + 10 * s, axislabels[a].gettext(),
                    (a ? JUSTIFY_RIGHT : JUSTIFY_LEFT) | JUSTIFY_TOP, valuefont);
        }
    }

    // The traces, clipped to the plot, then their labels.
    const BOX plotbox = d.box(m.plotleft, m.plottop, m.plotright, m.xaxisy);
    const BOX clip = device->getclipbox();
    // The traces are clipped to the plot box, and the saved clip comes back before the labels, so
    // labels may reach outside the plot.
    device->setclipbox(plotbox);
    for (auto& trace : traces)
        trace->draw(viewstart, viewstop, 0, device, 0, m);
    device->setclipbox(clip);
    for (auto& trace : traces)
        trace->drawlabel(device, trace->ishighlighted() ? TRACECOLOUR_HIGHLIGHT : TRACECOLOUR_NORMAL, m);
    if (withcursors)
        drawcursors(device);
    // force is 1 here, handed to each trace's drawvalue.
    drawvalues(device, 1);
}

void GRAPH::drawcursors(VGDVC* device)
{
    drawcursormarks(cursormarks(), device);
}

void GRAPH::drawvalues(VGDVC* device, int force)
{
    layout();
    // Without cursor 0 the x is NaN, and every trace still gets the call.
    const double x = cursors[0] ? cursors[0]->x : std::nan("");
    for (const auto& trace : traces)
        trace->drawvalue(x, force, device, plotmap);
}

// A cursor gets a line when its x lies within the wider of the view range and the map's x range.
// It gets a cross when it sits on a trace whose run count exceeds its run index, placed at that
// trace's y for the run.
CURSORMARKS GRAPH::cursormarks()
{
    layout();
    CURSORMARKS marks;
    const PLOTMAP& m = plotmap;
    marks.map = m;
    for (int i = 0; i < 2; ++i) {
        const GRAPHCURSOR* cursor = cursors[i].get();
        if (!cursor || cursor->x < std::min(viewstart, m.xleft) || cursor->x > std::max(viewstop, m.xright))
            continue;
        marks.line[i] = true;
        marks.x[i] = xtodevice(cursor->x);
        if (cursor->trace && cursor->run < cursor->trace->numruns()) {
            marks.cross[i] = true;
            marks.y[i] = cursor->trace->ypos(cursor->x, cursor->run, m);
        }
    }
    return marks;
}

// For each marked cursor this draws a full-height line in that cursor's colour and, when crossed,
// grey arms 20*s long on each side of its point.
void drawcursormarks(const CURSORMARKS& marks, VGDVC* device)
{
    const PLOTMAP& m = marks.map;
    const PEN2D d { device, m };
    const GSTYLE grey(RGB(192, 192, 192), PENSTYLE_SOLID);
    const double arm = 20 * m.s;
    for (int i = 0; i < 2; ++i) {
        if (!marks.line[i])
            continue;
        d.line(marks.x[i], m.xaxisy, marks.x[i], m.plottop, GSTYLE(graphcolours().cursor[i], PENSTYLE_SOLID));
        if (!marks.cross[i])
            continue;
        d.line(marks.x[i] - arm, marks.y[i], marks.x[i] + arm, marks.y[i], grey);
        d.line(marks.x[i], marks.y[i] - arm, marks.x[i], marks.y[i] + arm, grey);
    }
}

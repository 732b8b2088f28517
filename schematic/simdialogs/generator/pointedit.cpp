/*
 * Edits a piecewise-linear point list on a grid, inside a PLOTEDIT control. computelayout fits the
 * plot rectangle and a 1-2-5 grid to the points' ranges and the text size. topixel, hittest and
 * snap convert between pixels and values using that layout, so the layout must be refreshed
 * whenever the ranges change. The base's mouse callbacks keep the pending edit in dragged, dragx
 * and dragy; dropdrag or rightclick then writes it into points and tidies them. paint draws the
 * grid, labels, points and line, and while dragging also draws the band from the neighbours to the
 * pending position.
 */
#include "schematic/simdialogs/generator/pointedit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/text/format.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/drawhelpers.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "schematic/graphs/axismath.h"

namespace {

constexpr int COLUMN = 8; // fewest pixels across a grid column
constexpr COLORREF BACKGROUND = RGB(208, 208, 192);
constexpr COLORREF PLOTAREA = RGB(224, 224, 208);
constexpr COLORREF GRID = RGB(192, 192, 192);
constexpr COLORREF LINECOLOUR = RGB(128, 0, 0);
constexpr COLORREF BANDCOLOUR = RGB(128, 128, 0);
// The dialog codes answered: the control wants no keys of its own.
constexpr LRESULT DIALOGCODE = 0x2000;

// Digits of labels over a range: enough to tell its start from its span; none where that cannot
// be worked out (a start of 0 or an empty span).
int labeldigits(double minimum, double maximum)
{
    // The start over the span: for 1000 to 1001 the ratio is 1000, log10 gives 3, so labels get 3
    // extra digits to tell 1000 from 1001.
    const double ratio = std::fabs(minimum / (maximum - minimum));
    // A start of 0 gives a ratio of 0, and an empty span gives infinity or NaN (0/0); each fails
    // one of these tests and gets 0 digits.
    if (!(ratio > 0) || !std::isfinite(ratio))
        return 0;
    // A ratio below 1 gives a negative logarithm, held at 0: for 0.5 to 10 the ratio is 0.0526,
    // ceil(log10) is -1, so 0 digits.
    return std::max(0, int(std::ceil(std::log10(ratio))));
}

std::string label(double value, int digits)
{
    char text[24];
    // fmtval is given the label digits plus 3, so a range with 0 digits is still asked for 3.
    return fmtval(value, digits + 3, 0, text);
}

// Whole steps in a range, a rounding error short of the next counted as reaching it.
int wholesteps(double range, double step)
{
    // For a range of 0.6 and a step of 0.2 the quotient can come out just under 3; the 1e-9 lets
    // it count as 3. The result is never below 1, so the grid always has one step.
    return std::max(1, int(std::floor(range / step + 1e-9)));
}

} // namespace

POINTEDIT::POINTEDIT(FORM& form, HWND window, const char* text)
    : PLOTEDIT(form, window, text, 9, DIALOGCODE)
{
    // A text not starting with '-' only raises a message box; construction goes on with the
    // default ranges.
    if (!text || text[0] != '-')
        errbox("Argument passing not supported by POINTEDIT class!");
    // The starting point at (0, 0) is the anchored first point that tidy otherwise re-creates.
    points.addpoint(0, 0);
    // Only a '*' right after the first comma takes arguments; then all four are drawn from the
    // form even if they turn out unusable.
    if (const char* comma = text ? std::strchr(text, ',') : nullptr; comma && comma[1] == '*') {
        double* ranges[4];
        for (double*& range : ranges)
            range = static_cast<double*>(form.nextarg());
        // The given ranges replace the PWLPOINTS defaults (0 to 10 by 0 to 1) only if all four
        // pointers are there and both ranges are ordered and non-empty.
        if (ranges[0] && ranges[1] && ranges[2] && ranges[3] && *ranges[0] < *ranges[1]
            && *ranges[2] < *ranges[3]) {
            points.xmin = *ranges[0];
            points.xmax = *ranges[1];
            points.ymin = *ranges[2];
            points.ymax = *ranges[3];
        }
    }
    points.snapsteps();
    relayout();
}

void POINTEDIT::setranges(double xmin, double xmax, double ymin, double ymax, int flag)
{
    // Identical ranges return early, so the points are neither tidied nor repainted.
    if (xmin == points.xmin && xmax == points.xmax && ymin == points.ymin && ymax == points.ymax)
        return;
    // Written as negated less-than so that equal, reversed and NaN bounds are all refused.
    if (!(xmin < xmax) || !(ymin < ymax))
        return;
    points.xmin = xmin;
    points.xmax = xmax;
    points.ymin = ymin;
    points.ymax = ymax;
    // The layout is refreshed for the new ranges before tidying and repainting, since pixel
    // conversions read its scales. A nonzero flag both drops points outside the new x range and
    // clamps values into the y range.
    relayout();
    points.tidy(flag, flag);
    repaint();
}

void POINTEDIT::copyfrom(const POINTEDIT& other)
{
    // The whole PWLPOINTS is copied, ranges, minstep, anchor and extend included. The tidy neither
    // clips nor clamps, so points outside the ranges are kept.
    points = other.points;
    relayout();
    points.tidy(false, false);
    repaint();
}

void POINTEDIT::computelayout(const RECT& client, HDC dc)
{
    // With no device context the text height falls back to 9 and the y labels are taken to be 0
    // wide.
    const SIZE zero = dc ? measuretext(dc, "0") : SIZE { 0, 0 };
    layout.textheight = zero.cy > 0 ? int(zero.cy) : 9;
    plot.top = client.top + 5;
    // The x labels below get a text height plus 5 pixels; the plot stays at least one pixel tall.
    plot.bottom = std::max<int>(client.bottom - layout.textheight - 5, plot.top + 1);
    // The plot spans the ranges exactly; the grid takes the 1-2-5 step whose rows stay a text
    // height apart and whose columns 8 pixels.
    const double xrange = points.xmax - points.xmin, yrange = points.ymax - points.ymin;
    // Pixels from the bottom row (plot.bottom - 1) to plot.top. yscale below maps ymin to the
    // bottom row and ymax to plot.top.
    const int height = plot.bottom - 1 - plot.top;
    // Rows are kept at least 6 pixels apart even when the text is shorter.
    const int ygrid = layout.textheight < 7 ? 6 : layout.textheight;
    // With 200 pixels and a text height of 14 there is room for 14 rows, so align125 is given the
    // y range over 14.
    layout.ystep = align125(yrange / std::max(1, height / ygrid));
    layout.rows = wholesteps(yrange, layout.ystep);
    layout.yscale = height / yrange;
    layout.ydigits = labeldigits(points.ymin, points.ymax);
    int widest = 0;
    // Each row's label is measured so the left margin fits the widest one.
    for (int row = 0; row <= layout.rows && dc; ++row)
        widest = std::max(
            widest, int(measuretext(dc, label(points.ymin + row * layout.ystep, layout.ydigits)).cx));
    plot.left = client.left + widest + 5;
    plot.right = std::max<int>(client.right - 5, plot.left + COLUMN + 5);
    const int width = plot.right - plot.left;
    // Columns at least COLUMN pixels apart: with 400 pixels the x range over 50 goes to align125.
    layout.xstep = align125(xrange / std::max(1, width / COLUMN));
    layout.columns = wholesteps(xrange, layout.xstep);
    // x = xmax maps to plot.right itself, the edge the extended line runs to.
    layout.xscale = width / xrange;
    layout.xdigits = labeldigits(points.xmin, points.xmax);
}

tagPOINT POINTEDIT::topixel(double x, double y) const
{
    tagPOINT at;
    // Values are rounded to whole pixels from the plot's left: with xmin 0, xscale 20 and
    // plot.left 40, x = 2.5 gives 90.
    at.x = LONG(std::lround((x - points.xmin) * layout.xscale) + plot.left);
    // The y axis is flipped, so ymin sits on the bottom row and larger values go up.
    at.y = LONG(plot.bottom - 1 - std::lround((y - points.ymin) * layout.yscale));
    return at;
}

int POINTEDIT::hittest(int px, int py) const
{
    // The inverse of topixel, without rounding, so the comparison is made in values.
    const double x = double(px - plot.left) / layout.xscale + points.xmin;
    const double y = double(plot.bottom - py - 1) / layout.yscale + points.ymin;
    // A point counts only within a quarter grid step on each axis. Each match narrows both limits
    // to its own distances, so a later point replaces it only if it is no farther on either axis;
    // on an exact tie the later index wins.
    double xlimit = layout.xstep / 4, ylimit = layout.ystep / 4;
    int found = -1;
    for (int i = 0; i < points.count; ++i) {
        const double dx = std::fabs(x - points.points[size_t(i)].x),
                     dy = std::fabs(y - points.points[size_t(i)].y);
        if (dx <= xlimit && dy <= ylimit) {
            found = i;
            xlimit = dx;
            ylimit = dy;
        }
    }
    return found;
}

void POINTEDIT::snap(int px, int py, double& x, double& y) const
{
    // The pixel position as a fractional count of grid steps from the range start.
    const double column = double(px - plot.left) / layout.xscale / layout.xstep;
    const double row = double(plot.bottom - py - 1) / layout.yscale / layout.ystep;
    // Rounded to the nearest grid line and clamped to 0..columns, so a pointer outside the plot
    // lands on the edge: xstep 0.5 and 3.3 steps in give x = xmin + 1.5.
    x = std::clamp(int(std::lround(column)), 0, layout.columns) * layout.xstep + points.xmin;
    y = std::clamp(int(std::lround(row)), 0, layout.rows) * layout.ystep + points.ymin;
}

void POINTEDIT::startdrag(int px, int py, WPARAM)
{
    // A press off every point leaves dragged at -1, which means a new point.
    dragged = hittest(px, py);
    // The pending position starts at the pressed grid position, so the band shows at once.
    movedrag(px, py);
}

void POINTEDIT::pointermoved(int px, int py)
{
    if (dragging)
        movedrag(px, py);
    // The sizing cursor shows during a drag and over a point under the pointer.
    SetCursor(LoadCursorA(nullptr, dragging || hittest(px, py) >= 0 ? IDC_SIZEALL : IDC_ARROW));
}

void POINTEDIT::released(int px, int py)
{
    // The pending position is taken from the release pixel.
    movedrag(px, py);
}

void POINTEDIT::movedrag(int px, int py)
{
    snap(px, py, dragx, dragy);
    // A point stays between its neighbours; the anchored first point stays at the start.
    if (dragged >= 0) {
        // The first point's lower bound is xmin and the last point has none above. Equal times are
        // allowed, which makes a vertical step.
        const double lowest = dragged > 0 ? points.points[size_t(dragged - 1)].x : points.xmin;
        const double highest = dragged + 1 < points.count ? points.points[size_t(dragged + 1)].x : HUGE_VAL;
        // The max keeps the bounds ordered for std::clamp if the neighbours are out of order. With
        // neighbours at 2 and 4, a snap to 5 becomes 4.
        dragx = std::clamp(dragx, lowest, std::max(lowest, highest));
        // With the anchor, the first point keeps time 0 and moves only in value.
        if (dragged == 0 && points.anchor)
            dragx = 0;
    }
    repaint();
}

void POINTEDIT::dropdrag(int, int, bool drop)
{
    // A new point goes after every point whose time is not above its own, so at an existing time
    // it lands after the points there. insert refuses it when 100 points are held.
    if (drop && dragged < 0) {
        int at = 0;
        while (at < points.count && points.points[size_t(at)].x <= dragx)
            ++at;
        points.insert(at, dragx, dragy);
    } else if (drop) {
        PWLPOINT& moved = points.points[size_t(dragged)];
        // The anchored first point keeps its time here as well, whatever the pending x.
        if (!(dragged == 0 && points.anchor))
            moved.x = dragx;
        moved.y = dragy;
    }
    // The tidy runs even when the drag is not dropped; it removes duplicates and surplus steps
    // that an edit made.
    points.tidy(false, false);
    repaint();
}

void POINTEDIT::rightclick(int px, int py, bool all)
{
    if (all) {
        // Deleting all asks first; answering no leaves everything as it was.
        if (!yesno(MSG_DELETEALLPOINTS))
            return;
        // Zeroing every slot makes slot 0 (0, 0), so keeping a count of 1 under the anchor leaves
        // just the anchored start.
        points.points.fill({});
        points.count = points.anchor ? 1 : 0;
    } else if (insideplot(px, py)) {
        points.remove(hittest(px, py));
        points.tidy(false, false);
    }
    repaint();
}

void POINTEDIT::drawlabels(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // A label is drawn only clear of the one before it by a space's width.
    const int gap = int(measuretext(dc, " ").cx);
    // Starting far left lets the first label always be drawn.
    int lastright = -100000;
    for (int column = 0; column <= layout.columns; ++column) {
        const double value = points.xmin + column * layout.xstep;
        const int x = topixel(value, points.ymin).x;
        const std::string text = label(value, layout.xdigits);
        const int width = int(measuretext(dc, text).cx);
        // Every column gets its tick, even when its label is skipped.
        drawsegment(dc, x, plot.bottom, x, plot.bottom + 3);
        // The label is skipped if its left edge comes within a space of the last label drawn, or
        // if its right edge runs more than 5 pixels past the plot.
        if (x - width / 2 < lastright + gap || x + width / 2 > plot.right + 5)
            continue;
        RECT box { x - width / 2 - 1, plot.bottom + 3, x + width / 2 + 2,
            plot.bottom + 3 + layout.textheight };
        DrawTextA(dc, text.c_str(), int(text.size()), &box, DT_CENTER | DT_SINGLELINE);
        lastright = box.right;
    }
    // Rows go upward on screen, so each label must end above the top of the last one drawn.
    int lasttop = 100000;
    for (int row = 0; row <= layout.rows; ++row) {
        const double value = points.ymin + row * layout.ystep;
        const int y = topixel(points.xmin, value).y;
        if (y + layout.textheight / 2 + 1 > lasttop)
            continue;
        const std::string text = label(value, layout.ydigits);
        // Right-aligned in the margin from the client's left to 3 pixels short of the plot.
        RECT box { 0, y - layout.textheight / 2, plot.left - 3, y + layout.textheight / 2 + 1 };
        DrawTextA(dc, text.c_str(), int(text.size()), &box, DT_RIGHT | DT_SINGLELINE);
        lasttop = box.top;
    }
}

void POINTEDIT::drawband(HDC dc)
{
    SELECTEDPEN band(dc, PS_SOLID, BANDCOLOUR);
    const tagPOINT at = topixel(dragx, dragy);
    // An existing point joins its index neighbours. The neighbours of a new point are worked out
    // below.
    int before = dragged >= 0 ? dragged - 1 : -1, after = dragged >= 0 ? dragged + 1 : points.count;
    // A new point's neighbours come from the same search dropdrag uses to place it, so the band
    // shows where it will join the line.
    if (dragged < 0) {
        after = 0;
        while (after < points.count && points.points[size_t(after)].x <= dragx)
            ++after;
        before = after - 1;
    }
    for (int neighbour : { before, after }) {
        // A missing neighbour is skipped: the first point has no point before it, and the last has
        // none after it.
        if (neighbour < 0 || neighbour >= points.count)
            continue;
        const tagPOINT from = topixel(points.points[size_t(neighbour)].x, points.points[size_t(neighbour)].y);
        drawsegment(dc, from.x, from.y, at.x, at.y);
    }
}

void POINTEDIT::paint(HDC dc)
{
    fillbackground(dc, BACKGROUND, PLOTAREA);
    {
        // The grid pen belongs to this block alone, so it is released before the border is drawn.
        SELECTEDPEN grid(dc, PS_SOLID, GRID);
        for (int column = 0; column <= layout.columns; ++column) {
            const int x = topixel(points.xmin + column * layout.xstep, points.ymin).x;
            drawsegment(dc, x, plot.top, x, plot.bottom);
        }
        for (int row = 0; row <= layout.rows; ++row) {
            const int y = topixel(points.xmin, points.ymin + row * layout.ystep).y;
            drawsegment(dc, plot.left, y, plot.right, y);
        }
    }
    // The old pen and brush are kept so both can be put back at the end.
    HGDIOBJ oldpen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // A null brush makes the border and the point markers outlines only.
    HGDIOBJ oldbrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const RECT box = plotrect();
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    drawlabels(dc);

    // Clipping comes after the labels are drawn, so points and lines outside the ranges cannot
    // cover the labels.
    IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    std::vector<tagPOINT> vertices;
    for (int i = 0; i < points.count; ++i) {
        const tagPOINT at = topixel(points.points[size_t(i)].x, points.points[size_t(i)].y);
        // Each point is marked by a 5 by 5 pixel square centred on it.
        Rectangle(dc, at.x - 2, at.y - 2, at.x + 3, at.y + 3);
        vertices.push_back(at);
    }
    // With extend set, a flat segment at the last value runs to the right edge, unless the last
    // point is already there.
    if (points.extend && !vertices.empty() && vertices.back().x < plot.right)
        vertices.push_back({ plot.right, vertices.back().y });
    // Polyline needs at least two vertices; a single point is shown only as its marker.
    if (vertices.size() > 1) {
        SELECTEDPEN trace(dc, PS_SOLID, LINECOLOUR);
        Polyline(dc, vertices.data(), int(vertices.size()));
    }
    // While a point is dragged, lines from its neighbours follow the pointer.
    if (dragging)
        drawband(dc);
    SelectObject(dc, oldbrush);
    SelectObject(dc, oldpen);
}

// The geometry of the page preview.

#include "framework/output/pagelayout.h"

#include <algorithm>
#include <cstdint>

namespace {

// Client pixels kept blank on each side of the drawing area. setclient subtracts 2 * BORDER from
// the client size, and toclient adds BORDER to every mapped point.
constexpr int BORDER = 5;

// A position between low and high, where low wins when they cross.
int between(int value, int low, int high)
{
    // Max is applied outside min, so low wins on a crossed range: between(50, 100, 80) gives
    // max(100, 50) = 100.
    return std::max(low, std::min(value, high));
}

} // namespace

void PAGELAYOUT::setpage(int width, int height, int left, int top, int right, int bottom)
{
    // Page sizes are kept at least 1 because the preview's scroll thumbs divide by them.
    pagewidth = std::max(1, width);
    pageheight = std::max(1, height);
    printermargins = { left, top, right, bottom };
    recompute();
    // Runs after recompute. It clamps against the printer margins, not the working margins, so the
    // output stays printable even when the working margins are none.
    clampoutput();
}

void PAGELAYOUT::setuseprintermargins(int use)
{
    useprintermargins = use;
    recompute();
}

void PAGELAYOUT::recompute()
{
    margins = useprintermargins ? printermargins : RECT {};
    // Passes the unchanged client size back so that the scale and scroll offset are recomputed.
    setclient(areawidth + 2 * BORDER, areaheight + 2 * BORDER);
}

void PAGELAYOUT::setoutputsize(int x, int y, int width, int height)
{
    outwidth = width;
    outheight = height;
    // If either coordinate is -1, both keep their old values and nothing is clamped; the new size
    // is stored either way.
    if (x != -1 && y != -1) {
        outx = x;
        outy = y;
        clampoutput();
    }
}

void PAGELAYOUT::setoutputcentre(double cx, double cy)
{
    // Both directions use the same truncated outwidth / 2, so the centre round-trips. With
    // margins.left 100, outwidth 401 and cx 500, outx = 100 - 200 + 500 = 400, and outputcentrex
    // gives 400 + 200 - 100 = 500.
    outx = int(margins.left - outwidth / 2 + cx);
    outy = int(margins.top - outheight / 2 + cy);
}

double PAGELAYOUT::outputcentrex() const
{
    return outx + outwidth / 2 - margins.left;
}

double PAGELAYOUT::outputcentrey() const
{
    return outy + outheight / 2 - margins.top;
}

void PAGELAYOUT::centreoutput()
{
    centrex();
    centrey();
}

void PAGELAYOUT::centrex()
{
    // Equal gaps inside the margins. A page 2000 wide with margins 100 and 50 and output 1000
    // gives (100 - 1000 - 50 + 2000) / 2 = 525, leaving 425 on each side.
    outx = (margins.left - outwidth - margins.right + pagewidth) / 2;
}

void PAGELAYOUT::centrey()
{
    outy = (margins.top - outheight - margins.bottom + pageheight) / 2;
}

int PAGELAYOUT::clampoutput()
{
    int x = outx;
    int y = outy;
    // Max is applied outside min, so when the output is wider than the printable width it sits at
    // the left printer margin.
    outx = std::max<int>(printermargins.left, std::min<int>(outx, pagewidth - outwidth - printermargins.right));
    outy = std::max<int>(printermargins.top, std::min<int>(outy, pageheight - outheight - printermargins.bottom));
    return outx != x || outy != y;
}

bool PAGELAYOUT::fits() const
{
    return outx >= margins.left && outy >= margins.top && outx + outwidth <= pagewidth - margins.right
        && outy + outheight <= pageheight - margins.bottom;
}

void PAGELAYOUT::placetop()
{
    outy = margins.top;
}

void PAGELAYOUT::placebottom()
{
    outy = pageheight - outheight - margins.bottom;
}

void PAGELAYOUT::placeleft()
{
    outx = margins.left;
}

void PAGELAYOUT::placeright()
{
    outx = pagewidth - outwidth - margins.right;
}

void PAGELAYOUT::drag(int dx, int dy)
{
    // The same low-wins rule applies as in clampoutput, but against the working margins.
    outx = between(outx + dx, margins.left, pagewidth - outwidth - margins.right);
    outy = between(outy + dy, margins.top, pageheight - outheight - margins.bottom);
}

int PAGELAYOUT::distance(char edge) const
{
    switch (edge) {
    case 'L':
        return outx;
    case 'T':
        return outy;
    case 'R':
        // Distances are measured from the page edges, not from the margins.
        return pagewidth - outwidth - outx;
    default:
        // 'B' and any other character land here.
        return pageheight - outheight - outy;
    }
}

void PAGELAYOUT::setdistance(char edge, int pixels)
{
    switch (edge) {
    case 'L':
        outx = pixels;
        break;
    case 'T':
        outy = pixels;
        break;
    case 'R':
        outx = pagewidth - outwidth - pixels;
        break;
    default:
        outy = pageheight - outheight - pixels;
        break;
    }
    // The margin at the edge measured from wins when the output does not fit.
    int xlow = margins.left;
    int xhigh = pagewidth - outwidth - margins.right;
    int ylow = margins.top;
    int yhigh = pageheight - outheight - margins.bottom;
    // For 'R' only x is clamped and for 'B' only y. With high winning, a page 1000 wide with
    // margins of 100 and output 900 gives xlow 100 and xhigh 0, so outx becomes 0 and the output
    // stays against the right margin.
    if (edge == 'R')
        outx = std::min(std::max(outx, xlow), xhigh);
    else if (edge == 'B')
        outy = std::min(std::max(outy, ylow), yhigh);
    else {
        outx = between(outx, xlow, xhigh);
        outy = between(outy, ylow, yhigh);
    }
}

void PAGELAYOUT::setclient(int width, int height)
{
    areawidth = std::max(1, width - 2 * BORDER);
    areaheight = std::max(1, height - 2 * BORDER);
    // Scales on the axis with the larger page-to-area ratio so the whole page fits at zoom 1. A
    // page of 2000x3000 with an area of 400x300 gives a width ratio of 5 and a height ratio of 10,
    // so the height is used: scalepage 3000, scalearea 300.
    if (pageheight / areaheight < pagewidth / areawidth) {
        scalepage = pagewidth;
        scalearea = areawidth;
    } else {
        scalepage = pageheight;
        scalearea = areaheight;
    }
    scalepage = std::max(1, scalepage);
    scalearea = std::max(1, scalearea);
    // The visible extent changed, so the scroll offset is clamped again.
    setscroll(scrollx, scrolly);
}

tagPOINT PAGELAYOUT::toclient(tagPOINT page) const
{
    // Uses 64-bit products so that page pixels times the zoomed area cannot overflow. With
    // scalearea 300, zoom 2, scalepage 3000 and scroll 0, page x 1000 maps to 1000 * 600 / 3000 +
    // 5 = 205.
    int64_t area = int64_t(scalearea) * zoom;
    return { LONG((page.x - int64_t(scrollx)) * area / scalepage + BORDER),
        LONG((page.y - int64_t(scrolly)) * area / scalepage + BORDER) };
}

tagPOINT PAGELAYOUT::topage(tagPOINT client) const
{
    int64_t area = int64_t(scalearea) * zoom;
    // This is the inverse of toclient: 205 maps back to 200 * 3000 / 600 = 1000. Truncating
    // division can shift a round trip by a pixel.
    return { LONG(int64_t(client.x - BORDER) * scalepage / area + scrollx),
        LONG(int64_t(client.y - BORDER) * scalepage / area + scrolly) };
}

tagPOINT PAGELAYOUT::visiblepage() const
{
    int64_t area = int64_t(scalearea) * zoom;
    return { LONG(areawidth * int64_t(scalepage) / area), LONG(areaheight * int64_t(scalepage) / area) };
}

void PAGELAYOUT::setzoom(int factor)
{
    factor = std::clamp(factor, 1, 5);
    if (factor == zoom)
        return;
    tagPOINT shown = visiblepage();
    // The centre is taken before the zoom changes and restored afterwards through setscroll.
    int centrex = scrollx + shown.x / 2;
    int centrey = scrolly + shown.y / 2;
    zoom = factor;
    shown = visiblepage();
    setscroll(centrex - shown.x / 2, centrey - shown.y / 2);
}

void PAGELAYOUT::setscroll(int x, int y)
{
    tagPOINT shown = visiblepage();
    // Zero wins when the visible extent exceeds the page, which happens at zoom 1.
    scrollx = std::max(0, std::min(x, pagewidth - int(shown.x)));
    scrolly = std::max(0, std::min(y, pageheight - int(shown.y)));
}

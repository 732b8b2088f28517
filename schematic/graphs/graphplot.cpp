// The graph's layout and drawing: the plotting scale, the split of the plot between the analog
// area and the digital rows, the label columns, the x and y axes, the frame with its title, the
// traces and the two cursors. Device units run from the box's top left corner at the plotting
// scale (plotmap.h); sizes are multiples of the dpi factor s.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/casq/styles.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/graphsizes.h"

using namespace graphsizes;

void GRAPH::layout()
{
    const double s = dpifactor;
    const double base = windowmode ? WINDOWPLOTSCALE : SHEETPLOTSCALE;
    if (!layoutdirty && currentbox == plotmap.box && base == laidoutbase)
        return;
    layoutdirty = 0;
    laidoutbase = base;
    PLOTMAP& m = plotmap;
    m.box = currentbox;
    m.scale = plotscale(currentbox.width(), currentbox.height(), s, base);
    m.s = s;

    // Label columns and the axes in use.
    int leftlabels = 0;
    int rightlabels = 0;
    axisused[0] = axisused[1] = 0;
    for (auto& trace : traces) {
        trace->placelabel(0, 0, 0, int(TEXTHEIGHT * s), int(CHARWIDTH * s));
        if (trace->getkind() == TRACE_DIGITAL) {
            leftlabels = std::max(leftlabels, trace->labelwidth());
            continue;
        }
        const int a = trace->getaxis() & 1;
        axisused[a] = 1;
        (a ? rightlabels : leftlabels) = std::max(a ? rightlabels : leftlabels, trace->labelwidth());
    }
    for (int a = 0; a < 2; ++a)
        if (!axisused[a] || ymins[a] >= ymaxs[a])
            locks[a] = 0;
    const int scalewidth = int(SCALECHARS * CHARWIDTH * s);
    // The x axis's name stands left of the plot's first value: its column takes it even before
    // any trace gives the column a scale.
    const int namewidth = int((15 + 0.8 * CHARWIDTH * double(xname.size())) * s);
    const int leftcol = std::max(namewidth, int(15 * s) + leftlabels + (axisused[0] ? scalewidth : 0));
    const int rightcol = int(15 * s) + rightlabels + (axisused[1] ? scalewidth : 0);
    // The columns take at most two thirds of the width: in a narrow graph the texts grow smaller
    // (more device units to the inch), so that values and names stay inside the frame.
    if (leftcol + rightcol > m.width() * 2 / 3)
        m.scale *= double(leftcol + rightcol) / (m.width() * 2 / 3);
    const int w = m.width();
    const int h = m.height();
    m.plotleft = leftcol;
    m.plotright = std::max(leftcol + 1, w - rightcol);

    // Rows: the digital band stands on the x axis, the analog area above it.
    const bool analog = axisused[0] || axisused[1];
    const int available = int(h - (TITLEHEIGHT + TOPMARGIN + 15) * s - (analog ? 0 : 15 * s));
    m.xaxisy = int(h - XAXISROW * s);
    m.digitalrows = ndigital;
    m.rowheight = int(ROWHEIGHT * s);
    if (ndigital > 0) {
        const int room = analog ? available / 2 : available;
        m.rowheight = std::max(1, std::min(m.rowheight, room / ndigital));
    }
    m.plottop = int((TITLEHEIGHT + 15) * s);
    const bool axiscaptions = !axislabels[0].isempty() || !axislabels[1].isempty();
    const int analogtop = m.plottop + (axiscaptions ? int(75 * s) : 0);
    m.analogbottom = ndigital > 0 ? m.digitaltop() - int(15 * s) : m.xaxisy;

    // The x axis.
    const int plotwidth = m.plotright - m.plotleft;
    xaxis = isfrequency() ? frequencyxaxis(viewstart, viewstop, plotwidth, s, linearinterval())
                          : linearxaxis(viewstart, viewstop, plotwidth, s);
    m.logarithmic = xaxis.logarithmic;
    m.xleft = xaxis.left;
    m.xright = xaxis.right;
    m.xperunit = xaxis.perunit;

    // The y axes over the analog area.
    const int ah = m.analogbottom - analogtop;
    m.yperunit[0] = m.yperunit[1] = 0;
    if (ah >= 1 && analog) {
        primaryaxis = axisused[0] ? 0 : 1;
        // Ranges the user locked are shown as entered; autoscaled ones keep the traces off the frame.
        yaxes[primaryaxis] = fitprimary(ymins[primaryaxis], ymaxs[primaryaxis], ah, s, !locks[primaryaxis]);
        if (axisused[0] && axisused[1]) {
            yaxes[1] = fitsecondary(ymins[1], ymaxs[1], yaxes[0], ah, !locks[1]);
            const int d = yaxes[0].count - int(std::lround((yaxes[1].shownmax - yaxes[1].shownmin) / yaxes[1].division));
            yaxes[0].minorstep = d % 2 ? yaxes[0].division / 2 : yaxes[0].division;
        }
        for (int a = 0; a < 2; ++a) {
            m.yshownmin[a] = yaxes[a].shownmin;
            m.yperunit[a] = axisused[a] ? yaxes[a].perunit : 0;
        }
    }

    // Trace labels: analog ones down their axis column, digital ones beside their rows.
    int offset[2] = { analogtop, analogtop };
    int ordinal[2] = { 0, 0 };
    const int labelheight = int(TEXTHEIGHT * s);
    for (int i = 0; i < numtraces(); ++i) {
        TRACE* trace = traces[size_t(i)].get();
        if (trace->getkind() == TRACE_DIGITAL) {
            auto* row = static_cast<DTRACE*>(trace);
            row->row = i;
            const int height = std::min(m.rowheight, labelheight);
            row->placelabel(int(10 * s), m.rowtop(i) + m.rowheight / 2, JUSTIFY_LEFT | JUSTIFY_MIDDLE, height,
                int(CHARWIDTH * s * height / labelheight));
            row->setordinal(i);
            continue;
        }
        const int a = trace->getaxis() & 1;
        const int x = a ? m.plotright + int(10 * s) + (axisused[1] ? scalewidth : 0)
                        : m.plotleft - int(10 * s) - (axisused[0] ? scalewidth : 0);
        trace->placelabel(x, offset[a], (a ? JUSTIFY_LEFT : JUSTIFY_RIGHT) | JUSTIFY_TOP, labelheight, int(CHARWIDTH * s));
        offset[a] += labelheight;
        trace->setordinal(ordinal[a]++ + (a ? nleft : 0));
    }
}

#pragma once

// The mapping of a laid-out graph between values and device units, and from device units to the
// sheet: device x grows to the right from the box's left edge, device y downwards from its top,
// at `scale` device units to the inch. Set by the graph's layout; the traces draw through it.

#include <cmath>
#include <cstdint>

#include "platform/ombrel/box.h"
#include "schematic/graphs/axismath.h"

struct PLOTMAP {
    BOX box; // the graph's box on the sheet
    double scale = 500; // device units to the inch
    double s = 1; // text and pen factor (screen pixels per inch / 96)
    double pixel = 1; // device units per pixel of the device drawn on (decimation's column)

    int plotleft = 0; // the plot area's edges
    int plotright = 1;
    int plottop = 0; // the top margin of the analog area
    int xaxisy = 1; // the x-axis line (the bottom of the plot area)
    int analogbottom = 1; // the bottom of the analog area (above the digital rows)
    int rowheight = 100; // height of one digital row
    int digitalrows = 0;

    bool logarithmic = false;
    double xleft = 0; // x at plotleft
    double xright = 1;
    double xperunit = 1; // x (or decades) per device unit
    double yshownmin[2] = { 0, 0 }; // per axis, 0 left and 1 right
    double yperunit[2] = { 0, 0 };

    int xtodevice(double x) const
    {
        if (logarithmic)
            return plotleft + int(std::lround(std::log10(x / xleft) / xperunit));
        return plotleft + int(std::lround((x - xleft) / xperunit));
    }
    double devicetox(double d) const
    {
        if (logarithmic)
            return std::pow(10.0, (d - plotleft) * xperunit) * xleft;
        return (d - plotleft) * xperunit + xleft;
    }
    // Device x as a real number, for drawing at sub-unit precision.
    double xtodevicef(double x) const
    {
        if (logarithmic)
            return plotleft + std::log10(x / xleft) / xperunit;
        return plotleft + (x - xleft) / xperunit;
    }
    int ytodevice(double y, int axis) const
    {
        if (!(yperunit[axis] > 0))
            return analogbottom;
        return analogbottom - int(std::lround((y - yshownmin[axis]) / yperunit[axis]));
    }
    // The digital rows stand on the x-axis line, the first digital trace at the top.
    int digitaltop() const { return xaxisy - digitalrows * rowheight; }
    int rowtop(int i) const { return digitaltop() + i * rowheight; }
    // The digital row under device y; -1 when none.
    int rowat(int y) const
    {
        if (rowheight <= 0 || y < digitaltop() || y >= xaxisy)
            return -1;
        return (y - digitaltop()) / rowheight;
    }

    POINT toworld(double dx, double dy) const
    {
        const double k = SHEETUNITS / scale;
        return POINT(int32_t(box.x1 + std::lround(dx * k)), int32_t(box.y2 - std::lround(dy * k)));
    }
    // A sheet point in device units.
    void todevice(POINT world, int& dx, int& dy) const
    {
        dx = int(std::lround(double(world.x - box.x1) * scale / SHEETUNITS));
        dy = int(std::lround(double(box.y2 - world.y) * scale / SHEETUNITS));
    }
    // A length in device units on the sheet.
    int32_t length(double d) const { return int32_t(std::lround(d * SHEETUNITS / scale)); }
    int width() const { return int(std::lround(box.width() * scale / SHEETUNITS)); }
    int height() const { return int(std::lround(box.height() * scale / SHEETUNITS)); }
};

#pragma once

// The sizes of a graph's parts in device units at a dpi factor of 1 (multiplied by s), which the
// layout and the drawing share.

namespace graphsizes {

constexpr double TITLEHEIGHT = 55; // the title strip
constexpr double TOPMARGIN = 70;
constexpr double XAXISROW = 70; // below the x axis: ticks and values
constexpr double TEXTHEIGHT = 50;
constexpr double CHARWIDTH = 30;
constexpr double ROWHEIGHT = 100; // a digital row
constexpr double PEN = 5; // frame, axes and grid
constexpr double MAJORTICK = 30;
constexpr double MINORTICK = 10;
constexpr int SCALECHARS = 6; // characters of a y-scale value

} // namespace graphsizes

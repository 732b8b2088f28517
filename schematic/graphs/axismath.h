#pragma once

// The arithmetic of a graph's axes, free of any drawing: 1-2-5 rounding, grid steps on linear and
// logarithmic axes, the x-axis divisions of the time and frequency kinds, the fit of the two y
// axes and the plotting scale. Lengths are device units of the plotting scale; s is the screen's
// logical pixels per inch over 96.
// Callers: GRAPH's layout, drawing, zoom, pan and cursors.

constexpr int SHEETUNITS = 2540000; // sheet units to the inch

// The 1-2-5 value nearest above or at v's magnitude (1, 2 or 5 times a power of ten), signed as
// v; 0 for 0 and for values that are not finite.
double align125(double v);
// The power of ten at or below |v|; 1 for 0 and for values that are not finite.
double round10(double v);

// The next and previous grid value of a linear axis: strictly past v by at least one step; v
// unchanged when the step is not positive.
double nextlinearstep(double v, double step);
double prevlinearstep(double v, double step);
// The same on a logarithmic axis: 1-2-5 .. 9 decade steps (x stays above 0).
double nextlogstep(double v);
double prevlogstep(double v);

// Significant digits that tell apart the labels of ticks step apart between from and to (at least
// 3): 10.00 to 10.05 by 0.01 needs 4.
int tickdigits(double from, double to, double step);

// The x axis of the time-domain kinds over a plot of the given width.
struct XAXIS {
    int digits = 3; // the value format's significant digits
    int precision = 3; // readout precision
    int divisions = 1; // n
    double division = 1; // major division
    double tick = 0.1; // grid step (tenth of the division)
    double left = 0; // x at the plot's left edge
    double right = 1; // x at its right edge
    double perunit = 0; // x per device unit
    int ticks = 10; // number of tick steps between left and right
    bool logarithmic = false;
    double ratio = 10; // on a logarithmic axis: the division factor r
};

// Linear axis of view start..stop over width device units. A zero or inverted span is widened so
// the arithmetic stays finite; at least one division.
XAXIS linearxaxis(double start, double stop, int width, double s);
// Frequency axis: linear when `linear` or when stop / start is below 5, else logarithmic.
XAXIS frequencyxaxis(double start, double stop, int width, double s, bool linear);

// One fitted y axis.
struct YAXIS {
    double division = 1;
    double shownmin = 0;
    double shownmax = 1;
    int count = 1; // divisions between shownmin and shownmax
    double perunit = 0; // y per device unit
    double minorstep = 0; // 0: no minor ticks
    int digits = 3; // of its labels
};

// Fits the primary axis to min..max over an analog area h device units high (n = h / 140s). With
// a margin, a trace's extreme that would lie on the frame gets a division more on its side, so
// that a 0/1 V pulse's flat parts stand clear of it.
YAXIS fitprimary(double min, double max, int h, double s, bool margin = false);
// Fits the secondary axis to the primary's division count, the difference split evenly.
YAXIS fitsecondary(double min, double max, const YAXIS& primary, int h, bool margin = false);

// Device units to the inch of a graph on the sheet, and of one shown in its own window at 96
// pixels to the inch, where its texts must read as the window's own (a value about 13 pixels high).
constexpr double SHEETPLOTSCALE = 500;
constexpr double WINDOWPLOTSCALE = 300;

// Plot scale in device units per inch for a box width x height in sheet units: base raised so the
// box is at least 1.8 x 500s units wide and 1.35 x 500s high.
double plotscale(long long width, long long height, double s, double base = SHEETPLOTSCALE);

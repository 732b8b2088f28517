#pragma once

// POINTEDIT, the piecewise-linear point editor: the points over exactly the ranges it is given, on a
// grid of 1-2-5 steps no closer than 8 pixels across and the text's height up, snapped to the grid
// under the mouse. A left press on a point drags it
// between its neighbours (the anchored first point only up and down), elsewhere it places a new
// point where the button is let go; a right click deletes the point under it, with Ctrl every
// point after a question. The line runs through the points and on to the right edge.
// Callers: the piecewise-linear page and its enlarged copy; the module's form factory makes it for
// form control type 3.

#include "schematic/simdialogs/generator/plotedit.h"
#include "schematic/simdialogs/generator/pwlpoints.h"

// The form control type of the point editor.
constexpr int CTRLTYPE_POINTEDIT = 3;

// The module's message 17153.
constexpr const char* MSG_DELETEALLPOINTS = "Delete all points?";

class POINTEDIT : public PLOTEDIT {
public:
    // Over the placeholder window a form made for it. The control text must start with '-'; after
    // a comma, '*' takes the ranges from the form's arguments: four double* (x min, x max, y min,
    // y max).
    POINTEDIT(FORM& form, HWND window, const char* text);

    int addpoint(double x, double y) { return points.addpoint(x, y); }
    // New ranges (ignored when the same, empty or not numbers): the points tidied, clipped and
    // clamped to them with flag, and shown again.
    void setranges(double xmin, double xmax, double ymin, double ymax, int flag);
    // The points and ranges of another editor, tidied and shown.
    void copyfrom(const POINTEDIT& other);
    void snapsteps() { points.snapsteps(); }
    void separatesteps() { points.separatesteps(); }

    // The pixel of a value pair and the values of a pixel, in the present layout.
    tagPOINT topixel(double x, double y) const;
    // The point under a pixel; -1 for none.
    int hittest(int px, int py) const;

    PWLPOINTS points;

private:
    struct LAYOUT {
        double xstep = 1, ystep = 1; // value per column and row
        double xscale = 1, yscale = 1; // pixels per unit of value
        int xdigits = 0, ydigits = 0;
        int textheight = 9;
        int columns = 1, rows = 1; // whole grid steps in the ranges
    };

    void computelayout(const RECT& client, HDC dc) override;
    void paint(HDC dc) override;
    void drawlabels(HDC dc);
    // Lines from the dragged point's neighbours to where it would go.
    void drawband(HDC dc);
    // The grid position nearest a pixel, as values.
    void snap(int px, int py, double& x, double& y) const;
    void startdrag(int px, int py, WPARAM keys) override;
    void pointermoved(int px, int py) override;
    void released(int px, int py) override;
    void dropdrag(int px, int py, bool drop) override;
    void rightclick(int px, int py, bool all) override;
    // Where the dragged point would go, snapped and kept between its neighbours.
    void movedrag(int px, int py);

    LAYOUT layout;
    int dragged = -1; // the point being dragged; -1 a new one
    double dragx = 0, dragy = 0; // where it would go
};

#pragma once

// A drag handle of an object: a point the user grabs to reshape it. The object that hands it out
// numbers it, gives it a cursor and a box (its point, which the framework grows to the size it
// shows), and takes it back in resize once the framework has moved its point and box.
// Callers: the drawing primitives (kelmar), the schematic's objects (TAVI), the framework's
// editable objects and handle drag loop (its editor header includes this one, which needs no
// library of its own).

#include "platform/ombrel/box.h"
#include "platform/ombrel/cts.h"

// The system's sizing cursors, by the directions they point.
constexpr long CURSOR_SIZENWSE = 32642;
constexpr long CURSOR_SIZENESW = 32643;
constexpr long CURSOR_SIZEWE = 32644;
constexpr long CURSOR_SIZENS = 32645;
constexpr long CURSOR_SIZEALL = 32646;

struct DRAGHANDLE {
    DRAGHANDLE() = default;
    DRAGHANDLE(int handleid, POINT at, long shape)
        : id(handleid)
        , box(at.x, at.y, at.x, at.y)
        , cursor(shape)
        , point(at)
    {
    }

    // Moves the point and the box by the transform.
    void map(const CTS& cts)
    {
        point = cts.map(point);
        box.map(cts);
    }

    int id = -1; // -1: no handle
    BOX box; // where the pointer takes it
    long cursor = 0; // the system cursor shown over it
    int flags = 0;
    POINT point;
};

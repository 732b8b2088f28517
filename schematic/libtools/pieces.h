#pragma once

// The pieces placed objects decompose into (OBJECT::makesym): markers, primitives, pins, symbols
// and text blocks, all owned here. The marker index starts with every marker the design's symbols
// know and "$MKRORIGIN", so that a marker met among the drawing is told as one.
// Callers: the library compile, Decompose and Make Symbol.

#include <string>

#include "core/containers/didx.h"
#include "core/containers/dpa.h"
#include "platform/ombrel/point.h"

class DESIGN;
class OBJECT;
class OBJECTLIST;
class PIN;
class PRIMITIVE;
class SYMBOL;
class TEXTBLOCK;
struct MARKER;

constexpr const char* ORIGINMARKER = "$MKRORIGIN";

struct PIECES {
    GDIDX<MARKER> markers;
    GDPA<PRIMITIVE> primitives;
    GDPA<PIN> pins;
    GDPA<SYMBOL> symbols;
    GDPA<TEXTBLOCK> texts;

    explicit PIECES(DESIGN& design);
    PIECES(const PIECES&) = delete;
    PIECES& operator=(const PIECES&) = delete;
    ~PIECES();

    // The object's pieces added; 0 when it gave none.
    int take(OBJECT& object);
    // The text blocks' texts joined, each ending in a line end: the property text.
    std::string text() const;
    // Whether "$MKRORIGIN" was met, and where.
    bool hasorigin() const;
    POINT originmarker() const;
    // The origin marker's place, else the first pin's node, else (0, 0).
    POINT origin() const;

private:
    void addmarker(const char* name);
};

// The object's pieces, or for a bounding box those of every object of the list whose selection
// area lies inside it.
void gather(OBJECTLIST& list, OBJECT* object, PIECES& pieces);

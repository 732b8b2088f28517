#pragma once

// The input loop that draws a wire or bus: from the start click a rubber band follows the cursor,
// routed around the sheet's objects and wires (or straight while Ctrl says so), and clicks fix its
// corners (anchors) until a click on a connection target (a free pin, a junction dot, a wire) ends
// it. The right button or Backspace takes back the last anchor, and cancels at the first; Shift
// turns the side the next corner takes. placewire turns its result into a wire.

#include <vector>

#include "framework/input/inputloop.h"
#include "platform/casq/styles.h"
#include "schematic/editing/wiringstate.h"

class OBJECT;
class WIRE;

class ROUTEINPUTLOOP : public INPUTLOOP {
public:
    // An anchor: where the route starts from, as an index into the path.
    struct ANCHOR {
        int32_t index = 0;
        int32_t direction = 1; // +1: the next corner goes horizontal first, -1: vertical first
        int32_t fixed = 0; // set by a click (1), or by the loop itself (0)
    };

    explicit ROUTEINPUTLOOP(WIRINGSTATE& wiring);
    ~ROUTEINPUTLOOP() override;

    using INPUTLOOP::run;
    // Draws one wire (a bus when bus is set) from the click that started it; 1 when it ended on a
    // target, 0 when cancelled.
    int run(APPLNVIEWDVC* view, int bus);

    void drawcursor(POINT at, unsigned long colour) override;
    void onmovecursor(POINT from, POINT to) override;
    int onrbuttondown() override;
    int onkeydown(unsigned long key) override;
    int onkeyup(unsigned long key) override;
    void onstatechange(STATES from, STATES to) override;

    const std::vector<POINT>& getpath() const { return path; }
    int getwanted() const { return wanted; }
    OBJECT* getstartobject() const { return startobject; }
    WIRE* getstartwire() const { return startwire; }
    OBJECT* getendobject() const { return endobject; }
    WIRE* getendwire() const { return endwire; }
    const ANCHOR& getanchor() const { return anchor; }
    int getanchorcount() const { return int(anchors.size()); }

private:
    // The object and the wire of the sheet at the point (null when none).
    void findhits(POINT at, OBJECT*& object, WIRE*& wire) const;
    void setanchor(int index, int fixed);
    void popanchor();
    // The rubber band computed again at the cursor.
    void retrack();
    void track(POINT cursor);
    // The routed band: 0 when no route reached the cursor.
    int routeto(POINT cursor);
    BOX routebox(POINT cursor) const;
    void cutafteranchor();
    void setcursorshape(int shape);

    WIRINGSTATE& wiring;
    POINT startpoint;
    POINT endpoint;
    int wanted = 0;
    int normalcursor = 7;
    int targetcursor = 8;
    GSTYLE style;
    OBJECT* startobject = nullptr;
    WIRE* startwire = nullptr;
    OBJECT* endobject = nullptr;
    WIRE* endwire = nullptr;
    std::vector<POINT> path;
    std::vector<ANCHOR> anchors;
    ANCHOR anchor;
    int overtarget = 0;
    int routefailed = 0;
};

#pragma once

// A wire or bus between two object pins: a polyline whose first and last points are its two ends,
// each end held by the pin connection (PINCONN) of the object there. Wires never end on wires;
// where wires meet, a junction dot stands between them. A wire is on the sheet's wire list while
// both of its ends are connected.
//
// While an end has moved and the path is not yet brought up to date, the wire counts as having no
// path: it is no router obstacle and block rotation leaves it alone (hasroute).
//
// The wire's record in a design file (write, read) follows the object whose pin connection field
// was written second (wirerecords.h):
//   u8 kind; the style (GSTYLE record); u16 label count; the labels (LABEL records); with the
//   file's tag flag (2) u8 tagged; u16 point count; the points, i32 x and i32 y each.
// The points run from the end whose field lies first in the file, so the reader, which takes the
// end met first as the start, gets the same geometry back.

#include <memory>
#include <vector>

#include "platform/casq/styles.h"
#include "platform/kelmar/label.h"
#include "schematic/objects/animstate.h"
#include "schematic/objects/base.h"

class FAILEDROUTES;
class NETLIST;
class OBJECT;
struct NET_PART;
class VFILE;
struct LINE;

constexpr int WIRE_BUS = 1; // kind of a bus wire; any other kind is an ordinary wire

// The graphic style rows of wires and buses, and the text style row of their labels.
constexpr int WIRESTYLE = 14;
constexpr int BUSWIRESTYLE = 15;
constexpr const char* WIRELABELSTYLE = "WIRE LABEL";

class WIRE : public BASE {
public:
    // Between the two objects' pins at the points; no path, no labels, no connections yet. The
    // style is the design's row for the kind.
    WIRE(OBJECT* startobject, int sx, int sy, OBJECT* endobject, int ex, int ey, int kind);
    ~WIRE() override;

    TESTCODES test(POINT point, int* distance) override { return test(point, distance, 0); }
    // Within the distance plus PINNEARNESS of the start, else of the end: HIT_CONNECTEDPIN (distance
    // out: to that end); else HIT_WIRE for the first segment within the distance; else, unless
    // restricted, HIT_LABEL for a label hit; else HIT_NONE.
    TESTCODES test(POINT point, int* distance, int restriction);
    // The area meets the selection's box and a point of the path lies inside it.
    int select(SELECTION& selection) override;
    void highlight(APPLNVIEWDVC* device, HCURSORMODES mode) override;
    // The ends and the path grown by half the pen; with AREA_ALL also the labels.
    BOX getarea(AREACODES code) override;
    // Tagged, then each end object's tagorphan with its connection (the last answer).
    int tag() override;
    // The first label hit at the point.
    LABEL* findlabel(int x, int y, int distance) override;
    // "Bus Wire" or "Wire".
    int describe(int index, std::string& text) override;
    // connect(0).
    int link() override;
    // Both ends let go (bit 0: through the end objects' disconnect), then off the wire list.
    void unlink(int flags) override;
    // Block rotation: only a wire whose path ends were carried onto its ends by the objects' move
    // (the first point maps onto the start, the last onto the end) turns its path and labels.
    void map(CTS cts, int labels) override;
    // The base update; the saving mark is cleared.
    void update(BOX& old, BOX& now) override;
    void updatestyles() override;
    // Blocked by a segment that runs along the probe and meets it (boxed in box).
    int getobstacle(const LINE& probe, BOX* box) override;
    // Each horizontal or vertical segment of a path whose ends are the wire's.
    void markobstacle(WIREROUTER& router) override;
    // Plain, or while animated in the animation's colour with arrows along the current.
    void plot(VGDVC* device, DRAWMODES mode) override;
    using BASE::map;
    // A logic state (its colour) or an analog voltage and current (the voltage's colour, arrows
    // along a current past the threshold), as far as the animation's flags show them; none ends
    // the animation. Redrawn, and the end objects told, only when colour or arrows change.
    void animate(const ANIMSTATE* state, VGDVC* device) override;
    COLORREF getanimcolour() const { return animcolour; }
    int getarrows() const { return arrows; }

    // Takes the pin connections at both ends (bit 0 of mode: asking each end object's own connect,
    // else the default OBJECT::connect) and joins the wire list; 1 when both were taken. Ends on
    // one point of one object never connect; a connection taken alone is let go again.
    int connect(int mode);
    // The path through the points, from the start point to the end point, keeping only corners
    // (repeated points dropped);
    // without points (or one) the straight pair of ends; a count of 0 drops the path.
    void setpoints(const POINT* points, int count);
    // The end held by the connection moves to the point (the start end first).
    void moveend(PINCONN* pin, POINT point);
    // The end held by the old connection now belongs to the object's new one (the start first).
    void rebindend(OBJECT* object, PINCONN* now, PINCONN* old);
    // A block copy met the end held by the connection, whose object was copied as clone; at the
    // second end the wire is copied between the two copies, offset, and linked.
    void cloneend(PINCONN* pin, OBJECT* clone, int dx, int dy);
    // The box of the segment at the connection's end (the first one for the start).
    BOX endsegmentbox(PINCONN* pin) const;
    // Snaps the point onto the nearest segment within the distance; 1 when one snapped.
    int snaptoline(POINT& point, int distance) const;
    // Start and end change places, the path runs the other way.
    void reverse();

    // An object placed with a pin at the point, inside the path: the wire is replaced by two
    // wires that meet on that object. 1 when split; 0 at an end or off the path.
    int split(OBJECT* object, POINT at);
    // An object with two pins placed across the wire: the wire is replaced by one from its start
    // to the object and one from its end to the object, the stretch between dropped. 1 when cut.
    int cut(OBJECT* object, POINT p1, POINT p2);

    // Routes the path anew inside the box around the sheet's objects and wires; without a route
    // the wire is left without a path and 0 answered. A route that failed before is not searched
    // for again while nothing its search met has changed (failedroutes.h).
    int reroute(const BOX& box);
    // For a wire no route reaches: one square corner between its ends, the clearer of the two,
    // through whatever lies between; never a slanted line the user did not draw.
    void square();
    // Brings the path after its moved ends (moved area, the move's offset, either may be null);
    // 0 when the wire must be routed anew.
    int follow(const BOX* moved, const POINT* offset);

    // Saving: the connection's field was written at the position; the wire queues itself once
    // both of its end fields are written (wirerecords.h).
    void fieldwritten(PINCONN* pin, long position);
    // The record; after it both connection fields are patched with its position. 1 when written.
    int write(VFILE& file);
    // The record alone, its points from the start (forwards) or from the end; 1 when written.
    int writerecord(VFILE& file, bool forwards);
    // The record of a wire made between its two ends by the reader; 1 when read whole.
    int read(VFILE& file);

    void addlabel(const LABEL& label);
    // A new empty label in the wire-label style on the first segment through the point (the last
    // segment when none passes through it exactly): on a horizontal segment at the point raised by
    // half a line width above 25400, else turned by 900 to the left of the point by as much.
    LABEL* addlabel(POINT at);
    // Takes the label (one of the wire's) off the wire.
    void removelabel(LABEL* label);
    // Shows or hides every label; whether any changed.
    int showlabels(int show);
    // The net walked for the name; with act the wire is tagged and the net marked when found.
    int findname(int kind, const char* name, int act) override;
    // A label's dialog (a label left empty is removed), else the wire's style.
    int edit(POINT at, LABEL* label) override;
    // "NET" set adds a label at the click when none is hit; "NET" delete removes the label hit.
    int assign(PROPTOOL& tool, const POINT* at) override;
    // The context commands and their menu state (objectcontext.cpp).
    int editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device) override;
    int uistate(unsigned short id, UISTATE& state) override;
    using BASE::uistate;
    // Without an item the wire is reshaped (objectdrag.cpp): a vertex at the view's cursor
    // follows it, a horizontal or vertical segment through it moves across, a slanted one gets a
    // vertex there; the ends are doubled first, so that a moved end segment leaves a jog at its
    // pin. With a LABEL as the item, the label moves.
    int drag(DRAGCODES code, CTS& cts, void* item, APPLNVIEWDVC* device) override;
    std::vector<LABEL>& getlabels() { return labels; }
    const GSTYLE& getstyle() const { return style; }
    void setstyle(const GSTYLE& newstyle) { style = newstyle; }

    // The netlist (wirenetlist.cpp): the probe element the options ask for (named by the
    // identity the compilation gives the wire), before the nets; the walk entering the wire from
    // one of its end connections.
    void netlistprobe(NETLIST* netlist, uint32_t identity);
    void netlistwalk(NETLIST* netlist, PINCONN* entered);
    NET_PART* probe = nullptr; // valid while that netlist lives

    int getkind() const { return kind; }
    int isbus() const { return kind == WIRE_BUS; }
    POINT getstart() const { return start; }
    POINT getend() const { return end; }
    OBJECT* getstartobject() const { return startobject; }
    OBJECT* getendobject() const { return endobject; }
    PINCONN* getstartpin() const { return startpin; }
    PINCONN* getendpin() const { return endpin; }
    const std::vector<POINT>& getpoints() const { return points; }
    // A path whose first and last points are the wire's ends.
    int hasroute() const { return points.size() >= 2 && points.front() == start && points.back() == end; }

private:
    friend int joinwires(OBJECT* junction, WIRE* a, WIRE* b);

    // How far an arrow head reaches from the path (wireanimate.cpp).
    static constexpr int ARROWREACH = 127000;
    // The path in the animation's colour, with its arrows.
    void plotanimated(VGDVC* device) const;

    // A new wire of this one's kind and style between the ends, with the path, not yet linked.
    WIRE* makepart(OBJECT* from, POINT at, OBJECT* to, POINT too, const std::vector<POINT>& path) const;
    // This wire off the sheet for good, its two connections let go.
    void discard();
    // This wire replaced by the two parts, which share its labels (a label goes to the tail when
    // the tail's path spans its anchor) and join the sheet.
    void replaceby(WIRE* head, WIRE* tail);

    POINT start;
    OBJECT* startobject;
    PINCONN* startpin = nullptr;
    OBJECT* startcopy = nullptr; // block copy: the start object's copy
    long startfield = -1; // saving: where the start connection's field was written
    POINT end;
    OBJECT* endobject;
    PINCONN* endpin = nullptr;
    OBJECT* endcopy = nullptr;
    long endfield = -1;
    GSTYLE style;
    int kind;
    std::vector<LABEL> labels;
    std::vector<POINT> points;
    COLORREF animcolour = ANIM_NOCOLOUR; // of the last animation
    int arrows = 0; // the arrows' sense: -1, 0 (none) or +1
    std::unique_ptr<FAILEDROUTES> failedroutes; // once a route failed
};

// Two wires that meet at the junction become one (the wire the saving mark keeps, else a new
// one); 1 when joined. Refused (0, nothing changed) for one wire twice, wires of different kinds,
// and wires whose far ends meet on one point of one object.
int joinwires(OBJECT* junction, WIRE* a, WIRE* b);

// Whether the point lies on the segment from a to b (ends included).
bool onsegment(POINT point, POINT a, POINT b);

#pragma once

// A junction dot: where three or four wire ends meet (a wire never ends on another wire). It has
// four pins, all at its position. A dot that one or more bus wires reach is a bus dot, shown only
// where more than two buses meet; the dot is drawn in the design's junction-dot style
// (drawsettings.h) in the "WIRE DOT" graphic style.

#include "platform/win/colour.h"
#include "schematic/objects/animstate.h"
#include "schematic/objects/object.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/subnet.h"

class DOT : public OBJECT {
public:
    // Placed at the point: shown.
    explicit DOT(POINT at);
    // For the file reader: not shown until its wires are counted.
    DOT();

    // Near the position (testnearer): the first free pin gives HIT_FREEBUSDOTPIN on a bus dot,
    // else HIT_FREEPIN; all four taken: HIT_CONNECTEDPIN.
    TESTCODES test(POINT point, int* distance) override;
    // The position; grown by the drawn dot (not for AREA_CONNECTIONS) when it is shown.
    BOX getarea(AREACODES code) override;
    // Its point, while shown.
    void markobstacle(WIREROUTER& router) override;
    int getobstacle(const LINE& probe, BOX* box) override;
    // The dot's shape, larger by PINNEARNESS, in the highlight style.
    void highlight(APPLNVIEWDVC* device, HCURSORMODES mode) override;
    int describe(int index, std::string& text) override;
    // When draw pending, the bus and shown flags follow the wires first.
    void update(BOX& old, BOX& now) override;
    // A new animation colour redraws the dot in it (ANIM_NOCOLOUR: its own).
    void setcolour(PINCONN* pin, COLORREF colour, VGDVC* device) override;
    void plot(VGDVC* device, DRAWMODES mode) override;
    // As every object's drag, except that a dot drawn as a rubber band shows a line from where it
    // was to where it is dragged in place of its shape (objectdrag.cpp).
    int drag(DRAGCODES code, CTS& cts, void* item, APPLNVIEWDVC* device) override;
    // The context commands and their menu state (objectcontext.cpp).
    int editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device) override;
    int uistate(unsigned short id, UISTATE& state) override;
    using OBJECT::uistate;

    // Tags the dot when exactly one wire ends on it.
    int tagorphan(PINCONN* pin) override;
    int numpins() override { return DOTPINS; }
    PINCONN* getpin(int i) override;
    void getpinpos(POINT* point, int i) override { *point = placement.offset(); }
    // Refused when a candidate has more than one visible pin at the dot or more than four meet.
    int canjoin(int i, GDPA<OBJECT>& candidates) override;
    // Every candidate pin at the dot is joined to it: a wire on the pin that does not end here moves
    // onto the dot, and the pin then gets a new wire from the dot. Whether the last record used
    // holds a wire.
    int linkpin(int i, GDPA<OBJECT>& candidates) override;
    // A dot places none.
    OBJECT* adddot(int i) override { return nullptr; }
    // After the pins: a dot without bus wires dropped on the middle of wires splits them there
    // (final) while it holds at most two ends; asked, refused when more than four ends would meet.
    int checkplacement(int final) override;
    // A dot left without wires leaves the sheet; one left with two wires that join into one too.
    int disconnect(PINCONN* pin, WIRE* wire) override;
    // Two wires join through the gap first; every other wire leaves with the dot.
    void unlink(int flags) override;
    int read(VFILE* file) override;
    int write(VFILE* file) override;
    // The walk goes on through every other wire (at a bus dot only from bus to bus).
    void walksubnet(SUBNET& visitor, PINCONN* entered) override { walkjunction(this, visitor, entered, bus); }

    // The netlist (dotnetlist.cpp).
    void netlistnets(NETLIST* netlist) override;
    void netlistpins(NETLIST* netlist, PINCONN* entered) override;

    int isbus() const { return bus; }
    int isshown() const { return shown; }
    // A dot that draws no shape of its own (a bus dot, or one not shown) is dragged as a rubber
    // band, so that the user sees where it goes.
    int isrubberband() const { return bus || !shown; }
    // How many pins hold a wire; how many of those wires are buses.
    int countwires(int* buses = nullptr) const;

    static constexpr int DOTPINS = 4;

protected:
    OBJECT* copy() const override { return new DOT(*this); }

private:
    DOT(const DOT& other) = default;
    PINCONN* firstfree();
    // Joins the dot's two wires into one when exactly two end on it; whether they were joined.
    int jointwo();

    int bus = 0;
    int shown = 0;
    PINCONN pins[DOTPINS];
    COLORREF colour = ANIM_NOCOLOUR;
};

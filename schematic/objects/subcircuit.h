#pragma once

// A sub-circuit: a box standing for a child sheet, with a name label above it, the child circuit's
// name below it and a block of properties under that. Its ports (TERMINALs of type TERMINAL_PORT)
// stand on its left and right edges and connect the sheet to the child; the sub-circuit lists them
// without owning them. Its position stays at the centre of its box; it only moves, never turns.

#include <vector>

#include "platform/hulvane/cdbrecords.h"
#include "platform/kelmar/label.h"
#include "schematic/objects/binding.h"
#include "platform/kelmar/textblock.h"
#include "schematic/objects/object.h"

class TERMINAL;

// The smallest and largest box a resize leaves.
constexpr int SUBCIRCUITMINWIDTH = 40;
constexpr int SUBCIRCUITMINHEIGHT = 30;
constexpr int SUBCIRCUITMAXSIDE = 2000000000;

class SUBCIRCUIT : public OBJECT, public ICDBMODULE {
public:
    // Over the box, named "SUB?", the labels placed around it.
    explicit SUBCIRCUIT(const BOX& box);
    // For the file reader.
    SUBCIRCUIT();
    ~SUBCIRCUIT() override;

    // A label: HIT_LABEL; inside the box or within the distance of its drawn edge: HIT_SUBCIRCUIT.
    TESTCODES test(POINT point, int* distance) override;
    // AREA_ALL: the box with its labels and properties; AREA_BLOCK: the box with its ports'
    // block areas; else the box.
    BOX getarea(AREACODES code) override;
    // The box (its ports' pins lie outside it) and its labels as text.
    void markobstacle(WIREROUTER& router) override;
    int getobstacle(const LINE& probe, BOX* area) override;
    LABEL* findlabel(int x, int y, int distance) override;
    LABEL* getlabel(const char* name) override;
    // The point goes onto the left or right edge when it lies within the tolerance of one.
    int snap(int flags, POINT& point, int* code, int tolerance) override;
    int describe(int index, std::string& text) override;
    // Tags its ports too.
    int tag() override;
    // Its ports leave with it.
    void unlink(int flags) override;
    // Only moves: labels placed again, or moved with the box.
    void map(CTS cts, int labels) override;
    using OBJECT::map;
    void updatestyles() override;
    int gethandles(GDPA<DRAGHANDLE>& list) override;
    // A box handle: at least SUBCIRCUITMINWIDTH by SUBCIRCUITMINHEIGHT, the ports of the moved
    // left or right edge following it.
    int resize(DRAGHANDLE* handle) override;
    void plot(VGDVC* device, DRAWMODES mode) override;
    void reset() override { binding = 0; }
    int getmoduleinfo(uint32_t* id, const char** circuit) override;
    void setchildcircuit(const char* name) override;
    const char* getprop(const char* name) override;
    int assign(PROPTOOL& tool, const POINT* at) override;
    // 'C' its name; act tags it and its ports.
    int findname(int kind, const char* name, int act) override;
    int edit(POINT at, LABEL* label) override;
    // The context commands and their menu state (objectcontext.cpp).
    int editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device) override;
    int uistate(unsigned short id, UISTATE& state) override;
    using OBJECT::uistate;
    // Its ports follow a move of the whole sub-circuit (objectdrag.cpp).
    int drag(DRAGCODES code, CTS& cts, void* item, APPLNVIEWDVC* device) override;

    const BOX& getbox() const { return box; }
    LABEL& getname() { return name; }
    LABEL& getcircuit() { return circuit; }
    TEXTBLOCK& getprops() { return props; }
    // Whether the point lies on the box's left or right edge.
    int isonedge(POINT point) const;
    const std::vector<TERMINAL*>& getports() const { return ports; }
    void addport(TERMINAL* port);
    void removeport(TERMINAL* port);
    int read(VFILE* file) override;
    int write(VFILE* file) override;

    // The design database and the netlist (subcircuitnetlist.cpp).
    int bind(CDBCORE* core, int mode, SHEET* sheet) override;
    void getarea(BOX& area) override;
    int storemodule(MODULE* module) override;
    void setmodule(MODULE* module) override;
    void netlistelement(NETLIST* netlist) override;

    uint32_t binding = 0;
    OBJECTBINDING bound;

protected:
    // A copy of the box, labels and binding without ports (block copies copy the ports themselves).
    OBJECT* copy() const override;

private:
    SUBCIRCUIT(const SUBCIRCUIT& other);
    // The position back at the box's centre.
    void centre();

    LABEL name;
    LABEL circuit;
    TEXTBLOCK props;
    BOX box;
    std::vector<TERMINAL*> ports; // not owned
};


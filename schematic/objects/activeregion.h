#pragma once

// An animation region: a box the user drags out on a sheet to mark a part of the schematic for
// animation while it simulates, with a caption at its first corner. A simulation netlist gets it
// as the design property POPUP_n (its sheet, its area shrunk a little, its caption). No obstacle
// for the wire router.

#include "platform/kelmar/label.h"
#include "schematic/objects/object.h"

// The smallest and largest sides a region is resized to.
constexpr int ACTIVEREGIONMINSIDE = 20;
constexpr int ACTIVEREGIONMAXSIDE = 2000000000;
// The caption of a new region, and what a region without one reports.
constexpr const char* ACTIVEREGIONCAPTION = "Schematic Animation";

class ACTIVEREGION : public OBJECT {
public:
    // Over the box, the caption at its first corner.
    explicit ACTIVEREGION(const BOX& over);
    // For the file reader.
    ACTIVEREGION();

    // The caption: HIT_LABEL; else within the distance of an edge: HIT_BODY, the distance kept.
    TESTCODES test(POINT point, int* distance) override;
    // The box, with the caption's area for AREA_ALL; the position moved to the box's centre.
    BOX getarea(AREACODES code) override;
    LABEL* findlabel(int x, int y, int distance) override;
    // Moves the box and the caption with it, or with labels set places the caption again at the
    // box's first corner.
    void map(CTS cts, int labels) override;
    using OBJECT::map;
    void updatestyles() override;
    // The caption's dialog; 1.
    int edit(POINT at, LABEL* label) override;
    int getobstacle(const LINE& probe, BOX* box) override { return 0; }
    void markobstacle(WIREROUTER& router) override { }
    // The handles of a box.
    int gethandles(GDPA<DRAGHANDLE>& list) override;
    // The box follows the handle, at least ACTIVEREGIONMINSIDE on each side.
    int resize(DRAGHANDLE* handle) override;
    void plot(VGDVC* device, DRAWMODES mode) override;
    // POPUP_n of a simulation netlist at board level.
    void netlistscript(NETLIST* netlist) override;

    const BOX& getbox() const { return box; }
    LABEL& getcaption() { return caption; }

    int read(VFILE* file) override;
    int write(VFILE* file) override;

protected:
    OBJECT* copy() const override { return new ACTIVEREGION(*this); }

private:
    ACTIVEREGION(const ACTIVEREGION& other) = default;
    void centre();

    BOX box;
    LABEL caption;
};

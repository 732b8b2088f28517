#pragma once

// A bounding-box marker: the rectangle that marks the extent of a symbol or device being made.
// Only its outline is hit; it only moves and resizes.

#include "schematic/objects/object.h"

// The smallest and largest box a resize leaves.
constexpr int BOUNDBOXMINSIDE = 20;
constexpr int BOUNDBOXMAXSIDE = 2000000000;

class BOUNDBOX : public OBJECT {
public:
    // At the origin; the file reader fills the box.
    BOUNDBOX();
    explicit BOUNDBOX(const BOX& box);

    // An edge within the distance: HIT_BODY, the distance to the nearest edge.
    TESTCODES test(POINT point, int* distance) override;
    BOX getarea(AREACODES code) override { return box; }
    int getbounds(BOX* bounds) override;
    void map(CTS cts, int labels) override;
    using OBJECT::map;
    int gethandles(GDPA<DRAGHANDLE>& list) override;
    int resize(DRAGHANDLE* handle) override;
    void plot(VGDVC* device, DRAWMODES mode) override;

    const BOX& getbox() const { return box; }
    void setbox(const BOX& now);

    int read(VFILE* file) override;
    int write(VFILE* file) override;

protected:
    OBJECT* copy() const override { return new BOUNDBOX(*this); }

private:
    BOUNDBOX(const BOUNDBOX& other) = default;

    BOX box;
};

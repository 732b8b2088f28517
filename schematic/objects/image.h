#pragma once

// An embedded bitmap: a packed device-independent bitmap (its header, the colour table, then the
// bits), owned, drawn width by height sheet units from its placement, which is its lower left
// corner. Eight handles resize it from its corners and the middles of its edges.

#include <vector>

#include "schematic/objects/object.h"

struct BITMAPINFO;

class IMAGE : public OBJECT {
public:
    // Over the box, its first corner the placement; the bitmap's bytes copied.
    IMAGE(const BOX& box, const char* data, int size);
    // For the file reader.
    IMAGE();

    // Within the distance of the box: HIT_IMAGE (distance 0 inside).
    TESTCODES test(POINT point, int* distance) override;
    // The box through the placement, in every mode.
    BOX getarea(AREACODES code) override;
    // The box's centre, with the placement's turn.
    int getornt(CTS* cts) override;
    void untag() override;
    int describe(int index, std::string& text) override;
    // Handles 0-3 the corners from the lower left anticlockwise, 4 and 5 the bottom and top
    // middles, 6 and 7 the left and right middles.
    int gethandles(GDPA<DRAGHANDLE>& list) override;
    // The handle's corners or edges follow it; the box never turns over or shrinks below a unit.
    int resize(DRAGHANDLE* handle) override;
    // The bitmap (an outline while dragging and in the overview), outlined when tagged.
    void plot(VGDVC* device, DRAWMODES mode) override;

    int getwidth() const { return width; }
    int getheight() const { return height; }
    const std::vector<unsigned char>& getdata() const { return data; }
    // Takes the placement, size and bytes the file reader read.
    void setimage(const CTS& at, int w, int h, std::vector<unsigned char> bytes);

    int read(VFILE* file) override;
    int write(VFILE* file) override;

protected:
    OBJECT* copy() const override { return new IMAGE(*this); }

private:
    IMAGE(const IMAGE& other) = default;
    BOX localbox() const { return BOX(0, 0, width, height); }

    int width = 0;
    int height = 0;
    std::vector<unsigned char> data;
};

// The bytes a packed bitmap's header and colour table take before its bits; 0 when the bytes hold
// no header of a kind drawn.
size_t dibheadersize(const std::vector<unsigned char>& data);

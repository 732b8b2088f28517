/*
 * Holds an embedded bitmap as a box of width by height local units, its lower left corner at the
 * placement's origin. Hit tests, areas, handles and resizing all work on that local box and map to
 * or from the sheet through the placement. Drawing finds where the bits start with dibheadersize,
 * which checks the packed header against the byte count, and draws no bitmap when the check fails.
 * Resizing moves the placement's origin and changes width and height together, keeping the box at
 * least one unit each way.
 */
#include "schematic/objects/image.h"

#include <algorithm>
#include <cstring>

#include "framework/context/applncontext.h"
#include "platform/casq/vgdvc.h"
#include "platform/kelmar/draghandle.h"
#include "platform/kelmar/drawmodes.h"
#include "platform/kelmar/hittest.h"
#include "platform/win/gdi.h"

namespace {

constexpr DWORD BITFIELDS = 3; // compression of 16- and 32-bit bitmaps with three colour masks

// One handle's position as halves of the width and height from the lower left corner, and the
// cursor it shows.
struct IMAGEHANDLE {
    int x; // of width: 0, 1 or 2 halves
    int y; // of height
    long cursor;
};
// Indexed by handle id; resize reads the same row to tell which edges a handle moves.
constexpr IMAGEHANDLE HANDLES[8] = {
    { 0, 0, CURSOR_SIZENESW },
    { 2, 0, CURSOR_SIZENWSE },
    { 2, 2, CURSOR_SIZENESW },
    { 0, 2, CURSOR_SIZENWSE },
    { 1, 0, CURSOR_SIZENS },
    { 1, 2, CURSOR_SIZENS },
    { 0, 1, CURSOR_SIZEWE },
    { 2, 1, CURSOR_SIZEWE },
};

} // namespace

size_t dibheadersize(const std::vector<unsigned char>& data)
{
    BITMAPINFOHEADER header;
    // Too few bytes for the fixed header means no header.
    if (data.size() < sizeof header)
        return 0;
    std::memcpy(&header, data.data(), sizeof header);
    // The header's own size may be larger than the fixed structure, but never smaller and never
    // past the data.
    if (header.biSize < sizeof header || header.biSize > data.size())
        return 0;
    const unsigned bits = header.biBitCount;
    // Up to 8 bits, a zero biClrUsed means the full table of 1 << bits entries: 8 bits with none
    // used gives 256. Above 8 bits the table holds only biClrUsed entries.
    size_t colours = bits <= 8 ? (header.biClrUsed ? header.biClrUsed : size_t(1) << bits) : header.biClrUsed;
    // The three masks follow only a bare header. For a 32-bit bitfields image with a 40-byte
    // header and no used colours this gives 40 + 3 * 4 = 52.
    if (header.biCompression == BITFIELDS && header.biSize == sizeof header)
        colours += 3;
    const size_t total = header.biSize + colours * sizeof(RGBQUAD);
    // A table that would run past the data gives 0, so plot draws no bitmap rather than read
    // beyond the bytes.
    return total <= data.size() ? total : 0;
}

// Width and height come from the box; a negative size copies no bytes.
IMAGE::IMAGE(const BOX& box, const char* bytes, int size)
    : OBJECT(CTS(POINT(box.x1, box.y1)))
    , width(int(box.width()))
    , height(int(box.height()))
    , data(bytes, bytes + std::max(size, 0))
{
    setsize(sizeof(IMAGE));
    area = box;
}

IMAGE::IMAGE()
    : OBJECT(CTS())
{
    setsize(sizeof(IMAGE));
}

// The bytes are taken by value and moved in, so the reader's vector is handed over without a
// second copy.
void IMAGE::setimage(const CTS& at, int w, int h, std::vector<unsigned char> bytes)
{
    placement = at;
    width = w;
    height = h;
    data = std::move(bytes);
    changed();
}

TESTCODES IMAGE::test(POINT point, int* distance)
{
    const int best = distance ? *distance : 0;
    // The point goes into local units before it is measured against the box.
    const int64_t away = boxdistance(placement.inverse().map(point), localbox());
    // A distance equal to the tolerance still hits.
    if (away > best)
        return TESTCODES(HIT_NONE);
    if (distance)
        *distance = int(away);
    return TESTCODES(HIT_IMAGE);
}

BOX IMAGE::getarea(AREACODES code)
{
    BOX box = localbox();
    box.map(placement);
    return box;
}

int IMAGE::getornt(CTS* cts)
{
    if (cts)
        *cts = CTS(getarea(AREACODES(AREA_ALL)).centre(), placement.angle, placement.mirror_word);
    // Always 1: an image turns.
    return 1;
}

void IMAGE::untag()
{
    // Clears the tag and redraws only when the image was tagged, so untagging an untagged image
    // changes nothing.
    if (!istagged())
        return;
    clearflags(OBJ_TAGGED);
    changed();
}

int IMAGE::describe(int index, std::string& text)
{
    text = "Bitmap Graphic";
    return 1;
}

int IMAGE::gethandles(GDPA<DRAGHANDLE>& list)
{
    for (int i = 0; i < 8; ++i) {
        // Positions are in local units before the placement: on a 100 by 60 image handle 2 sits at
        // (100, 60) and handle 4 at (50, 0). Integer halving rounds odd sizes down.
        auto* handle = new DRAGHANDLE(i, POINT(HANDLES[i].x * width / 2, HANDLES[i].y * height / 2), HANDLES[i].cursor);
        handle->map(placement);
        list.add(handle);
    }
    // Always 1, since all eight handles are always added.
    return 1;
}

int IMAGE::resize(DRAGHANDLE* handle)
{
    if (!handle || handle->id < 0 || handle->id > 7)
        return 0;
    // The dragged point in local units, where the box runs from (0, 0) to (width, height).
    const POINT to = placement.inverse().map(handle->point);
    // 64-bit, so the one-unit clamps below cannot overflow at the ends of int.
    int64_t left = 0, bottom = 0, right = width, top = height;
    const IMAGEHANDLE& moved = HANDLES[handle->id];
    // A middle handle moves one edge only: handle 4 has x 1, so only its bottom follows.
    if (moved.x == 0)
        left = to.x;
    if (moved.x == 2)
        right = to.x;
    if (moved.y == 0)
        bottom = to.y;
    if (moved.y == 2)
        top = to.y;
    // A handle dragged past the opposite edge stops a unit short of it.
    if (moved.x == 0)
        left = std::min(left, right - 1);
    if (moved.x == 2)
        right = std::max(right, left + 1);
    if (moved.y == 0)
        bottom = std::min(bottom, top - 1);
    if (moved.y == 2)
        top = std::max(top, bottom + 1);
    // The new lower left becomes the origin. With width 100 and height 60, dragging handle 0 to
    // local (120, 10) clamps left to 99, so the origin moves to local (99, 10), the width becomes
    // 1 and the height 50.
    const POINT origin = placement.map(POINT(int32_t(left), int32_t(bottom)));
    // Only the origin moves; the angle and mirror stay as they were.
    placement.x = origin.x;
    placement.y = origin.y;
    width = int(right - left);
    height = int(top - bottom);
    changed();
    return 1;
}

void IMAGE::plot(VGDVC* device, DRAWMODES mode)
{
    if (!device)
        return;
    const DWORD word = drawmodeword(mode);
    BOX outline = getarea(AREACODES(AREA_ALL));
    // Dragging and the overview draw just the outline in the border colour, without the bits.
    if (mode == DRAW_DRAG || mode == DRAW_OVERVIEW) {
        device->drawbox(outline, GSTYLE(getapplncolour(APPLNCOLOUR_BORDER), PENSTYLE_SOLID), word);
        return;
    }
    // With no header of a drawable kind the bitmap is skipped, but a tagged outline is still
    // drawn.
    const size_t header = dibheadersize(data);
    if (header)
        device->drawbitmap(placement, width, height, reinterpret_cast<const BITMAPINFO*>(data.data()),
            data.data() + header, data.size() - header, word);
    if (istagged())
        device->drawbox(outline, GSTYLE(drawmodeword(DRAW_TAGGED) & DF_COLOURMASK, PENSTYLE_SOLID), DF_NOFILL);
}

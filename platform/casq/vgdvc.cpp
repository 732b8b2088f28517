/*
 * Maps world coordinates onto a page of device units and runs the life of a paged document for
 * devices that write files. The mapping state (scales, compensation, fit factor, rotation, mirror,
 * origin and anchor) lives in the device, and `remap` pushes all of it into the `MAPPING` after
 * every change. The calls run `begin`, drawing through `active` (which opens a page on first use
 * by asking the subclass for a renderer), `endpage` per page, `end` to close the last page and
 * finish the document, then `closeoutput` to commit the files. Errors are never stored here: they
 * are read each time from the main output and the per-page files, and any error stops further
 * drawing and committing.
 */
#include "platform/casq/vgdvc.h"

#include <algorithm>
#include <cmath>

#include "platform/casq/mapping.h"

using casq::DPOINT;

namespace {

// The exact middle of a box, unrounded.
void middle(const BOX& box, double& x, double& y)
{
    // Summing in double means two large coordinates cannot overflow, and an odd sum keeps its half
    // unit.
    x = (double(box.x1) + double(box.x2)) / 2;
    y = (double(box.y1) + double(box.y2)) / 2;
}

} // namespace

// A non-positive units-per-inch falls back to 2,540,000, and a non-positive device resolution
// falls back to one device unit per world unit. The mapping is built at once so that it is usable
// before any call to `setmapping`.
VGDVC::VGDVC(long upi, double dpi, COLORREF colour, int erase)
    : background(colour & DF_COLOURMASK)
    , eraseonpage(erase != 0)
    , unitsperinch(upi > 0 ? upi : 2540000)
    , deviceperinch(dpi > 0 ? dpi : unitsperinch)
    , map(std::make_unique<casq::MAPPING>())
{
    remap();
}

VGDVC::~VGDVC()
{
    // Only a document that has ended is committed on destruction; one still being drawn is left
    // uncommitted.
    if (ended && !closed) {
        closeoutput();
    }
}

int VGDVC::begin()
{
    begun = true;
    ended = false;
    closed = false;
    page = 1;
    // Returns 1 when no output file holds an error, so a target that already failed is reported at
    // once.
    return geterror() == FDI_OK;
}

int VGDVC::end()
{
    // Repeated or premature calls change nothing and only report the state.
    if (!begun || ended) {
        return geterror() == FDI_OK;
    }
    // `closepage` does nothing without an open page, so `active` is called first to open one when
    // nothing was drawn. After an `endpage` the page number is past 1, so no extra blank page is
    // added.
    if (pageopen || page == 1) {
        // A document has at least one page, drawn on or not.
        active();
        closepage();
    }
    // The document's ending is written only when no file has failed.
    if (!cannotdraw()) {
        finishdocument();
    }
    ended = true;
    return geterror() == FDI_OK;
}

int VGDVC::openoutput(const char* filename)
{
    // A null or empty name keeps the current target. The result is an error code, not a success
    // flag.
    if (filename && *filename) {
        output.settarget(filename);
    }
    return geterror();
}

int VGDVC::closeoutput()
{
    // Ends the document first if the caller did not, so that the last page and the document ending
    // are written before the commit.
    if (begun && !ended) {
        end();
    }
    if (!closed && ended) {
        // Only a finished output takes its place; one never begun leaves nothing behind.
        closed = true;
        // The main file is committed only when no file has an error. Each page file is checked
        // again because an earlier commit can fail.
        if (output.hastarget() && geterror() == FDI_OK) {
            output.commit();
        }
        for (auto& file : pagefiles) {
            if (geterror() == FDI_OK) {
                file->commit();
            }
        }
        // Called once per close with the final error code.
        onclosed(geterror());
    }
    return geterror();
}

void VGDVC::abort()
{
    // Abandons every file but leaves the begun, ended and closed flags as they are.
    output.abort();
    for (auto& file : pagefiles) {
        file->abort();
    }
}

int VGDVC::geterror() const
{
    // Reports the main output's error first, then the first failing page file in creation order.
    if (output.geterror() != FDI_OK) {
        return output.geterror();
    }
    for (const auto& file : pagefiles) {
        if (file->geterror() != FDI_OK) {
            return file->geterror();
        }
    }
    return FDI_OK;
}

void VGDVC::enddrawing()
{
    end();
}

casq::OUTPUTFILE& VGDVC::pagefile(int number)
{
    // Page 1, and any number below it, is the main output. Each call with a higher number adds a
    // new file named from the main target and that number.
    if (number <= 1) {
        return output;
    }
    pagefiles.push_back(std::make_unique<casq::OUTPUTFILE>(casq::pagefilename(output.gettarget(), number)));
    return *pagefiles.back();
}

void VGDVC::endpage()
{
    // The page count advances even when nothing was drawn on the page, so `end` does not add
    // another page after it.
    if (!begun || ended) {
        return;
    }
    active();
    closepage();
    ++page;
}

void VGDVC::closepage()
{
    if (!pageopen) {
        return;
    }
    // The flag is cleared before the renderer is told, so a nested call cannot close the page
    // twice.
    pageopen = false;
    if (current) {
        current->endpage();
        current = nullptr;
    }
    finishpage();
}

int VGDVC::needspaperchange()
{
    return 0;
}

bool VGDVC::cannotdraw() const
{
    return geterror() != FDI_OK;
}

casq::RENDERER* VGDVC::active()
{
    if (cannotdraw()) {
        return nullptr;
    }
    // A page opens lazily on the first drawing. `pageopen` is set even when `startpage` returns no
    // renderer, so the same page is not asked for again.
    if (!pageopen) {
        DPOINT size = pagesize();
        current = startpage(size.x, size.y);
        pageopen = true;
        if (current) {
            current->beginpage(size.x, size.y, background, eraseonpage);
            // The stored clip box is applied again to each new page's renderer, since `setclipbox`
            // stores a box set while no page was open.
            if (clipbox.isvalid()) {
                setclipbox(clipbox);
            }
        }
    }
    return current;
}

int VGDVC::setmapping(long xscale, long yscale, long units, int mirror)
{
    // A zero or negative scale or unit is refused with 0 and leaves the mapping unchanged.
    if (xscale <= 0 || yscale <= 0 || units <= 0) {
        return 0;
    }
    xnum = xscale;
    ynum = yscale;
    denominator = units;
    // This form resets rotation and fitting, so a caller of the five-argument form must set those
    // after it.
    rotation = 0;
    flip = mirror != 0;
    fitmode = 0;
    fitfactor = 1;
    remap();
    return 1;
}

int VGDVC::setmapping(long xscale, long yscale, long units, int turn, int fit)
{
    // Builds the base mapping without mirroring, then adds the turn and fit mode. `setwindow`
    // treats fit mode 2 as shrink-only.
    if (!setmapping(xscale, yscale, units, 0)) {
        return 0;
    }
    rotation = turn;
    fitmode = fit;
    remap();
    return 1;
}

void VGDVC::setwindow(const BOX& world)
{
    window = world;
    // A new window drops any explicit origin, so the window's middle becomes the mapping's origin
    // again.
    hasorigin = false;
    if (fitmode) {
        fittopage(world, fitmode == 2);
        return;
    }
    remap();
}

void VGDVC::fittopage(const BOX& world, int onlyshrink)
{
    window = world;
    hasorigin = false;
    // The fit factor goes back to 1 and is remapped before measuring, so the natural extent is the
    // unfitted size. Example: a 1000×500 area with a natural extent of 2000×2000 gives min(0.5,
    // 0.25) = 0.25.
    fitfactor = 1;
    remap();
    if (world.isvoid()) {
        return;
    }
    DPOINT natural = map->extent(double(world.width()), double(world.height()));
    // A page without a size of its own (no area, no window) is the mapped window: it stays as it is.
    const DPOINT page = pagesize();
    double width = page.x;
    double height = page.y;
    double factor = 0;
    if (natural.x > 0 && natural.y > 0) {
        factor = std::min(width / natural.x, height / natural.y);
    } else if (natural.x > 0 || natural.y > 0) {
        factor = natural.x > 0 ? width / natural.x : height / natural.y;
    }
    if (factor > 0 && std::isfinite(factor)) {
        // Shrink-only caps the factor at 1: a factor of 3 becomes 1, while 0.25 stays 0.25.
        fitfactor = onlyshrink ? std::min(1.0, factor) : factor;
    }
    remap();
}

void VGDVC::setarea(const RECT& rect, tagPOINT centre)
{
    // An empty or inverted rectangle is still stored but not used, so the page size comes from the
    // mapped window instead.
    hasarea = rect.right > rect.left && rect.bottom > rect.top;
    area = rect;
    areacentre = centre;
    remap();
}

void VGDVC::setcompensation(double x, double y)
{
    // A non-finite, zero or negative factor means 1, and others are held to 0.001–100. For
    // example, 0 gives 1 and 500 gives 100.
    auto held = [](double c) { return std::isfinite(c) && c > 0 ? std::clamp(c, 0.001, 100.0) : 1.0; };
    xcomp = held(x);
    ycomp = held(y);
    remap();
}

void VGDVC::setorigin(POINT world)
{
    setorigin(double(world.x), double(world.y));
}

void VGDVC::setorigin(double x, double y)
{
    // The explicit origin holds until the next `setwindow` or `fittopage`.
    originx = x;
    originy = y;
    hasorigin = true;
    remap();
}

POINT VGDVC::getorigin() const
{
    return POINT(clampcoord(std::llround(map->getoriginx())), clampcoord(std::llround(map->getoriginy())));
}

void VGDVC::remap()
{
    // Device units per world unit: at 2,540,000 units and 254 device units to the inch this is
    // 0.0001, so setmapping(1, 1, 1) makes 100,000 world units ten device units.
    double unit = deviceperinch / double(unitsperinch);
    map->set(xnum / denominator * unit * xcomp * fitfactor, ynum / denominator * unit * ycomp * fitfactor,
        rotation, flip);
    double x = originx;
    double y = originy;
    // Without an explicit origin the window's middle is the origin, or (0, 0) when the window is
    // not valid. The anchor is where that origin lands on the page.
    if (!hasorigin) {
        middle(window.isvalid() ? window : BOX(0, 0, 0, 0), x, y);
    }
    map->setorigin(x, y);
    map->setanchor(anchor());
}

DPOINT VGDVC::anchor() const
{
    // With an area the origin lands on the area's given centre, otherwise on the middle of the
    // page.
    if (hasarea) {
        return DPOINT { double(areacentre.x), double(areacentre.y) };
    }
    DPOINT size = pagesize();
    return DPOINT { size.x / 2, size.y / 2 };
}

DPOINT VGDVC::pagesize() const
{
    // The page is the area when one is set, else the mapped window. Each side is at least 1, so a
    // void window still gives a 1×1 page.
    if (hasarea) {
        return DPOINT { double(area.right) - area.left, double(area.bottom) - area.top };
    }
    DPOINT extent
        = window.isvoid() ? DPOINT {} : map->extent(double(window.width()), double(window.height()));
    return DPOINT { std::max(1.0, extent.x), std::max(1.0, extent.y) };
}

RECT VGDVC::pagearea() const
{
    if (hasarea) {
        return area;
    }
    DPOINT size = pagesize();
    // Fractional page sizes round up, so that the whole mapped window lies inside the page area.
    return RECT { 0, 0, LONG(std::ceil(size.x)), LONG(std::ceil(size.y)) };
}

SIZE VGDVC::getextent() const
{
    if (window.isvoid()) {
        return SIZE { 0, 0 };
    }
    DPOINT size = map->extent(double(window.width()), double(window.height()));
    // Subtracting 1e-9 keeps float noise from adding a unit: 10.0000000001 gives 10, not 11. The
    // cap of 1e9 keeps the result within `LONG`.
    auto whole = [](double v) { return LONG(std::min(std::ceil(v - 1e-9), 1e9)); };
    return SIZE { whole(size.x), whole(size.y) };
}

void VGDVC::setbackground(COLORREF colour)
{
    background = colour & DF_COLOURMASK;
}

double VGDVC::brightness() const
{
    // Weighted luma from 0 for black to 1 for white, with green counting most.
    return (0.299 * GetRValue(background) + 0.587 * GetGValue(background) + 0.114 * GetBValue(background))
        / 255.0;
}

void VGDVC::setcolourmode(int mode)
{
    colourmode = std::clamp(mode, 0, 7);
}

void VGDVC::setdrawcolour(int index, DWORD word)
{
    // Only entries 1 to 7 can be set, while `getdrawcolour` also reads entry 0.
    if (index >= 1 && index <= 7) {
        drawcolours[index] = word;
    }
}

DWORD VGDVC::getdrawcolour(int index) const
{
    return index >= 0 && index <= 7 ? drawcolours[index] : 0;
}

void VGDVC::setdrawmode(int mode, int alpha)
{
    // Any mode other than XOR is taken as copy, and the alpha is held to 0–255.
    drawmode = mode == DRAWMODE_XOR ? DRAWMODE_XOR : DRAWMODE_COPY;
    drawalpha = std::clamp(alpha, 0, 255);
}

void VGDVC::beginlayer(int alpha, COLORREF colour)
{
    // The layer alpha is held to 0–255, and `endlayer` returns it to fully opaque.
    layeralpha = std::clamp(alpha, 0, 255);
}

void VGDVC::endlayer()
{
    layeralpha = 255;
}

void VGDVC::setclipbox(const BOX& world)
{
    // The box is stored even with no page open, so that `active` can apply it when the next page
    // opens.
    clipbox = world;
    if (!pageopen || !current) {
        return;
    }
    if (world.isvoid()) {
        current->clip(nullptr);
        return;
    }
    DPOINT a = map->map(POINT(world.x1, world.y1));
    DPOINT b = map->map(POINT(world.x2, world.y2));
    // Rotation or mirroring can swap the mapped corners, so the device rectangle is rebuilt from
    // their minimum and maximum.
    casq::DRECT rect { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) };
    current->clip(&rect);
}

BOX VGDVC::getclipbox() const
{
    RECT page = pagearea();
    double x1, y1, x2, y2;
    // The page corners are unmapped back to world units. The result is narrowed to the clip box
    // only when one is valid.
    map->unmap(DPOINT { double(page.left), double(page.top) }, x1, y1);
    map->unmap(DPOINT { double(page.right), double(page.bottom) }, x2, y2);
    BOX shown(POINT(clampcoord(std::llround(x1)), clampcoord(std::llround(y1))),
        POINT(clampcoord(std::llround(x2)), clampcoord(std::llround(y2))));
    if (clipbox.isvalid()) {
        shown &= clipbox;
    }
    return shown;
}

double VGDVC::thinline() const
{
    // At 254 device units per inch this is exactly one device unit.
    return deviceperinch * 0.1 / 25.4; // a tenth of a millimetre
}

int VGDVC::isinteractive()
{
    return 0;
}

unsigned VGDVC::getcaps() const
{
    return DC_FILLS | DC_BITMAPS | DC_ALPHA;
}

/*
 * Collects the pieces that placed objects break down into, for one design. The constructor seeds
 * the marker index before any object is taken. It adds each symbol-library entry listed under the
 * marker prefix, then the origin marker. take hands that index, together with the four piece
 * lists, to OBJECT::makesym. text, hasorigin, originmarker and origin read back what was
 * collected. The destructor zaps all five containers.
 */
#include "schematic/libtools/pieces.h"

#include "core/text/strutil.h"
#include "platform/kelmar/primitive.h"
#include "platform/kelmar/symbol.h"
#include "platform/kelmar/textblock.h"
#include "schematic/design/design.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pin.h"

PIECES::PIECES(DESIGN& design)
{
    // findprefix fills first with an array of n entries; with no symbol library n stays 0 and only
    // the origin marker goes in.
    void** first = nullptr;
    int n = 0;
    if (design.symbols)
        design.symbols->findprefix(MARKERPREFIX, &first, &n);
    for (int i = 0; i < n; ++i)
        addmarker(static_cast<RLIB_ENTRY*>(first[i])->name);
    // The origin is read whether or not the design has loaded its marker.
    if (!markers[ORIGINMARKER])
        addmarker(ORIGINMARKER);
}

PIECES::~PIECES()
{
    markers.zap();
    primitives.zap();
    pins.zap();
    symbols.zap();
    texts.zap();
}

void PIECES::addmarker(const char* name)
{
    auto* marker = new MARKER;
    strnzcpy(marker->name, name, MARKERNAMEMAX);
    markers.add(marker);
}

int PIECES::take(OBJECT& object)
{
    return object.makesym(markers, primitives, pins, symbols, texts);
}

std::string PIECES::text() const
{
    std::string joined;
    for (TEXTBLOCK* block : texts) {
        joined += block->gettext();
        // A line end is added only once some text is joined and it lacks one: blocks "A", "" and
        // "B\n" give "A\nB\n", and a leading empty block adds nothing.
        if (!joined.empty() && joined.back() != '\n')
            joined += '\n';
    }
    return joined;
}

bool PIECES::hasorigin() const
{
    const MARKER* marker = markers[ORIGINMARKER];
    // The marker sits in the index from construction, so it counts as met only once makesym has
    // set its primitive.
    return marker && marker->primitive;
}

POINT PIECES::originmarker() const
{
    return hasorigin() ? markers[ORIGINMARKER]->primitive->cts.offset() : POINT();
}

POINT PIECES::origin() const
{
    if (hasorigin())
        return originmarker();
    // The first pin's node is taken under a default CTS.
    return pins.count ? pins.ptr(0)->getnode(CTS()) : POINT();
}

void gather(OBJECTLIST& list, OBJECT* object, PIECES& pieces)
{
    BOX bounds;
    // An object without bounds is taken alone; a bounding box instead takes every OBJECT of the
    // list whose selection area it contains, skipping list items that are not OBJECTs.
    if (!object->getbounds(&bounds)) {
        pieces.take(*object);
        return;
    }
    for (BASE* item = list.first(); item; item = item->getnext())
        if (auto* inside = dynamic_cast<OBJECT*>(item);
            inside && bounds.contains(inside->getarea(AREA_SELECT)))
            pieces.take(*inside);
}

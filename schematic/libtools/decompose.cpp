/*
 * Breaks tagged objects into loose sheet objects and builds symbols from tagged objects.
 * decomposetagged lets PIECES take each tagged object, unlinks those it took, and links a graphic,
 * pin object or script for each primitive, pin and text block gathered. It adds new symbols to the
 * design's table. makesymbol collects the symbol drawing of every tagged object and builds one
 * symbol from it, around an origin taken from a marker or from the list's area.
 */
#include "schematic/libtools/decompose.h"

#include <strings.h>

#include <vector>

#include "platform/kelmar/primitive.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "platform/kelmar/textblock.h"
#include "schematic/design/design.h"
#include "schematic/libtools/pieces.h"
#include "schematic/libtools/taggedset.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pin.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"

int decomposetagged(DESIGN& design)
{
    PIECES pieces(design);
    int decomposed = 0;
    // Objects that PIECES doesn't take stay linked and aren't counted.
    for (OBJECT* object : taggedobjects())
        if (pieces.take(*object)) {
            object->unlink(0);
            ++decomposed;
        }
    if (!decomposed)
        return 0;
    // The new objects own what they are made of: the lists let go of them.
    for (PRIMITIVE* primitive : pieces.primitives)
        (new GRAPHIC(primitive))->link();
    pieces.primitives.count = 0;
    for (PIN* pin : pieces.pins)
        (new PINOBJ(pin))->link();
    pieces.pins.count = 0;
    for (TEXTBLOCK* block : pieces.texts)
        (new SCRIPT(*block))->link();
    // A symbol is added only when the design has a symbol table with no symbol of that name; added
    // entries are nulled so that the pieces list no longer holds them.
    for (int i = 0; i < pieces.symbols.count; ++i)
        if (design.symbols && !(*design.symbols)[pieces.symbols.ptr(i)->name]) {
            design.symbols->add(pieces.symbols.ptr(i));
            pieces.symbols.items[i] = nullptr;
        }
    return decomposed;
}

void symbolprimitives(OBJECT& object, GDPA<PRIMITIVE>& primitives)
{
    // No markers: pins give their symbols' drawing, and the other pieces are not wanted.
    DIDX markers;
    GDPA<PIN> pins;
    GDPA<SYMBOL> symbols;
    GDPA<TEXTBLOCK> texts;
    object.makesym(markers, primitives, pins, symbols, texts);
    pins.zap();
    symbols.zap();
    texts.zap();
}

const char* symbolprefix(int kind)
{
    static const char* const prefixes[] = { "", "$TER", "$SCP", "$PIN" };
    // Any kind outside 0 to SYMBOLKIND_PIN gives an empty prefix.
    return kind >= 0 && kind <= SYMBOLKIND_PIN ? prefixes[kind] : "";
}

std::unique_ptr<SYMBOL> makesymbol(const char* name)
{
    OBJECTLIST* list = getobjectlist();
    if (!list)
        return nullptr;
    GDPA<PRIMITIVE> primitives;
    for (OBJECT* object : taggedobjects())
        symbolprimitives(*object, primitives);
    std::unique_ptr<SYMBOL> symbol;
    if (primitives.count) {
        BOX area;
        // The origin defaults to the centre of the list's area, or to POINT() when that area can't
        // be had; a marker named ORIGINMARKER overrides it, and the last such marker wins.
        POINT origin = list->getarea(1, &area) ? area.centre() : POINT();
        for (PRIMITIVE* primitive : primitives)
            if (auto* marker = dynamic_cast<PR_SYM*>(primitive);
                marker && strcasecmp(marker->getname(), ORIGINMARKER) == 0)
                origin = marker->cts.offset();
        symbol = std::make_unique<SYMBOL>(name, CTS(origin), primitives);
    }
    primitives.zap();
    return symbol;
}

#include "schematic/design/childports.h"

#include "platform/hulvane/netlist.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/loadedlibraries.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"

namespace {

constexpr int32_t GRID = 254000; // a tenth of an inch
// The terminals stand three inches either side of the sheet's centre.
constexpr int32_t SIDE = 30 * GRID;

int32_t ongrid(int32_t value)
{
    return (value >= 0 ? value + GRID / 2 : value - GRID / 2) / GRID * GRID;
}

} // namespace

int placechildports(const SUBCIRCUIT& sub)
{
    OBJECTLIST* objects = getobjectlist();
    SYMBOLLIBRARY* symbols = getsymbollibrary();
    if (!objects || objects->count() || !symbols)
        return 0;
    const BOX& box = sub.getbox();
    const int32_t middle = (box.y1 + box.y2) / 2;
    int placed = 0;
    for (TERMINAL* port : sub.getports()) {
        const char* name = port->getlabel().gettext();
        if (!name || !*name)
            continue;
        const bool left = port->getplacement().x == box.x1;
        auto* symbol = static_cast<SYMBOL*>(symbols->get(left ? "$TERINPUT" : "$TEROUTPUT", nullptr, 0));
        if (!symbol)
            continue;
        // Both symbols have their pin on the left: an input on the left is mirrored to face in.
        const POINT at(left ? -SIDE : SIDE, ongrid(port->getplacement().y - middle));
        auto* terminal = new TERMINAL(CTS(at, 0, left ? 1 : 0), symbol, left ? ET_INPUTTERM : ET_OUTPUTTERM);
        terminal->getlabel().settext(name);
        if (!linkordelete(terminal))
            continue;
        ++placed;
    }
    return placed;
}

#include "schematic/design/gridref.h"

#include <strings.h>

#include <algorithm>
#include <functional>

#include "platform/kelmar/primitives.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"

namespace {

// Inserts the boundary where the order puts it, unless it is there already.
template <class ORDER> void insertboundary(std::vector<int32_t>& list, int32_t at, ORDER order)
{
    const auto place = std::lower_bound(list.begin(), list.end(), at, order);
    if (place == list.end() || *place != at)
        list.insert(place, at);
}

// The band [i - 1, i] of the boundaries that holds the value, by the order; -1 when none does.
template <class ORDER> int bandof(const std::vector<int32_t>& list, int32_t value, ORDER inorder)
{
    for (size_t i = 1; i < list.size(); ++i)
        if (!inorder(value, list[i - 1]) && !inorder(list[i], value))
            return static_cast<int>(i - 1);
    return -1;
}

// The grid markers among the primitives of a symbol placed through the transform, and of the
// symbols it places in turn, as deep as symbols nest.
void addsymbolmarkers(GRIDREFTABLE& table, const PRIMITIVE& primitive, const CTS& through, int depth)
{
    if (primitive.kind() == PK_MARKER) {
        if (!strcasecmp(static_cast<const PR_SYM&>(primitive).getname(), GRIDMARKER))
            table.addmarker(primitive.cts * through);
        return;
    }
    if (primitive.kind() != PK_SYMBOL || depth >= SYMBOLNESTING)
        return;
    if (const SYMBOL* symbol = static_cast<const PR_SYM&>(primitive).getsymbol())
        for (const PRIMITIVE* inner : symbol->getprimitives())
            addsymbolmarkers(table, *inner, primitive.cts * through, depth + 1);
}

} // namespace

void GRIDREFTABLE::build(OBJECTLIST& objects)
{
    for (BASE* item = objects.first(); item; item = item->getnext())
        if (auto* graphic = dynamic_cast<GRAPHIC*>(item); graphic && graphic->getprimitive())
            addsymbolmarkers(*this, *graphic->getprimitive(), graphic->getplacement(), 0);
}

void GRIDREFTABLE::addmarker(const CTS& at)
{
    const int angle = ((at.angle % 3600) + 3600) % 3600;
    if (angle == 0 || angle == 1800)
        insertboundary(columns, at.x, std::less<int32_t>());
    else if (angle == 900 || angle == 2700)
        insertboundary(rows, at.y, std::greater<int32_t>());
}

int GRIDREFTABLE::column(int32_t x) const
{
    return bandof(columns, x, std::less<int32_t>());
}

int GRIDREFTABLE::row(int32_t y) const
{
    return bandof(rows, y, std::greater<int32_t>());
}

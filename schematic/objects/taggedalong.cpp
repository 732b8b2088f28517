/*
 * Decides whether a tagged wire or dot was only tagged because a neighbour was. A wire counts when
 * it is tagged and one of its ends is a tagged pin of a tagged object that is not a lone dot. A
 * dot counts when it ends one wire alone and that wire counts.
 */
#include "schematic/objects/taggedalong.h"

#include "schematic/objects/dot.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/wire.h"

namespace {

// A dot that ends one wire alone is tagged by that wire, never the other way round.
bool lonedot(const OBJECT* object)
{
    const auto* dot = dynamic_cast<const DOT*>(object);
    return dot && dot->countwires() == 1;
}

bool heldbytagged(const OBJECT* object, const PINCONN* pin)
{
    // The pin's own tag flag must be set as well as the object's, so a wire on an untagged pin of
    // a tagged part is the user's.
    return object && pin && pin->tagged && object->istagged() && !lonedot(object);
}

bool wirealong(const WIRE& wire)
{
    return wire.istagged()
        && (heldbytagged(wire.getstartobject(), wire.getstartpin())
            || heldbytagged(wire.getendobject(), wire.getendpin()));
}

} // namespace

bool taggedalong(BASE& item)
{
    if (const auto* wire = dynamic_cast<const WIRE*>(&item))
        return wirealong(*wire);
    auto* dot = dynamic_cast<DOT*>(&item);
    if (!dot || !dot->istagged() || !lonedot(dot))
        return false;
    // A lone dot has a single wire, so the first pin carrying a wire decides.
    for (int i = 0; i < dot->numpins(); ++i)
        if (const PINCONN* pin = dot->getpin(i); pin && pin->getwire())
            return wirealong(*pin->getwire());
    return false;
}

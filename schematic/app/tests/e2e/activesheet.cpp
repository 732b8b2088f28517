#include "schematic/app/tests/e2e/activesheet.h"

#include <cstdio>

#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"
#include "schematic/sim/active/activecomponent.h"

namespace e2e {

COMPONENT* placedpart(const char* device)
{
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* found = dynamic_cast<COMPONENT*>(item);
            found && found->getdevice() && std::string(found->getdevice()->name) == device)
            return found;
    return nullptr;
}

ACTIVECOMPONENT* activepart(const char* device)
{
    return dynamic_cast<ACTIVECOMPONENT*>(placedpart(device));
}

std::string stateof(ACTIVECOMPONENT* part)
{
    const char* value = part ? part->getprop("STATE") : nullptr;
    return value ? value : "none";
}

std::string colourof(const WIRE* wire)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", wire ? unsigned(wire->getanimcolour()) : 0xFFFFFFFFu);
    return text;
}

WIRE* wireon(OBJECT* object, int pin)
{
    PINCONN* connection = object ? object->getpin(pin) : nullptr;
    return connection ? connection->getwire() : nullptr;
}

void clicktoggle(TAVIAPP& editor, ACTIVECOMPONENT& part)
{
    const BOX marker = part.markerbox(MARKER_TOGGLE);
    const POINT middle((marker.x1 + marker.x2) / 2, (marker.y1 + marker.y2) / 2);
    pointat(*editor.getmaindevice(), middle);
    click(*editor.getmaindevice(), middle);
}

} // namespace e2e

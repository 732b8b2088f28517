#pragma once

// Devices of the placement tests and screenshots: a body box with a pin on its left and right
// sides, drawn with the symbol fixture's pin symbols.

#include <string>

#include "platform/kelmar/primitives.h"
#include "schematic/objects/device.h"
#include "schematic/objects/pin.h"
#include "schematic/objects/tests/symbolfixture.h"

namespace placetest {

inline DEVICE* makedevice(schematictest::SYMBOLFIXTURE& symbols, const char* name, int width, int height,
    const char* properties = "{PRIMITIVE=ANALOG}")
{
    PR_BOX body(BOX(-width / 2, -height / 2, width / 2, height / 2), symbols.style);
    DPA graphics;
    graphics.add(&body);
    GDPA<PIN> pins;
    const struct {
        const char* symbol;
        POINT at;
    } ends[] = { { "PIN900", POINT(-width / 2, 0) }, { "PIN2700", POINT(width / 2, 0) } };
    int number = 1;
    for (const auto& end : ends) {
        auto* pin = new PIN(symbols.get(end.symbol));
        pin->setnumber(std::to_string(number++).c_str());
        pin->placement = CTS(end.at);
        pins.add(pin);
    }
    return new DEVICE(name, POINT(0, 0), graphics, pins, {}, properties);
}

} // namespace placetest

#pragma once

// Devices of the tests: a box body, by default from (254000, 254000) to (762000, 1016000), with its
// lower left corner the device's origin, and pins of the symbol fixture's pin symbols.

#include <gtest/gtest.h>

#include <vector>

#include "platform/kelmar/primitives.h"
#include "schematic/objects/device.h"
#include "schematic/objects/tests/symbolfixture.h"

namespace schematictest {

// A pin as (pin symbol, name, number, position before the body's origin is taken off).
struct PINSPEC {
    const char* symbol;
    const char* name;
    const char* number;
    POINT at;
};

inline DEVICE* makedevice(SYMBOLFIXTURE& library, const char* name, const std::vector<PINSPEC>& specs,
    const char* text, const SYMBOLINDEX& index = {}, const BOX& box = BOX(254000, 254000, 762000, 1016000))
{
    PR_BOX body(box, library.style);
    DPA graphics;
    graphics.add(&body);
    GDPA<PIN> pins;
    for (const PINSPEC& spec : specs) {
        auto* pin = new PIN(library.get(spec.symbol));
        pin->setname(spec.name);
        pin->setnumber(spec.number);
        pin->placement = CTS(spec.at);
        pins.add(pin);
    }
    auto* device = new DEVICE(name, POINT(box.x1, box.y1), graphics, pins, index, text);
    EXPECT_EQ(pins.count, 0) << "the device takes the pins";
    return device;
}

} // namespace schematictest

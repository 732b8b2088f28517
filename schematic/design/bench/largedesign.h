#pragma once

// The large designs the design's benchmarks work on: 50 sheets, 5,000 components and 20,000 wire
// segments, each sheet holding 100 two-pin components in a grid and 80 wires of five segments
// between neighbouring pins; or one sheet of the 5,000 components. And the process's peak resident
// size, reported with each run.

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/kelmar/primitives.h"
#include "schematic/design/design.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/wire.h"

namespace benchdesign {

constexpr int SHEETS = 50;
constexpr int PARTS = 100; // per sheet
constexpr int SEGMENTS = 5; // per wire
constexpr int32_t STEP = 2540000; // one inch

inline DEVICE* resistor(SYMBOL* pinsymbol)
{
    GSTYLE_ENTRY style { "THIN", GSTYLE() };
    PR_BOX body(BOX(0, -254000, 1016000, 254000), style);
    DPA graphics;
    graphics.add(&body);
    GDPA<PIN> pins;
    for (int i = 0; i < 2; ++i) {
        auto* pin = new PIN(pinsymbol);
        pin->setname(i ? "2" : "1");
        pin->setnumber(i ? "2" : "1");
        pin->placement = CTS(POINT(i ? 1270000 : -254000, 0));
        pins.add(pin);
    }
    return new DEVICE("RES", POINT(0, 0), graphics, pins, SYMBOLINDEX(), "PREFIX=R\n");
}

// make: the part placed at a point (a component of the device, unless a benchmark says otherwise).
// The parts lie in rows of columns, each part but those of the last two rows wired to the one below.
template <class MAKE> void gridsheet(const MAKE& make, int parts, int columns)
{
    std::vector<OBJECT*> placed(size_t(parts), nullptr);
    for (int i = 0; i < parts; ++i) {
        placed[size_t(i)] = make(CTS(POINT((i % columns) * 2 * STEP, (i / columns) * STEP)));
        getobjectlist()->add(placed[size_t(i)], 1);
    }
    for (int i = 0; i + 2 * columns < parts; ++i) {
        OBJECT* from = placed[size_t(i)];
        OBJECT* to = placed[size_t(i + columns)];
        POINT start;
        POINT end;
        from->getpinpos(&start, 1);
        to->getpinpos(&end, 0);
        POINT points[SEGMENTS + 1] = { start };
        for (int k = 1; k < SEGMENTS; ++k)
            points[k] = POINT(start.x + (k + 1) / 2 * 254000, k % 2 ? start.y + 127000 * k : start.y + 127000 * (k - 1));
        points[SEGMENTS] = end;
        auto* wire = new WIRE(from, start.x, start.y, to, end.x, end.y, 0);
        wire->setpoints(points, SEGMENTS + 1);
        wire->connect(0);
    }
}

template <class MAKE> void drawsheet(const MAKE& make)
{
    gridsheet(make, PARTS, 10);
}

// The sheets of the design (reset before), the first one there already.
template <class MAKE> void drawsheets(DESIGN& design, const MAKE& make)
{
    for (int sheet = 0; sheet < SHEETS; ++sheet) {
        if (sheet)
            design.addrootsheet();
        drawsheet(make);
    }
}

// The design reset to hold the resistor device, its sheets drawn by draw from components of it.
template <class DRAW> DESIGN& resistordesign(const DRAW& draw)
{
    DESIGN& design = getdesign();
    design.reset();
    auto* pinsymbol = new SYMBOL("PIN");
    design.symbols->add(pinsymbol);
    DEVICE* device = resistor(pinsymbol);
    design.devices->add(device);
    draw(design, [device](const CTS& at) { return new COMPONENT(at, device, 0); });
    return design;
}

inline DESIGN& largedesign()
{
    return resistordesign([](DESIGN& design, const auto& make) { drawsheets(design, make); });
}

// One sheet of 5,000 components in 100 rows of 50, with 4,900 wires.
inline DESIGN& largesheetdesign()
{
    return resistordesign([](DESIGN&, const auto& make) { gridsheet(make, SHEETS * PARTS, 50); });
}

inline double peakmegabytes()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kilobytes = 0;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1)
            break;
    if (status)
        std::fclose(status);
    return kilobytes / 1024.0;
}

} // namespace benchdesign

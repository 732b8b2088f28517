#pragma once

// A sheet for the wiring tests: current object and wire lists, junction dots made as JUNCTION, and
// parts and wires placed in a line.

#include <gtest/gtest.h>

#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

class WireSheet : public ::testing::Test {
protected:
    static constexpr int G = 254000;

    void SetUp() override
    {
        setcurrentlists(&objects, &wires);
        installed->dotfactory = newjunction;
    }
    void TearDown() override
    {
        setcurrentlists(nullptr, nullptr);
        wires.clear();
        objects.clear();
    }

    // A pin on the sheet at the point, without a body.
    BLOCK* pinat(POINT at)
    {
        auto* item = new BLOCK(VOIDBOX, { at });
        objects.add(item, 1);
        return item;
    }
    JUNCTION* dotat(POINT at, int bus = 0)
    {
        auto* dot = new JUNCTION(at, bus);
        objects.add(dot, 1);
        return dot;
    }
    // A linked wire between the objects' points along the path (empty: straight).
    WIRE* wire(OBJECT* from, OBJECT* to, std::vector<POINT> path, int kind = 0)
    {
        auto* item = new WIRE(from, path.front().x, path.front().y, to, path.back().x, path.back().y, kind);
        EXPECT_EQ(item->link(), 1);
        item->setpoints(path.data(), int(path.size()));
        return item;
    }
    // Removed items deleted, changes collected.
    void settle()
    {
        BOX old, now;
        objects.update(old, now);
        wires.update(old, now);
    }
    // Settled and drawn, as the editor leaves the sheet after every command: no change pending.
    void redraw()
    {
        BOX old, now;
        objects.update(old, now);
        wires.update(old, now);
        old |= now;
        objects.draw(old, 0, nullptr, 0, 0);
        wires.draw(old, 0, nullptr, 0, 0);
    }

    OBJECTLIST objects;
    OBJECTLIST wires;
    MODELSERVICESCOPE installed;
};

#pragma once

// Active components on a design of the netlist fixture: devices of a number of states with the
// actuator markers asked for, and parts of them placed ten inches apart and bound.

#include <string>
#include <vector>

#include "platform/kelmar/primitives.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/sim/active/activecomponent.h"

class ActiveParts : public NetlistDesign {
protected:
    void SetUp() override
    {
        NetlistDesign::SetUp();
        registeractivecomponents();
        SYMBOL* marker = library.add("$MKRTOGGLE", 0);
        marker->add(new PR_BOX(BOX(-50000, -50000, 50000, 50000), library.style));
        for (const char* name : { "$MKRINCREMENT", "$MKRDECREMENT" })
            library.add(name, 0)->add(new PR_BOX(BOX(-50000, -50000, 50000, 50000), library.style));
    }
    void TearDown() override
    {
        setactivemaker(nullptr);
        setactivereader(nullptr);
        NetlistDesign::TearDown();
    }

    // An active device of count states (bit-wise: count bits, two symbols each) whose body carries
    // the named markers at (x, 500000), from x = 300000 every 200000; with a model library of its
    // name when dll is set.
    DEVICE* activedevice(const char* name, int count, std::vector<const char*> markers = {},
        bool bitwise = false, bool dll = false)
    {
        SYMBOLINDEX index;
        for (int i = 0; i < (bitwise ? 2 * count : count); ++i) {
            const std::string symbol = std::string(name) + "_"
                + (bitwise ? std::to_string(i / 2) + "_" + std::to_string(i % 2) : std::to_string(i));
            index.push_back(library.add(symbol));
        }
        const std::string text = std::string("*DEVICE\nPREFIX=U\nACTIVE=") + name + ","
            + std::to_string(count) + (bitwise ? ",BITWISE" : "") + (dll ? ",DLL" : "") + "\n";
        DEVICE* made = schematictest::makedevice(
            library, name, { { "PIN900", "1", "1", POINT(254000, 254000) } }, text.c_str(), index);
        int x = 300000;
        for (const char* marker : markers) {
            made->getsymbol()->add(new PR_SYM(CTS(POINT(x, 500000)), library.get(marker), library.style));
            x += 200000;
        }
        devices.emplace_back(made);
        return made;
    }
    ACTIVECOMPONENT* activepart(DEVICE* from, const char* reference, const char* state = nullptr)
    {
        auto* part = dynamic_cast<ACTIVECOMPONENT*>(newcomponent(CTS(POINT(next++ * 10 * INCH, 0)), from, 0));
        EXPECT_NE(part, nullptr) << "an active device places an active component";
        part->getref().settext(reference);
        if (state)
            part->setprop(nullptr, "STATE", state, 3);
        getobjectlist()->add(part, 1);
        BOX old, now;
        part->update(old, now);
        return part;
    }
    static std::string state(ACTIVECOMPONENT* part)
    {
        const char* value = part->getprop("STATE");
        return value ? value : "none";
    }
};

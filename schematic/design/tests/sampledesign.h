#pragma once

// The design the file tests save and read, and what it holds in a form to compare.

#include <string>

#include "core/files/ramfile.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/tests/testparts.h"
#include "schematic/objects/styletables.h"

// A design of three root sheets, a child sheet and the master sheet, with objects on each.
inline DESIGN& sampledesign()
{
    DESIGN& design = getdesign();
    design.reset();
    getobjectlist()->add(new NOTE(0, "R1", POINT(100, 200)), 1);
    auto* child = new MODULEPART("FILTER", 101);
    getobjectlist()->add(child, 1);
    design.syncsheet(0, nullptr);
    design.gotochildsheet(child);
    getobjectlist()->add(new NOTE(0, "C1"), 1);
    getobjectlist()->add(new NOTE(2, "in the filter"), 1);
    design.addrootsheet();
    getobjectlist()->add(new NOTE(0, "U1"), 1);
    design.addrootsheet();
    design.setmastersheet(1);
    getobjectlist()->add(new NOTE(2, "title block"), 1);
    design.properties.add("DOCNO", "D-17");
    design.properties.add("REV", "B");
    design.properties.add("AUTHOR", "Someone");
    design.animation.framespersecond = 25;
    design.animation.singlestep = 0.125;
    design.animation.maxspicestep = 0.0625;
    design.animation.steprate = 7;
    design.simoptions.add("GMIN", "1e-12");
    designdefaults().colours[COLOUR_PAPER] = 0x123456;
    designdefaults().dotsize = 76200;
    graphicstyles().addcopy("MY STYLE", "WIRE");
    design.setmastersheet(0);
    return design;
}

// What a design holds, in a form to compare: every circuit with its objects, in name order (and
// its number, which files older than 800 do not keep).
inline std::string contents(DESIGN& design, bool numbers = true)
{
    design.releasesheet();
    std::string text;
    for (CCT_ENTRY* circuit : design.getcircuits()) {
        text += std::string(circuit->name) + (numbers ? "#" + std::to_string(circuit->number) : "") + ":";
        RAMFILE none;
        circuit->read(none, nullptr);
        for (BASE* item = circuit->objects.first(); item; item = item->getnext()) {
            auto* note = static_cast<NOTE*>(item);
            text += " " + std::to_string(note->classbyte) + "/" + note->text + "@" + std::to_string(note->getplacement().x);
        }
        text += "\n";
    }
    return text;
}

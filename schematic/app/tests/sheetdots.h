#pragma once

// The places of the junction dots on the current sheet, as "x,y " each in list order: a short
// picture of which sheet and which circuit the tests are looking at.

#include <string>

#include "schematic/objects/dot.h"
#include "schematic/objects/objectlist.h"

namespace tavitest {

inline std::string dots()
{
    std::string text;
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* dot = dynamic_cast<DOT*>(item))
            text += std::to_string(dot->getplacement().x) + "," + std::to_string(dot->getplacement().y) + " ";
    return text;
}

} // namespace tavitest

#pragma once

// A design whose first root sheet holds a child module, for the tests of the sheet commands.

#include "schematic/design/design.h"
#include "schematic/design/tests/testparts.h"
#include "schematic/objects/objectlist.h"

namespace tavitest {

// A design of two root sheets, the first holding a child module of circuit FILTER; the second
// root sheet is current. Answers the child sheet.
inline SHEET* designwithchild(const char* path)
{
    DESIGN& design = getdesign();
    design.initdesign(path);
    design.initmastersheet(0);
    design.addrootsheet();
    getobjectlist()->add(new MODULEPART("FILTER", 101), 1);
    design.syncsheet(0, nullptr);
    SHEET* root = design.getcurrentsheet();
    design.addrootsheet();
    return root->children.empty() || root->children.front()->sheets.empty() ? nullptr
                                                                             : root->children.front()->sheets.front();
}

} // namespace tavitest

#pragma once

// The generator dialog ("gen_edit"): the name, a type list with one choice per generator row
// (analogue, then digital), the current-source, isolate, manual-edit and hide-properties check
// boxes, and beside the list the parameter page of the chosen row. A page that cannot show a
// property hands over to the properties as text (manual editing), naming it; nothing is lost.
// On OK the page's values, MANUALEDITS=TRUE (manual editing) and HIDDENPROPS=FALSE (properties
// shown) make the generator's property text.

#include <functional>
#include <string>
#include <vector>

#include "schematic/sim/generatordialog.h"

class PROPLIST;

// The module's message 16897.
constexpr const char* MSG_GENMANUAL
    = "This %s generator has a property '%s' whose value cannot\nbe edited on the standard "
      "dialogue form. The properties must be edited manually.";

// The row of the type list a generator opens on: the row of its kind (row 0 for none); the older
// single digital kind by what its properties describe.
int generatorrowfor(int kind, const PROPLIST& properties);

// The names of the design's generator scripts, which the script page offers; the module says where
// they come from (without it the page offers the generator's own script and the one it names).
using GENERATORSCRIPTS = std::function<std::vector<std::string>()>;
void setgeneratorscripts(GENERATORSCRIPTS scripts);
std::vector<std::string> generatorscripts();

// The dialog on the values; 1 when confirmed, the values then holding what was entered.
int editgeneratorform(tavi::GENERATOREDIT& values);

// The dialog as the generators' edit (objects/modelservices.h).
tavi::IGENERATORDIALOG* generatordialogform();

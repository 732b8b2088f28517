/*
 * Edits a generator through the dialog installed among the model services. Its fields are copied
 * into a GENERATOREDIT, and on confirmation copied back before the symbol is chosen again.
 */
#include "schematic/objects/modelservices.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/generatordialog.h"

namespace tavi {

int GENERATOR::edit(POINT at, LABEL* label)
{
    // Without an installed dialog the edit does nothing and returns 0.
    IGENERATORDIALOG* dialog = modelservices().generatordialog;
    if (!dialog)
        return 0;
    GENERATOREDIT values;
    values.name = getname();
    values.kind = type;
    values.properties = props.gettext();
    values.currentsource = currentsource;
    values.isolate = isolate;
    values.script = script.text ? script.text : "";
    if (!dialog->editgenerator(values))
        return 0;
    changed();
    if (values.name != getname()) {
        setname(values.name.c_str());
        manualname = 1;
    }
    // A kind code neither table knows is ignored and the current type kept, but the entered
    // property text is still applied.
    if (generatorkind(values.kind))
        type = values.kind;
    props.settext(values.properties.c_str());
    currentsource = values.currentsource;
    isolate = values.isolate;
    script.settext(values.script.c_str());
    choosesymbol();
    changed();
    return 1;
}

} // namespace tavi

// The module as its forms' factory: the table of form callbacks by form name and the module's own
// control types (the dialogs' and the generator pages').
#include <vector>

#include "platform/kelmar/dialogs/kelmardialogs.h"
#include "schematic/app/designnotes.h"
#include "schematic/app/taviapp.h"
#include "schematic/dialogs/dialogcontrols.h"
#include "schematic/dialogs/dialogforms.h"
#include "schematic/dialogs/hiddenpins.h"
#include "schematic/dialogs/probedialogs.h"
#include "schematic/dialogs/templatepage.h"
#include "schematic/libdialogs/bodypage.h"
#include "schematic/libdialogs/makedevicepages.h"
#include "schematic/simdialogs/generator/generatorcontrols.h"

// The forms' callbacks by form name.
void TAVIAPP::loadcbftable()
{
    // The forms of the module that have a procedure; the primitives' forms come with their library.
    static std::vector<FORM_CBITEM> rows = [] {
        std::vector<FORM_CBITEM> table = {
            { "comp_edit", comp_edit_hlr },
            { "hpp_edit", hpp_edit_hlr },
            { "create_new_design", newtemplate_hlr },
            { "newproject_template", newtemplate_hlr },
            { "edit_body", edit_body_hlr },
            { "dsn_notes", dsn_notes_hlr },
            { "pinobj_edit", pinproc },
            { "vprobe_edit", vprobe_edit_hlr },
            { "iprobe_edit", iprobe_edit_hlr },
            { "tape_edit", tape_edit_hlr },
        };
        table.insert(table.end(), KELMARFORMS, KELMARFORMS + KELMARFORMCOUNT);
        table.insert(table.end(), MAKEDEVICEFORMS, MAKEDEVICEFORMS + MAKEDEVICEFORMCOUNT);
        return table;
    }();
    for (FORM_CBITEM& row : rows)
        dialogcbfs.add(&row);
}

// The module's own form controls (the dialogs', then the generator pages' editors) before the
// editor base's.
CONTROL* TAVIAPP::getdialogctrl(FORM& form, int type, HWND window, const char* controlname)
{
    if (CONTROL* control = makedialogcontrol(form, type, window))
        return control;
    if (CONTROL* control = makegeneratorcontrol(form, type, window))
        return control;
    return APPLNEDITOR::getdialogctrl(form, type, window, controlname);
}

const char* TAVIAPP::getdialogctrltypename(int type)
{
    if (const char* name = dialogcontroltypename(type))
        return name;
    const char* name = generatorcontroltypename(type);
    return name ? name : APPLNEDITOR::getdialogctrltypename(type);
}

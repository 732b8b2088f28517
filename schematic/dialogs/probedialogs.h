#pragma once

// The probes' edit dialogs on the module's forms: "vprobe_edit", "iprobe_edit" and "tape_edit",
// each run modally on the values the probe's edit hands over (schematic/sim/probedialog.h). Each
// form's procedure shows the values, enables a group's fields only while the group is on, and takes
// the values back on OK.

#include "platform/drelm/formcallback.h"

namespace tavi {
class IPROBEDIALOGS;
}

// The forms' procedures, for the module's table of form callbacks.
DLGCODES vprobe_edit_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);
DLGCODES iprobe_edit_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);
DLGCODES tape_edit_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);

// The module's probe dialogs, for the probes (objects/modelservices.h).
tavi::IPROBEDIALOGS* probedialogforms();

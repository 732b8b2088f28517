// The sub-circuit dialog: its name, its circuit and its property text.
#include <algorithm>
#include <cctype>

#include "platform/drelm/control.h"
#include "schematic/dialogs/dialogforms.h"
#include "schematic/dialogs/formstate.h"

using namespace objectdialogs;

namespace {

// Points at the caller's strings, which are written only when the dialog closes with OK.
struct SUBCIRCUITEDIT {
    std::string* name;
    std::string* circuit;
    std::string* properties;
};

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
    return text;
}

} // namespace

DLGCODES subcircuitproc(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    if (msg == DLGM_START) {
        keepstate(form);
        // With no edit state, the controls keep what the form itself defines.
        if (auto* edit = state<SUBCIRCUITEDIT>(form)) {
            form.getctrl("NAME")->settext(edit->name->c_str());
            form.getctrl("CIRCUIT")->settext(edit->circuit->c_str());
            form.getctrl("PROPS")->settext(edit->properties->c_str());
        }
        return DLG_DEFAULT;
    }
    auto* edit = state<SUBCIRCUITEDIT>(form);
    // The name and circuit are stored in upper case and the property text as typed; any other way
    // of closing leaves the caller's strings untouched.
    if (edit && msg == DLGM_CLOSING && wparam == IDOK) {
        *edit->name = upper(form.getctrl("NAME")->text());
        *edit->circuit = upper(form.getctrl("CIRCUIT")->text());
        *edit->properties = form.getctrl("PROPS")->text();
    }
    return DLG_DEFAULT;
}

int editsubcircuitform(std::string& name, std::string& circuit, std::string& properties)
{
    SUBCIRCUITEDIT edit { &name, &circuit, &properties };
    FORM form(nullptr, "sckt_edit", subcircuitproc);
    // 1 for OK, 0 otherwise.
    return form.open(DLG_MODAL, LT_VARARGS, &edit) == IDOK;
}

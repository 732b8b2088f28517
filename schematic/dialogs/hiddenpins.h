#pragma once

// The hidden power pins of a component ("hpp_edit", "Edit Hidden Power Pins"): a row per pin, its
// net to edit (the pin's own name when none is given); more than eight rows scroll. A net name is
// checked as a wire label's name is; a bad one keeps the form open. The nets are the component's
// properties named after the pins (the netlist joins a hidden pin to the net its property names).
// Callers: the component dialog.

#include <string>
#include <vector>

#include "platform/drelm/formcallback.h"

struct HPPASSIGNMENT;

// The form's procedure; its argument is the list (std::vector<HPPASSIGNMENT>*).
DLGCODES hpp_edit_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);
// Runs the form on the list; 1 when confirmed, the list then holding the nets entered.
int edithiddenpins(std::vector<HPPASSIGNMENT>& pins);
// The list's nets as the property text gives them.
void preparehpp(const std::string& text, std::vector<HPPASSIGNMENT>& pins);
// The property text with the list's nets: a net that is the pin's own name (or none) takes the
// pin's property away. Lines of pins whose net did not change stay as they were.
std::string applyhpp(const std::string& text, const std::vector<HPPASSIGNMENT>& pins);

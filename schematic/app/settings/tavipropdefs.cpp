// Set Property Definitions: the default property definitions every library shares ("PROPDEFS.INI")
// edited as their text, with the preference that puts them to use.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "framework/context/applncontext.h"
#include "framework/editor/applneditor.h"
#include "platform/drelm/form.h"
#include "platform/drelm/formcallback.h"
#include "platform/drelm/messageboxes.h"
#include "platform/hulvane/propdef.h"
#include "schematic/app/settings/tavisettingsforms.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"

namespace {

// The reader's reasons end their lines; a box shows them without the last line's end.
std::string reasontext(std::string reason)
{
    while (!reason.empty() && reason.back() == '\n')
        reason.pop_back();
    return reason;
}

// Shows the definitions as text and takes OK only for text that reads as definitions, saying
// where it does not.
class PROPDEFSFORM final : public IFORMHANDLER {
public:
    explicit PROPDEFSFORM(std::vector<PROPDEF>& definitions)
        : definitions(definitions)
    {
    }
    DLGCODES callback(FORM& form, unsigned msg, unsigned, long) override
    {
        if (msg == DLGM_START) {
            form.setctrltext("TEXT", format_propdefs(definitions));
            return DLG_DEFAULT;
        }
        if (msg != DLGM_VALIDATE)
            return DLG_DEFAULT;
        std::ostringstream messages;
        if (parse_propdefs(form.ctrltext("TEXT"), "STRING", edited, &messages))
            return DLG_DEFAULT;
        errbox(reasontext(messages.str()).c_str());
        return DLG_HANDLED;
    }
    // The definitions as the form ended with OK.
    std::vector<PROPDEF> edited;

private:
    const std::vector<PROPDEF>& definitions;
};

} // namespace

int TAVISETTINGSFORMS::cfg_propdefs()
{
    std::vector<PROPDEF> definitions;
    std::string reason;
    // A file that cannot be read is not offered as empty: saving that would lose what it holds.
    if (!load_defaultdefs(definitions, reason)) {
        char text[1024];
        std::snprintf(text, sizeof text, getapplnmessage(MSG_PROPDEFSUNREADABLE), reasontext(reason).c_str());
        errbox(text);
        return 0;
    }
    PROPDEFSFORM handler(definitions);
    int* preference = module.propdefspreference();
    int use = *preference;
    FORM form(module.editor().gethwnd(), "EDIT_DEFAULTPROPS", &handler);
    if (form.open(DLG_MODAL, LT_VARARGS, "Default Property Definitions", &use) != IDOK)
        return 0;
    *preference = use != 0;
    if (save_defaultdefs(handler.edited))
        infbox(getapplnmessage(MSG_PROPDEFSSAVED));
    else
        errbox(getapplnmessage(MSG_PROPDEFSNOTSAVED));
    return 1;
}

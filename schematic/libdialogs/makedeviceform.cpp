// The Make Device dialog's tabbed form: the pages entered and left as the tabs change, "&<Back"
// and "Next&>", help for the page shown; and what the pages share.
#include "schematic/libdialogs/makedevicepages.h"

#include "framework/context/applncontext.h"
#include "framework/context/windowmessages.h"
#include "platform/drelm/control.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/messagequeue.h"
#include "schematic/libdialogs/mdfpage.h"

namespace {

constexpr int ID_HELP = 166;
constexpr int ID_BACK = 300;
constexpr int ID_NEXT = 301;
constexpr unsigned long HELPTOPIC = 0x200001D4;

// State of the tabbed form: the index of the page shown, 0 at first.
struct TABBEDSTATE {
    int shown = 0;
};

int pageindex(const FORM& parent, const FORM& page)
{
    // Scans pages from 0 until getpage returns null; the result is -1 when page is not among them.
    for (int i = 0; parent.getpage(i); ++i)
        if (parent.getpage(i) == &page)
            return i;
    return -1;
}

void enablesteps(FORM& form, int shown)
{
    // Back needs a page before the one shown, and Next a page after it.
    form.enable(ID_BACK, shown > 0);
    form.enable(ID_NEXT, form.getpage(shown + 1) != nullptr);
}

// Another page is to be shown (the user may have turned the tab already): the page shown is left
// first, and stays when it refuses.
void turnto(FORM& form, int index)
{
    TABBEDSTATE* state = pagestate<TABBEDSTATE>(form);
    FORM* entering = form.getpage(index);
    // Nothing happens without state, for an index with no page, or for the page already shown, so
    // Back on page 0 and Next on the last page do nothing.
    if (!state || !entering || index == state->shown)
        return;
    CONTROL* tabs = form.getctrl("TABS");
    FORM* leaving = form.getpage(state->shown);
    // A leaving page that answers DLG_HANDLED keeps its place: the tab control is set back to it,
    // undoing a tab the user already turned, and the entering page gets no MDFM_ENTER.
    if (leaving && leaving->notify(MDFM_LEAVE, 0, 0) == DLG_HANDLED) {
        tabs->setvalue(state->shown);
        return;
    }
    // shown is updated before MDFM_ENTER, so isshownpage is already true for the entering page.
    state->shown = index;
    tabs->setvalue(index);
    entering->notify(MDFM_ENTER, 0, 0);
    enablesteps(form, index);
}

} // namespace

bool isshownpage(FORM& page)
{
    FORM* parent = page.getparentform();
    const TABBEDSTATE* state = parent ? pagestate<TABBEDSTATE>(*parent) : nullptr;
    // A page with no parent, or whose parent has no tab state, counts as shown.
    return !state || state->shown == pageindex(*parent, page);
}

void showpage(FORM& page)
{
    // Turns the tabbed form to this page, leaving the current one first; a page without a parent
    // form stays as it is.
    if (FORM* parent = page.getparentform())
        turnto(*parent, pageindex(*parent, page));
}

std::string mdfmessage(unsigned long id)
{
    const char* text = getapplnmessage(id);
    // Empty when the application has no message for id.
    return text ? text : "";
}

void mdferror(FORM& page, const std::string& text, const char* control)
{
    // The page is brought forward first, so the message concerns a page in view; control may be
    // null, and then no field takes focus.
    showpage(page);
    errbox(text.c_str());
    if (CONTROL* c = control ? page.getctrl(control) : nullptr)
        c->setfocus();
}

DLGCODES tabbed_edit_mdf_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    switch (msg) {
    case DLGM_START:
        // The state is made at start, before any page turn needs it.
        newpagestate<TABBEDSTATE>(form);
        enablesteps(form, 0);
        return DLG_DEFAULT;
    case DLGM_PAGE:
        // lparam carries the index of the tab chosen.
        turnto(form, int(lparam));
        return DLG_DEFAULT;
    case DLGM_COMMAND:
        if (TABBEDSTATE* state = pagestate<TABBEDSTATE>(form);
            state && (wparam == ID_BACK || wparam == ID_NEXT)) {
            // Steps one page either way; turnto ignores a step past either end.
            turnto(form, state->shown + (wparam == ID_NEXT ? 1 : -1));
        } else if (wparam == ID_HELP) {
            SendMessageA(getapplnwinhdl(), WM_HELPREQUEST, HELPTOPIC, 0);
        }
        return DLG_DEFAULT;
    default:
        return DLG_DEFAULT;
    }
}

int makedeviceform(HWND owner, PROPTEXT& text, const std::vector<const PIN*>& pins,
    const PINOUT* librarypinout, MLIB& libraries, int& library, int* usedefaults)
{
    const int editdefaults = 1;
    FORM form(owner, "tabbed_edit_mdf", tabbed_edit_mdf_hlr);
    // The arguments follow the pages' order, and text recurs for each page that takes it;
    // editdefaults is passed by address and lives until the modal form returns.
    return form.open(DLG_MODAL, LT_VARARGS, &text, &pins, &text, librarypinout, &text, &editdefaults,
        usedefaults, &text, &libraries, &text, &library);
}

int makedevicebodyform(HWND owner, BODYEDITOR& editor, IBODYMAKER& maker, std::vector<BODYPLACED>& placed,
    PROPTEXT& text, const std::vector<const PIN*>& pins, MLIB& libraries, int& library, int* usedefaults)
{
    const int editdefaults = 1;
    FORM form(owner, "tabbed_edit_body", tabbed_edit_mdf_hlr);
    // The same list as makedeviceform, after the body page's four arguments; the nullptr is the
    // library packaging, none here.
    return form.open(DLG_MODAL, LT_VARARGS, &editor, &maker, &placed, &text, &text, &pins, &text, nullptr,
        &text, &editdefaults, usedefaults, &text, &libraries, &text, &library);
}

const FORM_CBITEM MAKEDEVICEFORMS[] = {
    { "tabbed_edit_mdf", tabbed_edit_mdf_hlr },
    { "tabbed_edit_body", tabbed_edit_mdf_hlr },
    { "edit_mdf", edit_mdf_hlr },
    { "edit_packagings", edit_packagings_hlr },
    { "edit_props", edit_props_hlr },
    { "edit_data", edit_data_hlr },
    { "edit_mdf_library", edit_mdf_library_hlr },
};
// Number of entries in the table, for a form factory.
const int MAKEDEVICEFORMCOUNT = int(std::size(MAKEDEVICEFORMS));

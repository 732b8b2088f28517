/*
 * Runs the modal power-rail dialog. edit_powerrails builds a RAILSFORM over the design, whose
 * RAILEDITOR holds the working state, and opens form DSN_RAILS with it as handler. The callback
 * fills the controls at start, passes button presses to command and passes changed controls
 * straight to the editor; the editor saves only when the dialog closes with OK. Each edit goes to
 * the editor first, and the form is then redrawn from the editor: fill when the rail list may
 * change, shownets for the current rail's details. Refusals that the editor returns as text are
 * shown in error boxes and stop that edit.
 */
#include "schematic/app/settings/railsform.h"

#include <cstdio>

#include "framework/editor/applneditor.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/win/messagebox.h"
#include "schematic/app/settings/tavisettingsforms.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"

namespace {

constexpr const char* CAPTION = "Power Rails";
constexpr const char* CONNECTEDCAPTION = "Nets connected to %s:";

int selectedrow(FORM& form, const char* name)
{
    // A missing control reads as -1, so the callers' ">= 0" tests treat it as no selection.
    CONTROL* list = form.getctrl(name);
    return list ? int(list->getvalue()) : -1;
}

void enable(FORM& form, const char* name, int on)
{
    // A missing control is skipped without error.
    if (CONTROL* control = form.getctrl(name))
        control->enable(on);
}

void fillrows(FORM& form, const char* name, const std::vector<RAILNETROW>& rows)
{
    CONTROL* list = form.getctrl(name);
    if (!list)
        return;
    // Rows are listed in their vector order, so a list index is also the row's position, and that
    // index is what add and unbind receive.
    list->clearitems();
    for (const RAILNETROW& row : rows)
        list->additem(row.path.c_str(), 0);
}

} // namespace

RAILSFORM::RAILSFORM(DESIGN& design)
    : editor(design)
{
}

std::string RAILSFORM::askname(const char* formname)
{
    char name[51] = "";
    // The name is read into a 51-byte buffer that starts empty. Any result other than IDOK gives
    // an empty string, which the callers treat as cancelled.
    return rm_get(formname, name) == IDOK ? std::string(name) : std::string();
}

void RAILSFORM::fill(FORM& form)
{
    CONTROL* list = form.getctrl("RAILS");
    if (list) {
        list->clearitems();
        for (const auto& rail : editor.getrails().rails)
            list->additem(rail->name.c_str(), 0);
        // The editor's selected index is applied after the list is rebuilt, so the list shows the
        // editor's choice.
        list->setvalue(editor.getselected());
    }
    if (CONTROL* check = form.getctrl("USEDEF"))
        check->check(editor.getusedefaults());
    // fill ends in shownets, so one call redraws both the rail list and the current rail's
    // details.
    shownets(form);
}

void RAILSFORM::shownets(FORM& form)
{
    const PWR_RAIL* rail = editor.current();
    // With no current rail, the voltage shows 0 and the class and caption show an empty name.
    if (CONTROL* volts = form.getctrl("VOLTS"))
        volts->setreal(rail ? rail->voltage : 0);
    const int canclass = editor.canclass();
    if (CONTROL* netclass = form.getctrl("CLASS"))
        netclass->settext(rail ? rail->netclass.c_str() : "");
    if (CONTROL* caption = form.getctrl("RTXT")) {
        char text[128];
        // snprintf cuts a long rail name to fit the 128-byte caption.
        std::snprintf(text, sizeof text, CONNECTEDCAPTION, rail ? rail->name.c_str() : "");
        caption->settext(text);
    }
    // Both net lists are rebuilt before the ADD and REMOVE enables below read their selections.
    fillrows(form, "LSEL", editor.unconnected());
    fillrows(form, "RSEL", editor.connected());
    enable(form, "VOLTS", editor.canvoltage());
    enable(form, "CLASS", canclass);
    enable(form, "RENAME", editor.canrenameordelete());
    enable(form, "DELETE", editor.canrenameordelete());
    // Adding needs a current rail and a selected unconnected net; removing needs a current rail
    // and a selected connected one.
    enable(form, "ADD", rail && selectedrow(form, "LSEL") >= 0);
    enable(form, "REMOVE", rail && selectedrow(form, "RSEL") >= 0);
}

void RAILSFORM::command(FORM& form, const std::string& control)
{
    if (control == "NEW") {
        const std::string name = askname("DSN_RAILS_NEW");
        // fill is used rather than shownets because the rail list itself changed. Nothing is
        // redrawn when the editor rejects the name.
        if (!name.empty() && editor.newrail(name.c_str()))
            fill(form);
    } else if (control == "RENAME") {
        // The refusal is checked before any name is asked, so no prompt appears for a rename that
        // cannot happen.
        const std::string refusal = editor.renamerefusal();
        if (!refusal.empty()) {
            MessageBoxA(form.gethwnd(), refusal.c_str(), CAPTION, MB_OK | MB_ICONERROR);
            return;
        }
        const std::string name = askname("DSN_RAILS_RENAME");
        if (!name.empty() && editor.rename(name.c_str()))
            fill(form);
    } else if (control == "DELETE") {
        const std::string refusal = editor.deleterefusal();
        if (!refusal.empty()) {
            MessageBoxA(form.gethwnd(), refusal.c_str(), CAPTION, MB_OK | MB_ICONERROR);
            return;
        }
        // Any answer but Yes leaves the rail in place.
        if (MessageBoxA(form.gethwnd(), editor.confirmdelete().c_str(), CAPTION, MB_YESNO | MB_ICONQUESTION)
            != IDYES)
            return;
        editor.remove();
        fill(form);
    } else if (control == "ADD") {
        editor.add({ selectedrow(form, "LSEL") });
        shownets(form);
    } else if (control == "REMOVE") {
        // Each refusal returned gets its own box, and the net lists are redrawn either way.
        for (const std::string& refusal : editor.unbind({ selectedrow(form, "RSEL") }))
            MessageBoxA(form.gethwnd(), refusal.c_str(), CAPTION, MB_OK | MB_ICONERROR);
        shownets(form);
    } else if (control == "USEDEF") {
        CONTROL* check = form.getctrl("USEDEF");
        const int on = check && check->ischecked();
        // Only switching defaults on is confirmed. On No the check is cleared again and the
        // editor's setting stays unchanged; switching off applies without asking.
        if (on
            && MessageBoxA(form.gethwnd(), RAILEDITOR::confirmdefaults(), CAPTION, MB_YESNO | MB_ICONQUESTION)
                != IDYES) {
            check->check(0);
            return;
        }
        editor.setusedefaults(on);
        fill(form);
    }
}

DLGCODES RAILSFORM::callback(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    // Only command and update messages carry a control id in wparam; every other message gets an
    // empty name.
    CONTROL* control = msg == DLGM_COMMAND || msg == DLGM_UPDATE ? form.getctrl(int(wparam)) : nullptr;
    const std::string name = control ? control->getname() : "";
    switch (msg) {
    case DLGM_START:
        fill(form);
        return DLG_HANDLED;
    case DLGM_COMMAND:
        command(form, name);
        return DLG_HANDLED;
    case DLGM_UPDATE:
        if (name == "RAILS") {
            // For the rail list, lparam carries the newly chosen index.
            editor.select(int(lparam));
            shownets(form);
        } else if (name == "VOLTS") {
            int valid = 0;
            const double voltage = control->getreal(&valid);
            // Text that does not read as a number is ignored, so the editor keeps the last valid
            // voltage.
            if (valid)
                editor.setvoltage(voltage);
        } else if (name == "CLASS") {
            editor.setclass(control->text().c_str());
        } else if (name == "LSEL" || name == "RSEL") {
            // A selection change in either net list only updates the enables; the lists themselves
            // are left as they are.
            enable(form, "ADD", editor.current() && selectedrow(form, "LSEL") >= 0);
            enable(form, "REMOVE", editor.current() && selectedrow(form, "RSEL") >= 0);
        }
        return DLG_DEFAULT;
    case DLGM_CLOSING:
        // Closing any way other than OK saves nothing.
        if (wparam == IDOK)
            editor.save();
        return DLG_DEFAULT;
    default:
        return DLG_DEFAULT;
    }
}

int TAVISETTINGSFORMS::edit_powerrails()
{
    // The handler and form live on the stack for the modal call, and the result is 1 only when the
    // dialog ends with OK.
    RAILSFORM handler(getdesign());
    FORM form(module.editor().gethwnd(), "DSN_RAILS", &handler);
    return form.open(DLG_MODAL, LT_NONE) == IDOK;
}

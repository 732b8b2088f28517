#pragma once

// What the Make Device dialog's pages share: their state kept with the page's widgets for as long
// as the form lives, whether a page is the one shown, and the module's message texts.
// Callers: the pages of the Make Device dialog (makedevicepages.h).

#include <QVariant>
#include <QWidget>

#include <string>

#include "platform/drelm/form.h"

// The page's state, made when the page starts and deleted with its widgets.
template <class STATE> STATE* pagestate(FORM& form)
{
    QWidget* root = form.getroot();
    return root ? static_cast<STATE*>(root->property("mdfpage").value<void*>()) : nullptr;
}
template <class STATE> STATE* newpagestate(FORM& form)
{
    auto* state = new STATE;
    QWidget* root = form.getroot();
    root->setProperty("mdfpage", QVariant::fromValue(static_cast<void*>(state)));
    QObject::connect(root, &QObject::destroyed, [state] { delete state; });
    return state;
}

// A page's state for its message: made and started by start at DLGM_START (null then, the start
// being the whole answer); else the started page's state, null before its text is there.
template <class STATE> STATE* pagefor(FORM& form, unsigned msg, void (*start)(FORM&, STATE&))
{
    if (msg == DLGM_START) {
        start(form, *newpagestate<STATE>(form));
        return nullptr;
    }
    STATE* page = pagestate<STATE>(form);
    return page && page->text ? page : nullptr;
}

// Whether the page is the tab shown by its tabbed form (a page alone counts as shown).
bool isshownpage(FORM& page);
// Shows the page in its tabbed form (leaving the page shown before).
void showpage(FORM& page);
// The module's message of that id; "" when there is none.
std::string mdfmessage(unsigned long id);
// The module's message shown in an error box, and the focus put on the named control.
void mdferror(FORM& page, const std::string& text, const char* control);

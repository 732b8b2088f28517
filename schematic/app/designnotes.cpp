/*
 * Keeps the form's project and the index of the block on show as properties of the form's root
 * widget, so these free functions share no other state. Start reads the project from the form's
 * argument and shows block 0. Each choice in "SCRIPT" stores the text into the block on show
 * before the chosen one replaces it, and OK stores it once more.
 */
#include "schematic/app/designnotes.h"

#include <QVariant>
#include <QWidget>

#include <string>

#include "framework/documents/applnproject.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"

namespace {

// Indexed by the chooser's value (0 or 1) and by the shown-block property.
constexpr const char* NOTESBLOCKS[] = { "DSNNOTES.TXT", "BOMNOTES.TXT" };
constexpr const char* PROJECTPROPERTY = "notesproject";
constexpr const char* SHOWNPROPERTY = "notesblock";

APPLNPROJECT* projectof(FORM& form)
{
    // The project was stored at start as a void*; without a root widget there is no project.
    return form.getroot()
        ? static_cast<APPLNPROJECT*>(form.getroot()->property(PROJECTPROPERTY).value<void*>())
        : nullptr;
}

// The block shown, by its place in NOTESBLOCKS.
int shownblock(FORM& form)
{
    // An invalid QVariant converts to 0, so before any block is recorded this reads as the first
    // block.
    return form.getroot() ? form.getroot()->property(SHOWNPROPERTY).toInt() : 0;
}

void show(FORM& form, int block)
{
    APPLNPROJECT* project = projectof(form);
    const char* text = project ? project->getscript(NOTESBLOCKS[block]) : nullptr;
    form.setctrltext("TEXT", text ? text : "");
    // Store reads this back to know which block the text belongs to, so it has to change together
    // with the text.
    form.getroot()->setProperty(SHOWNPROPERTY, block);
}

void store(FORM& form)
{
    APPLNPROJECT* project = projectof(form);
    if (!project)
        return;
    const char* block = NOTESBLOCKS[shownblock(form)];
    const std::string text = form.ctrltext("TEXT");
    const char* before = project->getscript(block);
    // Writes only on a change, and an absent block compares as empty text, so an untouched empty
    // block is never created; an emptied text passes null.
    if (text != (before ? before : ""))
        project->setscript(block, text.empty() ? nullptr : text.c_str());
}

} // namespace

DLGCODES dsn_notes_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    switch (msg) {
    case DLGM_START:
        // Must come before show, which reads the project back through this property.
        form.getroot()->setProperty(PROJECTPROPERTY, QVariant::fromValue(form.nextarg()));
        form.getroot()->setMinimumSize(400, 200);
        show(form, 0);
        return DLG_HANDLED;
    case DLGM_UPDATE:
        // Only the chooser's own update with index 0 or 1 switches blocks; storing first keeps the
        // outgoing block's edits before its text is replaced.
        if (CONTROL* chooser = form.getctrl("SCRIPT");
            chooser && int(wparam) == chooser->getid() && lparam >= 0 && lparam < 2) {
            store(form);
            show(form, int(lparam));
        }
        return DLG_DEFAULT;
    case DLGM_CLOSING:
        if (wparam == IDOK)
            store(form);
        return DLG_DEFAULT;
    default:
        return DLG_DEFAULT;
    }
}

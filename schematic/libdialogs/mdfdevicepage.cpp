// The Make Device dialog's "Device Properties" page ("edit_mdf"): name, prefix, external module
// and the active component's symbol stem, states and flags.
#include <QLineEdit>

#include "core/text/proptext.h"
#include "platform/drelm/control.h"
#include "schematic/libdialogs/makedevicepages.h"
#include "schematic/libdialogs/mdfpage.h"
#include "schematic/libtools/makedevicefields.h"

namespace {

// Page state: only the text the page reads and writes.
struct DEVICEPAGE {
    PROPTEXT* text = nullptr; // borrowed from the form's caller
};

DEVICEFIELDS shownfields(FORM& form)
{
    DEVICEFIELDS fields;
    fields.name = form.ctrltext("NAME");
    fields.prefix = form.ctrltext("PREFIX");
    fields.module = form.ctrltext("MODULE");
    fields.symbolstem = form.ctrltext("SYMBOLSTEM");
    // NUMSTATES gives its value as an integer for the fields.
    fields.numstates = int(form.getctrl("NUMSTATES")->getvalue());
    fields.bitwise = form.getctrl("BITWISE")->ischecked();
    fields.dll = form.getctrl("DLL")->ischecked();
    return fields;
}

void enablefields(FORM& form)
{
    // The enables are worked out from the fields shown now, so they change as the user edits.
    const DEVICEENABLES enables = deviceenables(shownfields(form));
    for (const char* name : { "NUMSTATES", "NUMSTATESTEXT", "DLL" })
        if (CONTROL* c = form.getctrl(name))
            c->enable(enables.numstates);
    form.getctrl("BITWISE")->enable(enables.bitwise);
}

void enter(FORM& form, const PROPTEXT& text)
{
    // Loads the fields from the text, then sets the enables to match them.
    const DEVICEFIELDS fields = readdevicefields(text);
    form.setctrltext("NAME", fields.name);
    form.setctrltext("PREFIX", fields.prefix);
    form.setctrltext("MODULE", fields.module);
    form.setctrltext("SYMBOLSTEM", fields.symbolstem);
    form.getctrl("NUMSTATES")->setvalue(fields.numstates);
    form.getctrl("BITWISE")->check(fields.bitwise);
    form.getctrl("DLL")->check(fields.dll);
    enablefields(form);
}

} // namespace

DLGCODES edit_mdf_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    if (msg == DLGM_START) {
        DEVICEPAGE* page = newpagestate<DEVICEPAGE>(form);
        // The text is the form's only argument.
        page->text = static_cast<PROPTEXT*>(form.nextarg());
        // The states follow the stem as it is typed.
        if (auto* stem = qobject_cast<QLineEdit*>(form.getctrl("SYMBOLSTEM")->getwidget()))
            QObject::connect(stem, &QLineEdit::textChanged, form.getroot(), [&form] { enablefields(form); });
        // The page shown at start gets no MDFM_ENTER for that first showing, so it is filled here.
        if (page->text && isshownpage(form))
            enter(form, *page->text);
        return DLG_DEFAULT;
    }
    DEVICEPAGE* page = pagestate<DEVICEPAGE>(form);
    // Without state or text, every message is left to the form.
    if (!page || !page->text)
        return DLG_DEFAULT;
    switch (msg) {
    case MDFM_ENTER:
        enter(form, *page->text);
        return DLG_DEFAULT;
    case MDFM_LEAVE:
        writedevicefields(*page->text, shownfields(form));
        return DLG_DEFAULT;
    case DLGM_VALIDATE:
        // On OK only the page shown writes; any other page wrote its fields when it was left.
        if (isshownpage(form))
            writedevicefields(*page->text, shownfields(form));
        return DLG_DEFAULT;
    case DLGM_COMMAND:
    // A command or an update may change the fields, so the enables are worked out again.
    case DLGM_UPDATE:
        enablefields(form);
        return DLG_DEFAULT;
    default:
        return DLG_DEFAULT;
    }
}

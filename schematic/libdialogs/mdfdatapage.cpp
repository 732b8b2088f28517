// The Make Device dialog's "Device Data Sheet & Help File" page ("edit_data"): the data sheet's
// file with where to download it from, and the help file with its context.
#include <QLineEdit>

#include "core/text/proptext.h"
#include "platform/drelm/control.h"
#include "schematic/libdialogs/makedevicepages.h"
#include "schematic/libdialogs/mdfpage.h"
#include "schematic/libtools/makedevicefields.h"
#include "schematic/libtools/makedevicemessages.h"

namespace {

// entered records whether the page was ever shown, so validation knows whether the fields hold
// what the user saw.
struct DATAPAGE {
    PROPTEXT* text = nullptr; // borrowed from the form's caller
    bool entered = false;
};

DATAFIELDS shownfields(FORM& form)
{
    // The seven fields, in the order DATAFIELDS takes them.
    return { form.ctrltext("DATAFILE"), form.ctrltext("FTPSITE"), form.ctrltext("FTPPATH"),
        form.ctrltext("FTPUSER"), form.ctrltext("FTPPASS"), form.ctrltext("HELPFILE"),
        form.ctrltext("CONTEXT") };
}

void enablefields(FORM& form)
{
    // The download fields need a data file, and the context needs a help file; empty text disables
    // them.
    const bool data = !form.ctrltext("DATAFILE").empty();
    for (const char* name : { "FTPSITE", "FTPPATH", "FTPUSER", "FTPPASS" })
        form.getctrl(name)->enable(data);
    form.getctrl("CONTEXT")->enable(!form.ctrltext("HELPFILE").empty());
}

void enter(FORM& form, DATAPAGE& page)
{
    page.entered = true;
    const DATAFIELDS fields = readdatafields(*page.text);
    form.setctrltext("DATAFILE", fields.file);
    form.setctrltext("FTPSITE", fields.site);
    form.setctrltext("FTPPATH", fields.path);
    form.setctrltext("FTPUSER", fields.user);
    form.setctrltext("FTPPASS", fields.password);
    form.setctrltext("HELPFILE", fields.helpfile);
    form.setctrltext("CONTEXT", fields.context);
    enablefields(form);
}

void start(FORM& form, DATAPAGE& page)
{
    page.text = static_cast<PROPTEXT*>(form.nextarg());
    // Only the two fields that govern the others are watched, so the enabling follows typing.
    for (const char* name : { "DATAFILE", "HELPFILE" })
        if (auto* edit = qobject_cast<QLineEdit*>(form.getctrl(name)->getwidget()))
            QObject::connect(edit, &QLineEdit::textChanged, form.getroot(), [&form] { enablefields(form); });
    // The page shown at start gets no MDFM_ENTER for that first showing, so it is filled here.
    if (page.text && isshownpage(form))
        enter(form, page);
}

} // namespace

DLGCODES edit_data_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    // The page's state, or null, in which case the message is left to the form.
    DATAPAGE* page = pagefor<DATAPAGE>(form, msg, start);
    if (!page)
        return DLG_DEFAULT;
    switch (msg) {
    case MDFM_ENTER:
        enter(form, *page);
        return DLG_DEFAULT;
    case MDFM_LEAVE:
        // The fields go back into the text every time the page is left.
        writedatafields(*page->text, shownfields(form));
        return DLG_DEFAULT;
    case DLGM_VALIDATE:
        // A page never shown holds the text's own data sheet.
        if (datafilehasfolder(page->entered ? form.ctrltext("DATAFILE") : readdatafields(*page->text).file)) {
            mdferror(form, mdfmessage(MSG_MAKEDEVICE_DATASHEETPATH), "DATAFILE");
            return DLG_HANDLED;
        }
        // A page never entered is not checked for commas, since its fields are the text's own.
        if (const char* field = page->entered ? downloadfieldwithcomma(shownfields(form)) : nullptr) {
            mdferror(form, DOWNLOADCOMMA, field);
            return DLG_HANDLED;
        }
        // Only the page shown writes on OK; the other pages wrote when they were left.
        if (isshownpage(form))
            writedatafields(*page->text, shownfields(form));
        return DLG_DEFAULT;
    default:
        return DLG_DEFAULT;
    }
}

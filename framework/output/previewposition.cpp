// The position dialog of the page preview: the output placed by nine buttons or by its distances
// from the page edges, shown on a preview of its own that goes back to the caller's on OK.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/output/pagepreview.h"
#include "platform/drelm/form.h"

namespace {

// The largest offset the buttons place the output at.
constexpr int MAXPLACE = 30000;

// What the dialog works on while it runs (one modal dialog at a time).
struct POSITIONDIALOG {
    // The preview the dialog was opened for (`caller`) and the dialog's own PREVIEW control
    // (`preview`); `start` sets both, and the handler does nothing while `preview` is null.
    PAGEPREVIEW* caller = nullptr;
    PAGEPREVIEW* preview = nullptr;
};

// A single file-level instance shared by every helper below. `editpreviewposition` saves it before
// the modal run and restores it afterwards, so a nested run leaves the outer run's pointers as
// they were.
POSITIONDIALOG dialog;

const char* unitname()
{
    return dialog.preview->metric ? "mm" : "in";
}

// Printer pixels in the chosen unit.
double inunit(int pixels, int dpi)
{
    // The `max` keeps a dpi of zero or less from dividing by zero. For example, 600 pixels at 300
    // dpi is 2 inches, shown as 50.80 in millimetres.
    double inches = double(pixels) / std::max(1, dpi);
    return dialog.preview->metric ? inches * 25.4 : inches;
}

// Fills the read-only fields: the four printer margins, the page size and the output size, each
// converted with the dpi of its own axis (x for left and right, y for top and bottom).
void showmargins(FORM& form)
{
    const PAGEPREVIEW& p = *dialog.preview;
    const PAGELAYOUT& l = p.layout;
    char text[64];
    const struct {
        const char* name;
        int pixels;
        int dpi;
    } margins[] = {
        { "LMARGIN", l.printermargins.left, p.dpix },
        { "TMARGIN", l.printermargins.top, p.dpiy },
        { "RMARGIN", l.printermargins.right, p.dpix },
        { "BMARGIN", l.printermargins.bottom, p.dpiy },
    };
    for (const auto& margin : margins) {
        std::snprintf(text, sizeof text, "%.2f %s", inunit(margin.pixels, margin.dpi), unitname());
        form.setctrltext(margin.name, text);
    }
    std::snprintf(text, sizeof text, "%.2f x %.2f %s", inunit(l.pagewidth, p.dpix), inunit(l.pageheight, p.dpiy),
        unitname());
    form.setctrltext("PDIMENSIONS", text);
    std::snprintf(text, sizeof text, "%.2f x %.2f %s", inunit(l.outwidth, p.dpix), inunit(l.outheight, p.dpiy),
        unitname());
    form.setctrltext("ODIMENSIONS", text);
}

// Left and right distances are horizontal and use `dpix`; any other edge letter uses `dpiy`.
int dpiof(char edge)
{
    return edge == 'L' || edge == 'R' ? dialog.preview->dpix : dialog.preview->dpiy;
}

void showposition(FORM& form)
{
    char text[32];
    // The first letter of each edit's name is the edge letter that `distance` takes, so "TOP" asks
    // for `'T'`.
    for (const char* name : { "LEFT", "TOP", "RIGHT", "BOTTOM" }) {
        std::snprintf(text, sizeof text, "%.2f", inunit(dialog.preview->layout.distance(name[0]), dpiof(name[0])));
        form.setctrltext(name, text);
    }
    if (CONTROL* metric = form.getctrl("METRIC"))
        metric->check(dialog.preview->metric);
    // Repaints after the fields are rewritten, so the dialog's preview shows the position the
    // numbers describe.
    dialog.preview->repaint();
}

// A button's id: the vertical placement in the low four bits, the horizontal one in bits 4 to 7.
void place(unsigned id)
{
    PAGELAYOUT& l = dialog.preview->layout;
    // For example, id `0x22` centres both ways and `0x41` puts the output right and top. A nibble
    // other than 1, 2 or 4 leaves that axis where it was.
    switch (id & 0xF) {
    case 1:
        l.placetop();
        break;
    case 2:
        l.centrey();
        break;
    case 4:
        l.placebottom();
        // After bottom placement the top offset is raised to at least the top working margin and
        // capped at `MAXPLACE`, so an output taller than the working area starts at the top
        // margin.
        l.outy = std::min(std::max<int>(l.outy, l.margins.top), MAXPLACE);
        break;
    default:
        break;
    }
    switch (id & 0xF0) {
    case 0x10:
        l.placeleft();
        break;
    case 0x20:
        l.centrex();
        break;
    case 0x40:
        l.placeright();
        l.outx = std::min(std::max<int>(l.outx, l.margins.left), MAXPLACE);
        break;
    default:
        break;
    }
}

// A distance typed into an edit, in the chosen unit.
void takedistance(CONTROL& edit)
{
    // If `getreal` reports the text unreadable, the layout is left unchanged and `showposition`
    // writes the old distance back.
    int valid = 0;
    double value = edit.getreal(&valid);
    char edge = edit.getname()[0];
    if (valid) {
        double inches = dialog.preview->metric ? value / 25.4 : value;
        // Converts to printer pixels with rounding to nearest. For example, 25.4 mm at 300 dpi is
        // 1 inch, which sets 300 pixels.
        dialog.preview->layout.setdistance(edge, int(std::lround(inches * dpiof(edge))));
    }
}

void start(FORM& form)
{
    // The first vararg is the `&preview` that `editpreviewposition` passes to `open`.
    dialog.caller = static_cast<PAGEPREVIEW*>(form.nextarg());
    dialog.preview = dynamic_cast<PAGEPREVIEW*>(form.getctrl("PREVIEW"));
    if (!dialog.preview)
        return;
    dialog.preview->copysettings(*dialog.caller);
    // These settings are only for the dialog's own preview: no nested numeric dialog and no fit
    // check. On OK the caller's own values of both are put back after the copy.
    dialog.preview->numericenabled = 0;
    dialog.preview->checkfit = 0;
    dialog.preview->cursorwindow = form.getctrl("CURSORPOS");
    // Locked output gets read-only edits, matching the handler, which ignores updates and buttons
    // while locked.
    for (const char* name : { "TOP", "LEFT", "RIGHT", "BOTTOM" })
        if (CONTROL* edit = form.getctrl(name))
            edit->setreadonly(dialog.preview->locked);
    showmargins(form);
    showposition(form);
}

DLGCODES marginsdlghlr(FORM& form, unsigned message, unsigned wparam, long)
{
    if (message == DLGM_START) {
        start(form);
        return DLG_DEFAULT;
    }
    if (!dialog.preview)
        return DLG_DEFAULT;
    // `wparam` is taken as the control id. If no control matches, the name stays empty and none of
    // the cases below match.
    CONTROL* control = form.getctrl(int(wparam));
    std::string name = control ? control->getname() : "";
    if (message == DLGM_COMMAND && name == "METRIC") {
        dialog.preview->metric = control->ischecked();
        showmargins(form);
        showposition(form);
        return DLG_HANDLED;
    }
    // Placement buttons have three-letter names starting with `P`. Their id carries the bits that
    // `place` decodes.
    if (message == DLGM_COMMAND && name.size() == 3 && name[0] == 'P' && !dialog.preview->locked) {
        place(wparam);
        showposition(form);
        return DLG_HANDLED;
    }
    if (message == DLGM_UPDATE && control && !dialog.preview->locked
        && (name == "TOP" || name == "LEFT" || name == "RIGHT" || name == "BOTTOM")) {
        takedistance(*control);
        showposition(form);
        return DLG_HANDLED;
    }
    if (message == DLGM_CLOSING && wparam == IDOK) {
        // The caller keeps its own checks and readout.
        int numeric = dialog.caller->numericenabled;
        int check = dialog.caller->checkfit;
        // `copysettings` copies everything, so the caller's numeric and fit-check flags are saved
        // first and restored afterwards.
        dialog.caller->copysettings(*dialog.preview);
        dialog.caller->numericenabled = numeric;
        dialog.caller->checkfit = check;
    }
    return DLG_DEFAULT;
}

} // namespace

int editpreviewposition(PAGEPREVIEW& preview)
{
    POSITIONDIALOG outer = dialog;
    FORM form(preview.gethwnd(), "PAGEPREVIEW_SETMARGINS", marginsdlghlr);
    int code = form.open(DLG_MODAL, LT_VARARGS, &preview);
    dialog = outer;
    if (code == IDOK) {
        // Only an accepted dialog tells the caller's form that the output moved, passing the
        // preview's id.
        preview.report(PPN_MOVED, unsigned(preview.getid()), 0);
        preview.repaint();
    }
    return code;
}

// The output form handler: the controls every output form may have, bound to the output settings
// and kept in step with the print form's printer.

#include "framework/output/outputform.h"

#include <QString>
#include <QWidget>
#include <cstring>
#include <strings.h>
#include <string>

#include "core/windows/registry.h"
#include "framework/context/applncontext.h"
#include "framework/output/applnprint.h"
#include "framework/output/outputmessages.h"
#include "framework/output/pagepreview.h"
#include "platform/casq/devices.h"
#include "platform/casq/printing.h"
#include "platform/drelm/control.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/gdi.h"
#include "platform/win/globalmemory.h"
#include "platform/win/menu.h"
#include "platform/win/pathboundary.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"

namespace {

// Control ids compared in command(); the two menu items belong to the form's pop-up menu, and the
// two texts are the keys of the choices kept with reg_getbool and reg_putbool.
constexpr int ID_TOFILEPBTN = 157;
constexpr int ID_FILENAMEPBTN = 158;
constexpr int ID_PRINTERBUTTON = 161;
constexpr unsigned MENU_ALWAYSCOLOUR = 208;
constexpr unsigned MENU_ALWAYSPLOTTER = 209;
constexpr const char* ALWAYSCOLOUR = "Always Enable Printer Colour";
constexpr const char* ALWAYSPLOTTER = "Always Enable Plotter";
// Resolution of the preview image; page sizes are converted from printer pixels to it and back.
constexpr int PREVIEWDPI = 50;

// What the print form knows of its printer.
struct PRINTERSTATE {
    // Filled by refreshprinter from the printer's information context; sizes are in printer
    // pixels, and the right and bottom margins are derived from the physical size, offset and
    // printable size.
    std::string device;
    std::string output;
    int dpix = 0;
    int dpiy = 0;
    int physicalwidth = 0;
    int physicalheight = 0;
    int offsetx = 0;
    int offsety = 0;
    int rightmargin = 0;
    int bottommargin = 0;
    bool isfile = false;
    int colourbits = 0;
    bool plotter = false;
    int copies = -1;
    int maxcopies = 0;
    bool landscape = false;
    bool canturn = false;
};

// What the handler keeps for the life of the form.
struct FORMARGS {
    // A single file-scope instance serves whichever output form is open: start resets it on
    // DLGM_START and DLGM_DESTROY releases the preview image.
    HGLOBAL* devnames = nullptr;
    HGLOBAL* devmode = nullptr;
    APPLNPRINT* print = nullptr;
    OCS* ocs = nullptr;
    const char* filter = nullptr;
    FORMPROC callback = nullptr;
    PRINTERSTATE printer;
    int alwayscolour = 0;
    int alwaysplotter = 0;
    PAGEPREVIEW* preview = nullptr;
    HBITMAP previewimage = nullptr; // the preview's image, kept here for the life of the form
    // Set by the first preview, so later previews keep the output where the user moved it.
    bool placed = false; // the output was placed at the settings' centre
};

FORMARGS args;

// Kinds that pass no callback get the default handling for every message.
DLGCODES tocallback(FORM& form, unsigned message, unsigned wparam, long lparam)
{
    return args.callback ? args.callback(form, message, wparam, lparam) : DLG_DEFAULT;
}

// The check boxes and radio groups bound to integer fields of the settings.
struct BINDING {
    const char* control;
    int OCS::*field;
};

// COLOURCBOX and NUMCOLOURS both bind colour_bpp; on a form with both, takebindings stores
// NUMCOLOURS' value because it is read later.
constexpr BINDING bindings[] = {
    { "COLOURCBOX", &OCS::colour_bpp },
    { "COLOURSET", &OCS::colour_set },
    { "NUMCOLOURS", &OCS::colour_bpp },
    { "INVERTCBOX", &OCS::invert },
    { "QJPLOTTER", &OCS::qjplotter },
    { "SCALE", &OCS::scale },
    { "ONLYSHRINK", &OCS::onlyshrink },
    { "ROTATION", &OCS::rot },
    { "REFLECTION", &OCS::mir },
    { "TOFILECBOX", &OCS::tofile },
    { "SEPARATE", &OCS::separate },
};

int valueof(CONTROL* control)
{
    // A check box reads as 0 or 1, any other control as its value truncated to int.
    return control->getkind() == CK_CHECKBOX ? control->ischecked() : int(control->getvalue());
}

void setvalueof(CONTROL* control, int value)
{
    if (control->getkind() == CK_CHECKBOX)
        control->check(value != 0);
    else
        control->setvalue(value);
}

void showbindings(FORM& form)
{
    // Controls absent from the form are skipped, so each kind's form shows only the settings it
    // has controls for.
    for (const BINDING& binding : bindings)
        if (CONTROL* control = form.getctrl(binding.control))
            setvalueof(control, args.ocs->*binding.field);
    if (CONTROL* x = form.getctrl("XCF"))
        x->setreal(args.ocs->xcomp);
    if (CONTROL* y = form.getctrl("YCF"))
        y->setreal(args.ocs->ycomp);
}

// What the controls show into the settings.
void takebindings(FORM& form, OCS& settings)
{
    for (const BINDING& binding : bindings)
        if (CONTROL* control = form.getctrl(binding.control))
            settings.*binding.field = valueof(control);
    int valid = 0;
    // A compensation field that does not read as valid leaves the setting as it was.
    if (CONTROL* x = form.getctrl("XCF"); x && (x->getreal(&valid), valid))
        settings.xcomp = float(x->getreal(&valid));
    if (CONTROL* y = form.getctrl("YCF"); y && (y->getreal(&valid), valid))
        settings.ycomp = float(y->getreal(&valid));
}

void setpreviewimage(HBITMAP image, int width, int height)
{
    // The preview gets the new image before the old one is deleted; passing nullptr, as
    // DLGM_DESTROY does, only frees the last image.
    if (args.preview)
        args.preview->setbitmap(image, width, height);
    if (args.previewimage)
        DeleteObject(args.previewimage);
    args.previewimage = image;
}

// The output drawn small (at 50 dots per inch) as the settings now stand, placed on the page.
void preview(FORM& form)
{
    const PRINTERSTATE& printer = args.printer;
    PAGEPREVIEW* control = args.preview;
    // Export forms pass no APPLNPRINT and so never draw here; nor does a held preview, or a
    // printer that reported no resolution.
    if (!args.print || !control || control->held || printer.dpix <= 0 || printer.dpiy <= 0) {
        if (control)
            control->enable(0);
        return;
    }
    // The printable area in preview pixels: a page 5100 pixels wide with 150 left and 150 right
    // margin at 600 per inch gives 4800 * 50 / 600 = 400.
    int width = (printer.physicalwidth - printer.rightmargin - printer.offsetx) * PREVIEWDPI / printer.dpix;
    int height = (printer.physicalheight - printer.bottommargin - printer.offsety) * PREVIEWDPI / printer.dpiy;
    BMDVC device(nullptr, 0, 0, RGB(255, 255, 255), 2540000, PREVIEWDPI);
    device.setarea(RECT { 0, 0, std::max(1, width), std::max(1, height) }, tagPOINT { width / 2, height / 2 });
    // The copy takes the controls' current values, so the preview follows the form while the kept
    // settings change only on closing with OK.
    OCS drawn = *args.ocs;
    takebindings(form, drawn);
    drawn.preview = 1;
    args.print->op_drawocs(drawn, &device, nullptr);
    SIZE extent = device.getextent();
    setpreviewimage(device.getbitmap(), extent.cx, extent.cy);
    // The image extent is scaled back to printer pixels so the preview can place it on the page:
    // 200 preview pixels at 600 per inch become 2400.
    control->setoutputsize(-1, -1, extent.cx * printer.dpix / PREVIEWDPI, extent.cy * printer.dpiy / PREVIEWDPI);
    bool fit = drawn.scale == OCS_SCALE_FIT;
    // Fit to page is always centred and locked in place; otherwise the output is placed only once,
    // at the settings' centre, or centred when that centre is 0, 0.
    if (fit)
        control->centreoutput(1);
    else if (!args.placed) {
        // Settings that never had a place (a centre at the printable area's corner) start centred.
        if (args.ocs->ocx == 0 && args.ocs->ocy == 0)
            control->centreoutput(-1);
        else
            control->setoutputcentre(args.ocs->ocx, args.ocs->ocy);
    }
    args.placed = true;
    control->clampoutput(0);
    control->setlocked(fit);
    control->enable(1);
    control->repaint();
}

void enable(FORM& form, const char* name, bool on)
{
    if (CONTROL* control = form.getctrl(name))
        control->enable(on);
}

// Copies and orientation into the printer's settings.
void writeprintersettings(FORM& form)
{
    // Only enabled controls are written, so a printer that cannot take copies or turn keeps its
    // own values; each value written is also marked in dmFields.
    if (!args.devmode || !*args.devmode)
        return;
    auto* settings = static_cast<DEVMODEA*>(GlobalLock(*args.devmode));
    if (CONTROL* copies = form.getctrl("COPIES"); copies && copies->isenabled()) {
        settings->dmCopies = SHORT(copies->getvalue());
        settings->dmFields |= DM_COPIES;
    }
    if (CONTROL* orientation = form.getctrl("ORIENTATION"); orientation && orientation->isenabled()) {
        settings->dmOrientation = orientation->getvalue() == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        settings->dmFields |= DM_ORIENTATION;
    }
    GlobalUnlock(*args.devmode);
}

void plotterbox(FORM& form)
{
    CONTROL* box = form.getctrl("QJPLOTTER");
    if (!box)
        return;
    // Only a plotter, or the user's always-plotter choice, allows the box; otherwise both the box
    // and the setting are cleared.
    bool on = args.printer.plotter || args.alwaysplotter;
    box->enable(on);
    if (!on) {
        box->check(0);
        args.ocs->qjplotter = 0;
    }
}

void colourcontrols(FORM& form)
{
    int bits = args.printer.colourbits;
    bool colour = true;
    CONTROL* box = form.getctrl("COLOURCBOX");
    CONTROL* set = form.getctrl("COLOURSET");
    // A one-bit printer forces monochrome unless always-colour is on, zeroing colour_set and
    // colour_bpp in the settings as well as in the controls.
    if (bits == 1 && !args.alwayscolour) {
        args.ocs->colour_set = 0;
        args.ocs->colour_bpp = 0;
        for (CONTROL* control : { box, set })
            if (control) {
                setvalueof(control, 0);
                control->enable(0);
            }
        colour = false;
    } else {
        for (CONTROL* control : { box, set })
            if (control)
                control->enable(1);
        // With neither control on the form, colour stays true.
        if (box || set)
            colour = (box && box->ischecked()) || (set && set->getvalue() > 0);
    }
    // The choices follow the printer's depth: at 8 bits 16 colours is allowed but 256 needs 16
    // bits; a depth of 0 (a plotter) disables all four and counts as no colour.
    if (CONTROL* depths = form.getctrl("NUMCOLOURS")) {
        // Choices: Mono., 16 colours, 256 colours, display.
        depths->enablechoice(0, bits != 0);
        depths->enablechoice(1, bits >= 8);
        depths->enablechoice(2, bits >= 16);
        depths->enablechoice(3, bits != 0);
        colour = bits != 0 && depths->getvalue() > 0;
    }
    enable(form, "COLOURGBOX", bits != 0);
    // Background choices matter only for colour output.
    for (const char* name : { "BKCOLOUR", "BKCOLOURTEXT", "ERASEBKGND" })
        enable(form, name, colour);
}

// ONLYSHRINK goes with fit to page; the page icon shows the orientation while it can be chosen.
void fitchoice(FORM& form)
{
    CONTROL* scale = form.getctrl("SCALE");
    enable(form, "ONLYSHRINK", scale && scale->getvalue() == OCS_SCALE_FIT);
    if (CONTROL* icon = form.getctrl("PAGEICON")) {
        CONTROL* orientation = form.getctrl("ORIENTATION");
        // With orientation fixed or absent no icon is shown.
        HICON shown = orientation && orientation->isenabled()
            ? loadapplnicon(orientation->getvalue() == 1 ? "LANDSCAPE" : "PORTRAIT", 32, 32)
            : nullptr;
        icon->seticon(shown);
        if (shown)
            DestroyIcon(shown);
    }
}

void filenamedisplay(FORM& form)
{
    if (CONTROL* text = form.getctrl("FILENAMETEXT"))
        text->settext(args.ocs->filename);
    // While the to-file box can be changed its label shows the file name.
    if (CONTROL* box = form.getctrl("TOFILECBOX"); box && box->isenabled())
        box->settext(args.ocs->filename);
}

void refreshprinter(FORM& form)
{
    // Export forms have no printer handles and stop here, keeping the defaults start set.
    if (!args.devnames || !*args.devnames)
        return;
    PRINTERSTATE& state = args.printer;
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(*args.devnames));
    const char* base = reinterpret_cast<const char*>(names);
    // The names are copied into the state before the block is unlocked.
    state.device = base + names->wDeviceOffset;
    state.output = base + names->wOutputOffset;
    std::string driver = base + names->wDriverOffset;
    GlobalUnlock(*args.devnames);
    const DEVMODEA* settings = *args.devmode ? static_cast<const DEVMODEA*>(GlobalLock(*args.devmode)) : nullptr;
    // Copies default to 1 and a stored count below 1 is raised to 1; landscape needs orientation
    // marked in dmFields and any value other than portrait.
    state.copies = settings && (settings->dmFields & DM_COPIES) ? std::max<int>(1, settings->dmCopies) : 1;
    state.landscape = settings && (settings->dmFields & DM_ORIENTATION) && settings->dmOrientation != DMORIENT_PORTRAIT;
    // When no information context can be made the sizes keep their earlier values, and preview()
    // disables itself while the resolution is still zero.
    HDC dc = CreateICA(driver.c_str(), state.device.c_str(), state.output.c_str(), settings);
    if (dc) {
        state.dpix = GetDeviceCaps(dc, LOGPIXELSX);
        state.dpiy = GetDeviceCaps(dc, LOGPIXELSY);
        state.physicalwidth = GetDeviceCaps(dc, PHYSICALWIDTH);
        state.physicalheight = GetDeviceCaps(dc, PHYSICALHEIGHT);
        state.offsetx = GetDeviceCaps(dc, PHYSICALOFFSETX);
        state.offsety = GetDeviceCaps(dc, PHYSICALOFFSETY);
        // A 5100-pixel page with offset 150 and 4800 printable pixels has a right margin of 150.
        state.rightmargin = state.physicalwidth - state.offsetx - GetDeviceCaps(dc, HORZRES);
        state.bottommargin = state.physicalheight - state.offsety - GetDeviceCaps(dc, VERTRES);
        state.plotter = GetDeviceCaps(dc, TECHNOLOGY) == DT_PLOTTER;
        // Plotters report 0 bits, which colourcontrols treats as no colour at all.
        state.colourbits = state.plotter ? 0 : getcolourdepth(dc);
        DeleteDC(dc);
    }
    if (settings)
        GlobalUnlock(*args.devmode);
    // An output port beginning with FILE, in any letter case, marks print-to-file.
    state.isfile = strncasecmp(state.output.c_str(), "FILE", 4) == 0;
    state.maxcopies = DeviceCapabilitiesA(state.device.c_str(), state.output.c_str(), DC_COPIES, nullptr, nullptr);
    state.canturn = DeviceCapabilitiesA(state.device.c_str(), state.output.c_str(), DC_ORIENTATION, nullptr, nullptr) > 0;

    // Copies can be set only when the driver allows at least two.
    if (CONTROL* copies = form.getctrl("COPIES")) {
        copies->enable(state.maxcopies >= 2);
        if (state.maxcopies >= 2)
            copies->setrange(1, state.maxcopies);
        copies->setvalue(state.copies);
    }
    if (CONTROL* orientation = form.getctrl("ORIENTATION")) {
        orientation->setvalue(state.landscape ? 1 : 0);
        orientation->enable(state.canturn);
    }
    bool hasfilebutton = form.getctrl("FILENAMEPBTN") != nullptr;
    enable(form, "FILENAMEPBTN", state.isfile);
    // A print-to-file port forces the to-file setting on and locks the box; any other port sets it
    // off and leaves the box free.
    if (CONTROL* tofile = form.getctrl("TOFILECBOX")) {
        args.ocs->tofile = state.isfile;
        tofile->check(state.isfile);
        tofile->enable(!state.isfile);
    }
    // With a file port and a file-name button on the form, that button takes the place of the
    // to-file group.
    enable(form, "TOFILEGBOX", !(state.isfile && hasfilebutton));
    enable(form, "TOFILEPBTN", !(state.isfile && hasfilebutton));
    if (CONTROL* name = form.getctrl("PRINTERNAME")) {
        name->settext(state.device.c_str());
        name->settextcolour(RGB(0, 0, 128));
    }
    if (CONTROL* output = form.getctrl("OUTPUTNAME")) {
        std::string text = state.isfile && hasfilebutton ? "(FILE) (" + std::string(args.ocs->filename) + ")"
                                                         : "(" + state.output + ")";
        output->settext(text.c_str());
        output->settextcolour(RGB(0, 0, 128));
    }
    // Plotters cannot invert: the box is cleared and disabled, so closing with OK stores 0.
    if (CONTROL* invert = form.getctrl("INVERTCBOX"); invert && state.plotter) {
        invert->check(0);
        invert->enable(0);
    }
    // The preview gets the page geometry and resolution that preview() relies on.
    if (args.preview) {
        args.preview->setpage(state.physicalwidth, state.physicalheight, state.offsetx, state.offsety,
            state.rightmargin, state.bottommargin);
        args.preview->dpix = state.dpix;
        args.preview->dpiy = state.dpiy;
    }
    if (CONTROL* info = form.getctrl("PRINTERINFO")) {
        std::string text = std::string("(") + (state.colourbits == 1 ? "Mono." : "Colour") + " "
            + (state.plotter ? "vector" : "bitmap") + " device).";
        info->settext(text.c_str());
    }
    plotterbox(form);
}

// The preview's menu is told by its tip, not by a box each time the form opens.
void previewtip(PAGEPREVIEW& preview)
{
    QString hint = QString::fromUtf8(getapplnmessage(MSG_PREVIEWHINT));
    // A leading «L» marker, three characters long, is removed before the text becomes the tooltip.
    if (hint.startsWith(QStringLiteral("\u00abL\u00bb")))
        hint.remove(0, 3);
    if (QWidget* widget = winqt::widgetof(preview.gethwnd()))
        widget->setToolTip(hint);
}

void askfilename(FORM& form)
{
    // The form's caption, at most 99 characters, followed by " To" titles the save dialog.
    char caption[100] = {};
    GetWindowTextA(form.gethwnd(), caption, sizeof caption);
    std::string title = std::string(caption) + " To";
    FILESELECTOR selector(title.c_str(), args.filter, nullptr, args.ocs->filename);
    if (selector.save(form.gethwnd())) {
        // The chosen path is stored through toposixpath and copyoutputname, and the to-file box is
        // checked where the user may change it.
        copyoutputname(args.ocs->filename, toposixpath(selector.getpath()).c_str());
        if (CONTROL* tofile = form.getctrl("TOFILECBOX"); tofile && tofile->isenabled())
            tofile->check(1);
    }
    filenamedisplay(form);
}

void start(FORM& form)
{
    // The arguments come in the order form.open passed them after the bound values: devnames,
    // devmode, print, ocs, filter, callback; the export forms pass nulls for the first three.
    args.devnames = static_cast<HGLOBAL*>(form.nextarg());
    args.devmode = static_cast<HGLOBAL*>(form.nextarg());
    args.print = static_cast<APPLNPRINT*>(form.nextarg());
    args.ocs = static_cast<OCS*>(form.nextarg());
    args.filter = static_cast<const char*>(form.nextarg());
    args.callback = reinterpret_cast<FORMPROC>(form.nextarg());
    // The kind's callback sees DLGM_START first, with the settings as lparam, before any control
    // is set up.
    tocallback(form, DLGM_START, 0, long(reinterpret_cast<intptr_t>(args.ocs)));
    args.printer = PRINTERSTATE {};
    // Without a printer, 24 bits keeps every colour choice open.
    args.printer.colourbits = 24;
    args.preview = dynamic_cast<PAGEPREVIEW*>(form.getctrl("PREVIEW"));
    args.previewimage = nullptr;
    args.placed = false;
    args.alwayscolour = reg_getbool(nullptr, ALWAYSCOLOUR, 0);
    args.alwaysplotter = reg_getbool(nullptr, ALWAYSPLOTTER, 0);
    // Bindings are shown before refreshprinter, which then overrides the to-file box, and before
    // colourcontrols, which reads the colour controls.
    showbindings(form);
    // An empty device handle is filled with the system default printer.
    if (args.devnames && !*args.devnames)
        APPLNPRINT::getdefprinter(args.devnames, args.devmode);
    if (args.preview)
        previewtip(*args.preview);
    refreshprinter(form);
    filenamedisplay(form);
    colourcontrols(form);
    fitchoice(form);
    preview(form);
}

DLGCODES command(FORM& form, unsigned id, long state)
{
    CONTROL* control = form.getctrl(int(id));
    const char* name = control ? control->getname() : "";
    // Both file buttons open the same save dialog.
    if (id == ID_TOFILEPBTN || id == ID_FILENAMEPBTN) {
        askfilename(form);
        return DLG_HANDLED;
    }
    if (id == ID_PRINTERBUTTON && args.devnames) {
        // The form's copies and orientation go into the DEVMODE first so the setup dialog starts
        // from them; on OK its handles replace the shared ones, and the form is refreshed either
        // way.
        writeprintersettings(form);
        PRINTDLGA dialog {};
        dialog.lStructSize = sizeof dialog;
        dialog.Flags = PD_PRINTSETUP;
        dialog.hwndOwner = form.gethwnd();
        dialog.hDevNames = *args.devnames;
        dialog.hDevMode = *args.devmode;
        if (PrintDlgA(&dialog)) {
            *args.devnames = dialog.hDevNames;
            *args.devmode = dialog.hDevMode;
        }
        refreshprinter(form);
        return DLG_HANDLED;
    }
    if (!strcasecmp(name, "ORIENTATION")) {
        // Orientation changes the printable area, so the printer is written and read back before
        // the icon and preview are redrawn.
        writeprintersettings(form);
        refreshprinter(form);
        fitchoice(form);
        preview(form);
        return DLG_HANDLED;
    }
    if (!strcasecmp(name, "COLOURCBOX") || !strcasecmp(name, "NUMCOLOURS")) {
        colourcontrols(form);
        // Only the colour check box redraws the preview; a depth change only updates the controls.
        if (!strcasecmp(name, "COLOURCBOX"))
            preview(form);
        return DLG_HANDLED;
    }
    // Clearing the erase-background box (state 0) shows a notice and skips both the callback and
    // the preview.
    if (!strcasecmp(name, "ERASEBKGND") && state == 0) {
        errbox(getapplnmessage(MSG_TRANSPARENT));
        return DLG_HANDLED;
    }
    // Any other command goes to the kind's callback first; one it handles skips the refresh.
    if (tocallback(form, DLGM_COMMAND, id, state) == DLG_HANDLED)
        return DLG_HANDLED;
    fitchoice(form);
    preview(form);
    return DLG_HANDLED;
}

void menucommand(FORM& form, unsigned item)
{
    if (item == MENU_ALWAYSCOLOUR) {
        // Turning an always option on asks first; turning it off does not.
        if (args.alwayscolour || yesno(getapplnmessage(MSG_ASKCOLOUR)))
            args.alwayscolour = !args.alwayscolour;
        colourcontrols(form);
    } else if (item == MENU_ALWAYSPLOTTER) {
        if (args.alwaysplotter || yesno(getapplnmessage(MSG_ASKPLOTTER)))
            args.alwaysplotter = !args.alwaysplotter;
        plotterbox(form);
    }
}

} // namespace

DLGCODES printdlghlr(FORM& form, unsigned message, unsigned wparam, long lparam)
{
    switch (message) {
    case DLGM_START:
        start(form);
        return DLG_DEFAULT;
    case DLGM_COMMAND:
        return command(form, wparam, lparam);
    case DLGM_UPDATE:
        // With no callback, or one that handles the update, the form is not refreshed here.
        if (!args.callback || args.callback(form, message, wparam, lparam) == DLG_HANDLED)
            return DLG_DEFAULT;
        colourcontrols(form);
        fitchoice(form);
        preview(form);
        return DLG_DEFAULT;
    case DLGM_VALIDATE:
        // An output off the page is printed only when the user says so.
        if (args.preview && args.preview->isenabled() && !args.preview->isvalid(0))
            return DLG_HANDLED;
        return tocallback(form, message, wparam, lparam);
    case DLGM_POPUPMENU:
        CheckMenuItem(HMENU(lparam), MENU_ALWAYSCOLOUR, args.alwayscolour ? MF_CHECKED : MF_UNCHECKED);
        CheckMenuItem(HMENU(lparam), MENU_ALWAYSPLOTTER, args.alwaysplotter ? MF_CHECKED : MF_UNCHECKED);
        return DLG_DEFAULT;
    case DLGM_MENUCOMMAND:
        menucommand(form, unsigned(lparam));
        return DLG_HANDLED;
    case DLGM_CLOSING:
        // The callback can stop the closing; otherwise the printer settings and both always
        // options are saved whether the form ended with OK or not, while the controls' values
        // reach the settings only on OK.
        if (DLGCODES answer = tocallback(form, message, wparam, lparam); answer == DLG_HANDLED)
            return answer;
        writeprintersettings(form);
        reg_putbool(nullptr, ALWAYSCOLOUR, args.alwayscolour);
        reg_putbool(nullptr, ALWAYSPLOTTER, args.alwaysplotter);
        if (wparam == IDOK)
            takebindings(form, *args.ocs);
        // The output centre is stored on every close; without an enabled preview it is the page
        // centre measured from the printable corner, so 5100 wide with offset 150 gives 2400.
        if (args.preview && args.preview->isenabled()) {
            args.ocs->ocx = args.preview->outputcentrex();
            args.ocs->ocy = args.preview->outputcentrey();
        } else {
            args.ocs->ocx = args.printer.physicalwidth / 2.0 - args.printer.offsetx;
            args.ocs->ocy = args.printer.physicalheight / 2.0 - args.printer.offsety;
        }
        return DLG_DEFAULT;
    case DLGM_DESTROY:
        // Frees the last preview image and forgets the preview control before the callback sees
        // the destruction.
        setpreviewimage(nullptr, 0, 0);
        args.preview = nullptr;
        return tocallback(form, message, wparam, lparam);
    default:
        return tocallback(form, message, wparam, lparam);
    }
}

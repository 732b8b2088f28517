// The module's preferences, kept in the registry under the module's "Settings" with the editor's
// own variables (graphics mode, grid, auto-pan, highlight animation), the default
// simulator options under "Simulator Options", and the System menu's commands that edit them.

#include <algorithm>
#include <array>
#include <cstring>

#include "core/containers/proplist.h"
#include "core/windows/registry.h"
#include "framework/appln/applnprocess.h"
#include "framework/appln/keymapeditor.h"
#include "framework/context/applncontext.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/drelm/textfont.h"
#include "schematic/app/output/tavioutput.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavimessages.h"
#include "schematic/design/simsettings.h"
#include "schematic/editing/editmodes.h"
#include "schematic/sim/simoptions.h"
#include "schematic/simdialogs/simoptionsdialog.h"

namespace {

constexpr const char* SIMULATOROPTIONS = "Simulator Options";
constexpr const char* SHEETSIZESVALUE = "Sheet Sizes";

// A "Sheet Sizes" value cut short gives the entries it holds whole; the framework reads only a
// value of the full size.
void readshortsheetsizes(SHEETSIZES& sizes)
{
    const int size = reg_getsize(TAVISETTINGS, SHEETSIZESVALUE);
    constexpr int full = static_cast<int>(sizeof(SHEETSIZES));
    if (size <= 0 || size >= full)
        return;
    SHEETSIZES read = sizes;
    if (reg_getbin(TAVISETTINGS, SHEETSIZESVALUE, read.data(), size) != size)
        return;
    std::copy_n(read.begin(), static_cast<size_t>(size) / sizeof(int32_t), sizes.begin());
}

} // namespace

void TAVIAPP::loadconfig(int flag)
{
    if (!preferencesregistered) {
        register_applnvar("Auto Resync", APPLNVAR_BOOL, &autoresync, 0);
        register_applnvar("Save Context", APPLNVAR_BOOL, &savecontext, 0);
        register_applnvar("Tooltip Delay", APPLNVAR_WORD, &tooltipdelay, 0);
        register_applnvar("Use Default Propdefs", APPLNVAR_BOOL, &usedefaultpropdefs, 0);
        // The pen plotter's settings are those the print part hands its plotter device.
        register_applnvar("Plotter Penwidth", APPLNVAR_INT, &plotunits, 0);
        register_applnvar("Plotter Circle Step", APPLNVAR_DWORD, &plotoption, 0);
        register_applnvar(SHEETSIZESVALUE, APPLNVAR_BINARY, sheetsizes.data(), sizeof sheetsizes);
        preferencesregistered = 1;
    }
    locatedefaulttemplate();
    PROPLIST& options = defaultsimoptions();
    options = PROPLIST(0, 1);
    makesimoptions().store(options);
    if (!flag) {
        load_applnvars(TAVISETTINGS);
        settings.load_applnvars(TAVISETTINGS);
        readshortsheetsizes(sheetsizes);
        keepsheetsizes(sheetsizes);
        reg_getproplist(SIMULATOROPTIONS, options);
    }
    resetdocument(1);
}

void TAVIAPP::saveconfig()
{
    save_applnvars(TAVISETTINGS);
    settings.save_applnvars(TAVISETTINGS);
}

void TAVIAPP::loadcmdinfo()
{
    if (debughost)
        debughost->loadcmdinfo(*getcmdinfotable(), *getkeytranslator());
}

int TAVIAPP::cfg_simoptions()
{
    PROPLIST& options = defaultsimoptions();
    if (!editsimoptions(nullptr, "Default Simulator Options", options))
        return 0;
    // The options stay changed for this run even when the registry refuses them.
    if (reg_putproplist(SIMULATOROPTIONS, options) == options.count)
        infbox(getapplnmessage(MSG_SIMOPTIONSSTORED));
    else
        errbox(getapplnmessage(MSG_SIMOPTIONSNOTSTORED));
    return 1;
}

int TAVIAPP::cfg_restoredefaults()
{
    if (!yesno("Restore default settings?"))
        return 0;
    restore_applnvars();
    settings.restore_applnvars();
    if (hwnd)
        view_redraw();
    return 1;
}

int TAVIAPP::cfg_sscf()
{
    constexpr double INCH = 2540000.0;
    DESIGN& design = getdesign();
    // Over a graph window the form sizes the window's sheet, the page its graph prints on; the
    // design's sheets stay as they are.
    const bool graphwindow = mode == MODE_GRAPHWINDOW;
    SHEETSIZE shown = output->graphpage();
    SHEETSIZE& current = graphwindow ? shown : currentsheetsize();
    int chosen = matchsheetsize(sheetsizes, current.width, current.height);
    if (chosen == USERSHEETSIZE) {
        sheetsizes[2 * USERSHEETSIZE] = current.width;
        sheetsizes[2 * USERSHEETSIZE + 1] = current.height;
    }
    std::array<double, 12> inches;
    for (size_t i = 0; i < inches.size(); ++i)
        inches[i] = sheetsizes[i] / INCH;
    const char* title = graphwindow ? "GRAPH SIZE CONFIGURATION" : "SHEET SIZE CONFIGURATION";
    FORM form(gethwnd(), "CFG_SSCF");
    if (form.open(DLG_MODAL, LT_VARARGS, title, &chosen, &inches[0], &inches[1], &inches[2], &inches[3],
            &inches[4], &inches[5], &inches[6], &inches[7], &inches[8], &inches[9], &inches[10], &inches[11])
        != IDOK)
        return 0;
    for (size_t i = 0; i < inches.size(); ++i) {
        const double units = inches[i] * INCH;
        sheetsizes[i] = units >= SHEETSIZEMAX ? SHEETSIZEMAX
            : units >= SHEETSIZEMIN           ? static_cast<int32_t>(units + 0.5)
                                              : SHEETSIZEMIN;
    }
    const int32_t width = sheetsizes[size_t(2 * chosen)];
    const int32_t height = sheetsizes[size_t(2 * chosen + 1)];
    if (graphwindow) {
        output->graphsheet = { width, height };
        return 1;
    }
    current = { width, height };
    editstatus.extent = design.getsheetbox();
    if (design.ismastersheet() && yesno(getapplnmessage(MSG_RESIZEALLSHEETS)))
        design.setsheetsize(width, height);
    if (hwnd)
        setscale(POINT(0, 0), editstatus.scale, 1);
    return 1;
}

int TAVIAPP::cfg_texteditor()
{
    // The font serves the forms of every module: it is kept with the program's settings.
    MODULESCOPE scope(getprocess());
    return dlg_choosetextfont(gethwnd());
}

int TAVIAPP::cfg_keymap()
{
    return editkeymap() == IDOK;
}

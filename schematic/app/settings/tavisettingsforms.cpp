// The System menu's settings forms: the default simulator options, the sheet sizes, the forms'
// text editor font, the key map and the defaults restored.

#include "schematic/app/settings/tavisettingsforms.h"

#include <array>

#include "core/containers/proplist.h"
#include "core/windows/registry.h"
#include "framework/appln/applnprocess.h"
#include "framework/appln/keymapeditor.h"
#include "framework/editor/applneditor.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/drelm/textfont.h"
#include "schematic/app/output/tavioutput.h"
#include "schematic/app/sheetsizes.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/editing/editmodes.h"
#include "schematic/sim/simoptions.h"
#include "schematic/simdialogs/simoptionsdialog.h"

TAVISETTINGSFORMS::TAVISETTINGSFORMS(ITAVIMODULE& module)
    : module(module)
{
}

TAVISETTINGSFORMS::~TAVISETTINGSFORMS() = default;

void TAVISETTINGSFORMS::redrawview()
{
    if (module.editor().gethwnd())
        module.editor().view_redraw();
}

int TAVISETTINGSFORMS::cfg_simoptions()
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

int TAVISETTINGSFORMS::cfg_sscf()
{
    constexpr double INCH = 2540000.0;
    APPLNEDITOR& editor = module.editor();
    SHEETSIZES& sheetsizes = module.getsheetsizes();
    DESIGN& design = getdesign();
    // Over a graph window the form sizes the window's sheet, the page its graph prints on; the
    // design's sheets stay as they are.
    const bool graphwindow = module.getmode() == MODE_GRAPHWINDOW;
    SHEETSIZE shown = module.getoutput().graphpage();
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
    FORM form(editor.gethwnd(), "CFG_SSCF");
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
        module.getoutput().graphsheet = { width, height };
        return 1;
    }
    current = { width, height };
    editor.geteditstatus().extent = design.getsheetbox();
    if (design.ismastersheet() && yesno(getapplnmessage(MSG_RESIZEALLSHEETS)))
        design.setsheetsize(width, height);
    if (editor.gethwnd())
        editor.setscale(POINT(0, 0), editor.geteditstatus().scale, 1);
    return 1;
}

int TAVISETTINGSFORMS::cfg_texteditor()
{
    // The font serves the forms of every module: it is kept with the program's settings.
    MODULESCOPE scope(module.editor().getprocess());
    return dlg_choosetextfont(module.editor().gethwnd());
}

int TAVISETTINGSFORMS::cfg_keymap()
{
    return editkeymap() == IDOK;
}

int TAVISETTINGSFORMS::cfg_restoredefaults()
{
    if (!yesno("Restore default settings?"))
        return 0;
    module.restorepreferences();
    redrawview();
    return 1;
}

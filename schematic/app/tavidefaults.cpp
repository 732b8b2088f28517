// The design defaults' forms of the schematic editor: the junction dots' size and shape.

#include "platform/drelm/form.h"
#include "schematic/app/taviapp.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/refreshstyles.h"

namespace {

// The form shows a dot's size in thousandths of an inch.
constexpr int THOU = 2540;

} // namespace

int TAVIAPP::cfg_jdcf()
{
    DESIGNDEFAULTS& defaults = designdefaults();
    int size = (defaults.dotsize + THOU / 2) / THOU;
    int shape = defaults.dotshape;
    FORM form(gethwnd(), "CFG_JDCF");
    if (form.open(DLG_MODAL, LT_VARARGS, &size, &shape) != IDOK)
        return 0;
    defaults.dotsize = size * THOU;
    defaults.dotshape = static_cast<uint16_t>(shape);
    refreshstyles(getdesign(), 0);
    if (hwnd)
        view_redraw();
    return 1;
}

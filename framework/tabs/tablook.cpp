#include "framework/tabs/tablook.h"

#include "framework/appln/applnmodule.h"
#include "framework/appln/applnwindow.h"
#include "platform/drelm/dialoglook.h"
#include "platform/win/gdi.h"
#include "platform/win/messages.h"

namespace tablook {

HFONT textfont()
{
    return dlg_globalfont ? dlg_globalfont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

HICON smalliconof(APPLNWINDOW* window)
{
    MODULESCOPE scope(window->getparentmodule());
    return window->geticon(ICON_SMALL);
}

} // namespace tablook

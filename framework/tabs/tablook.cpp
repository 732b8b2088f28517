/*
 * Picks the inactive tabs' font, falling back to the stock GUI font.
 */
#include "framework/tabs/tablook.h"

#include "platform/drelm/dialoglook.h"
#include "platform/win/gdi.h"

namespace tablook {

HFONT textfont()
{
    return dlg_globalfont ? dlg_globalfont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

} // namespace tablook

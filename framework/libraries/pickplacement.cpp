/*
 * Saves a dialog's restored rectangle and maximised state as a binary WINDOWPLACEMENT value named
 * after its form name under a fixed registry key. It reads that value back only when the stored
 * size and the record's own length field both equal the structure's size. On load, the restored
 * rectangle is first pulled onto the primary screen's available area, then applied, and
 * maximisation is set on top. pullspan handles one axis, and pullontoarea runs it vertically and
 * then horizontally.
 */
#include "framework/libraries/pickplacement.h"

#include "core/windows/registry.h"
#include "platform/win/structs.h"
#include "platform/win/styles.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const char* const positionkey = "Window Positions";

RECT torect(const QRect& r)
{
    // Right and bottom are exclusive, as RECT expects: left + width rather than QRect::right(), so
    // QRect(10, 20, 100, 50) becomes {10, 20, 110, 70}.
    return { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
}

// Pulls the span [low, high) into [lowest, highest) the way the placement is pulled on one axis.
void pullspan(LONG& low, LONG& high, LONG lowest, LONG highest)
{
    if (high > highest) {
        // The shift is the overflow, but no more than the room above low; [50,130) into [0,100)
        // shifts by 30 to [20,100), while [10,130) shifts by 10 and its high is then cut from 120
        // to 100.
        LONG shift = std::min(high - highest, std::max<LONG>(low - lowest, 0));
        low -= shift;
        high = std::min(high - shift, highest);
    }
    // A span starting below the area moves up by the gap, keeping its size up to the area's end:
    // [-20,50) in [0,100) becomes [0,70).
    if (low < lowest) {
        high = std::min(high + (lowest - low), highest);
        low = lowest;
    }
}

} // namespace

void pullontoarea(RECT& rect, const RECT& area)
{
    pullspan(rect.top, rect.bottom, area.top, area.bottom);
    pullspan(rect.left, rect.right, area.left, area.right);
}

int savepickplacement(const QWidget& dialog, const char* formname)
{
    if (!formname || !*formname)
        return 0;
    WINDOWPLACEMENT placement {};
    placement.length = sizeof placement;
    placement.showCmd = dialog.isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // A maximised dialog's geometry is the maximised one, so its normal geometry is stored
    // instead; un-maximising after a load then returns to it.
    placement.rcNormalPosition = torect(dialog.isMaximized() ? dialog.normalGeometry() : dialog.geometry());
    return reg_putbin(positionkey, formname, &placement, sizeof placement);
}

int loadpickplacement(QWidget& dialog, const char* formname)
{
    if (!formname || !*formname)
        return 0;
    WINDOWPLACEMENT placement {};
    constexpr int size = sizeof placement;
    // All three sizes must equal the structure's; any mismatch or failed read leaves the dialog
    // untouched and returns 0.
    if (reg_size(positionkey, formname) != size || reg_getbin(positionkey, formname, &placement, size) != size
        || placement.length != size)
        return 0;
    RECT& r = placement.rcNormalPosition;
    // Without a primary screen, the stored rectangle is applied as it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        pullontoarea(r, torect(screen->availableGeometry()));
    // Width and height are held to at least 1, so an empty or inverted stored rectangle still
    // gives a positive size.
    dialog.setGeometry(r.left, r.top, std::max<LONG>(r.right - r.left, 1), std::max<LONG>(r.bottom - r.top, 1));
    // Maximising after setGeometry keeps the stored rectangle as the one restored to.
    if (placement.showCmd == SW_SHOWMAXIMIZED)
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    return 1;
}

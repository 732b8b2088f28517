/*
 * Draws a top-level window's menu bar with QPainter and turns mouse presses on the bar into the
 * layer's non-client menu input. paintmenubar fills the band with the system menu-bar colour. It
 * then draws each item's text in the rectangle that win::menubarlayout gives, shifted from screen
 * to window coordinates, and highlights the item win::menubarhot names. menubarmouse claims mouse
 * events inside the bar's height while no menu is tracked or hot, and queues a WM_NCLBUTTONDOWN
 * for a left press so the default handling opens the menu.
 */
#include "platform/win/qt/menubar.h"

#include "platform/win/devicecontext.h"
#include "platform/win/menu.h"
#include "platform/win/menustate.h"
#include "platform/win/monitors.h"
#include "platform/win/qt/painterdc.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "platform/win/windowtable.h"

namespace winqt {
namespace {

QColor colourof(int index)
{
    // A COLORREF holds the system colour's red, green and blue bytes, which are copied into an
    // opaque QColor.
    COLORREF colour = GetSysColor(index);
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

} // namespace

void paintmenubar(QPainter& painter, HWND window, const QRect& band)
{
    // The band is filled before the checks, so a window whose menu or rectangle cannot be read
    // still shows an empty bar.
    painter.fillRect(band, colourof(COLOR_MENUBAR));
    auto bar = win::menuref(GetMenu(window));
    RECT area {};
    if (!bar || !GetWindowRect(window, &area)) {
        return;
    }
    auto* font = win::objectas<win::Font>(GetStockObject(DEFAULT_GUI_FONT), OBJ_FONT);
    painter.setFont(fontof(font->logfont));
    auto items = win::menubarlayout(window);
    int hot = win::menubarhot(window);
    // Bounded by both the layout and the menu's items, so a layout out of step with the menu draws
    // only the items both have.
    for (size_t i = 0; i < items.size() && i < bar->items.size(); ++i) {
        const win::MenuItem& item = bar->items[i];
        // Layout rectangles are on the screen; subtracting the window's top-left gives painter
        // coordinates, e.g. an item at left 210 in a window at left 200 draws at x 10.
        QRect r(items[i].left - area.left, items[i].top - area.top, items[i].right - items[i].left,
            items[i].bottom - items[i].top);
        // Either the gray or the disabled state draws the item in the gray text colour, unless it
        // is the hot item.
        bool enabled = !(item.state & (MF_GRAYED | MF_DISABLED));
        if (static_cast<int>(i) == hot) {
            painter.fillRect(r, colourof(COLOR_MENUHILIGHT));
            painter.setPen(colourof(COLOR_HIGHLIGHTTEXT));
        } else {
            painter.setPen(colourof(enabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
        }
        painter.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, QString::fromStdString(item.text));
    }
}

bool menubarmouse(HWND window, QMouseEvent* event, bool press, bool)
{
    auto record = win::windowref(window);
    // Child windows, windows without a menu, and any moment with a menu tracked or an item hot get
    // no bar handling: the event goes on as an ordinary mouse message.
    if (!record || (record->style & WS_CHILD) || !record->menu || win::trackedmenu()
        || win::menubarhot(window) >= 0) {
        return false;
    }
    if (event->position().y() >= win::menubarheight()) {
        return false;
    }
    if (press && event->button() == Qt::LeftButton) {
        // As a click on the bar arrives: a non-client press that the default handling tracks.
        RECT area {};
        GetWindowRect(window, &area);
        QPoint local = event->position().toPoint();
        MSG message { window, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTMENU), 0, GetTickCount(), {} };
        message.pt = tagPOINT { area.left + local.x(), area.top + local.y() };
        // lParam packs the screen point into two 16-bit halves.
        message.lParam = MAKELPARAM(static_cast<WORD>(message.pt.x), static_cast<WORD>(message.pt.y));
        win::enqueueinput(message, 0, HTMENU, event->modifiers() & Qt::AltModifier);
    }
    // Every event inside the bar is swallowed here, releases and moves included, even when nothing
    // is queued.
    return true;
}

} // namespace winqt

/*
 * Puts a QListWidget inside a window-layer child window and reports what happens in it to that
 * window's parent through SendMessageA. SELECTOR's constructor sets up the list's delegate, its
 * scroll bars and an event filter, and connects the row change to SELM_SELCHANGE. The delegate and
 * the filter both keep a reference to the selector and read it on each layout or event. The
 * selector must therefore outlive the list's work. SelectorNotices turns pointer entry, row hover,
 * button presses, context menus, double clicks and Return into the parent's messages.
 */
#include "platform/drelm/selector.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

#include <cstring>

#include "platform/drelm/controlevents.h"
#include "platform/drelm/dialoglook.h"
#include "platform/win/gdi.h"
#include "platform/win/keys.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "platform/win/windowtable.h"

namespace {

// Row sent in SELM_ITEMTIP when the pointer is over no row, and the starting hovered value.
constexpr int NOROW = 0xFFFF;

QListWidget* listof(const CONTROL& control)
{
    return qobject_cast<QListWidget*>(control.getwidget());
}

// Rows as wide as the horizontal extent (the list's width without one), as a list box scrolls.
class SelectorDelegate : public drelm::ListDelegate {
public:
    SelectorDelegate(SELECTOR& selector, bool ownerdraw, QObject* owner)
        : ListDelegate(selector, ownerdraw, owner)
        , selector(selector)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = ListDelegate::sizeHint(option, index);
        const QListWidget* list = listof(selector);
        const int width = selector.gethorizontalextent();
        // A positive extent wins; otherwise rows match the viewport's width. Example: extent 0
        // with a 180-pixel viewport gives 180-pixel rows and nothing to scroll sideways, while
        // extent 400 gives 400-pixel rows to scroll across.
        size.setWidth(width > 0 ? width : (list ? list->viewport()->width() : size.width()));
        return size;
    }

private:
    SELECTOR& selector;
};

// The pointer, the buttons and the keys over the list, told to the parent window.
class SelectorNotices : public QObject {
public:
    SelectorNotices(SELECTOR& selector, QListWidget* list, QObject* owner)
        : QObject(owner)
        , selector(selector)
        , list(list)
    {
        // Mouse events land on the viewport and key events on the list, so both are filtered.
        // Tracking makes moves arrive with no button held.
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
        list->viewport()->setMouseTracking(true);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The list is a toolkit control of its own: where the pointer is over it reaches the
        // window layer only from here, and the parent asks for it (the row's tip, a right click).
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
            // Moves and presses record the screen position for the window layer before the switch
            // below handles them.
            const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
            win::setpointer(tagPOINT { LONG(at.x()), LONG(at.y()) });
        }
        switch (event->type()) {
        case QEvent::Enter:
            // Both the list and its viewport get Enter; only the viewport's sends the hint, so the
            // hint goes out once.
            if (watched == list->viewport())
                tell(SELM_COMMANDHINT, reinterpret_cast<WPARAM>(selector.gethwnd()),
                    MAKELONG(static_cast<WORD>(selector.getid()), 0));
            break;
        case QEvent::MouseMove:
            hover(list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row());
            break;
        case QEvent::Leave:
            hover(-1);
            break;
        case QEvent::MouseButtonPress: {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            const UINT message = button == Qt::RightButton ? WM_RBUTTONDOWN
                : button == Qt::MiddleButton                ? WM_MBUTTONDOWN
                                                            : WM_LBUTTONDOWN;
            tell(SELM_MOUSE, 0, message);
            break;
        }
        case QEvent::ContextMenu: {
            // As a list box's right click: the context menu asked of the window's parents.
            const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
            // Each coordinate is cut to its low 16 bits for lParam. The event is consumed, so the
            // list shows no menu of its own.
            tell(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(selector.gethwnd()),
                MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())));
            return true;
        }
        case QEvent::MouseButtonDblClick:
            if (list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
                tell(SELM_DBLCLK, 0, 0);
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return or Enter on a current row counts as a double click and is consumed. Without a
            // current row, the list keeps the key.
            if (watched == list && (key == Qt::Key_Return || key == Qt::Key_Enter) && list->currentRow() >= 0) {
                tell(SELM_DBLCLK, 0, 0);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void tell(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // A selector with no parent sends nothing. SendMessageA returns only after the parent has
        // handled the message.
        if (HWND parent = GetParent(selector.gethwnd()))
            SendMessageA(parent, message, wParam, lParam);
    }

    void hover(int row)
    {
        const int shown = row < 0 ? NOROW : row;
        // Further moves within one row send nothing; a row change or leaving the list sends one
        // SELM_ITEMTIP.
        if (shown == hovered)
            return;
        hovered = shown;
        tell(SELM_ITEMTIP, reinterpret_cast<WPARAM>(selector.gethwnd()), MAKELONG(0, static_cast<WORD>(shown)));
    }

    SELECTOR& selector;
    QListWidget* list;
    int hovered = NOROW;
};

} // namespace

SELECTOR::SELECTOR(HWND parent, DWORD style, int id)
    : CONTROL(parent, style, id, CK_LISTBOX, new QListWidget)
{
    QListWidget* list = listof(*this);
    if (!list)
        return;
    // The delegate and the notices are parented to guard, which owns them. The owner-draw flag
    // comes from LBS_OWNERDRAWVARIABLE in the style.
    list->setItemDelegate(new SelectorDelegate(*this, (style & LBS_OWNERDRAWVARIABLE) != 0, guard));
    list->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    new SelectorNotices(*this, list, guard);
    QObject::connect(list, &QListWidget::currentRowChanged, guard, [this](int) {
        if (HWND owner = GetParent(gethwnd()))
            SendMessageA(owner, SELM_SELCHANGE, 0, 0);
    });
}

// The window's end still lays out and signals the list, whose row sizes and notices read the
// selector: it ends here, before the selector's part of the object goes.
SELECTOR::~SELECTOR()
{
    if (IsWindow(gethwnd()))
        DestroyWindow(gethwnd());
}

int SELECTOR::insertitem(int index, const char* text)
{
    QListWidget* list = listof(*this);
    if (!list)
        return -1;
    // A negative or too large index appends. With 3 rows, index 7 or -1 gives 3, which is returned
    // as the row's position.
    const int at = index < 0 || index > list->count() ? list->count() : index;
    // The list's signals are blocked during the insert, so it sends no SELM_SELCHANGE.
    QSignalBlocker quiet(list);
    list->insertItem(at, QString::fromUtf8(text ? text : ""));
    return at;
}

void SELECTOR::sethorizontalextent(int pixels)
{
    // Negative widths become 0; the relayout makes the delegate's sizeHint read the new extent.
    extent = pixels < 0 ? 0 : pixels;
    if (QListWidget* list = listof(*this))
        list->doItemsLayout();
}

int SELECTOR::textwidth(const char* text) const
{
    HDC dc = CreateCompatibleDC(nullptr);
    // Measured in a memory DC with the library's dialog font, or the default GUI font when that is
    // unset. The old font is put back before the DC is deleted, and a null text measures 0.
    HGDIOBJ old = SelectObject(dc, dlg_globalfont ? dlg_globalfont : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size {};
    GetTextExtentPoint32A(dc, text ? text : "", text ? int(std::strlen(text)) : 0, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

int SELECTOR::itemat(tagPOINT screen) const
{
    QListWidget* list = listof(*this);
    if (!list)
        return -1;
    // The screen point is mapped into the viewport; where no row is, the invalid index gives -1.
    return list->indexAt(list->viewport()->mapFromGlobal(QPoint(screen.x, screen.y))).row();
}

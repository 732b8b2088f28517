/*
 * Stands in for one layer window (an HWND) as a QWidget: it keeps the window's client pixels in a
 * QImage, shows them with the menu bar and border drawn over them, and turns Qt input into the
 * layer's messages. The layer calls sync with change bits to push parent, geometry, z-order, text
 * and visibility into the widget. Moves, resizes and state changes made by the window manager
 * travel back as WM_SIZE or WM_SYSCOMMAND offers, followed by SetWindowPos or ShowWindow. The
 * syncing flag marks changes the widget makes itself, so they are not reported back. paintEvent
 * first lets the layer paint into the surface, then draws it, XORed with the overlay when one
 * exists.
 */
#include "platform/win/qt/nativewindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include "platform/win/backend.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/monitors.h"
#include "platform/win/paint.h"
#include "platform/win/qt/framefit.h"
#include "platform/win/qt/keymap.h"
#include "platform/win/qt/menubar.h"
#include "platform/win/qt/painterdc.h"
#include "platform/win/qt/qtbackend.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"
#include "platform/win/windowtable.h"

namespace winqt {
namespace {

enum MouseKind { mousepress, mouserelease, mousedouble, mousemove };

UINT mousemessage(Qt::MouseButton button, int kind)
{
    // The down, up and double-click messages of each button follow its down message one apart;
    // e.g. a right release gives WM_RBUTTONDOWN + 1, WM_RBUTTONUP. An unknown button gives 0, and
    // the event is dropped.
    UINT base = button == Qt::LeftButton                     ? WM_LBUTTONDOWN
        : button == Qt::RightButton                          ? WM_RBUTTONDOWN
        : button == Qt::MiddleButton                         ? WM_MBUTTONDOWN
        : (button == Qt::XButton1 || button == Qt::XButton2) ? WM_XBUTTONDOWN
                                                             : 0;
    if (!base) {
        return 0;
    }
    return base + (kind == mouserelease ? 1 : kind == mousedouble ? 2 : 0);
}

WPARAM mouseflags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Builds the MK_ key-state bits of a mouse message from the buttons held and from Shift and
    // Control.
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton) {
        keys |= MK_LBUTTON;
    }
    if (buttons & Qt::RightButton) {
        keys |= MK_RBUTTON;
    }
    if (buttons & Qt::MiddleButton) {
        keys |= MK_MBUTTON;
    }
    if (buttons & Qt::XButton1) {
        keys |= MK_XBUTTON1;
    }
    if (buttons & Qt::XButton2) {
        keys |= MK_XBUTTON2;
    }
    if (modifiers & Qt::ShiftModifier) {
        keys |= MK_SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        keys |= MK_CONTROL;
    }
    return keys;
}

// Alt has no flag of its own in a mouse message's keys.
bool altheld(const QInputEvent* event)
{
    return event->modifiers() & Qt::AltModifier;
}

// The screen point of a position inside the widget, in the layer's coordinates.
tagPOINT screenpoint(HWND window, QPointF local)
{
    RECT area {};
    // Widget positions include the non-client insets, so the window rectangle's top-left plus the
    // local point gives the screen point.
    GetWindowRect(window, &area);
    QPoint p = local.toPoint();
    return tagPOINT { area.left + p.x(), area.top + p.y() };
}

} // namespace

NativeWindow::NativeWindow(HWND window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , handle(window)
{
    // Every pixel is painted from the surface, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
}

QPoint NativeWindow::clientoffset() const
{
    // The client area's top-left inside the widget comes from the layer window's insets (menu bar,
    // border); it is zero once the window is gone.
    auto window = win::windowref(handle);
    if (!window) {
        return QPoint();
    }
    RECT insets = win::clientinsets(*window);
    return QPoint(insets.left, insets.top);
}

void NativeWindow::resizesurface()
{
    RECT client {};
    GetClientRect(handle, &client);
    // Sized to the client rectangle, but at least 1×1, so an empty client area still has an image.
    QSize size(std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
    if (image.size() == size) {
        return;
    }
    // Any painter open on the old image is ended first; the new image keeps the old pixels at its
    // top-left, and the rest is filled.
    auto grow = [&size](QImage& old, Qt::GlobalColor fill) {
        finishpainting(old);
        QImage grown(size, QImage::Format_RGB32);
        grown.fill(fill);
        if (!old.isNull()) {
            QPainter copy(&grown);
            copy.drawImage(0, 0, old);
        }
        old = grown;
    };
    grow(image, Qt::white);
    if (!overlayimage.isNull()) {
        // The overlay grows with black, which leaves the pixels it covers unchanged under XOR.
        grow(overlayimage, Qt::black);
    }
}

QImage NativeWindow::shown(const QRect& area) const
{
    QImage part = image.copy(area);
    if (overlayimage.isNull()) {
        return part;
    }
    // Each pixel of the part is XORed with the overlay's colour bits, with alpha left alone; rows
    // and columns beyond the overlay stay as the surface has them.
    for (int y = 0; y < part.height(); ++y) {
        if (area.top() + y >= overlayimage.height()) {
            break;
        }
        auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
        const auto* over = reinterpret_cast<const QRgb*>(overlayimage.constScanLine(area.top() + y));
        int width = std::min(part.width(), overlayimage.width() - area.left());
        for (int x = 0; x < width; ++x) {
            row[x] ^= over[area.left() + x] & 0x00FFFFFF;
        }
    }
    return part;
}

void NativeWindow::syncgeometry()
{
    auto window = win::windowref(handle);
    if (!window) {
        return;
    }
    // While set, the resize, move and state events that setGeometry and setWindowState cause are
    // not reported back to the layer.
    syncing = true;
    if (window->style & WS_CHILD) {
        QPoint offset;
        // A child's rect is relative to its parent's client area, so the parent's insets shift it
        // into the parent widget; e.g. left 5 under a 2-pixel inset sits at x 7.
        if (auto parent = win::windowref(window->parent)) {
            RECT insets = win::clientinsets(*parent);
            offset = QPoint(insets.left, insets.top);
        }
        const RECT& r = window->rect;
        setGeometry(QRect(r.left + offset.x(), r.top + offset.y(), r.right - r.left, r.bottom - r.top));
    } else if (window->style & WS_MINIMIZE) {
        // Only a visible widget is minimised here; sync's visibility step shows a minimised window
        // with showMinimized.
        if (isVisible()) {
            setWindowState(Qt::WindowMinimized);
        }
    } else if (window->style & WS_MAXIMIZE) {
        // The window manager's frame fills the screen's available area, the inside less.
        setWindowState(Qt::WindowMaximized);
        if (QScreen* shown = screen())
            setGeometry(maximisedinside(framemargins(), shown->availableGeometry()));
    } else {
        const RECT& r = window->rect;
        setWindowState(Qt::WindowNoState);
        setGeometry(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    }
    syncing = false;
    // The surface follows the new client size after every geometry pass.
    resizesurface();
}

void NativeWindow::sync(unsigned changes)
{
    auto window = win::windowref(handle);
    if (!window) {
        return;
    }
    if (changes & win::changeparent) {
        QWidget* parent = nullptr;
        Qt::WindowFlags flags = Qt::Widget;
        // A child widget lives under its parent's widget; a top-level one becomes a Qt window with
        // no parent.
        if (window->style & WS_CHILD) {
            parent = widgetof(window->parent);
        } else {
            flags = Qt::Window;
        }
        setParent(parent, flags);
    }
    // Menu and style changes alter the insets, so they also re-place the window; children are
    // re-placed too, because their positions rest on this window's insets.
    if (changes & (win::changegeometry | win::changeparent | win::changemenu | win::changestyle)) {
        syncgeometry();
        for (HWND child : window->children) {
            if (auto* widget = dynamic_cast<NativeWindow*>(widgetof(child))) {
                widget->syncgeometry();
            }
        }
    }
    if (changes & win::changezorder) {
        std::vector<HWND> order
            = (window->style & WS_CHILD) ? win::windowref(window->parent)->children : win::toplevelwindows();
        // Walking the list backwards raises its first entry last, so that entry ends on top.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            QWidget* widget = widgetof(*it);
            bool offscreen = QGuiApplication::platformName() == "offscreen"; // nothing to raise there
            // Children are always raised; top-level widgets are raised only when visible and not
            // on the offscreen platform.
            if (widget && ((window->style & WS_CHILD) || (widget->isVisible() && !offscreen))) {
                widget->raise();
            }
        }
    }
    if (changes & win::changetext) {
        setWindowTitle(QString::fromStdString(window->text));
    }
    if (changes & (win::changevisible | win::changeparent)) {
        bool visible = window->style & WS_VISIBLE;
        if (visible && isWindow()) {
            // The layer's minimum tracking size becomes the widget's minimum size, for top-level
            // windows as they are shown.
            MINMAXINFO limits = win::minmaxinfo(handle);
            setMinimumSize(limits.ptMinTrackSize.x, limits.ptMinTrackSize.y);
        }
        if (visible && (window->style & WS_MINIMIZE)) {
            showMinimized();
        } else {
            setVisible(visible);
        }
    }
    if (changes & (win::changemenu | win::changestyle)) {
        update();
    }
}

void NativeWindow::drawn(const QRect& clientarea)
{
    // The layer reports client coordinates; widget coordinates are shifted by the non-client
    // insets.
    QRect area = clientarea.translated(clientoffset());
    // While win::paint runs inside paintEvent, areas are gathered in pending, and paintEvent
    // requests whatever its own region did not cover.
    if (painting) {
        pending = pending.united(area);
        return;
    }
    update(area);
}

bool NativeWindow::event(QEvent* event)
{
    // A widget without a layer window behaves as a plain QWidget.
    if (!handle) {
        return QWidget::event(event);
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Keys of a window are its own, never the toolkit's shortcuts. A control hosted in it keeps
        // the toolkit's, so that a label's mnemonic moves the focus to the control it names.
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus != this && isAncestorOf(focus) && !dynamic_cast<NativeWindow*>(focus))
            return QWidget::event(event);
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of a
        // shortcut.
        event->accept();
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Key, button, move and wheel events are all consumed: they are translated into messages
        // for the layer, and none reach Qt's default handling.
        key(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
        return true;
    case QEvent::MouseButtonPress:
        mouse(static_cast<QMouseEvent*>(event), mousepress);
        return true;
    case QEvent::MouseButtonRelease:
        mouse(static_cast<QMouseEvent*>(event), mouserelease);
        return true;
    case QEvent::MouseButtonDblClick:
        mouse(static_cast<QMouseEvent*>(event), mousedouble);
        return true;
    case QEvent::MouseMove:
        mouse(static_cast<QMouseEvent*>(event), mousemove);
        return true;
    case QEvent::Wheel:
        wheel(static_cast<QWheelEvent*>(event));
        return true;
    case QEvent::Leave:
        // Leave and activation tell the layer and still get Qt's own handling.
        leftwindow(handle);
        return QWidget::event(event);
    case QEvent::WindowActivate:
        activatedbytoolkit(handle);
        return QWidget::event(event);
    default:
        return QWidget::event(event);
    }
}

void NativeWindow::mouse(QMouseEvent* event, int kind)
{
    // menubarmouse gets the event first and swallows every event in the bar while no menu is
    // active.
    if (menubarmouse(handle, event, kind == mousepress, kind == mouserelease)) {
        return;
    }
    UINT message = kind == mousemove ? WM_MOUSEMOVE : mousemessage(event->button(), kind);
    if (!message) {
        return;
    }
    WPARAM keys = mouseflags(event->buttons(), event->modifiers());
    // X-button messages carry the button in the high word of wParam: 1 for XButton1, 2 for
    // XButton2.
    if (message >= WM_XBUTTONDOWN && message <= WM_XBUTTONDBLCLK) {
        keys |= static_cast<WPARAM>(event->button() == Qt::XButton1 ? 1 : 2) << 16;
    }
    win::postmouse(message, screenpoint(handle, event->position()), keys, 0, handle, altheld(event));
}

void NativeWindow::wheel(QWheelEvent* event)
{
    QPoint delta = event->angleDelta();
    WPARAM keys = mouseflags(event->buttons(), event->modifiers());
    tagPOINT at = screenpoint(handle, event->position());
    // Vertical and horizontal turns are posted as separate messages, the horizontal delta with its
    // sign flipped.
    if (delta.y()) {
        win::postmouse(WM_MOUSEWHEEL, at, keys, static_cast<short>(delta.y()), handle, altheld(event));
    }
    if (delta.x()) {
        win::postmouse(WM_MOUSEHWHEEL, at, keys, static_cast<short>(-delta.x()), handle, altheld(event));
    }
}

void NativeWindow::key(QKeyEvent* event, bool pressed)
{
    VirtualKey vk = virtualkey(event->key(), event->modifiers());
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    // Alt without Control, F10, and Alt itself without Control make system keys, which post
    // WM_SYSKEYDOWN or WM_SYSKEYUP.
    bool system = (alt && !control) || vk.code == VK_F10 || (vk.code == VK_MENU && !control);
    // Native codes above 8 are shifted down by 8, e.g. 38 gives 30; smaller ones give 0.
    int scancode = event->nativeScanCode() > 8 ? static_cast<int>(event->nativeScanCode() - 8) : 0;
    LPARAM data = keydata(scancode, vk.extended, alt, event->isAutoRepeat(), !pressed);
    uint32_t character = 0;
    if (pressed && !event->text().isEmpty()) {
        // A press carries the first code point of its text for character messages; releases carry
        // none.
        character = event->text().toUcs4().value(0);
    }
    // A key with neither a virtual key nor text is dropped.
    if (!vk.code && !character) {
        return;
    }
    UINT message = pressed ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    win::postkey(message, static_cast<WPARAM>(vk.code), data, character);
}

void NativeWindow::paintEvent(QPaintEvent* event)
{
    if (!handle) {
        return;
    }
    // The handle is kept in a local because win::paint may destroy the window, after which nothing
    // more is drawn.
    HWND self = handle;
    ++painting;
    win::paint(self);
    --painting;
    if (!IsWindow(self)) {
        return;
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (overlayimage.isNull()) {
        painter.drawImage(clientoffset(), image);
    } else {
        // With an overlay, only the bounding box of the damage is combined: it is taken in client
        // coordinates, cut to the surface, then drawn back at its widget position.
        QRect area = event->region().boundingRect().translated(-clientoffset()).intersected(image.rect());
        painter.drawImage(area.topLeft() + clientoffset(), shown(area));
    }
    paintnonclient(painter);
    if (!pending.isEmpty()) {
        QRect missed = pending;
        pending = QRect();
        // Areas gathered during win::paint get a fresh update unless this event's region already
        // covers them.
        if (!event->region().contains(missed)) {
            update(missed);
        }
    }
}

void NativeWindow::paintnonclient(QPainter& painter)
{
    auto window = win::windowref(handle);
    if (!window) {
        return;
    }
    if (window->menu && !(window->style & WS_CHILD)) {
        // The menu bar takes the widget's top band, menubarheight pixels high.
        paintmenubar(painter, handle, QRect(0, 0, width(), win::menubarheight()));
    }
    if ((window->style & WS_CHILD) && (window->style & WS_BORDER)) {
        painter.setPen(QColor(100, 100, 100));
        painter.setBrush(Qt::NoBrush);
        // Shrinking by one pixel keeps the outline's right and bottom edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void NativeWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reportgeometry();
}

void NativeWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    reportgeometry();
}

// A top-level window moved or resized by the window manager tells the layer.
void NativeWindow::reportgeometry()
{
    auto window = win::windowref(handle);
    // Only visible top-level windows that are not minimised report; a child's geometry and a
    // minimised state stay with the layer.
    if (!window || syncing || (window->style & WS_CHILD) || (window->style & WS_MINIMIZE) || !isVisible()) {
        return;
    }
    QRect g = geometry();
    // Once the window manager has framed the window, its frame is brought wholly onto the screen
    // where the window was placed partly off it; after that where it goes is the user's.
    const QMargins frame = framemargins();
    // framed is set only once, the first time the window manager's margins are known for a window
    // that is not maximised.
    if (!framed && !frame.isNull() && !(window->style & WS_MAXIMIZE) && screen()) {
        framed = true;
        g = insideonscreen(g, frame, screen()->availableGeometry());
    }
    const RECT& r = window->rect;
    if (g.x() == r.left && g.y() == r.top && g.width() == r.right - r.left
        && g.height() == r.bottom - r.top) {
        return;
    }
    MSG message { handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(g.width(), g.height()), 0, {} };
    // The layer is offered a WM_SIZE first; if it accepts, the rectangle is applied with
    // SetWindowPos, otherwise the widget goes back to the layer's rectangle.
    if (win::offer(message)) {
        SetWindowPos(handle, nullptr, g.x(), g.y(), g.width(), g.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        syncgeometry();
    }
}

QMargins NativeWindow::framemargins() const
{
    return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

void NativeWindow::closeEvent(QCloseEvent* event)
{
    // The widget never closes itself; closing becomes an SC_CLOSE system command posted to the
    // layer.
    event->ignore();
    if (handle) {
        PostMessageA(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

void NativeWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !handle || syncing || !isWindow()) {
        return;
    }
    int command = isMinimized() ? SW_MINIMIZE : isMaximized() ? SW_MAXIMIZE : SW_RESTORE;
    // A state the layer window already has is not echoed back, which stops the widget's own
    // changes from looping.
    bool same = (command == SW_MINIMIZE && IsIconic(handle)) || (command == SW_MAXIMIZE && IsZoomed(handle))
        || (command == SW_RESTORE && !IsIconic(handle) && !IsZoomed(handle));
    if (same) {
        return;
    }
    MSG message { handle, WM_SYSCOMMAND,
        command == SW_MINIMIZE       ? SC_MINIMIZE
            : command == SW_MAXIMIZE ? SC_MAXIMIZE
                                     : SC_RESTORE,
        0, 0, {} };
    // ShowWindow runs only if the layer accepts the WM_SYSCOMMAND offer.
    if (win::offer(message)) {
        ShowWindow(handle, command);
    }
}

} // namespace winqt

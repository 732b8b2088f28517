/*
 * Connects the window layer to the Qt toolkit. Once install() runs, a QtBackend receives the
 * layer's notifications and mirrors each layer window as a NativeWindow widget, whose pointer it
 * keeps in the window record's native field. Queued layer messages enter Qt's event loop through
 * Pump, which keeps at most one drain event in flight and re-arms a precise timer for the layer's
 * next timer. widgetof and windowof translate between handles and widgets in both directions.
 * activatedbytoolkit and the focusChanged hook carry activation and focus from the toolkit back to
 * the layer. install needs a QApplication, and uninstall puts back the hooks it replaced.
 */
#include "platform/win/qt/qtbackend.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBasicTimer>
#include <QCursor>
#include <QScreen>
#include <QThread>
#include <QTimerEvent>
#include <atomic>
#include <chrono>

#include "platform/win/backend.h"
#include "platform/win/devicecontext.h"
#include "platform/win/htmlhelp.h"
#include "platform/win/input.h"
#include "platform/win/menutracking.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/qt/controls.h"
#include "platform/win/qt/images.h"
#include "platform/win/qt/nativewindow.h"
#include "platform/win/qt/painterdc.h"
#include "platform/win/qt/popupmenu.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/textcase.h"
#include "platform/win/window.h"
#include "platform/win/windowtable.h"

namespace winqt {

MESSAGEBOXHOOK installmessagebox();
HTMLHELPHOOK installhelpviewer();

namespace {

// An event type of its own, registered once during static initialisation, so Pump can tell its
// drain request apart from every other event it receives.
const QEvent::Type drainevent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Takes queued messages into the toolkit's loop, one per turn, and wakes it for timers.
class Pump : public QObject {
public:
    // True from the moment a drain event is posted until Pump handles it; being atomic, concurrent
    // calls to post() still post only one event between them.
    std::atomic<bool> posted { false };
    // Runs until the layer's earliest timer falls due; when it fires it is stopped and turned into
    // a drain post.
    QBasicTimer timers;
    // Started only by QtBackend::wait to bound a blocking processEvents call; when it fires it is
    // stopped and does nothing else, which is enough to make the dispatcher return.
    QBasicTimer guard;

    // exchange returns the old flag, so only the first call after a drain posts; for example,
    // three wakes in a row produce a single drain event.
    void post()
    {
        if (!posted.exchange(true)) {
            QCoreApplication::postEvent(this, new QEvent(drainevent));
        }
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == drainevent) {
            // The flag is cleared before anything is delivered, so a message queued during
            // delivery posts a fresh drain event instead of being left behind.
            posted = false;
            if (win::gettingmessages()) {
                return true; // the waiting GetMessageA takes the messages and minds the timers
            }
            // Delivery comes before armtimers, so the next due time is read after the delivered
            // messages have had their chance to set or kill timers.
            win::deliverqueued();
            armtimers();
            return true;
        }
        if (event->type() == QEvent::Timer) {
            auto* timer = static_cast<QTimerEvent*>(event);
            // QBasicTimer repeats until stopped, so each timer is stopped as it fires and acts as
            // a single shot; the timer id tells the two apart.
            if (timer->timerId() == timers.timerId()) {
                timers.stop();
                post();
            } else if (timer->timerId() == guard.timerId()) {
                guard.stop();
            }
            return true;
        }
        return QObject::event(event);
    }

    void armtimers()
    {
        // A negative value means no layer timer is set, and the wake timer stops. Zero posts a
        // drain at once. A value such as 15 arms a 15 ms precise timer that posts the drain when
        // it fires.
        int due = win::msuntilnexttimer();
        if (due < 0) {
            timers.stop();
        } else if (due == 0) {
            post();
        } else {
            timers.start(due, Qt::PreciseTimer, this);
        }
    }
};

// Maps a top-level layer window's class and styles to Qt window flags. The tooltip class returns
// early with fixed flags. Otherwise flags accumulate on Qt::Window: a popup without the full
// caption becomes frameless, a tool window or an owned popup becomes Qt::Tool, and the topmost and
// no-activate styles add the matching hints.
Qt::WindowFlags toplevelflags(const win::Window& window)
{
    Qt::WindowFlags flags = Qt::Window;
    char name[64] = {};
    GetClassNameA(window.handle, name, sizeof name);
    if (win::equalnocase(name, "tooltips_class32")) {
        return Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    }
    // WS_CAPTION is two bits (WS_BORDER | WS_DLGFRAME), so both must be set; a popup with only
    // WS_BORDER still gets no frame.
    if ((window.style & WS_POPUP) && (window.style & WS_CAPTION) != WS_CAPTION) {
        flags |= Qt::FramelessWindowHint;
    }
    if ((window.exstyle & WS_EX_TOOLWINDOW) || ((window.style & WS_POPUP) && window.owner)) {
        flags |= Qt::Tool;
    }
    if (window.exstyle & WS_EX_TOPMOST) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    if (window.exstyle & WS_EX_NOACTIVATE) {
        flags |= Qt::WindowDoesNotAcceptFocus;
    }
    return flags;
}

// Every beep type plays the same toolkit beep; the type argument is ignored.
void beep(UINT)
{
    QApplication::beep();
}

// The layer's backend once installed. requestedactive and requestedat record the last activation
// this layer asked of Qt, so activatedbytoolkit can drop late reports. grabbing names the window
// holding Qt's mouse grab. shape and shown hold the cursor last set, which is reapplied whenever
// capture changes. The previous hooks are kept for uninstall to restore.
class QtBackend : public win::Backend {
public:
    Pump pump;
    HWND requestedactive = nullptr;
    std::chrono::steady_clock::time_point requestedat; // when the toolkit was last asked to activate
    HWND grabbing = nullptr;
    HCURSOR shape = nullptr;
    bool shown = true;
    MESSAGEBEEPHOOK previousbeep = nullptr;
    MESSAGEBOXHOOK previousbox = nullptr;
    HTMLHELPHOOK previoushelp = nullptr;

    void wake() override { pump.post(); }

    // Blocks in Qt's dispatcher until an event arrives. A non-negative timeout starts the guard,
    // clamped to at least 1 ms so 0 becomes 1, and a negative one waits without limit. Returns
    // false only when no dispatcher exists.
    bool wait(int milliseconds) override
    {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher) {
            return false;
        }
        if (milliseconds >= 0) {
            pump.guard.start(std::max(1, milliseconds), Qt::PreciseTimer, &pump);
        }
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
        // Stopped on every return, because processEvents may come back for another event before
        // the guard fires; a guard left running would cut short a later wait.
        pump.guard.stop();
        return true;
    }

    void created(HWND handle) override
    {
        // Widgets live on the toolkit's thread: a window another thread makes (a worker's host
        // window for a simulation's messages) has none and is served by its thread alone.
        if (qApp && QThread::currentThread() != qApp->thread()) {
            return;
        }
        // A child's widget is parented to its parent's widget, and a top-level's widget to its
        // owner's widget when it has an owner.
        auto window = win::windowref(handle);
        QWidget* parent = nullptr;
        Qt::WindowFlags flags = Qt::Widget;
        if (window->style & WS_CHILD) {
            parent = widgetof(window->parent);
        } else {
            flags = toplevelflags(*window);
            parent = window->owner ? widgetof(window->owner) : nullptr;
        }
        auto* widget = new NativeWindow(handle, parent, flags);
        // Stored in the record before sync, so widgetof already finds this widget during the first
        // sync of geometry and text.
        window->native = widget;
        widget->sync(win::changegeometry | win::changetext);
        // A child made without WS_VISIBLE stays hidden when its parent is shown later.
        if (!(window->style & WS_VISIBLE)) {
            widget->hide();
        }
    }

    void destroyed(HWND handle) override
    {
        if (handle == win::menuowner()) {
            closepopupmenus(); // a menu ends with its owner
        }
        auto* widget = static_cast<NativeWindow*>(widgetof(handle));
        if (!widget) {
            return;
        }
        // A grab or a pending activation on the dying window is dropped, so later capture and
        // activation checks never compare against a handle that is gone.
        if (grabbing == handle) {
            widget->releaseMouse();
            grabbing = nullptr;
        }
        if (requestedactive == handle) {
            requestedactive = nullptr;
        }
        // Painting still pending on the surface and the overlay is finished first, because the
        // widget only goes away later, when the event loop runs deleteLater.
        finishpainting(widget->surface());
        finishpainting(widget->overlay());
        widget->forget();
        widget->hide();
        widget->deleteLater();
        // The record may already be gone; if it is not, clearing native makes widgetof return null
        // for this handle from now on.
        if (auto window = win::windowref(handle)) {
            window->native = nullptr;
        }
    }

    void changed(HWND handle, unsigned changes) override
    {
        if (auto* widget = static_cast<NativeWindow*>(widgetof(handle))) {
            widget->sync(changes);
            if (changes & win::changestyle) {
                seticons(handle, *widget);
            }
        }
    }

    // The update rectangle is in client coordinates and is shifted by clientoffset into widget
    // coordinates; for example, (0,0)-(10,10) with an offset of (4,24) repaints QRect(4,24,10,10).
    void invalidated(HWND handle) override
    {
        auto window = win::windowref(handle);
        auto* widget = static_cast<NativeWindow*>(widgetof(handle));
        if (!window || !widget) {
            return;
        }
        const RECT& r = window->update;
        widget->update(
            QRect(r.left, r.top, r.right - r.left, r.bottom - r.top).translated(widget->clientoffset()));
    }

    // Returns a DC that paints onto the widget's surface and overlay, clipped to clip when one is
    // given, or null when the handle has no widget. releasedc deletes it and reports what it drew.
    win::DeviceContext* getdc(HWND handle, const RECT* clip) override
    {
        auto* widget = static_cast<NativeWindow*>(widgetof(handle));
        return widget ? new PainterDC(handle, &widget->surface(), &widget->overlay(), clip) : nullptr;
    }

    void releasedc(HWND handle, win::DeviceContext* dc) override
    {
        // Only PainterDCs are handled. The drawn area is read before the delete, and it is passed
        // on only when something was drawn and the widget still exists.
        auto* painter = dynamic_cast<PainterDC*>(dc);
        if (!painter) {
            return;
        }
        QRect drawn = painter->drawn();
        delete painter;
        if (auto* widget = static_cast<NativeWindow*>(widgetof(handle)); widget && !drawn.isEmpty()) {
            widget->drawn(drawn);
        }
    }

    // A memory DC belongs to no window or surface; the DC argument is not used.
    win::DeviceContext* creatememorydc(win::DeviceContext*) override { return new PainterDC(); }

    // When the handle has a widget, that widget takes Qt's focus. Otherwise the layer's focus has
    // left its windows, so a NativeWindow still holding Qt's focus gives it up, while a toolkit
    // control keeps its own.
    void focused(HWND handle) override
    {
        if (QWidget* widget = widgetof(handle)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
        QWidget* current = QApplication::focusWidget();
        if (current && windowof(current) && dynamic_cast<NativeWindow*>(current)) {
            current->clearFocus();
        }
    }

    void activated(HWND handle) override
    {
        // requestedactive is set even for a hidden window, but requestedat only when Qt is
        // actually asked, so the 250 ms window in activatedbytoolkit counts from a real request.
        requestedactive = handle;
        QWidget* widget = widgetof(handle);
        if (widget && widget->isVisible()) {
            if (QGuiApplication::platformName() != "offscreen") {
                widget->raise(); // nothing to raise among offscreen windows
            }
            widget->activateWindow();
            requestedat = std::chrono::steady_clock::now();
        }
    }

    void captured(HWND handle) override
    {
        // Qt lets only one widget grab the mouse, so any earlier grab is released first; a null or
        // hidden target is left with no grab at all.
        if (grabbing) {
            if (QWidget* widget = widgetof(grabbing)) {
                widget->releaseMouse();
            }
            grabbing = nullptr;
        }
        QWidget* widget = widgetof(handle);
        if (widget && widget->isVisible()) {
            widget->grabMouse();
            grabbing = handle;
        }
        applycursor();
    }

    void cursorchanged(HCURSOR cursor, bool visible) override
    {
        shape = cursor;
        shown = visible;
        applycursor();
    }

    // While the mouse is captured the shape holds everywhere, as the system's does; otherwise it
    // belongs to the window under the pointer.
    void applycursor()
    {
        // A hidden cursor becomes Qt's blank cursor rather than being unset, so the pointer
        // disappears over the widget.
        QCursor cursor = shown ? cursorof(shape) : QCursor(Qt::BlankCursor);
        if (grabbing) {
            // Override cursors form a stack. Changing the top entry keeps the stack one deep
            // across repeated calls, and the loop below pops every level once capture ends.
            if (QApplication::overrideCursor()) {
                QApplication::changeOverrideCursor(cursor);
            } else {
                QApplication::setOverrideCursor(cursor);
            }
            return;
        }
        while (QApplication::overrideCursor()) {
            QApplication::restoreOverrideCursor();
        }
        // Without capture, the shape goes to the widget of the current queue's pointerwindow; if
        // that window has no widget, nothing changes.
        if (QWidget* widget = widgetof(win::currentqueue()->pointerwindow)) {
            widget->setCursor(cursor);
        }
    }

    void pointermoved(tagPOINT screen) override { QCursor::setPos(screen.x, screen.y); }

    HANDLE loadimage(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) override
    {
        return loadresourceimage(instance, name, type, width, height, flags);
    }

    bool popupmenu(const win::PopupMenuRequest& request, int& next) override
    {
        return winqt::popupmenu(request, next);
    }
    void closepopupmenus() override { winqt::closepopupmenus(); }

    std::vector<win::Monitor> monitors() override
    {
        std::vector<win::Monitor> list;
        QScreen* primary = QGuiApplication::primaryScreen();
        for (QScreen* screen : QGuiApplication::screens()) {
            QRect g = screen->geometry();
            QRect a = screen->availableGeometry();
            // QRect's right() and bottom() are inclusive, so +1 gives RECT's exclusive edges; a
            // 1920-wide screen at x 0 has right() 1919 and RECT right 1920.
            list.push_back(win::Monitor { RECT { g.left(), g.top(), g.right() + 1, g.bottom() + 1 },
                RECT { a.left(), a.top(), a.right() + 1, a.bottom() + 1 }, screen == primary,
                static_cast<int>(screen->logicalDotsPerInchX()) });
        }
        // With no screens known, the base backend's list is returned.
        return list.empty() ? Backend::monitors() : list;
    }

    // Child windows carry no icon. The window icon is the big icon with every size of the small
    // icon added to it, so Qt can pick an image for each size it draws.
    void seticons(HWND handle, QWidget& widget)
    {
        auto window = win::windowref(handle);
        if (!window || (window->style & WS_CHILD)) {
            return;
        }
        QIcon icon = qiconof(window->bigicon);
        QIcon small = qiconof(window->smallicon);
        for (const QSize& size : small.availableSizes()) {
            icon.addPixmap(small.pixmap(size));
        }
        widget.setWindowIcon(icon);
    }
};

// Set by install and cleared by uninstall; activatedbytoolkit does nothing while this is null.
QtBackend* installed = nullptr;

} // namespace

// Returns false when there is no QApplication. A repeated call while installed changes nothing and
// returns true. Each previous hook is saved before the backend is set, so uninstall can put it
// back.
bool install()
{
    if (!QApplication::instance()) {
        return false;
    }
    if (!installed) {
        installed = new QtBackend;
        installed->previousbeep = setmessagebeephook(beep);
        installed->previousbox = installmessagebox();
        installed->previoushelp = installhelpviewer();
        win::setbackend(installed);
        registercontrols();
        QObject::connect(qApp, &QApplication::focusChanged, &installed->pump, [](QWidget*, QWidget* now) {
            // The layer's windows take the focus only when the layer gives it; a toolkit control
            // inside one takes it by a click of its own. A toolkit popup (a menu) is no control.
            if (now && !now->isWindow() && !dynamic_cast<NativeWindow*>(now)) {
                if (HWND owner = windowof(now)) {
                    win::focusfollowstoolkit(owner);
                }
            }
        });
    }
    return true;
}

void uninstall()
{
    if (!installed) {
        return;
    }
    // The backend is detached first, then each hook goes back to what install saved, and only then
    // is the backend deleted.
    win::setbackend(nullptr);
    setmessagebeephook(installed->previousbeep);
    setmessageboxhook(installed->previousbox);
    sethtmlhelphook(installed->previoushelp);
    delete installed;
    installed = nullptr;
}

// Null for an unknown handle or for a record that has no widget, such as a window made off the
// toolkit's thread.
QWidget* widgetof(HWND window)
{
    auto record = win::windowref(window);
    return record ? static_cast<QWidget*>(static_cast<NativeWindow*>(record->native)) : nullptr;
}

// Walks up the parent chain to the nearest NativeWindow still bound to a handle, so a Qt control
// inside a layer window maps to that window. Null when nothing matches or widget is null.
HWND windowof(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (auto* native = dynamic_cast<const NativeWindow*>(widget); native && native->window()) {
            return native->window();
        }
    }
    return nullptr;
}

QImage grabwindow(HWND window)
{
    QWidget* widget = widgetof(window);
    return widget ? widget->grab().toImage() : QImage();
}

// Runs when the pointer leaves window, and only if a window is being tracked for WM_MOUSELEAVE. If
// the widget now under the pointer belongs to neither the tracked window, one of its children, nor
// window itself, the tracked window gets one WM_MOUSELEAVE and tracking stops.
void leftwindow(HWND window)
{
    auto queue = win::currentqueue();
    if (!queue->tracking) {
        return;
    }
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    HWND now = windowof(under);
    if (now == queue->tracking || (now && IsChild(queue->tracking, now))) {
        return;
    }
    if (!now || now != window) {
        PostMessageA(queue->tracking, WM_MOUSELEAVE, 0, 0);
        queue->tracking = nullptr;
    }
}

// Carries an activation reported by Qt to the layer, for the root of window. The report is ignored
// when that root is already active or was just requested, or when the layer asked for an
// activation less than 250 ms ago.
void activatedbytoolkit(HWND window)
{
    if (!installed || !IsWindow(window)) {
        return;
    }
    HWND root = GetAncestor(window, GA_ROOT);
    if (root == installed->requestedactive || root == GetActiveWindow()) {
        return;
    }
    // The toolkit tells of activations in its own time: another window's, told just after this
    // layer asked for its own, is stale. Followed, it would start two windows asking in turn for
    // each other without end (two frames shown one after the other).
    constexpr auto stale = std::chrono::milliseconds(250);
    if (installed->requestedactive && std::chrono::steady_clock::now() - installed->requestedat < stale) {
        return;
    }
    // SetActiveWindow uses message.hwnd as offer leaves it, and only when offer accepts the
    // WM_ACTIVATE.
    MSG message { root, WM_ACTIVATE, WA_ACTIVE, 0, 0, {} };
    if (win::offer(message)) {
        SetActiveWindow(message.hwnd);
    }
}

} // namespace winqt

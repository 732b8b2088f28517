/*
 * Connects the screen device to a window of the window layer: views register one window class
 * whose procedure finds the device through the window's first extra slot and passes its messages
 * to msghlr. Every drawing call reaches the renderer held in SESSION, which opensession points at
 * a painter on the window's context, or at an off-screen image while a double-buffered paint
 * lasts. A session is opened by beginpaint, by the first beginanimate, or by startpage for a lone
 * drawing call; closesession ends it, copying the off-screen image into the paint's area and
 * releasing a context taken with GetDC. The painting flag, the animation count and the lone flag
 * decide when enddrawing, endpaint and endanimate may close the session.
 */
#include "platform/casq/sgdvc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/casq/mapping.h"
#include "platform/casq/qtrenderer.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/qt/painterdc.h"
#include "platform/win/window.h"

namespace {

const char* const VIEWCLASS = "casq_view";
bool registered = false;
// Counts the views that own a window, so that gdiplus_shutdown unregisters the class only when
// none remains.
int liveviews = 0;

SGDVC* deviceof(HWND window)
{
    // The pointer is null until WM_NCCREATE stores it, and again after WM_NCDESTROY or the
    // destructor clears it.
    return reinterpret_cast<SGDVC*>(GetWindowLongPtrA(window, 0));
}

LRESULT viewprocedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The device comes in the creation parameters, so it is stored on the first message a new
    // window receives; hwnd is known from this point, before CreateWindowExA even returns.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* device = static_cast<SGDVC*>(create->lpCreateParams);
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(device));
        device->hwnd = window;
    }
    SGDVC* device = deviceof(window);
    // Messages arriving before the pointer is stored, or after it is cleared, get the default
    // handling.
    if (!device) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return device->msghlr(window, message, wParam, lParam);
}

bool registerviewclass()
{
    // Registration happens once; a failed attempt leaves the flag false, so the next call tries
    // again.
    if (registered) {
        return true;
    }
    WNDCLASSEXA c {};
    c.cbSize = sizeof c;
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = viewprocedure;
    // Room for the device pointer that viewprocedure keeps in slot 0.
    c.cbWndExtra = sizeof(LONG_PTR);
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.lpszClassName = VIEWCLASS;
    registered = RegisterClassExA(&c) != 0;
    return registered;
}

// The window's client area; without a window, the size of what the given context draws on.
RECT clientrect(HWND window, HDC given)
{
    RECT client {};
    if (window) {
        GetClientRect(window, &client);
    } else if (win::DeviceContext* context = given ? win::DeviceContext::of(given) : nullptr) {
        const SIZE size = context->size();
        client = RECT { 0, 0, size.cx, size.cy };
    }
    return client;
}

} // namespace

struct SGDVC::SESSION {
    HDC givendc = nullptr; // drawing on a window owned elsewhere: its context, when given
    HDC dc = nullptr; // the context of the session in progress
    // Only a context taken with GetDC goes back with ReleaseDC; a paint's context or a given one
    // stays with its owner.
    bool released = false; // dc came from GetDC and goes back with ReleaseDC
    bool painting = false;
    bool lone = false; // opened by a lone drawing call; ends at the next turn of the event loop
    int animations = 0;
    QPainter* windowpainter = nullptr; // the window context's painter; not owned
    PAINTSTRUCT paint {}; // of the paint in progress
    RECT paintarea {};
    bool doublebuffer = false;
    QImage back;
    QPainter backpainter;
    // Built without a painter; opensession gives it one with setpainter whenever a session opens.
    casq::QTRENDERER renderer { nullptr, true, false };
    int repaintmode = 0;
    QElapsedTimer clock;
    long lastpaint = 0;
    // Timers hold a weak reference to this, so a timer that fires after the device is destroyed
    // finds it expired and does nothing.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

SGDVC::SGDVC(HWND parent, int id, const BOX& area, DWORD flags, long upi)
    : VGDVC(upi, 0, RGB(255, 255, 255), 0)
    , session(std::make_unique<SESSION>())
    , ownswindow(false)
{
    // When the class cannot be registered, no window is created and ownswindow stays false, so the
    // destructor destroys nothing.
    if (!registerviewclass()) {
        return;
    }
    ownswindow = true;
    ++liveviews;
    BOX placed = area;
    placed.normalize();
    // x2 and y2 are the last pixels inside, so width and height are one more, capped at 2^20 to
    // fit an int.
    CreateWindowExA(0, VIEWCLASS, "", WS_CHILD | WS_CLIPSIBLINGS | flags, placed.x1, placed.y1,
        int(std::min<int64_t>(placed.width() + 1, 1 << 20)),
        int(std::min<int64_t>(placed.height() + 1, 1 << 20)), parent, reinterpret_cast<HMENU>(intptr_t(id)),
        nullptr, this);
    remap();
}

SGDVC::SGDVC(HWND window, HDC dc, int, COLORREF colour, long upi)
    : VGDVC(upi, 0, colour, 0)
    , session(std::make_unique<SESSION>())
    , ownswindow(false)
{
    hwnd = window;
    session->givendc = dc;
    remap();
}

SGDVC::~SGDVC()
{
    closesession();
    if (ownswindow) {
        --liveviews;
        if (IsWindow(hwnd)) {
            // The pointer is cleared before DestroyWindow, so the messages sent during destruction
            // get the default handling instead of reaching a device that is partly destroyed.
            SetWindowLongPtrA(hwnd, 0, 0);
            DestroyWindow(hwnd);
        }
    }
}

LRESULT SGDVC::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint {};
        beginpaint(&paint);
        endpaint(&paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Nonzero reports the background erased; beginpaint erases the update area itself.
        return 1;
    case WM_SIZE:
        remap();
        invalidate(VOIDBOX, REPAINT_ALL);
        return 0;
    case WM_NCDESTROY:
        // The session goes before the window does, releasing its context while hwnd is still
        // valid.
        closesession();
        SetWindowLongPtrA(window, 0, 0);
        hwnd = nullptr;
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

SIZE SGDVC::clientsize() const
{
    RECT client = clientrect(hwnd, session->givendc);
    return SIZE { client.right - client.left, client.bottom - client.top };
}

casq::DPOINT SGDVC::pagesize() const
{
    SIZE size = clientsize();
    return casq::DPOINT { double(size.cx), double(size.cy) };
}

casq::DPOINT SGDVC::anchor() const
{
    SIZE size = clientsize();
    return casq::DPOINT { size.cx / 2.0, size.cy / 2.0 };
}

unsigned SGDVC::getcaps() const
{
    return VGDVC::getcaps() | DC_XOR;
}

bool SGDVC::opensession(HDC paintdc)
{
    SESSION& s = *session;
    if (s.dc) {
        // When a session is already open it is reused; the answer is whether it has a painter.
        return s.windowpainter != nullptr;
    }
    s.dc = paintdc ? paintdc : s.givendc;
    if (!s.dc) {
        // With neither a paint's context nor a given one, the session takes the window's own
        // context.
        s.dc = GetDC(hwnd);
        s.released = s.dc != nullptr;
    }
    auto* context = dynamic_cast<winqt::PainterDC*>(win::DeviceContext::of(s.dc));
    RECT client = clientrect(hwnd, session->givendc);
    // A paint's painter is opened on the update area, every other session's on the whole client
    // area.
    s.windowpainter = context ? context->toolkitpainter(paintdc ? s.paintarea : client) : nullptr;
    if (!s.windowpainter) {
        return false;
    }
    // Exclusive-or drawing goes onto the window's overlay, never into the drawing beneath.
    RECT whole = client;
    s.renderer.setoverlay([context, whole] { return context->overlaypainter(whole); });
    // Double buffering applies only to paints; animation frames and lone calls draw straight on
    // the window.
    if (s.painting && s.doublebuffer) {
        // Only the paint's area is drawn (its erase fills it) and shown at the end.
        QSize size = context->image().size();
        // The image is made again only when the context's size changes, so successive paints of
        // one size reuse it.
        if (s.back.size() != size) {
            s.back = QImage(size, QImage::Format_RGB32);
        }
        s.backpainter.begin(&s.back);
        s.backpainter.setClipRect(QRect(s.paintarea.left, s.paintarea.top,
            s.paintarea.right - s.paintarea.left, s.paintarea.bottom - s.paintarea.top));
        s.renderer.setpainter(&s.backpainter);
    } else {
        s.renderer.setpainter(s.windowpainter);
    }
    return true;
}

void SGDVC::closesession()
{
    SESSION& s = *session;
    if (!s.dc) {
        return;
    }
    // The page is closed first so that drawing still queued lands in the image before the image is
    // copied.
    closepage();
    if (s.backpainter.isActive()) {
        s.backpainter.end();
        QRect area(s.paintarea.left, s.paintarea.top, s.paintarea.right - s.paintarea.left,
            s.paintarea.bottom - s.paintarea.top);
        // Source mode makes the image's pixels replace those on the window instead of being
        // blended with them.
        s.windowpainter->setCompositionMode(QPainter::CompositionMode_Source);
        s.windowpainter->drawImage(area, s.back, area);
    }
    if (s.released) {
        ReleaseDC(hwnd, s.dc);
    }
    s.dc = nullptr;
    s.released = false;
    // Clearing lone here lets a pending timer of a lone session find nothing to close.
    s.lone = false;
    s.windowpainter = nullptr;
}

casq::RENDERER* SGDVC::startpage(double width, double height)
{
    SESSION& s = *session;
    if (!s.dc) {
        // A lone drawing call: its session ends when control returns to the event loop.
        s.lone = true;
        std::weak_ptr<int> alive = s.alive;
        // A zero timeout runs once control returns to the event loop; by then a paint or animation
        // may have closed the lone session, and then the check on lone skips the call.
        QTimer::singleShot(0, [this, alive] {
            if (!alive.expired() && session->lone) {
                closesession();
            }
        });
    }
    return opensession(nullptr) ? &s.renderer : nullptr;
}

void SGDVC::finishpage()
{
}

void SGDVC::enddrawing()
{
    // A paint or animation owns its session and closes it at endpaint or at the last endanimate.
    if (!session->painting && !session->animations) {
        closesession();
    }
}

HDC SGDVC::getdc()
{
    return active() ? session->dc : nullptr;
}

void SGDVC::beginpaint(PAINTSTRUCT* paint)
{
    SESSION& s = *session;
    // A lone session must close first: opensession reuses any open session, so the paint would
    // otherwise draw on the lone call's context instead of the paint's.
    if (s.lone) {
        closesession();
    }
    // The clock is started here and read after EndPaint, so the time kept by getlastpainttime
    // covers the whole paint.
    s.clock.start();
    HDC dc = BeginPaint(hwnd, &s.paint);
    if (paint) {
        *paint = s.paint;
    }
    // BeginPaint gave no context: painting stays false, so endpaint returns early and EndPaint is
    // not called.
    if (!dc) {
        return;
    }
    s.painting = true;
    s.paintarea = s.paint.rcPaint;
    opensession(dc);
    erase(VOIDBOX); // the whole page, clipped to the update area
}

void SGDVC::endpaint(PAINTSTRUCT*)
{
    SESSION& s = *session;
    if (!s.painting) {
        return;
    }
    // The session closes before EndPaint, so the off-screen image reaches the window while the
    // paint's context is still valid.
    closesession();
    s.painting = false;
    s.repaintmode = 0;
    EndPaint(hwnd, &s.paint);
    s.lastpaint = long(s.clock.elapsed());
}

int SGDVC::ispainting() const
{
    return session->painting ? 1 : 0;
}

void SGDVC::beginanimate()
{
    SESSION& s = *session;
    if (s.lone) {
        closesession();
    }
    // Animations nest: only the first opens the session, and during a paint the paint's session is
    // used.
    if (s.animations++ == 0 && !s.painting) {
        opensession(nullptr);
    }
}

void SGDVC::endanimate()
{
    SESSION& s = *session;
    // The count never goes below zero, and the session closes only when the outermost animation
    // ends outside a paint.
    if (s.animations > 0 && --s.animations == 0 && !s.painting) {
        closesession();
    }
}

void SGDVC::invalidate(const BOX& area, int mode)
{
    SESSION& s = *session;
    // The mode is held to 1..REPAINT_ALL and only raised until a paint resets it: mode 0 counts as
    // 1, mode 7 as 4.
    s.repaintmode = std::max(s.repaintmode, std::clamp(mode, 1, REPAINT_ALL));
    if (area.isvoid()) {
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    tagPOINT a = world2client(POINT(area.x1, area.y1));
    tagPOINT b = world2client(POINT(area.x2, area.y2));
    // One pixel more on every side: lines on the area's edge reach past it.
    RECT rect { std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 2,
        std::max(a.y, b.y) + 2 };
    InvalidateRect(hwnd, &rect, FALSE);
}

int SGDVC::getrepaintmode() const
{
    return session->repaintmode;
}

void SGDVC::scroll(int dx, int dy)
{
    const casq::MAPPING& map = mapping();
    casq::DPOINT from = map.map(map.getoriginx(), map.getoriginy());
    casq::DPOINT to = map.map(map.getoriginx() + dx, map.getoriginy() + dy);
    // The shift between the origin and the displaced origin, in whole pixels, held to ±2^30 to fit
    // a LONG.
    LONG kx = LONG(std::clamp(std::lround(to.x - from.x), -(1L << 30), 1L << 30));
    LONG ky = LONG(std::clamp(std::lround(to.y - from.y), -(1L << 30), 1L << 30));
    if (!kx && !ky) {
        return;
    }
    // The new origin lies exactly whole pixels away, so that old and new drawing meet.
    double x, y;
    // The new origin is taken back from the rounded pixel shift: with 3.4 pixels per step, kx is 3
    // and the origin moves by exactly three pixels' worth of world units.
    map.unmap(casq::DPOINT { from.x + kx, from.y + ky }, x, y);
    SIZE size = clientsize();
    // The old pixels are moved only when some of them stay in view; a shift as large as the client
    // area repaints everything.
    bool visible = std::abs(kx) < size.cx && std::abs(ky) < size.cy;
    if (visible) {
        // Any open session closes first, so its drawing is on the window before the pixels are
        // moved.
        closesession();
        HDC dc = GetDC(hwnd);
        if (auto* context = dynamic_cast<winqt::PainterDC*>(win::DeviceContext::of(dc))) {
            // The content moves opposite to the view, so a positive kx uncovers a strip on the
            // right.
            context->scroll(int(-kx), int(-ky));
        }
        ReleaseDC(hwnd, dc);
    }
    setorigin(x, y);
    if (!visible) {
        invalidate(VOIDBOX, REPAINT_ALL);
        return;
    }
    session->repaintmode = std::max(session->repaintmode, REPAINT_ALL);
    if (kx) {
        // With a width of 100 and kx 10 the uncovered strip is {90,0,100,height}; with kx -10 it
        // is {0,0,10,height}.
        RECT side = kx > 0 ? RECT { size.cx - kx, 0, size.cx, size.cy } : RECT { 0, 0, -kx, size.cy };
        InvalidateRect(hwnd, &side, FALSE);
    }
    if (ky) {
        RECT strip = ky > 0 ? RECT { 0, size.cy - ky, size.cx, size.cy } : RECT { 0, 0, size.cx, -ky };
        InvalidateRect(hwnd, &strip, FALSE);
    }
}

void SGDVC::grid(int kind, POINT origin, int spacing, COLORREF colour)
{
    const casq::MAPPING& map = mapping();
    // The spacing in pixels on the denser axis decides: a spacing of 10 at 0.25 pixels per unit is
    // 2.5 pixels, so no grid is drawn.
    double pixels = spacing * std::min(map.getxscale(), map.getyscale());
    casq::RENDERER* renderer = spacing > 0 && pixels >= 3 ? active() : nullptr;
    if (!renderer) {
        return;
    }
    BOX visible = getclipbox();
    auto first = [&](int32_t low, int32_t at) {
        // The division truncates toward zero: from 0 with spacing 5, low -7 gives -5 and low 7
        // gives 5, a line just outside the area that the clip removes.
        int64_t steps = (int64_t(low) - at) / spacing;
        return int64_t(at) + steps * spacing;
    };
    GSTYLE line(colour & DF_COLOURMASK, PENSTYLE_SOLID);
    if (kind != GRID_DOTS) {
        for (int64_t x = first(visible.x1, origin.x); x <= visible.x2; x += spacing) {
            drawline(POINT(int32_t(x), visible.y1), POINT(int32_t(x), visible.y2), line);
        }
        for (int64_t y = first(visible.y1, origin.y); y <= visible.y2; y += spacing) {
            drawline(POINT(visible.x1, int32_t(y)), POINT(visible.x2, int32_t(y)), line);
        }
        return;
    }
    // Dots are single pixels, filled straight into the session's painter.
    SESSION& s = *session;
    // Text still queued in the renderer is drawn first, so that the dots filled directly go over
    // it in the order of the calls.
    s.renderer.flush();
    // During a double-buffered paint the dots go into the image like the rest of the paint.
    QPainter* painter = s.backpainter.isActive() ? &s.backpainter : s.windowpainter;
    // The painter's state is saved and restored around the dots, so the renderer's prepared pen
    // and mix stay valid.
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    QColor dot(GetRValue(colour), GetGValue(colour), GetBValue(colour), currentalpha());
    for (int64_t x = first(visible.x1, origin.x); x <= visible.x2; x += spacing) {
        for (int64_t y = first(visible.y1, origin.y); y <= visible.y2; y += spacing) {
            casq::DPOINT p = map.map(double(x), double(y));
            painter->fillRect(QRect(int(std::floor(p.x)), int(std::floor(p.y)), 1, 1), dot);
        }
    }
    painter->restore();
}

GSTYLE SGDVC::gethighlightstyle(COLORREF colour) const
{
    // World units per pixel, with the scale held above 1e-9 to avoid dividing by zero: at 0.25
    // pixels per unit a pixel is 4 units, so the line is 8 units wide.
    double perpixel = 1 / std::max(1e-9, mapping().getxscale());
    return GSTYLE(int(std::lround(2 * perpixel)), colour & DF_COLOURMASK, colour & DF_COLOURMASK);
}

long SGDVC::getlastpainttime() const
{
    return session->lastpaint;
}

void SGDVC::setgdidoublebuffer(int on)
{
    session->doublebuffer = on != 0;
}

int SGDVC::isgdidoublebuffer() const
{
    return session->doublebuffer;
}

tagPOINT SGDVC::world2client(POINT world) const
{
    casq::DPOINT p = mapping().map(world);
    // Held to ±2^30 so that points far outside the window still fit a LONG.
    auto held = [](double v) { return LONG(std::clamp(std::llround(v), -(1LL << 30), 1LL << 30)); };
    return tagPOINT { held(p.x), held(p.y) };
}

tagPOINT SGDVC::world2screen(POINT world) const
{
    tagPOINT p = world2client(world);
    ClientToScreen(hwnd, &p);
    return p;
}

POINT SGDVC::client2world(tagPOINT client) const
{
    double x, y;
    mapping().unmap(casq::DPOINT { double(client.x), double(client.y) }, x, y);
    return POINT(clampcoord(std::llround(x)), clampcoord(std::llround(y)));
}

POINT SGDVC::screen2world(tagPOINT screen) const
{
    ScreenToClient(hwnd, &screen);
    return client2world(screen);
}

BOX SGDVC::client2world(const RECT& client) const
{
    // An empty or inverted rectangle gives the void box rather than a box of one point.
    if (client.right <= client.left || client.bottom <= client.top) {
        return VOIDBOX;
    }
    return BOX(client2world(tagPOINT { client.left, client.top }),
        client2world(tagPOINT { client.right, client.bottom }));
}

BOX SGDVC::getvisiblearea() const
{
    return client2world(clientrect(hwnd, session->givendc));
}

int gdiplus_startup()
{
    // Answers 1 only when the class is registered and the application is a QGuiApplication, which
    // the painters need.
    return registerviewclass() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void gdiplus_shutdown()
{
    if (registered && liveviews == 0) {
        // The flag is cleared only when unregistering succeeds, so a failed attempt can be retried
        // later.
        registered = !UnregisterClassA(VIEWCLASS, nullptr);
    }
}

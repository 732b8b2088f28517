/*
 * Implements the framework's editing view device. Messages go to an attached input handler when
 * there is one, else to defhlr, which turns clicks, wheel and keys into calls on the host and
 * owner. The device keeps the raw world pointer and the snapped cursor position. It draws the
 * cursor as the host highlight, the handler's figure and a crosshair, all in exclusive-or, so
 * drawing the same figures again removes them. shown and hiddenwhiledrawn keep those pairs
 * matched. A confinement count holds the clip and capture, and arrow keys and Enter stand in for
 * pointer moves and left presses.
 */
#include "framework/views/applnviewdvc.h"

#include <cstdint>

#include "framework/appln/applnwindow.h"
#include "framework/appln/inputhandler.h"
#include "framework/context/applncontext.h"
#include "framework/objects/viewaccess.h"
#include "platform/casq/renderer.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/resources.h"
#include "platform/win/window.h"

namespace {

// The objects' base reaches a view device through these (framework/objects/viewaccess.h), from the
// framework's loading on.
const struct ACCESSINSTALLATION {
    // The constructor of this static object runs when the module loads, before any view exists.
    ACCESSINSTALLATION()
    {
        setviewaccess(VIEWACCESS {
            .surface = [](APPLNVIEWDVC* device) -> VGDVC* { return device; },
            .host = [](APPLNVIEWDVC* device) { return device->gethost(); },
        });
    }
} accessinstallation;

bool isdown(int virtualkey)
{
    // GetKeyState's high bit is set while the key is down.
    return (GetKeyState(virtualkey) & 0x8000) != 0;
}

bool isarrow(unsigned long key)
{
    // VK_LEFT, VK_UP, VK_RIGHT and VK_DOWN are consecutive codes.
    return key >= VK_LEFT && key <= VK_DOWN;
}

RECT windowrect(HWND window)
{
    RECT area {};
    GetWindowRect(window, &area);
    return area;
}

// Rounds v to the nearest multiple of step, halves away from zero.
int64_t roundtostep(int64_t v, int64_t step)
{
    // Callers pass a non-zero step. With step 4: 7 gives 8, 5 gives 4, 2 gives 4 and -6 gives -8.
    return (v + (v < 0 ? -step / 2 : step / 2)) / step * step;
}

} // namespace

APPLNVIEWDVC::APPLNVIEWDVC(
    APPLNVIEWHOST* viewhost, HWND window, DWORD flags, const BOX& area, int id, long unitsperinch)
    : SGDVC(window, id, area, flags, unitsperinch)
    , owner(viewhost->getapplnwindow())
    , host(viewhost)
{
}

APPLNVIEWDVC::~APPLNVIEWDVC()
{
    // A loop still attached (its window closed under it) ends cancelled instead of pumping a dead view.
    while (handler && handler->getdevice() == this)
        handler->detach();
}

LRESULT APPLNVIEWDVC::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (handler)
        return handler->msghlr(window, message, wParam, lParam);
    return defhlr(window, message, wParam, lParam);
}

POINT APPLNVIEWDVC::gridpoint(POINT raw) const
{
    // With both steps zero there is no grid, and the raw point is kept.
    if (!snapstepx && !snapstepy)
        return raw;
    auto snapaxis = [this](int32_t coordinate, int32_t origin, int step) {
        if (!step)
            return coordinate;
        // The offset from the origin is scaled up, rounded and scaled back, so steps are in
        // 1/snapscale units: origin 0, scale 10, step 25 and coordinate 12 give 120, then 125,
        // then 12.
        int64_t v = roundtostep((int64_t(coordinate) - origin) * snapscale, step);
        return clampcoord(v / snapscale + origin);
    };
    return POINT(snapaxis(raw.x, snaporigin.x, snapstepx), snapaxis(raw.y, snaporigin.y, snapstepy));
}

void APPLNVIEWDVC::setcursorpos(POINT raw)
{
    POINT points[2] = { raw, gridpoint(raw) };
    snapped = 0;
    unsigned long named = 0;
    // The handler's snap function replaces the host's and may rewrite points[1], snapped and the
    // named cursor id.
    int answer = handler ? handler->snapfunc(&snapped, points, &named)
                         : host->snapfunc(this, &snapped, points, &named);
    if (!sticky) {
        // While sticky, the shape is left alone; otherwise panning shows the move cursor, a named
        // resource wins next, and the arrow is the default.
        const char* look = trackpan ? IDC_SIZEALL : named ? MAKEINTRESOURCEA(WORD(named)) : IDC_ARROW;
        setcursortype(look, 0);
    }
    POINT final = points[1];
    // The cursor is erased at the old position before the positions change and drawn at the new
    // one, but only outside a paint.
    if (answer || final != cursorpos) {
        if (shown && !ispainting()) {
            erasecursor();
            pointerpos = raw;
            cursorpos = final;
            showcursor(1);
            UpdateWindow(hwnd);
        }
        pointerpos = raw;
        cursorpos = final;
        if (handler)
            handler->updatestatus(owner);
    }
    // Set again on every path, then the host is told; the last argument is 1 here and 0 from the
    // focus handling.
    pointerpos = raw;
    cursorpos = final;
    host->onsetcursor(this, raw, final, 1);
}

void APPLNVIEWDVC::movecursor(POINT at)
{
    // The view pans first so the target lies on screen before it is converted.
    if (!getvisiblearea().contains(at))
        host->pan(at, 0);
    tagPOINT screen = world2screen(at);
    tagPOINT now {};
    GetCursorPos(&now);
    if (now.x == screen.x && now.y == screen.y)
        return;
    // The count is raised around the synthetic move because WM_MOUSEMOVE is ignored at confinement
    // 0; release brings the count back to its earlier value.
    SetCursorPos(screen.x, screen.y);
    constrain();
    ScreenToClient(hwnd, &screen);
    sendmousemove(screen);
    release();
}

// One step along the arrow from where the pointer is, on the grid from its origin. Unlike the
// pointer's own moves this leaves the confinement of a running loop as it was.
void APPLNVIEWDVC::movecursor(unsigned long key)
{
    if (!ismouseover() || !snapstepx || !snapstepy)
        return;
    // Positions are scaled like gridpoint; world y grows upward, so VK_UP adds and VK_DOWN
    // subtracts.
    int64_t x = (int64_t(pointerpos.x) - snaporigin.x) * snapscale;
    int64_t y = (int64_t(pointerpos.y) - snaporigin.y) * snapscale;
    switch (key & 0xFF) {
    case VK_LEFT:
        x -= snapstepx;
        break;
    case VK_UP:
        y += snapstepy;
        break;
    case VK_RIGHT:
        x += snapstepx;
        break;
    case VK_DOWN:
        y -= snapstepy;
        break;
    default:
        return;
    }
    // The stepped point is snapped by setcursorpos, and the pointer is then moved to the snapped
    // result.
    setcursorpos(POINT(clampcoord(x / snapscale + snaporigin.x), clampcoord(y / snapscale + snaporigin.y)));
    movecursor(cursorpos);
}

void APPLNVIEWDVC::centrecursor()
{
    RECT area = windowrect(hwnd);
    tagPOINT centre { (area.left + area.right) / 2, (area.top + area.bottom) / 2 };
    SetCursorPos(centre.x, centre.y);
    constrain();
    ScreenToClient(hwnd, &centre);
    sendmousemove(centre);
    release();
}

void APPLNVIEWDVC::sendmousemove(tagPOINT client)
{
    // wParam 0 means no buttons or keys are down, so handlers take it as a bare move.
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, LPARAM((client.y << 16) | (client.x & 0xFFFF)));
}

void APPLNVIEWDVC::drawcursor(POINT at)
{
    // An already erased cursor is not drawn again, since a second exclusive-or would put it back.
    if (!shown && hiddenwhiledrawn)
        return;
    if (hmode != HCURSOR_NONE && hcursorenabled) {
        // The host's highlight comes off as the rest of the cursor does: drawn again.
        setdrawmode(DRAWMODE_XOR);
        host->drawhcursor(this, hmode);
        setdrawmode(DRAWMODE_COPY);
    }
    if (handler) {
        setdrawmode(DRAWMODE_XOR);
        // Pen colour is cursor colour XOR background, so drawing with XOR on the background gives
        // the cursor colour: white background and blue cursor give a yellow pen that shows blue.
        handler->drawcursor(at, getapplncolour(APPLNCOLOUR_CURSOR) ^ getapplncolour(APPLNCOLOUR_BACKGROUND));
        setdrawmode(DRAWMODE_COPY);
    }
    // A renderer is taken only when a crosshair mode is set or one is still on screen, so the last
    // one can come off after the mode is cleared.
    casq::RENDERER* renderer = xmode != XCURSOR_NONE || !crosshair.empty() ? active() : nullptr;
    if (!renderer)
        return;
    // The crosshair lies on whole client pixels, exclusive-or white. It comes off exactly where it
    // went on: a zoom since then moves the world, not the overlay.
    const bool drawing = crosshair.empty();
    // An empty list means the crosshair is going on, so the lines are computed and kept; otherwise
    // the kept lines are drawn again to remove them.
    if (drawing)
        crosshair = crosshairlines(at);
    casq::PAINT paint;
    paint.pencolour = RGB(255, 255, 255);
    paint.exclusiveor = true;
    for (const auto& line : crosshair)
        renderer->polyline(line, paint);
    if (!drawing)
        crosshair.clear();
}

std::vector<std::vector<casq::DPOINT>> APPLNVIEWDVC::crosshairlines(POINT at) const
{
    tagPOINT c = world2client(at);
    double x = c.x;
    double y = c.y;
    // The small mode is an X of two 10-pixel diagonals; every other mode uses a horizontal and a
    // vertical line across the client area.
    if (xmode == XCURSOR_SMALL)
        return { { { x - 5, y - 5 }, { x + 5, y + 5 } }, { { x - 5, y + 5 }, { x + 5, y - 5 } } };
    RECT client {};
    GetClientRect(hwnd, &client);
    return { { { 0, y }, { double(client.right), y } }, { { x, 0 }, { x, double(client.bottom) } } };
}

void APPLNVIEWDVC::erasecursor()
{
    // shown goes to 0 before drawing, with hiddenwhiledrawn still 0, so drawcursor runs once;
    // hiddenwhiledrawn = 1 then blocks any repeat.
    shown = 0;
    beginanimate();
    drawcursor(cursorpos);
    endanimate();
    hiddenwhiledrawn = 1;
}

int APPLNVIEWDVC::showcursor(int on)
{
    // Returns the earlier state so callers can restore it.
    int old = shown;
    if (on && !shown) {
        shown = 1;
        beginanimate();
        drawcursor(cursorpos);
        endanimate();
        hiddenwhiledrawn = 0;
    } else if (!on && shown) {
        erasecursor();
    }
    return old;
}

template <typename T> T APPLNVIEWDVC::changelook(T& field, T value)
{
    if (field == value)
        return value;
    // The cursor comes off with the old look and goes back on with the new one, so each
    // exclusive-or pair uses the same figures; an unchanged value touches nothing.
    int wasshown = shown;
    if (shown)
        erasecursor();
    T old = field;
    field = value;
    showcursor(wasshown);
    return old;
}

INPUTHANDLER* APPLNVIEWDVC::setinputhandler(INPUTHANDLER* newhandler)
{
    return changelook(handler, newhandler);
}

HCURSORMODES APPLNVIEWDVC::sethcursor(HCURSORMODES mode)
{
    return changelook(hmode, mode);
}

XCURSORMODES APPLNVIEWDVC::setxcursor(XCURSORMODES mode)
{
    return changelook(xmode, mode);
}

int APPLNVIEWDVC::enablehcursor(int on)
{
    return changelook(hcursorenabled, on ? 1 : 0);
}

int APPLNVIEWDVC::enableshiftpan(int on)
{
    // Only the flag changes; the Shift handling reads it on the next key press.
    int old = shiftpanenabled;
    shiftpanenabled = on ? 1 : 0;
    return old;
}

int APPLNVIEWDVC::settrackpan(int on)
{
    int old = trackpan;
    trackpan = on ? 1 : 0;
    if (trackpan)
        constrain();
    else
        release();
    // Refreshes the shape at once, to the move cursor or back.
    setcursorpos(pointerpos);
    return old;
}

void APPLNVIEWDVC::setcursortype(const char* name, int keep)
{
    // A null name restores the shape before the last change and drops stickiness; with nothing
    // saved, it does nothing.
    if (!name) {
        if (previousshape) {
            shape = previousshape;
            previousshape = nullptr;
            sticky = 0;
            SetCursor(shape);
        }
        return;
    }
    // A non-sticky request cannot replace a sticky shape.
    if (!keep && sticky)
        return;
    previousshape = shape;
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // System cursor ids such as IDC_ARROW (32512) lie above 0x4000 and load from the system; other
    // ids and names load from the graphics instance.
    bool system = IS_INTRESOURCE(name) && id >= 0x4000;
    shape = LoadCursorA(system ? nullptr : getapplngraphicsinstance(), name);
    sticky = keep ? 1 : 0;
    SetCursor(shape);
}

void APPLNVIEWDVC::setsnap(POINT& origin, long stepx, long stepy, long scale)
{
    snaporigin = origin;
    snapstepx = int(stepx);
    snapstepy = int(stepy);
    // The steps are divided by the scale: no scale is taken as 1.
    snapscale = scale >= 1 ? int(scale) : 1;
}

// Changes only the steps, keeping origin and scale.
void APPLNVIEWDVC::setsnap(int stepx, int stepy)
{
    snapstepx = stepx;
    snapstepy = stepy;
}

void APPLNVIEWDVC::getsnap(int& stepx, int& stepy) const
{
    stepx = snapstepx;
    stepy = snapstepy;
}

void APPLNVIEWDVC::snaptogrid(POINT& point) const
{
    // Passes only the steps, not the origin or scale that gridpoint uses.
    point.snap(snapstepx, snapstepy);
}

void APPLNVIEWDVC::confine()
{
    // Clips the pointer to the window's screen rectangle and captures it.
    RECT area = windowrect(hwnd);
    ClipCursor(&area);
    SetCapture(hwnd);
}

void APPLNVIEWDVC::unconfine()
{
    ClipCursor(nullptr);
    ReleaseCapture();
}

void APPLNVIEWDVC::constrain()
{
    // Only the first constrain focuses and confines, and only the last release lifts it; the count
    // never stays below zero after an extra release.
    if (confinement++ == 0) {
        SetFocus(hwnd);
        confine();
    }
}

void APPLNVIEWDVC::release()
{
    if (--confinement <= 0) {
        unconfine();
        confinement = 0;
    }
}

int APPLNVIEWDVC::ismouseover()
{
    // A hidden host counts as not under the pointer.
    if (!host->isvisible())
        return 0;
    tagPOINT pointer {};
    GetCursorPos(&pointer);
    RECT area = windowrect(hwnd);
    return pointer.x >= area.left && pointer.x < area.right && pointer.y >= area.top && pointer.y < area.bottom;
}

int APPLNVIEWDVC::islbuttondown() const
{
    // Enter counts as the left button, matching keydown turning Enter into a left press.
    return isdown(VK_LBUTTON) || isdown(VK_RETURN);
}

int APPLNVIEWDVC::isrbuttondown() const
{
    return isdown(VK_RBUTTON);
}

int APPLNVIEWDVC::ismbuttondown() const
{
    return isdown(VK_MBUTTON);
}

int APPLNVIEWDVC::isshiftkeydown() const
{
    return isdown(VK_SHIFT);
}

int APPLNVIEWDVC::isctrlkeydown() const
{
    return isdown(VK_CONTROL);
}

int APPLNVIEWDVC::isaltkeydown() const
{
    return isdown(VK_MENU);
}

void APPLNVIEWDVC::keydown(unsigned long key)
{
    // Shift starts panning once, while over the view; the flag ignores auto-repeat, and keyup
    // releases it.
    if (key == VK_SHIFT && shiftpanenabled && !shiftpanactive && ismouseover()) {
        constrain();
        shiftpanactive = 1;
    } else if (key == VK_RETURN && ismouseover()) {
        tagPOINT at {};
        GetCursorPos(&at);
        ScreenToClient(hwnd, &at);
        // wParam 0 carries no MK_SHIFT, so this always reaches onleftclick unless a shift pan is
        // running.
        SendMessageA(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    } else if (isarrow(key)) {
        movecursor(key);
    } else {
        owner->onkeydown(key);
    }
    // Every key refreshes the snapped cursor and its shape.
    setcursorpos(pointerpos);
}

void APPLNVIEWDVC::keyup(unsigned long key)
{
    if (key == VK_SHIFT && shiftpanactive) {
        release();
        shiftpanactive = 0;
    } else if (key == VK_RETURN) {
        tagPOINT at {};
        GetCursorPos(&at);
        ScreenToClient(hwnd, &at);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    } else {
        owner->onkeyup(key);
    }
    setcursorpos(pointerpos);
}

long APPLNVIEWDVC::defhlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // While confined, focus changes reapply or lift the clip and capture without changing the
        // count.
        if (confinement > 0) {
            if (message == WM_SETFOCUS)
                confine();
            else
                unconfine();
        }
        if (host->isvisible()) {
            UpdateWindow(hwnd);
            host->onsetcursor(this, pointerpos, cursorpos, 0);
        }
        return SGDVC::msghlr(window, message, wParam, lParam);
    // The cursor's figures come off before the window changes size and go on again once the view
    // has its new size: a smaller window keeps nothing of what lay beyond it, so taking them off
    // afterwards would paint that part anew, and the world moves under the rest.
    case WM_WINDOWPOSCHANGING: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        RECT now = windowrect(hwnd);
        // Only a real change of size erases the cursor; moves alone keep it.
        if (shown && pos && !(pos->flags & SWP_NOSIZE)
            && (pos->cx != now.right - now.left || pos->cy != now.bottom - now.top)) {
            erasecursor();
            hiddenforresize = 1;
        }
        return SGDVC::msghlr(window, message, wParam, lParam);
    }
    case WM_WINDOWPOSCHANGED: {
        LRESULT result = SGDVC::msghlr(window, message, wParam, lParam); // WM_SIZE: the new mapping
        if (hiddenforresize) {
            hiddenforresize = 0;
            showcursor(1);
        }
        return result;
    }
    case WM_PAINT: {
        // The cursor lies on the window's overlay, which a paint leaves as it is.
        PAINTSTRUCT paint {};
        host->beginpaint(this, &paint);
        // Client y runs downward, so the converted box is normalised before the host repaints it.
        BOX area = client2world(paint.rcPaint);
        area.normalize();
        host->onrepaint(this, area);
        host->endpaint(this, &paint);
        return 0;
    }
    case WM_SETCURSOR: {
        // Non-client areas keep the default cursor handling.
        if (LOWORD(lParam) != HTCLIENT)
            return SGDVC::msghlr(window, message, wParam, lParam);
        tagPOINT screen {};
        GetCursorPos(&screen);
        POINT before = pointerpos;
        setcursorpos(screen2world(screen));
        // The status message is reset only when the pointer actually moved.
        if (pointerpos != before)
            owner->resetstatusmsg(0);
        return 1;
    }
    case WM_MOUSEMOVE: {
        // Outside confinement, moves are ignored and the cursor follows through WM_SETCURSOR
        // instead.
        if (confinement <= 0)
            return 0;
        tagPOINT client { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        setcursorpos(client2world(client));
        if (trackpan)
            return 0;
        // A pointer gone beyond the view (to a bar beside it) is held at the edge but pans nothing.
        if (win::pointerbeyondclip())
            return 0;
        RECT area {};
        GetClientRect(hwnd, &area);
        // Within one pixel of an edge the view autopans: with a client 800 wide, x = 799 gives dx
        // = 1.
        int dx = client.x <= area.left ? -1 : client.x >= area.right - 1 ? 1 : 0;
        int dy = client.y <= area.top ? -1 : client.y >= area.bottom - 1 ? 1 : 0;
        if (dx || dy)
            host->autopan(this, dx, dy);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        keydown(wParam);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        keyup(wParam);
        return 0;
    // The view's class asks for double clicks: the second press is a press to the host too, which
    // may ask whether it was one.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        doubleclick = message == WM_LBUTTONDBLCLK;
        // A Shift press zooms instead of clicking; a press during a shift pan does nothing.
        if (wParam & MK_SHIFT)
            host->onshiftzoom(this);
        else if (!shiftpanactive)
            host->onleftclick(this);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        doubleclick = 0;
        if (!shiftpanactive)
            host->onrightclick(this);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        doubleclick = 0;
        if (!shiftpanactive)
            host->ontrackpan(this);
        return 0;
    case WM_MOUSEWHEEL:
        SetFocus(hwnd);
        // The wheel takes focus first; what the host does not handle goes to the base.
        if (host->onmousewheel(this, GET_WHEEL_DELTA_WPARAM(wParam), unsigned(LOWORD(wParam))))
            return 0;
        return SGDVC::msghlr(window, message, wParam, lParam);
    case WM_COMMAND:
        // Command ids go to the owner, which returns its result.
        return owner->docommand(LOWORD(wParam));
    case WM_MOUSEACTIVATE:
        return owner->msghlr(window, message, wParam, lParam);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_MENUSELECT:
    case WM_KEYQUERY:
        // These are forwarded to the owner's window, which draws and answers for menus.
        return SendMessageA(owner->gethwnd(), message, wParam, lParam);
    default:
        return SGDVC::msghlr(window, message, wParam, lParam);
    }
}

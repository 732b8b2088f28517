/*
 * Shows and edits one orientation, an angle in tenths of a degree plus two mirror bits, and keeps
 * the toolbar's checks, the angle box's text and the stored pair in step through setornt. Button
 * commands, the angle box's loss of focus and Return each work out a new pair from the stored one.
 * changed() or the Return path then stores it and reports it to the parent window as WM_COMMAND
 * ORNTBAR_CHANGED, recording the same value in lastcommand. Images are handed out on demand:
 * resize marks every command as I_IMAGECALLBACK, so the toolbar asks through TBN_GETDISPINFOA, and
 * getbitmap answers from the stored mirror bits and the tag.
 */
#include "framework/bars/orntbar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "framework/bars/barmessages.h"
#include "framework/context/applncontext.h"
#include "framework/context/stringtranslator.h"
#include "platform/drelm/dialoglook.h"
#include "platform/drelm/form.h"
#include "platform/drelm/fptedit.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

constexpr int angleboxid = 1;
constexpr WORD anglehint = 0x118;
constexpr unsigned angleseparator = 0x11E;
constexpr unsigned gapseparator = 0x11F;
constexpr unsigned firstcommand = 0x110;
constexpr unsigned mirrorx = 0x116;
constexpr unsigned mirrory = 0x117;
constexpr WORD returnkey = 13;

// The degree sign after the angle: the translator's, in the local 8-bit encoding.
const char* anglesuffix()
{
    STRINGTRANSLATOR* translator = getapplnstringtranslator();
    return translator ? translator->degreesign() : "\xC2\xB0";
}

} // namespace

ORNTBAR::ORNTBAR(BASEHWND* parent, unsigned id, int rightangles)
    : TOOLBAR(parent, id, "Orientation", "tb_ornts", 1)
    , anglebox(new FPTEDIT(hwnd, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, angleboxid, 'A'))
    , rightanglesonly(rightangles)
{
    // The sample text, measured in the dialog font, sizes the angle separator and the box in
    // resize. When no DC is available, angletext stays 0 by 0 and those widths fall to their
    // minimums.
    char sample[32];
    std::snprintf(sample, sizeof sample, "180%s", anglesuffix());
    if (HDC dc = GetDC(hwnd)) {
        HGDIOBJ old = SelectObject(dc, dlg_globalfont);
        GetTextExtentPoint32A(dc, sample, static_cast<int>(std::strlen(sample)), &angletext);
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
    }
    anglebox->setfont(dlg_globalfont);
    // The angle separator must stay at index 2, because resize finds the box's slot by the index
    // angleslot (2), not by its id.
    const TBBUTTON buttons[] = {
        { 5, 0x115, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0 },
        { 4, 0x114, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0 },
        { 0, static_cast<int>(angleseparator), TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0 },
        { 0, static_cast<int>(gapseparator), TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0 },
        { 12, static_cast<int>(mirrorx), TBSTATE_ENABLED, BTNS_CHECK, {}, 0, 0 },
        { 13, static_cast<int>(mirrory), TBSTATE_ENABLED, BTNS_CHECK, {}, 0, 0 },
    };
    addbuttons(buttons, 6);
    setcmdctx(0x120);
    // Runs only after anglebox exists, because setornt writes the box's text.
    setornt(ZEROCTS);
    repaint();
}

ORNTBAR::~ORNTBAR()
{
    delete anglebox;
}

// Tagged images sit 6 further on for rotations and 4 further on for mirrors. With rotationbase 0
// and mirrorbase 12: 0x114 untagged gives 4 and tagged gives 10; mirrorx with bit 1 set gives 14
// untagged and 18 tagged; mirrory with bit 2 set and tagged gives 12 + 1 + 2 + 4 = 19.
int ORNTBAR::getbitmap(unsigned id)
{
    const int tagged = tag > 0;
    if (id >= firstcommand && id <= 0x115)
        return rotationbase + static_cast<int>(id - firstcommand) + 6 * tagged;
    if (id == mirrorx)
        return mirrorbase + ((mirror & 1) ? 2 : 0) + 4 * tagged;
    if (id == mirrory)
        return mirrorbase + 1 + ((mirror & 2) ? 2 : 0) + 4 * tagged;
    return -1;
}

void ORNTBAR::setornt(const CTS& orientation)
{
    const int turned = orientation.angle;
    // Only a multiple of 900 checks a quadrant button; negatives wrap once. For example, -900
    // becomes (-900 + 3600) / 900 = 3 and checks 0x113, and 1800 checks 0x112. An angle of 3600
    // gives 4, so no button is checked, and -1 likewise checks none.
    const bool right = turned % 900 == 0;
    const int quadrant = right ? (turned + (turned < 0 ? 3600 : 0)) / 900 : -1;
    if (right || !rightanglesonly)
        angle = static_cast<short>(turned);
    for (int i = 0; i < 4; ++i)
        checkbutton(firstcommand + static_cast<unsigned>(i), i == quadrant);
    // The text comes from the stored angle, not the argument. So a non-right angle that
    // rightanglesonly refuses leaves the previous angle in the box. %g drops trailing zeros: 455
    // shows as 45.5 and 900 as 90.
    char text[32];
    std::snprintf(text, sizeof text, "%g%s", angle / 10.0, anglesuffix());
    anglebox->settext(text);
    setmir(orientation.mirror_word);
}

void ORNTBAR::setmir(short newmirror)
{
    // Only a bit that differs from the stored mask re-checks its button. For example, going from 1
    // to 2 flips both bits and updates both buttons.
    const int flipped = newmirror ^ mirror;
    if (flipped & 1)
        checkbutton(mirrorx, newmirror & 1);
    if (flipped & 2)
        checkbutton(mirrory, newmirror & 2);
    mirror = newmirror;
}

void ORNTBAR::settag(int newtag)
{
    tag = newtag;
    repaint();
}

CTS ORNTBAR::cts() const
{
    return CTS(POINT { 0, 0 }, angle, mirror);
}

int ORNTBAR::hasfocus() const
{
    return anglebox->hasfocus();
}

void ORNTBAR::command(unsigned id, short& newangle, short& newmirror) const
{
    switch (id) {
    case 0x110:
        newangle = 0;
        return;
    case 0x111:
        newangle = 900;
        return;
    case 0x112:
        newangle = 1800;
        return;
    case 0x113:
        newangle = -900;
        return;
    case 0x114: // the remainder keeps the sign of the angle
        // For example, 2700 gives 0, 3500 gives 800, and -900 gives 0.
        newangle = static_cast<short>((angle + 900) % 3600);
        return;
    case 0x115:
        // For example, 0 gives -900 and -2700 gives 0.
        newangle = static_cast<short>((angle - 900) % 3600);
        return;
    case mirrorx:
        // Each mirror toggles its one bit and also negates the angle, so 300 becomes -300.
        newmirror = static_cast<short>(mirror ^ 1);
        newangle = static_cast<short>(-angle);
        return;
    case mirrory:
        newmirror = static_cast<short>(mirror ^ 2);
        newangle = static_cast<short>(-angle);
        return;
    default:
        return;
    }
}

// An angle whose tenths do not fit the stored angle is as invalid as no number. Refused text gives
// way to the stored angle before it is reported, so that it is reported once: left in the box, every
// later loss of the focus (a form's, a tab's) would report it again.
bool ORNTBAR::readangle(short& value)
{
    int valid = 0;
    const double degrees = anglebox->getreal(&valid);
    // Truncation goes toward zero: 12.34 degrees gives 123 tenths, and -0.05 gives 0. The limit is
    // 32767 tenths, so 3276.7 degrees passes and 3276.8 is refused.
    const double tenths = std::trunc(degrees * 10);
    if (!valid || !std::isfinite(tenths) || std::fabs(tenths) > std::numeric_limits<short>::max()) {
        setornt(cts());
        error("Invalid Angle");
        return false;
    }
    value = static_cast<short>(tenths);
    return true;
}

void ORNTBAR::changed(short newangle, short newmirror, LPARAM lParam)
{
    // An unchanged pair neither redraws nor notifies. This is what makes focus changes that read
    // back the same angle silent.
    if (newangle == angle && newmirror == mirror)
        return;
    setornt(CTS(POINT { 0, 0 }, newangle, newmirror));
    // Set before the synchronous SendMessageA, so lastcommand already holds ORNTBAR_CHANGED while
    // the parent handles the notification.
    lastcommand = ORNTBAR_CHANGED;
    SendMessageA(parentwindow, WM_COMMAND, ORNTBAR_CHANGED, lParam);
}

BOX ORNTBAR::resize()
{
    // Upright, the bar and the angle box in it are as wide as the buttons, which take room enough
    // for the box to show its widest text whole: narrower, the box scrolled to the text's end and
    // showed "0°" for every angle.
    const bool vertical = isvertical();
    // Padding is reset to its base before the button width is measured, so widening from an
    // earlier resize does not pile up. For example, cx 30 gives boxroom 42, and a button width of
    // 28 then gets 14 more horizontal padding.
    SendMessageA(toolbar, TB_SETPADDING, 0, MAKELPARAM(horizontalpadding, verticalpadding));
    const int buttonwidth = LOWORD(SendMessageA(toolbar, TB_GETBUTTONSIZE, 0, 0));
    const int boxroom = static_cast<int>(angletext.cx) + 12;
    if (vertical && buttonwidth < boxroom)
        SendMessageA(toolbar, TB_SETPADDING, 0, MAKELPARAM(horizontalpadding + boxroom - buttonwidth, verticalpadding));
    TOOLBAR::resize();
    TBBUTTONINFOA width {};
    width.cbSize = sizeof width;
    width.dwMask = TBIF_SIZE;
    // Upright, the separator's width runs down the bar, so it follows the text height; otherwise
    // it follows the text width. For example, a text width of 30 gives 38, and a width of 15 gives
    // the minimum 28.
    width.cx = static_cast<WORD>(vertical ? std::max(20, static_cast<int>(angletext.cy) + 6)
                                          : std::max(28, static_cast<int>(angletext.cx) + 8));
    SendMessageA(toolbar, TB_SETBUTTONINFOA, angleseparator, reinterpret_cast<LPARAM>(&width));
    width.cx = 6;
    SendMessageA(toolbar, TB_SETBUTTONINFOA, gapseparator, reinterpret_cast<LPARAM>(&width));
    RECT slot {};
    // The slot is read after TB_SETBUTTONINFOA, so the box is placed over the separator's new
    // size, inset a little differently for each direction.
    SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(angleslot), reinterpret_cast<LPARAM>(&slot));
    const int height = angletext.cy + 2;
    if (vertical)
        SetWindowPos(anglebox->gethwnd(), HWND_TOP, slot.left + 1, slot.top + 2, slot.right - slot.left - 4,
            height, SWP_NOACTIVATE);
    else
        SetWindowPos(anglebox->gethwnd(), HWND_TOP, slot.left + 3, slot.top + 3, slot.right - slot.left - 5,
            height, SWP_NOACTIVATE);
    SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
    // Covers 0x110 through 0x117, both mirror buttons included but not the separators. Each of
    // their images then comes from getbitmap.
    for (unsigned id = firstcommand; id <= mirrory; ++id)
        setbitmap(id, I_IMAGECALLBACK);
    return TOOLBAR::resize();
}

LRESULT ORNTBAR::notify(NMHDR* header, WPARAM wParam, LPARAM lParam)
{
    // Only the image is filled in, whatever else the request asks for.
    if (header->code == TBN_GETDISPINFOA) {
        auto* request = reinterpret_cast<NMTBDISPINFOA*>(header);
        if (request->dwMask & TBNF_IMAGE)
            request->iImage = getbitmap(static_cast<unsigned>(request->idCommand));
        return 0;
    }
    auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    // Of the custom-draw stages, only the post-paint one is handled here; every other notification
    // goes to the base.
    if (header->code != NM_CUSTOMDRAW || draw->dwDrawStage != CDDS_POSTPAINT)
        return TOOLBAR::msghlr(hwnd, WM_NOTIFY, wParam, lParam);
    // A black line just outside the angle box's top and left edges.
    RECT box {};
    GetWindowRect(anglebox->gethwnd(), &box);
    // GetWindowRect gives screen coordinates; the two corners are mapped into the toolbar's client
    // area, where the draw DC paints.
    MapWindowPoints(nullptr, toolbar, reinterpret_cast<tagPOINT*>(&box), 2);
    HGDIOBJ old = SelectObject(draw->hdc, GetStockObject(BLACK_PEN));
    MoveToEx(draw->hdc, box.left - 1, box.bottom, nullptr);
    LineTo(draw->hdc, box.left - 1, box.top - 1);
    LineTo(draw->hdc, box.right, box.top - 1);
    SelectObject(draw->hdc, old);
    // The base still sees the notification, but CDRF_SKIPDEFAULT is answered whatever the base
    // returns.
    TOOLBAR::msghlr(hwnd, WM_NOTIFY, wParam, lParam);
    return CDRF_SKIPDEFAULT;
}

LRESULT ORNTBAR::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const WORD id = LOWORD(wParam);
        // Starting from the stored pair means a command changes only what it touches. Focus
        // gained, or a refused angle, reaches changed() with the same pair and sends nothing.
        short newangle = angle;
        short newmirror = mirror;
        if (id >= firstcommand && id <= mirrory) {
            command(id, newangle, newmirror);
        } else if (id == angleboxid && HIWORD(wParam) == EN_SETFOCUS) {
            anglebox->selectall();
        } else if (id == angleboxid && HIWORD(wParam) == EN_KILLFOCUS) {
            // Unlike Return, this path passes the read value on without normalize.
            readangle(newangle);
        } else {
            lastcommand = id;
            return 0;
        }
        changed(newangle, newmirror, lParam);
        return 0;
    }
    case WM_NOTIFY:
        if (auto* header = reinterpret_cast<NMHDR*>(lParam); header && header->hwndFrom == toolbar)
            return notify(header, wParam, lParam);
        break;
    case WM_COMMANDHINT:
        if (LOWORD(lParam) == angleboxid) {
            SendMessageA(parentwindow, WM_COMMANDHINT, reinterpret_cast<WPARAM>(anglebox->gethwnd()),
                MAKELPARAM(anglehint, getcmdctx()));
            return 0;
        }
        break;
    case DLGM_KEY:
        // Return is consumed (1) whether or not the angle was accepted.
        if (LOWORD(wParam) == angleboxid && HIWORD(wParam) == returnkey) {
            short value = 0;
            if (readangle(value)) {
                CTS typed(POINT { 0, 0 }, value, mirror);
                // The typed value goes through CTS::normalize before it is shown. It is reported
                // even when it equals the stored pair, because this path skips changed().
                typed.normalize();
                setornt(typed);
                lastcommand = ORNTBAR_CHANGED;
                SendMessageA(parentwindow, WM_COMMAND, ORNTBAR_CHANGED, 0);
                // Moving the focus raises EN_KILLFOCUS. By then the box holds the text setornt
                // just wrote, so that read normally matches the stored pair and sends nothing
                // more.
                SetFocus(parentwindow);
            }
            return 1;
        }
        break;
    case DLGM_RESET:
        if (LOWORD(wParam) == angleboxid) {
            // The focus leaves first, so the kill-focus read of whatever the box holds runs before
            // the reset. The reset itself sends no WM_COMMAND; it only records ORNTBAR_CHANGED.
            SetFocus(parentwindow);
            setornt(ZEROCTS);
            lastcommand = ORNTBAR_CHANGED;
            return 0;
        }
        break;
    default:
        break;
    }
    return TOOLBAR::msghlr(window, message, wParam, lParam);
}

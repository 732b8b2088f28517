/*
 * A control bar showing x, y and distance readouts and an optional unit name, each number drawn
 * right-aligned in a room wide enough for "+9999.999". update and clear store the texts in fixed
 * fields and repaint at once only when something shown changed. resize sizes the bar from a sample
 * string at the screen's DPI, and onpaint lays the fields out left to right, skipping empty ones,
 * with the units at the right edge. Mouse clicks are passed on to the parent as messages starting
 * at COORDBOX_LBUTTONDOWN.
 */
#include "framework/bars/coordbox.h"

#include <cstring>

#include "core/text/strutil.h"
#include "framework/bars/screendpi.h"
#include "framework/context/applncontext.h"
#include "platform/tirsk/drawhelpers.h"
#include "platform/win/gdi.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

// The widest expected content; resize measures it to set the bar's width.
const char* const sample = "x: +9999.999 y: +9999.999 dist: +9999.999 ";
// Room for one number and its leading space; each number ends this far past the end of its label.
const char* const numberroom = " +9999.999";
constexpr COLORREF distcolour = RGB(0, 0, 192);
constexpr COLORREF unitcolour = RGB(0, 0, 128);

// Copies a field; true when that changed what is shown.
bool setfield(char* field, int size, const char* text, bool always)
{
    if (!text) {
        bool shown = field[0] != 0;
        field[0] = 0;
        return shown;
    }
    if (!always && std::strncmp(field, text, static_cast<size_t>(size - 1)) == 0)
        return false;
    strnzcpy(field, text, size - 1);
    return true;
}

} // namespace

COORDBOX::COORDBOX(BASEHWND* parent, unsigned id)
    : CTRLBAR(parent, id, 0)
    , font(getapplnctrlfont())
    , format(DT_RIGHT)
{
}

int COORDBOX::gettextwidth(const char* text)
{
    HDC dc = GetDC(hwnd);
    if (!dc)
        return 0;
    HGDIOBJ old = SelectObject(dc, font);
    int width = measuretext(dc, text).cx;
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return width;
}

void COORDBOX::update(bool showlabels, const char* x, const char* y, const char* dist, const char* unitname,
    COLORREF xcol, COLORREF ycol)
{
    labels = showlabels;
    // x, y and dist are passed with always set, so any non-null one counts as a change and
    // repaints; only the units are compared.
    bool changed = setfield(xtext, sizeof xtext, x, true);
    changed |= setfield(ytext, sizeof ytext, y, true);
    changed |= setfield(disttext, sizeof disttext, dist, true);
    // A null x keeps the old colour, although its field is emptied.
    if (x)
        xcolour = xcol;
    if (y)
        ycolour = ycol;
    // Units are kept only when unitwidth reserves room for them.
    if (unitwidth)
        changed |= setfield(units, sizeof units, unitname, false);
    if (changed) {
        // Invalidating with erase and then calling UpdateWindow paints now rather than at the next
        // idle moment.
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
    }
}

void COORDBOX::clear()
{
    labels = false;
    bool changed = setfield(xtext, sizeof xtext, nullptr, false);
    changed |= setfield(ytext, sizeof ytext, nullptr, false);
    changed |= setfield(disttext, sizeof disttext, nullptr, false);
    if (unitwidth)
        changed |= setfield(units, sizeof units, nullptr, false);
    if (changed) {
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
    }
}

BOX COORDBOX::resize()
{
    HDC dc = GetDC(hwnd);
    if (dc) {
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size = measuretext(dc, sample);
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        // Width is the unit room, plus eight gaps scaled from 96 DPI, plus the sample's width; for
        // example gap 4 at 144 DPI adds 4*8*144/96 = 48 pixels. Height is the text height plus 2.
        sizeto(unitwidth + static_cast<int>(gap * 8 * static_cast<unsigned>(screendpi()) / 96) + size.cx,
            size.cy + 2, SWP_NOACTIVATE);
    }
    return CTRLBAR::resize();
}

void COORDBOX::onpaint(HDC dc)
{
    RECT client {};
    GetClientRect(hwnd, &client);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // One gap in pixels at the current DPI; gap 4 at 120 DPI gives 4*120/96 = 5.
    const int g = static_cast<int>(gap * static_cast<unsigned>(screendpi()) / 96);
    const int numberwidth = measuretext(dc, numberroom).cx;
    const int spacewidth = measuretext(dc, " ").cx;
    const struct {
        const char* text;
        const char* label;
        COLORREF colour;
    } fields[] = {
        { xtext, labels ? "x:" : "", xcolour },
        { ytext, labels ? "y:" : "", ycolour },
        { disttext, "dist:", distcolour },
    };
    // right moves past each drawn field only, so an empty field takes no room.
    int right = client.left;
    for (const auto& field : fields) {
        if (!field.text[0])
            continue;
        const int left = right + g;
        SetTextColor(dc, field.colour);
        RECT label { left, client.top, left + measuretext(dc, field.label).cx, client.bottom };
        DrawTextA(dc, field.label, -1, &label, format | DT_SINGLELINE | DT_VCENTER);
        // The number's box ends numberwidth past the label's end and text is drawn right-aligned,
        // so numbers of any length end at the same place.
        RECT number { left, client.top, label.right + numberwidth, client.bottom };
        DrawTextA(dc, field.text, -1, &number, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        right = number.right + spacewidth + g;
    }
    if (unitwidth && units[0]) {
        SetTextColor(dc, unitcolour);
        RECT unit { client.right - g - unitwidth, client.top, client.right - g, client.bottom };
        DrawTextA(dc, units, -1, &unit, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, old);
}

LRESULT COORDBOX::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A click is sent to the parent and goes no further.
    if (reportclick(message, COORDBOX_LBUTTONDOWN))
        return 0;
    if (message == WM_SIZE)
        show(1);
    return CTRLBAR::msghlr(window, message, wParam, lParam);
}

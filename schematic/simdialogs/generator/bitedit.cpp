#include "schematic/simdialogs/generator/bitedit.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/messageparams.h"
#include "platform/win/messages.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

constexpr int SMALLESTBIT = 12; // pixels of a cell at the least
constexpr COLORREF GRID = RGB(192, 192, 192);
constexpr COLORREF LEVELS = RGB(128, 192, 192);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);
// The dialog codes answered: the control wants the characters typed (Ctrl+Z among them).
constexpr LRESULT DIALOGCODE = 0x180;
constexpr WPARAM CTRLZ = 26;

constexpr char CLIPBUTTONS[] = "&Maximum\\C&lip\\&Cancel";
constexpr char CLIPQUESTION[]
    = "This operation will clip the %d bits from the waveform!\n\nSelect 'Maximum' to perform the maximum "
      "shift without clipping,\nSelect 'Clip' to continue and clip the waveform, or\nSelect 'Cancel'to "
      "cancel the operation altogether.";

struct COLOURS {
    COLORREF window, plot, beyond;
};

// Fewer than 9 bits a pixel keep to the colours every display shows.
COLOURS colours(HDC dc)
{
    if (GetDeviceCaps(dc, BITSPIXEL) < 9)
        return { RGB(192, 192, 192), RGB(255, 255, 255), RGB(192, 192, 192) };
    return { RGB(208, 208, 192), RGB(224, 224, 208), RGB(208, 208, 192) };
}

SIZE extent(HDC dc, const char* text)
{
    SIZE size {};
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    return size;
}

void fill(HDC dc, const RECT& box, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

void line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// A pen selected for the lifetime of the scope.
class PEN {
public:
    PEN(HDC dc, int style, COLORREF colour)
        : dc(dc)
        , pen(CreatePen(style, 1, colour))
        , old(SelectObject(dc, pen))
    {
    }
    ~PEN()
    {
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    PEN(const PEN&) = delete;
    PEN& operator=(const PEN&) = delete;

private:
    HDC dc;
    HPEN pen;
    HGDIOBJ old;
};

} // namespace

BITEDIT::BITEDIT(FORM& form, HWND window, const char* text)
    : CONTROL(form, window, text)
{
    font = CreateFontA(10, 0, 0, 0, 400, 0, 0, 0, 255, 0, 0, 0, 49, "Arial");
    if (text && std::isdigit(static_cast<unsigned char>(text[0]))) {
        pattern.setlimit(std::atoi(text));
        fixedlimit = true;
    } else if (text && text[0] == '*') {
        const int* limit = static_cast<const int*>(form.nextarg());
        const char* given = static_cast<const char*>(form.nextarg());
        if (limit) {
            pattern.setlimit(*limit);
            fixedlimit = true;
        }
        if (given)
            pattern.settext(given);
    }
    computelayout();
}

BITEDIT::~BITEDIT()
{
    if (font)
        DeleteObject(font);
}

void BITEDIT::setpattern(const char* text, int limit)
{
    fixedlimit = true;
    pattern.setlimit(limit);
    pattern.settext(text ? text : "");
    computelayout();
    repaint();
}

void BITEDIT::repaint()
{
    if (gethwnd())
        InvalidateRect(gethwnd(), nullptr, FALSE);
}

void BITEDIT::computelayout()
{
    RECT client {};
    GetClientRect(gethwnd(), &client);
    HDC dc = GetDC(gethwnd());
    HGDIOBJ old = dc ? SelectObject(dc, font) : nullptr;
    const SIZE weak = dc ? extent(dc, "(Weak)") : SIZE { 36, 10 };
    const SIZE digits = dc ? extent(dc, "00") : SIZE { 12, 10 };
    layout.textheight = std::max<int>(weak.cy, 1);
    layout.left = client.left + weak.cx + 5;
    layout.top = client.top + 5;
    layout.right = std::max<int>(client.right - 5, layout.left + SMALLESTBIT);
    layout.bottom = std::max<int>(client.bottom - weak.cy - 5, layout.top + 3);
    layout.middle = layout.top + (layout.bottom - layout.top) / 2;
    layout.spacing = std::max(1, (layout.bottom - layout.top) / 3);
    const int limit = pattern.getlimit();
    layout.bitwidth = fixedlimit ? std::max(SMALLESTBIT, (layout.right - layout.left - 5) / (limit + 1))
                                 : std::max(1, int(digits.cx) * 5 / 4);
    // The widest bit number over the cells that fit, with room around it.
    const int fit = std::max(1, (layout.right - layout.left) / layout.bitwidth);
    const std::string widest = std::to_string(fixedlimit ? std::min(fit, std::max(limit, 1)) : fit);
    layout.labelwidth = (dc ? int(extent(dc, widest.c_str()).cx) : int(widest.size()) * 6) * 6 / 4;
    if (!fixedlimit) {
        layout.bitwidth = std::max(1, layout.labelwidth);
        pattern.setlimit((layout.right - layout.left) / layout.bitwidth);
    }
    if (dc) {
        SelectObject(dc, old);
        ReleaseDC(gethwnd(), dc);
    }
}

int BITEDIT::levely(char character) const
{
    return layout.middle - BITPATTERN::level(character) * layout.spacing;
}

tagPOINT BITEDIT::cellpixel(int bit, char level) const
{
    return { LONG(layout.left + bit * layout.bitwidth + layout.bitwidth / 2), LONG(levely(level)) };
}

tagPOINT BITEDIT::edgepixel(int bit) const
{
    const int y = (levely(pattern.at(bit - 1)) + levely(pattern.at(bit))) / 2;
    return { LONG(layout.left + bit * layout.bitwidth), LONG(y) };
}

bool BITEDIT::insideplot(int px, int py) const
{
    return px >= layout.left && px <= layout.right && py >= layout.top && py <= layout.bottom;
}

int BITEDIT::bitat(int px) const
{
    const int offset = px - layout.left;
    return offset < 0 ? -1 : offset / layout.bitwidth;
}

int BITEDIT::edgeat(int px, int py) const
{
    const int boundary = (px - layout.left + layout.bitwidth / 2) / layout.bitwidth;
    if (px < layout.left - layout.bitwidth / 4 || boundary >= pattern.length())
        return -1;
    if (std::abs(px - (layout.left + boundary * layout.bitwidth)) > layout.bitwidth / 4)
        return -1;
    const int before = levely(pattern.at(boundary - 1)), after = levely(pattern.at(boundary));
    return py > std::min(before, after) && py < std::max(before, after) ? boundary : -1;
}

void BITEDIT::startdrag(int px, int py, bool weak)
{
    const int offset = py - layout.middle;
    paintcharacter = 2 * std::abs(offset) < layout.spacing ? 'F' : offset < 0 ? 'H' : 'L';
    if (weak && paintcharacter != 'F')
        paintcharacter = char(std::tolower(paintcharacter));
    dragging = true;
    SetCapture(gethwnd());
    dragged = edgeat(px, py);
    lastbit = -1;
    if (dragged < 0)
        movedrag(px, py);
}

void BITEDIT::movedrag(int px, int py)
{
    if (dragged >= 0) {
        SetCursor(LoadCursorA(nullptr, insideplot(px, py) ? IDC_SIZEWE : IDC_ARROW));
        return;
    }
    // Every bit the pointer passed since the last move takes the character.
    const int bit = bitat(px);
    const int from = lastbit < 0 ? bit : lastbit;
    bool changed = false;
    for (int i = std::min(from, bit); i <= std::max(from, bit); ++i)
        changed |= pattern.setbit(i, paintcharacter);
    lastbit = bit;
    if (changed)
        repaint();
}

void BITEDIT::enddrag(int px, int py, bool drop)
{
    if (!dragging)
        return;
    dragging = false;
    ReleaseCapture();
    if (drop && dragged >= 0 && insideplot(px, py)) {
        const int to = std::max(0, (px - layout.left + layout.bitwidth / 2) / layout.bitwidth);
        const bool moved = pattern.moveedge(dragged, to, [](int lost) {
            char text[sizeof CLIPQUESTION + 16];
            std::snprintf(text, sizeof text, CLIPQUESTION, lost);
            return BITPATTERN::CLIPANSWER(alert(ALERT_WARNING, CLIPBUTTONS, text));
        });
        if (moved)
            repaint();
    }
    dragged = -1;
}

void BITEDIT::rightclick(int px, int py, bool all)
{
    if (all) {
        if (yesno(MSG_REMOVEALLBITS) && pattern.clear())
            repaint();
        return;
    }
    if (insideplot(px, py) && pattern.deletebit(bitat(px)))
        repaint();
}

void BITEDIT::drawlevels(HDC dc)
{
    {
        PEN levels(dc, PS_SOLID, LEVELS);
        for (const char level : { 'H', 'F', 'L' })
            line(dc, layout.left, levely(level), layout.right, levely(level));
    }
    const int left = layout.left - 3;
    for (const int y : { levely('H'), levely('F'), levely('L') })
        line(dc, left, y, layout.left, y);
    SetBkMode(dc, TRANSPARENT);
    const struct {
        const char* text;
        int top;
        COLORREF colour;
    } labels[] = {
        { "Low", levely('L'), BLACK },
        { "(Weak)", levely('L') - layout.textheight, WHITE },
        { "Float", levely('F'), BLACK },
        { "High", levely('H'), BLACK },
        { "(Weak)", levely('H') + layout.textheight, WHITE },
    };
    for (const auto& label : labels) {
        SetTextColor(dc, label.colour);
        RECT box { 0, label.top, left, label.top + layout.textheight };
        DrawTextA(dc, label.text, -1, &box, DT_RIGHT | DT_SINGLELINE);
    }
}

void BITEDIT::drawaxis(HDC dc)
{
    SetTextColor(dc, BLACK);
    int lastx = -100000;
    for (int bit = 0; layout.left + bit * layout.bitwidth <= layout.right; ++bit) {
        const int x = layout.left + bit * layout.bitwidth;
        line(dc, x, layout.bottom, x, layout.bottom + 3);
        const int centre = x + layout.bitwidth / 2;
        const std::string text = std::to_string(bit + 1);
        const int width = int(extent(dc, text.c_str()).cx);
        if (centre - lastx < layout.labelwidth || centre + width / 2 > layout.right)
            continue;
        RECT box { centre - width / 2 - 1, layout.bottom + 3, centre + width / 2 + 2,
            layout.bottom + 3 + layout.textheight };
        DrawTextA(dc, text.c_str(), int(text.size()), &box, DT_CENTER | DT_SINGLELINE);
        lastx = centre;
    }
}

void BITEDIT::drawwave(HDC dc)
{
    IntersectClipRect(dc, layout.left, layout.top, layout.right + 1, layout.bottom + 1);
    // Runs of one pen colour are one polyline: each bit at its level, changes as steps at the
    // cell boundaries.
    std::vector<tagPOINT> run { { LONG(layout.left), LONG(levely(BITPATTERN::INITIAL)) } };
    bool weakrun = BITPATTERN::weak(pattern.at(0));
    const auto flush = [&] {
        PEN pen(dc, PS_SOLID, weakrun ? WHITE : BLACK);
        if (run.size() > 1)
            Polyline(dc, run.data(), int(run.size()));
        const tagPOINT end = run.back();
        run.assign(1, end);
    };
    for (int bit = 0; bit < pattern.length(); ++bit) {
        const char character = pattern.text()[size_t(bit)];
        const LONG x = layout.left + bit * layout.bitwidth;
        if (BITPATTERN::weak(character) != weakrun) {
            flush();
            weakrun = !weakrun;
        }
        run.push_back({ x, LONG(levely(character)) });
        run.push_back({ x + layout.bitwidth, LONG(levely(character)) });
    }
    flush();
    if (pattern.length() > 0) {
        PEN dotted(dc, PS_DOT, BLACK);
        const int y = levely(pattern.at(pattern.length() - 1));
        line(dc, layout.left + pattern.length() * layout.bitwidth, y, layout.right, y);
    }
}

void BITEDIT::paint(HDC dc)
{
    const COLOURS colour = colours(dc);
    RECT client {};
    GetClientRect(gethwnd(), &client);
    fill(dc, client, colour.window);
    const RECT plot { layout.left, layout.top, layout.right + 1, layout.bottom + 1 };
    fill(dc, plot, colour.plot);
    const int beyond = layout.left + pattern.getlimit() * layout.bitwidth + 1;
    if (layout.right - beyond >= layout.bitwidth)
        fill(dc, RECT { beyond, layout.top + 1, layout.right, layout.bottom }, colour.beyond);
    HGDIOBJ oldfont = SelectObject(dc, font);
    {
        PEN grid(dc, PS_SOLID, GRID);
        for (int x = layout.left; x <= layout.right; x += layout.bitwidth)
            line(dc, x, layout.top, x, layout.bottom);
    }
    drawlevels(dc);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldbrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, plot.left, plot.top, plot.right, plot.bottom);
    drawaxis(dc);
    drawwave(dc);
    SelectObject(dc, oldbrush);
    SelectObject(dc, oldfont);
}

LRESULT BITEDIT::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int px = GET_X_LPARAM(lParam), py = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(window, &ps))
            paint(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DIALOGCODE;
    case WM_SIZE:
        computelayout();
        repaint();
        break;
    case WM_LBUTTONDOWN:
        if (insideplot(px, py))
            startdrag(px, py, wParam & MK_SHIFT);
        return 0;
    case WM_MOUSEMOVE:
        if (dragging)
            movedrag(px, py);
        else
            SetCursor(LoadCursorA(nullptr, edgeat(px, py) >= 0 ? IDC_SIZEWE : IDC_ARROW));
        return 0;
    case WM_LBUTTONUP:
        if (dragging && dragged < 0)
            movedrag(px, py);
        enddrag(px, py, true);
        return 0;
    case WM_CANCELMODE:
        enddrag(px, py, false);
        return 0;
    case WM_RBUTTONUP:
        rightclick(px, py, wParam & MK_CONTROL);
        return 0;
    case WM_CHAR:
        if (wParam != CTRLZ)
            break;
        if (pattern.undo())
            repaint();
        else
            MessageBeep(0);
        return 0;
    default:
        break;
    }
    return CONTROL::msghlr(window, message, wParam, lParam);
}

/*
 * An edit control built on PLOTEDIT that shows a BITPATTERN as a waveform over High, Float and Low
 * levels, one cell per bit, and edits it with the mouse and keyboard. computelayout fixes the plot
 * rectangle, the level spacing and the cell width, which levely, cellpixel, edgepixel, bitat and
 * edgeat use to map between bits and pixels. A press either grabs a level change for dragging or
 * starts painting cells with a level character; pointer moves and release keep painting, and
 * dropdrag moves a grabbed edge, asking how to clip bits pushed past the limit. Right-click
 * deletes one bit or the whole pattern, Ctrl+Z undoes, and paint draws grid, levels, axis and
 * wave.
 */
#include "schematic/simdialogs/generator/bitedit.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/drawhelpers.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

constexpr int SMALLESTBIT = 12; // pixels of a cell at the least
constexpr COLORREF GRID = RGB(192, 192, 192);
constexpr COLORREF LEVELS = RGB(128, 192, 192);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);
// The dialog codes answered: the control wants the characters typed (Ctrl+Z among them).
constexpr LRESULT DIALOGCODE = 0x180;
// The character code WM_CHAR carries for Ctrl+Z.
constexpr WPARAM CTRLZ = 26;

// Button labels split by backslashes, with & marking the access key; alert's answer is cast
// straight to BITPATTERN::CLIPANSWER, so this order matters.
constexpr char CLIPBUTTONS[] = "&Maximum\\C&lip\\&Cancel";
// %d takes the count of bits that would be lost.
constexpr char CLIPQUESTION[]
    = "This operation will clip the %d bits from the waveform!\n\nSelect 'Maximum' to perform the maximum "
      "shift without clipping,\nSelect 'Clip' to continue and clip the waveform, or\nSelect 'Cancel'to "
      "cancel the operation altogether.";

struct COLOURS {
    // Background outside the plot, the plot itself, and the part of the plot beyond the pattern's
    // limit.
    COLORREF window, plot, beyond;
};

// Fewer than 9 bits a pixel keep to the colours every display shows.
COLOURS colours(HDC dc)
{
    if (GetDeviceCaps(dc, BITSPIXEL) < 9)
        return { RGB(192, 192, 192), RGB(255, 255, 255), RGB(192, 192, 192) };
    return { RGB(208, 208, 192), RGB(224, 224, 208), RGB(208, 208, 192) };
}
} // namespace

BITEDIT::BITEDIT(FORM& form, HWND window, const char* text)
    : PLOTEDIT(form, window, text, 10, DIALOGCODE)
{
    // A text starting with a digit fixes the limit; "*" takes two form arguments, an int pointer
    // for the limit and the initial text, either of which may be null.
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
    relayout();
}

void BITEDIT::setpattern(const char* text, int limit)
{
    // Giving a limit fixes it, so computelayout stops deriving it from the width; relayout follows
    // because the cell width depends on the limit.
    fixedlimit = true;
    pattern.setlimit(limit);
    pattern.settext(text ? text : "");
    relayout();
    repaint();
}

void BITEDIT::computelayout(const RECT& client, HDC dc)
{
    // Without a device context, fixed sizes stand in for the text measures.
    const SIZE weak = dc ? measuretext(dc, "(Weak)") : SIZE { 36, 10 };
    const SIZE digits = dc ? measuretext(dc, "00") : SIZE { 12, 10 };
    layout.textheight = std::max<int>(weak.cy, 1);
    // The left margin holds the "(Weak)" level labels.
    plot.left = client.left + weak.cx + 5;
    plot.top = client.top + 5;
    // The plot keeps at least one smallest cell of width and three pixels of height.
    plot.right = std::max<int>(client.right - 5, plot.left + SMALLESTBIT);
    plot.bottom = std::max<int>(client.bottom - weak.cy - 5, plot.top + 3);
    // Float sits at the middle and the other levels lie a spacing from it, a third of the plot's
    // height.
    layout.middle = plot.top + (plot.bottom - plot.top) / 2;
    layout.spacing = std::max(1, (plot.bottom - plot.top) / 3);
    const int limit = pattern.getlimit();
    // A fixed limit shares the width among limit + 1 cells of at least 12 pixels, e.g. a plot 405
    // wide with limit 19 gives 400 / 20 = 20; otherwise the width is provisional, from two digits.
    layout.bitwidth = fixedlimit ? std::max(SMALLESTBIT, (plot.right - plot.left - 5) / (limit + 1))
                                 : std::max(1, int(digits.cx) * 5 / 4);
    // The widest bit number over the cells that fit, with room around it.
    const int fit = std::max(1, (plot.right - plot.left) / layout.bitwidth);
    const std::string widest = std::to_string(fixedlimit ? std::min(fit, std::max(limit, 1)) : fit);
    // Labels get half their width again as margin, e.g. 12 pixels for "20" give 18; without a
    // context each digit counts as 6 pixels.
    layout.labelwidth = (dc ? int(measuretext(dc, widest).cx) : int(widest.size()) * 6) * 6 / 4;
    if (!fixedlimit) {
        // Without a fixed limit a cell is as wide as a label and the limit becomes the cells that
        // fit, e.g. 360 / 18 = 20 bits.
        layout.bitwidth = std::max(1, layout.labelwidth);
        pattern.setlimit((plot.right - plot.left) / layout.bitwidth);
    }
}

int BITEDIT::levely(char character) const
{
    // A level is scaled by the spacing and counted upward from the middle, since y grows downward.
    return layout.middle - BITPATTERN::level(character) * layout.spacing;
}

tagPOINT BITEDIT::cellpixel(int bit, char level) const
{
    return { LONG(plot.left + bit * layout.bitwidth + layout.bitwidth / 2), LONG(levely(level)) };
}

tagPOINT BITEDIT::edgepixel(int bit) const
{
    // The edge's y lies halfway between the levels of the bits on either side of it.
    const int y = (levely(pattern.at(bit - 1)) + levely(pattern.at(bit))) / 2;
    return { LONG(plot.left + bit * layout.bitwidth), LONG(y) };
}

int BITEDIT::bitat(int px) const
{
    const int offset = px - plot.left;
    // Left of the plot gives -1; no upper bound is applied here.
    return offset < 0 ? -1 : offset / layout.bitwidth;
}

int BITEDIT::edgeat(int px, int py) const
{
    // The boundary nearest px: with 20-pixel cells an offset of 43 gives boundary 2 at 40, which
    // is 3 pixels off and within the quarter cell of 5, while 47 is 7 off and misses.
    const int boundary = (px - plot.left + layout.bitwidth / 2) / layout.bitwidth;
    if (px < plot.left - layout.bitwidth / 4 || boundary >= pattern.length())
        return -1;
    if (std::abs(px - (plot.left + boundary * layout.bitwidth)) > layout.bitwidth / 4)
        return -1;
    const int before = levely(pattern.at(boundary - 1)), after = levely(pattern.at(boundary));
    // The pointer must lie strictly between the two levels, on the vertical step; equal levels
    // have no step and give -1.
    return py > std::min(before, after) && py < std::max(before, after) ? boundary : -1;
}

void BITEDIT::startdrag(int px, int py, WPARAM keys)
{
    const int offset = py - layout.middle;
    // Within half a spacing of the middle paints Float, above it High, below it Low.
    paintcharacter = 2 * std::abs(offset) < layout.spacing ? 'F' : offset < 0 ? 'H' : 'L';
    // With Shift held, H and L become lower case, while F is unchanged.
    if ((keys & MK_SHIFT) && paintcharacter != 'F')
        paintcharacter = char(std::tolower(paintcharacter));
    // A press on an edge drags it; elsewhere painting starts at once, with lastbit cleared so only
    // the pressed bit is set.
    dragged = edgeat(px, py);
    lastbit = -1;
    if (dragged < 0)
        paintbits(px);
}

void BITEDIT::pointermoved(int px, int py)
{
    // Without a drag, the cursor shows whether an edge is under the pointer; during an edge drag,
    // whether a drop would land inside the plot.
    if (!dragging)
        SetCursor(LoadCursorA(nullptr, edgeat(px, py) >= 0 ? IDC_SIZEWE : IDC_ARROW));
    else if (dragged >= 0)
        SetCursor(LoadCursorA(nullptr, insideplot(px, py) ? IDC_SIZEWE : IDC_ARROW));
    else
        paintbits(px);
}

void BITEDIT::released(int px, int py)
{
    if (dragged < 0)
        paintbits(px);
}

void BITEDIT::paintbits(int px)
{
    // Every bit the pointer passed since the last move takes the character.
    const int bit = bitat(px);
    // Bits from lastbit to the current bit inclusive are set, so a fast move leaves no gaps:
    // lastbit 3 and bit 7 set bits 3 to 7.
    const int from = lastbit < 0 ? bit : lastbit;
    bool changed = false;
    for (int i = std::min(from, bit); i <= std::max(from, bit); ++i)
        changed |= pattern.setbit(i, paintcharacter);
    lastbit = bit;
    if (changed)
        repaint();
}

void BITEDIT::dropdrag(int px, int py, bool drop)
{
    if (drop && dragged >= 0 && insideplot(px, py)) {
        // The drop takes the nearest boundary, not below 0.
        const int to = std::max(0, (px - plot.left + layout.bitwidth / 2) / layout.bitwidth);
        // moveedge calls back with the count of bits it would lose and receives the chosen answer.
        const bool moved = pattern.moveedge(dragged, to, [](int lost) {
            char text[sizeof CLIPQUESTION + 16];
            std::snprintf(text, sizeof text, CLIPQUESTION, lost);
            return BITPATTERN::CLIPANSWER(alert(ALERT_WARNING, CLIPBUTTONS, text));
        });
        if (moved)
            repaint();
    }
    // The drag ends whether or not anything moved.
    dragged = -1;
}

void BITEDIT::rightclick(int px, int py, bool all)
{
    if (all) {
        // Clearing everything asks for confirmation first.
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
        // The pen is scoped so it is deselected before the short ticks, which use the pen already
        // in the context.
        SELECTEDPEN levels(dc, PS_SOLID, LEVELS);
        for (const char level : { 'H', 'F', 'L' })
            drawsegment(dc, plot.left, levely(level), plot.right, levely(level));
    }
    const int left = plot.left - 3;
    for (const int y : { levely('H'), levely('F'), levely('L') })
        drawsegment(dc, left, y, plot.left, y);
    SetBkMode(dc, TRANSPARENT);
    // Labels are right-aligned against the ticks; each white "(Weak)" sits one text height inward
    // from Low or High.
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
    // lastx starts far left, so the first label always passes the spacing test.
    int lastx = -100000;
    for (int bit = 0; plot.left + bit * layout.bitwidth <= plot.right; ++bit) {
        const int x = plot.left + bit * layout.bitwidth;
        drawsegment(dc, x, plot.bottom, x, plot.bottom + 3);
        const int centre = x + layout.bitwidth / 2;
        const std::string text = std::to_string(bit + 1);
        const int width = int(measuretext(dc, text).cx);
        // A label is skipped when it falls within labelwidth of the last one drawn or would pass
        // the plot's right edge.
        if (centre - lastx < layout.labelwidth || centre + width / 2 > plot.right)
            continue;
        RECT box { centre - width / 2 - 1, plot.bottom + 3, centre + width / 2 + 2,
            plot.bottom + 3 + layout.textheight };
        DrawTextA(dc, text.c_str(), int(text.size()), &box, DT_CENTER | DT_SINGLELINE);
        lastx = centre;
    }
}

void BITEDIT::drawwave(HDC dc)
{
    // Drawing is clipped to the plot, with the right and bottom borders included.
    IntersectClipRect(dc, plot.left, plot.top, plot.right + 1, plot.bottom + 1);
    // Runs of one pen colour are one polyline: each bit at its level, changes as steps at the
    // cell boundaries.
    std::vector<tagPOINT> run { { LONG(plot.left), LONG(levely(BITPATTERN::INITIAL)) } };
    // weakrun picks the pen: white for weak characters, black otherwise.
    bool weakrun = BITPATTERN::weak(pattern.at(0));
    const auto flush = [&] {
        SELECTEDPEN pen(dc, PS_SOLID, weakrun ? WHITE : BLACK);
        if (run.size() > 1)
            Polyline(dc, run.data(), int(run.size()));
        const tagPOINT end = run.back();
        // The run restarts at its last point, so the next colour's polyline joins it.
        run.assign(1, end);
    };
    for (int bit = 0; bit < pattern.length(); ++bit) {
        const char character = pattern.text()[size_t(bit)];
        const LONG x = plot.left + bit * layout.bitwidth;
        if (BITPATTERN::weak(character) != weakrun) {
            flush();
            weakrun = !weakrun;
        }
        // Two points per bit, at the cell's left and right on its level; the line from the
        // previous bit's right point to this left point forms the step at the boundary.
        run.push_back({ x, LONG(levely(character)) });
        run.push_back({ x + layout.bitwidth, LONG(levely(character)) });
    }
    flush();
    if (pattern.length() > 0) {
        // A dotted line carries the last level on to the plot's right edge.
        SELECTEDPEN dotted(dc, PS_DOT, BLACK);
        const int y = levely(pattern.at(pattern.length() - 1));
        drawsegment(dc, plot.left + pattern.length() * layout.bitwidth, y, plot.right, y);
    }
}

void BITEDIT::paint(HDC dc)
{
    const COLOURS colour = colours(dc);
    fillbackground(dc, colour.window, colour.plot);
    // The part past the limit is shaded only when at least one cell of it remains; the +1 keeps
    // clear of the grid line.
    const int beyond = plot.left + pattern.getlimit() * layout.bitwidth + 1;
    if (plot.right - beyond >= layout.bitwidth)
        fillsolid(dc, RECT { beyond, plot.top + 1, plot.right, plot.bottom }, colour.beyond);
    {
        SELECTEDPEN grid(dc, PS_SOLID, GRID);
        for (int x = plot.left; x <= plot.right; x += layout.bitwidth)
            drawsegment(dc, x, plot.top, x, plot.bottom);
    }
    drawlevels(dc);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // The null brush makes Rectangle draw only the frame; the old brush is restored at the end.
    HGDIOBJ oldbrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const RECT box = plotrect();
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    drawaxis(dc);
    drawwave(dc);
    SelectObject(dc, oldbrush);
}

LRESULT BITEDIT::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only Ctrl+Z typed as a character is handled here; every other message goes to PLOTEDIT.
    if (message != WM_CHAR || wParam != CTRLZ)
        return PLOTEDIT::msghlr(window, message, wParam, lParam);
    // A failed undo beeps instead of repainting.
    if (pattern.undo())
        repaint();
    else
        MessageBeep(0);
    return 0;
}

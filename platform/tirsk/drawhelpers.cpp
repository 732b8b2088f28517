/*
 * Shortens file paths to a pixel width: shortenpath first drops middle folders after the first
 * level, then keeps only the file name, then cuts the name from its front. The width is measured
 * by a function passed in, so shortenpath runs without a device context; drawfilepath measures on
 * a DC and copies the result back into the caller's buffer. The rest wraps GDI calls: colour
 * tinting, single-line text on a filled background, solid fills and frames with a brush made and
 * deleted on each call, lines, text extents, and a pen that is selected for one scope.
 */
#include "platform/tirsk/drawhelpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/gdi.h"

namespace {

const std::string dots = "...";

bool isseparator(char c)
{
    return c == '\\' || c == '/';
}

// The name cut from the front to fit, never inside a UTF-8 character; "..." alone when no part fits.
std::string cutname(const std::string& name, int width, const std::function<int(const std::string&)>& measure)
{
    // Start 0 would give "..." plus the whole name, so cutting starts at 1. Bytes of the form
    // 10xxxxxx continue a UTF-8 character and are never a start. For "amp.vkt" the tries are
    // "...mp.vkt", "...p.vkt" and so on, each shorter than the last, so the first that fits is the
    // longest that fits.
    for (size_t start = 1; start < name.size(); ++start) {
        if ((static_cast<unsigned char>(name[start]) & 0xC0) == 0x80)
            continue;
        const std::string candidate = dots + name.substr(start);
        if (measure(candidate) <= width)
            return candidate;
    }
    // This is returned even when "..." itself is wider than width.
    return dots;
}

} // namespace

std::string shortenpath(
    const std::string& path, int width, const std::function<int(const std::string&)>& measure)
{
    if (measure(path) <= width)
        return path;
    // Levels with their trailing separators; the last is the file name.
    std::vector<std::string> levels;
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (isseparator(path[i])) {
            // Each level keeps its own separator, so "C:\A\B\amp.vkt" gives "C:\", "A\" and "B\",
            // with "amp.vkt" as the name.
            levels.push_back(path.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    const std::string name = path.substr(start);
    // The separator after the first level is reused for the "..." level, so a path written with
    // '/' keeps '/'.
    const char separator = levels.empty() ? '\\' : levels.front().back();
    if (levels.size() >= 2) {
        // The first level always stays, and each pass drops one more folder after it. For
        // "C:\A\B\amp.vkt", drop 1 gives "C:\...\B\amp.vkt" and drop 2 gives "C:\...\amp.vkt".
        for (size_t drop = 1; drop < levels.size(); ++drop) {
            std::string candidate = levels.front() + dots + separator;
            for (size_t k = drop + 1; k < levels.size(); ++k)
                candidate += levels[k];
            candidate += name;
            // The length test rejects a candidate longer than the path. In the example above,
            // "C:\...\B\amp.vkt" has 16 characters against the path's 14, because "...\" is longer
            // than the "A\" it replaces.
            if (candidate.size() <= path.size() && measure(candidate) <= width)
                return candidate;
        }
    }
    const std::string bare = dots + separator + name;
    // A path without separators has no folder to drop, so it goes straight to cutting its name.
    if (!levels.empty() && bare.size() <= path.size() && measure(bare) <= width)
        return bare;
    return cutname(name, width, measure);
}

char* drawfilepath(HDC dc, char* path, int width)
{
    if (!path)
        return path;
    const std::string shortened = shortenpath(
        path, width, [dc](const std::string& text) { return static_cast<int>(measuretext(dc, text).cx); });
    // The shortened path is never longer, unless the width takes not even "...".
    const size_t length = std::min(shortened.size(), std::strlen(path));
    std::memcpy(path, shortened.data(), length);
    path[length] = 0;
    return path;
}

COLORREF adjust_colour(COLORREF c, int percent)
{
    percent = std::clamp(percent, -100, 100);
    const auto channel = [percent](int value) {
        const int target = percent > 0 ? 255 : 0;
        // Each channel moves percent of the way to its target, with integer division. A channel of
        // 100 at +50 becomes 100 + 155 * 50 / 100 = 177; at -50 it becomes 100 - 100 * 50 / 100 =
        // 50. At 0 the channel is unchanged.
        return value + (target - value) * std::abs(percent) / 100;
    };
    const int r = channel(GetRValue(c));
    const int g = channel(GetGValue(c));
    const int b = channel(GetBValue(c));
    return RGB(r, g, b);
}

void drawfftext(HDC dc, const char* text, const RECT* rect, int format)
{
    if (!rect)
        return;
    // The fill happens before text is checked, so a null text still clears the box.
    if (GetBkMode(dc) != TRANSPARENT)
        fillsolid(dc, *rect, GetBkColor(dc));
    if (!text)
        return;
    RECT box = *rect;
    const UINT align = format == 1 ? DT_CENTER : format == 2 ? DT_RIGHT : DT_LEFT;
    // With the mode set to transparent, DrawTextA does not paint a second background over the
    // fill. The caller's mode is restored afterwards. Any format other than 1 or 2 is
    // left-aligned.
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &box, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, mode);
}

void fillsolid(HDC dc, const RECT& box, COLORREF colour)
{
    // FillRect takes the brush as an argument, so dc's own selection is never touched.
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

void framesolid(HDC dc, const RECT& box, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &box, brush);
    DeleteObject(brush);
}

void drawsegment(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

SIZE measuretext(HDC dc, const std::string& text)
{
    // The size stays zero if the measurement fails.
    SIZE size { 0, 0 };
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// The members are initialised in their declaration order, dc, then pen, then old, so the pen
// exists before it is selected.
SELECTEDPEN::SELECTEDPEN(HDC dc, int style, COLORREF colour)
    : dc(dc)
    , pen(CreatePen(style, 1, colour))
    , old(SelectObject(dc, pen))
{
}

SELECTEDPEN::~SELECTEDPEN()
{
    // The old object is selected back before the pen is deleted, because GDI must not delete a pen
    // that is still selected into a DC.
    SelectObject(dc, old);
    DeleteObject(pen);
}

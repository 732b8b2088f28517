#include "schematic/graphs/graphcolours.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF GREY = RGB(192, 192, 192);

// The graph's own colours at every index, the title's highlight at 5.
COLOURSET plainset(COLORREF colour, COLORREF highlighted)
{
    COLOURSET set;
    for (COLORREF& entry : set.at)
        entry = colour;
    set.at[5] = highlighted;
    return set;
}

// Relative luminance from 0 (black) to 1 (white), of the channels made linear.
double luminance(COLORREF colour)
{
    const auto linear = [](BYTE channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(colour)) + 0.7152 * linear(GetGValue(colour)) + 0.0722 * linear(GetBValue(colour));
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

COLORREF readableon(COLORREF ground, COLORREF colour)
{
    // The contrast that large text needs to be read; cyan on the green strip has 1.1.
    constexpr double READABLE = 3;
    const double lit = luminance(ground);
    if (contrast(luminance(colour), lit) >= READABLE)
        return colour;
    return contrast(0, lit) >= contrast(1, lit) ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

COLOURSET traceset(COLORREF normal)
{
    return { { normal, GREY, RGB(0, 192, 0), GREY, RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 0), 1 } };
}

GRAPHCOLOURS::GRAPHCOLOURS()
    : outline(plainset(RGB(192, 192, 192), RGB(255, 0, 0)))
    , background(plainset(RGB(0, 32, 0), RGB(0, 32, 0)))
    , title(plainset(RGB(0, 192, 0), HIGHLIGHTCOLOUR))
    , text(plainset(RGB(0, 192, 192), RGB(255, 0, 0)))
    , analog { traceset(RGB(0, 255, 0)), traceset(RGB(255, 0, 0)), traceset(RGB(0, 0, 255)),
        traceset(RGB(255, 255, 0)), traceset(RGB(255, 0, 255)), traceset(RGB(0, 255, 255)) }
    , digital { traceset(RGB(0, 192, 192)), traceset(RGB(192, 0, 192)) }
{
}

GRAPHCOLOURS& graphcolours()
{
    static GRAPHCOLOURS colours;
    return colours;
}

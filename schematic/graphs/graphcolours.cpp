#include "schematic/graphs/graphcolours.h"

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

} // namespace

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

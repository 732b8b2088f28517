#pragma once

// The six sheet sizes of the preferences (A4, A3, A2, A1, A0, User), width then height in database
// units, and the bounds every size is held to: the sheet-size form's 1 to 64 inches.

#include <array>
#include <cstdint>

using SHEETSIZES = std::array<int32_t, 12>;

constexpr SHEETSIZES DEFAULTSHEETSIZES = { 25400000, 17780000, 38100000, 25400000, 53340000, 38100000,
    81280000, 53340000, 111760000, 81280000, 17780000, 25400000 };
constexpr int32_t SHEETSIZEMIN = 2540000;
constexpr int32_t SHEETSIZEMAX = 162560000;

constexpr int32_t clampsheetsize(int32_t size)
{
    return size < SHEETSIZEMIN ? SHEETSIZEMIN : size > SHEETSIZEMAX ? SHEETSIZEMAX : size;
}

// Sizes as read from the registry: an entry of 0 or less takes its default, the others are held
// to the bounds.
constexpr void keepsheetsizes(SHEETSIZES& sizes)
{
    for (size_t i = 0; i < sizes.size(); ++i)
        sizes[i] = sizes[i] > 0 ? clampsheetsize(sizes[i]) : DEFAULTSHEETSIZES[i];
}

constexpr int USERSHEETSIZE = 5;

// The first standard size (A4..A0) of that width and height; else USERSHEETSIZE.
constexpr int matchsheetsize(const SHEETSIZES& sizes, int32_t width, int32_t height)
{
    for (int i = 0; i < USERSHEETSIZE; ++i)
        if (sizes[size_t(2 * i)] == width && sizes[size_t(2 * i + 1)] == height)
            return i;
    return USERSHEETSIZE;
}

/*
 * Looks a size up by exact match against the five named sizes, width first, so a portrait sheet
 * such as 7 by 10 inches gets "User".
 */
#include "schematic/design/pagesize.h"

namespace {

constexpr int32_t INCH = 2540000;
constexpr int32_t PAGEINCHES[PAGESIZES][2] = { { 10, 7 }, { 15, 10 }, { 21, 15 }, { 32, 21 }, { 44, 32 } };

} // namespace

std::string pagesizename(int32_t width, int32_t height, int locale)
{
    for (int i = 0; i < PAGESIZES; ++i)
        if (width == PAGEINCHES[i][0] * INCH && height == PAGEINCHES[i][1] * INCH)
            return locale == 2 ? std::string(1, static_cast<char>('A' + i)) : "A" + std::to_string(4 - i);
    return "User";
}

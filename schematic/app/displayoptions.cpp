/*
 * Stateless rules for the display form: control enables from the mode, and sample counts from a
 * mask.
 */
#include "schematic/app/displayoptions.h"

DISPLAYENABLES displayenables(int mode, int supported)
{
    return { mode == 2 || mode == 3, mode == 2 && (supported & GRAPHICSMODE_OPENGLBIT) != 0 };
}

std::vector<int> multisamplecounts(unsigned mask)
{
    std::vector<int> counts { 0 };
    // Mask 0x0A gives {0, 2, 4}.
    for (int count = 2; count <= 32; ++count)
        if (mask & (1u << (count - 1)))
            counts.push_back(count);
    return counts;
}

std::string multisamplename(int count)
{
    return count ? std::to_string(count) + "x" : "Off";
}

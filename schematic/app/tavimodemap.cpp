// Which mode a selector page selects and which page a mode shows, where the bars dock, how
// strongly a highlight is drawn.

#include "schematic/app/tavimodes.h"

#include "schematic/editing/editmodes.h"

// Each list ends with nullptr so that readers stop there; an item's index is its position in the
// list.
const char* const GRAPHKINDNAMES[] = { "ANALOGUE", "DIGITAL", "MIXED", "FREQUENCY", "TRANSFER", "NOISE", "DISTORTION",
    "FOURIER", "AUDIO", "INTERACTIVE", "CONFORMANCE", "DC SWEEP", "AC SWEEP", nullptr };
const char* const GENERATORNAMES[] = { "DC", "SINE", "PULSE", "PWLIN", "FILE", "AUDIO", "EXP", "SFFM", "AHDL", "DSTATE",
    "DEDGE", "DPULSE", "DCLOCK", "DPATTERN", "DHDL", nullptr };
const char* const PROBENAMES[] = { "VOLTAGE", "CURRENT", "TAPE", nullptr };

int modeofpage(int page, int barmode)
{
    // On these pages the page number is also the mode. Page 22 is left out, so a choice there
    // keeps the mode, though pageofmode(22) gives 22.
    switch (page) {
    case 1:
    case 6:
    case 16:
    case 17:
    case 18:
    case 20:
    case 21:
    case 38:
    case 39:
        return page;
    case 32:
        // The low four bits of the bar's mode pick the offset from MODE_2DLINE; for example, low
        // bits 3 give MODE_2DLINE + 3.
        return isgraphicsmode(barmode) ? MODE_2DLINE + (barmode & 15) : -1;
    default:
        return -1;
    }
}

int pageofmode(int mode)
{
    // Graphics modes are tested first, so each of them shows page 32.
    if (isgraphicsmode(mode))
        return 32;
    switch (mode) {
    case 1:
    case 6:
    case 16:
    case 17:
    case 18:
    case 20:
    case 21:
    case 22:
    case 38:
    case 39:
        return mode;
    default:
        return 0;
    }
}

int modebarside(int screenwidth)
{
    // A width of 800 gives 0 and 801 gives 2. The orientation bar below uses 1 up to 1024.
    return screenwidth <= 800 ? 0 : 2;
}

int orntbarside(int screenwidth)
{
    return screenwidth < 1025 ? 1 : 2;
}

int highlightalpha(int strength, int kind)
{
    // Integer maths: strength 500 gives 127, then 63 for a point, 31 for an object and 21 for any
    // other kind.
    const int alpha = strength * 255 / 1000;
    switch (kind) {
    case HIGHLIGHT_POINT:
        return alpha / 2;
    case HIGHLIGHT_OBJECT:
        return alpha / 4;
    default:
        return alpha / 6;
    }
}

#include "schematic/app/editorstyles.h"

#include "platform/kelmar/drawmodes.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/refreshstyles.h"

namespace {

// The mode of the outlines drawn against the paper.
constexpr int DRAW_CONTRAST = 4;
constexpr DWORD FLAGBYTE = 0xFF000000;

// A word keeps its flags and takes the colour.
void colour(int mode, COLORREF colour)
{
    setdrawmodeword(mode, (drawmodeword(mode) & FLAGBYTE) | (colour & ~FLAGBYTE));
}

} // namespace

void refresheditorstyles(COLORREF background)
{
    const DESIGNDEFAULTS& defaults = designdefaults();
    colour(DRAW_ERASE, background);
    // The screen's overlay mixes by exclusive-or: over the background the drag colour shows.
    colour(DRAW_DRAG, defaults.colours[COLOUR_DRAG] ^ background);
    colour(DRAW_TAGGED, defaults.colours[COLOUR_HIGHLIGHT]);
    colour(DRAW_CONTRAST, contrastcolour(background));
}

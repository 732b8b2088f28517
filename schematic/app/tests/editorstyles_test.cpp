#include "schematic/app/editorstyles.h"

#include <gtest/gtest.h>

#include "platform/kelmar/drawmodes.h"
#include "schematic/design/designdefaults.h"

// A dragged outline is drawn by exclusive-or in the drag colour over the background, tagged
// objects in the highlight colour; every word keeps its flags.
TEST(EditorStyles, TheModeWordsTakeTheDesignsColoursAndKeepTheirFlags)
{
    const DESIGNDEFAULTS saved = designdefaults();
    struct Case {
        COLORREF background, drag, highlight, contrast;
    };
    const Case cases[] = {
        { 0xF5FFFF, 0xFF00FF, 0x0000FF, 0 },
        { 0x202020, 0x00FF00, 0x00FFFF, 0xC0C0C0 }, // a dark paper: light outlines
    };
    for (const Case& c : cases) {
        resetdrawmodewords();
        designdefaults().colours[COLOUR_DRAG] = c.drag;
        designdefaults().colours[COLOUR_HIGHLIGHT] = c.highlight;
        refresheditorstyles(c.background);
        EXPECT_EQ(drawmodeword(DRAW_DRAG), 0x51000000 | (c.drag ^ c.background));
        EXPECT_EQ((drawmodeword(DRAW_DRAG) ^ c.background) & 0xFFFFFF, c.drag) << "what the screen shows";
        EXPECT_EQ(drawmodeword(DRAW_TAGGED), 0x1000000 | c.highlight);
        EXPECT_EQ(drawmodeword(DRAW_ERASE), 0x1000000 | c.background);
        EXPECT_EQ(drawmodeword(4), 0x1000000 | c.contrast);
        EXPECT_EQ(drawmodeword(DRAW_OVERVIEW), 0x48000000u) << "a mode without a colour is left alone";
    }
    designdefaults() = saved;
    resetdrawmodewords();
}

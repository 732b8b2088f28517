/*
 * Checks how the design defaults are written and spread: the bytes writedefaults lays down, what
 * applying a template takes over and what it leaves, and what refreshstyles fills into the graph
 * records and the objects' draw settings. The design, defaults, style tables and draw settings are
 * global, so each test resets what it touches.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/files/ramfile.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/design/templatefile.h"
#include "schematic/design/tests/messages.h"
#include "schematic/design/tests/sampledesign.h"
#include "schematic/design/tests/tempcwd.h"
#include "schematic/objects/drawsettings.h"

namespace {

// Reads size bytes at offset as a little-endian number: the loop starts from the last byte, so
// that byte ends up most significant; bytes 0x04 0x10 at 124 give 0x1004.
uint32_t at(const RAMFILE& f, int offset, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | f.buffer[offset + i];
    return value;
}

} // namespace

TEST(StyleDefaults, TheDefaultsSectionOfANewDesignIsLaidOutByteForByte)
{
    // The style tables are global, so they go back to the built-in ones first; a style left by
    // another test would change the count checked at 732.
    resetstyles();
    RAMFILE f;
    ASSERT_TRUE(writedefaults(f, DESIGNDEFAULTS()));
    // The 28 bytes from offset 4 take in the 0x1A byte and two zero bytes after the text, so a
    // header padded otherwise fails here.
    EXPECT_EQ(std::memcmp(f.buffer + 4, "DESIGN CONFIGURATION DATA\x1A\0\0", 28), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(f.buffer + 32), "Arial");
    EXPECT_STREQ(reinterpret_cast<char*>(f.buffer + 72), "Default Font");
    struct Field {
        int offset, size;
        uint32_t value;
        const char* name;
    };
    // Each entry gives an offset, a width of 2 or 4 bytes and the value expected there; its name
    // and offset go into the failure message.
    const Field fields[] = {
        { 0, 4, 0, "length" },
        { 112, 2, 0, "2D text effects" },
        { 114, 2, 0, "zero" },
        { 116, 4, 254000, "2D text height" },
        { 120, 4, 203200, "2D text width" },
        { 124, 2, 0x1004, "2D text justification" },
        { 126, 2, 0x1004, "second style word" },
        { 128, 2, 1, "dot shape" },
        { 130, 2, 0, "zero" },
        { 132, 4, 50800, "dot size" },
        { 136, 4, 25400000, "sheet width" },
        { 140, 4, 17780000, "sheet height" },
        { 144, 4, 25400000, "second sheet width" },
        { 148, 4, 17780000, "second sheet height" },
        { 152, 4, 0x808080, "hidden colour" },
        { 184, 4, 0, "grid colour" },
        { 216, 2, 0, "show hidden text and pins" },
        { 218, 2, 0, "zero" },
        { 220, 4, 0xC0C0C0, "graph outline" },
        { 252, 4, 0x002000, "graph background" },
        { 284, 4, 0x00C000, "graph title" },
        { 316, 4, 0xC0C000, "graph text" },
        { 348, 4, 0x00FF00, "trace 1" },
        { 508, 4, 0xFFFF00, "trace 6" },
        { 540, 4, 0xC0C000, "digital standard" },
        { 572, 4, 0xC000C0, "digital bus" },
        { 604, 4, 0xC0C0C0, "first graph word" },
        { 608, 4, 0x00FFFF, "second graph word" },
        { 612, 4, 0xFFFFFF, "graph tagged" },
        { 616, 4, 0xD0E0E0, "paper" },
        { 620, 4, 0x0000FF, "highlight" },
        { 624, 4, 0xFF00FF, "drag" },
        { 628, 4, 0x00C000, "work area box" },
        { 632, 4, 0xC00000, "world box" },
        { 636, 4, 0, "editor word" },
        { 640, 4, 0x00FFFF, "unshown hidden" },
        { 644, 4, 0x0000FF, "positive" },
        { 648, 4, 0x60A060, "ground" },
        { 652, 4, 0xFF0000, "negative" },
        { 656, 4, 0x4040FF, "logic 1" },
        { 660, 4, 0xFF4040, "logic 0" },
        { 664, 4, 0x808080, "logic undefined" },
        { 668, 4, 0x00FFFF, "digital control" },
        { 700, 4, 0x808080, "digital shadow" },
        { 732, 2, BUILTINGRAPHICSTYLES, "graphic style count" },
    };
    for (const Field& field : fields)
        EXPECT_EQ(at(f, field.offset, field.size), field.value) << field.name << " at " << field.offset;
}

TEST(StyleDefaults, ATemplateGivesItsColoursAndStylesButNotItsSheetSize)
{
    // The template and the damaged file are written by relative name, so they land in a fresh
    // temporary folder that is current only while folder lives.
    TEMPCWD folder("ATemplateGivesItsColoursAndStylesButNot");
    DESIGN& design = getdesign();
    design.reset();
    designdefaults().colours[COLOUR_PAPER] = 0x123456;
    designdefaults().sheetwidth = 99;
    // Only the first letter changes, so the default face "Arial" becomes "Brial" and shows the
    // font came from the template.
    designdefaults().fontface[0] = 'B';
    graphicstyles().addcopy("FROM TEMPLATE", "WIRE");
    ASSERT_TRUE(savetemplate(design, nullptr, "STYLES.DTF", 1));
    // A four-byte file that opens but cannot be read as a template, as against one that does not
    // exist.
    std::FILE* damaged = std::fopen("DAMAGED.DTF", "wb");
    std::fwrite("TAVI", 1, 4, damaged);
    std::fclose(damaged);

    design.reset();
    // Applying must take this size over the saved width of 99.
    currentsheetsize() = { 5000, 4000 };
    MESSAGES messages;
    EXPECT_FALSE(applytemplate(design, "MISSING.DTF"));
    EXPECT_FALSE(applytemplate(design, "DAMAGED.DTF"));
    ASSERT_EQ(messages.texts.size(), 2u);
    EXPECT_EQ(messages.texts[0], "Cannot open file 'MISSING.DTF'!\n");
    // A failed apply must leave the reset defaults and the built-in style count as they were.
    EXPECT_TRUE(designdefaults() == DESIGNDEFAULTS()) << "nothing changed";
    EXPECT_EQ(graphicstyles().count, BUILTINGRAPHICSTYLES);

    ASSERT_TRUE(applytemplate(design, "STYLES.DTF"));
    EXPECT_EQ(designdefaults().colours[COLOUR_PAPER], 0x123456u);
    EXPECT_STREQ(design.defaultfont(), "Brial");
    EXPECT_GE(graphicstyles().find("FROM TEMPLATE"), 0);
    EXPECT_EQ(designdefaults().sheetwidth, 5000) << "the current sheet's size";
    EXPECT_EQ(designdefaults().sheetheight, 4000);
    design.reset();
}

TEST(StyleDefaults, ARefreshCompletesTheGraphRecordsAndTakesTheFont)
{
    DESIGN& design = getdesign();
    design.reset();
    DESIGNDEFAULTS& d = designdefaults();
    // One light and one dark paper: the graph background's backdrop follows the paper either way,
    // and the contrast colour at words[3] of the first graph record is 0xC0C0C0 only on 0x202020,
    // 0 on 0xD0E0E0.
    for (uint32_t paper : { 0xD0E0E0u, 0x202020u }) {
        d.colours[COLOUR_PAPER] = paper;
        std::strcpy(d.fontface, "Courier");
        refreshstyles(design, 2);
        EXPECT_STREQ(design.defaultfont(), "Courier");
        EXPECT_EQ(d.graphs[1].words[1], paper) << "the graph background's backdrop";
        EXPECT_EQ(d.graphs[1].words[7], 0x002000u);
        EXPECT_EQ(d.traces[2].words[1], 0x002000u);
        EXPECT_EQ(d.traces[2].words[5], 0xFFFFFFu) << "a trace when tagged";
        EXPECT_EQ(d.traces[2].words[7], 0xFF0000u);
        EXPECT_EQ(d.graphs[0].words[5], 0x0000FFu) << "the outline when highlighted";
        EXPECT_EQ(d.graphs[2].words[5], 0xFFFFFFFFu);
        EXPECT_EQ(d.graphs[0].words[3], paper == 0x202020u ? 0xC0C0C0u : 0u) << "the contrast colour";
    }
    design.reset();
}

TEST(StyleDefaults, ARefreshHandsTheObjectsTheirDotsHiddenColourAndLogicColours)
{
    DESIGN& design = getdesign();
    design.reset();
    const DRAWSETTINGS before = drawsettings();
    DESIGNDEFAULTS& d = designdefaults();
    d.dotshape = DOTSHAPE_SQUARE;
    d.dotsize = 76200;
    d.showhiddenpins = 1;
    d.hidden = COLOURRECORD(0x112233);
    d.colours[COLOUR_UNSHOWNHIDDEN] = 0x445566;
    d.colours[COLOUR_LOGIC1] = 0x0000F0;
    d.colours[COLOUR_LOGIC0] = 0xF00000;
    d.colours[COLOUR_LOGICUNDEFINED] = 0x707070;
    struct {
        uint8_t showhiddentext;
        COLORREF hidden;
    } cases[] = { { 1, 0x112233 }, { 0, 0x445566 } };
    for (const auto& c : cases) {
        d.showhiddentext = c.showhiddentext;
        refreshstyles(design, 0);
        EXPECT_EQ(drawsettings().hiddencolour, c.hidden) << "show hidden text " << int(c.showhiddentext);
    }
    EXPECT_EQ(drawsettings().dotshape, DOTSHAPE_SQUARE);
    EXPECT_EQ(drawsettings().dotsize, 76200);
    EXPECT_EQ(drawsettings().showhiddenpins, 1);
    EXPECT_EQ(drawsettings().logichigh, 0x0000F0u);
    EXPECT_EQ(drawsettings().logiclow, 0xF00000u);
    EXPECT_EQ(drawsettings().logicundefined, 0x707070u);
    // A reset followed by a refresh gives the objects round dots and no hidden pins again.
    design.reset();
    refreshstyles(design, 0);
    EXPECT_EQ(drawsettings().dotshape, DOTSHAPE_ROUND);
    EXPECT_EQ(drawsettings().showhiddenpins, 0);
    // The draw settings are global, so the copy taken at the start is put back.
    drawsettings() = before;
}

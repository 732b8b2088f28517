#pragma once

// The design defaults: editor, animation, graph and trace colours, the default font, the defaults
// of new 2D text and junction dots, and the default sheet sizes, one record for the module. They
// travel in the defaults section at offset 256 of design and template files, followed by the
// graphic and the text style table (platform/kelmar/xstyles.h). Colours are 0x00BBGGRR; a colour
// record is eight 32-bit words, the first being the colour, stored whole.
//
// The section, little-endian (c: a 32-bit coordinate):
//   u32 length (written 0; 728 in files of versions below 800); 28 bytes "DESIGN CONFIGURATION DATA", 0x1A, two NULs;
//   40 default font face; 40 2D text font face; u16 2D text effects; u16 0; c 2D text height;
//   c 2D text width; u16 2D text justification; u16 second style word; u16 junction dot shape;
//   u16 0; c junction dot size, default sheet width, height, second sheet width, height;
//   hidden and grid colour records; u8 show hidden text; u8 show hidden pins; u16 0;
//   graph outline, background, title and text records; six analogue trace records; digital
//   standard and bus records; the 16 colour words; digital control and shadow records;
//   then the graphic style table and the text style table.
// From the marker to the shadow record the fixed part is 728 bytes.

#include <cstdint>
#include <string>

class VFILE;
struct TSTYLE;

constexpr int DEFAULTSFIXEDSIZE = 728;
constexpr int FONTFACESIZE = 40;

struct COLOURRECORD {
    constexpr COLOURRECORD(uint32_t colour = 0)
        : words { colour, 0, 0, 0, 0, 0, 0, 0 }
    {
    }
    uint32_t colour() const { return words[0]; }
    bool operator==(const COLOURRECORD&) const = default;

    uint32_t words[8];
};

// The 16 colour words, in file order.
enum DEFAULTCOLOURS {
    COLOUR_GRAPHWORD1,
    COLOUR_GRAPHWORD2,
    COLOUR_GRAPHTAGGED,
    COLOUR_PAPER,
    COLOUR_HIGHLIGHT,
    COLOUR_DRAG,
    COLOUR_WORKAREA,
    COLOUR_WORLDBOX,
    COLOUR_EDITORWORD,
    COLOUR_UNSHOWNHIDDEN,
    COLOUR_POSITIVE,
    COLOUR_GROUND,
    COLOUR_NEGATIVE,
    COLOUR_LOGIC1,
    COLOUR_LOGIC0,
    COLOUR_LOGICUNDEFINED,
    DEFAULTCOLOURCOUNT
};

struct DESIGNDEFAULTS {
    char fontface[FONTFACESIZE] = "Arial";
    char textfont[FONTFACESIZE] = "Default Font";
    uint16_t texteffects = 0;
    int32_t textheight = 254000;
    int32_t textwidth = 203200;
    uint16_t textjustify = 0x1004;
    uint16_t styleword = 0x1004;
    uint16_t dotshape = 1;
    int32_t dotsize = 50800;
    int32_t sheetwidth = 25400000;
    int32_t sheetheight = 17780000;
    int32_t sheet2width = 25400000;
    int32_t sheet2height = 17780000;
    COLOURRECORD hidden { 0x808080 };
    COLOURRECORD grid { 0 };
    uint8_t showhiddentext = 0;
    uint8_t showhiddenpins = 0;
    COLOURRECORD graphs[4] = { 0xC0C0C0, 0x002000, 0x00C000, 0xC0C000 }; // outline, background, title, text
    COLOURRECORD traces[6] = { 0x00FF00, 0x0000FF, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00 };
    COLOURRECORD digital[2] = { 0xC0C000, 0xC000C0 }; // standard, bus
    uint32_t colours[DEFAULTCOLOURCOUNT] = { 0xC0C0C0, 0x00FFFF, 0xFFFFFF, 0xD0E0E0, 0x0000FF, 0xFF00FF, 0x00C000,
        0xC00000, 0, 0x00FFFF, 0x0000FF, 0x60A060, 0xFF0000, 0x4040FF, 0xFF4040, 0x808080 };
    COLOURRECORD control { 0x00FFFF };
    COLOURRECORD shadow { 0x808080 };

    bool operator==(const DESIGNDEFAULTS&) const = default;
};

// The module's defaults.
DESIGNDEFAULTS& designdefaults();

// The font a new 2D text starts with: the 2D text face, height, width and effects of the defaults
// (its colour is the graphic style's); its justification is theirs too.
TSTYLE newtextfont(const DESIGNDEFAULTS& defaults);

// Writes the section with the module's style tables; 1 when written whole.
int writedefaults(VFILE& file, const DESIGNDEFAULTS& defaults);
// Reads a section at the file's position into defaults and the module's style tables (a stored
// name overwrites the entry of that name). The file's version decides the layout (-1, unset,
// counts as the newest): below 800 the fixed part is read only when its length is 728, at 800
// only when the length is 0; a section skipped by its length leaves defaults as they were. 0 with
// the reason in fault when the section is damaged: cut short, longer than the file, a foreign
// marker where the version gives no length to skip it by, or damaged style tables.
int readdefaults(VFILE& file, DESIGNDEFAULTS& defaults, std::string* fault);

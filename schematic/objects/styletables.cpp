/*
 * Defines the built-in graphic and text style rows and the two design tables, each a
 * function-local static made on first call. resetstyles reloads both tables from the built-in
 * rows. graphicstyle answers a copy of a style by name, while textstyle answers a pointer to the
 * entry itself.
 */
#include "schematic/objects/styletables.h"

namespace {

// Marks a style with no line or fill colour.
constexpr COLORREF NONE = NOCOLOUR;
constexpr int THIN = 20320;
constexpr int NORMAL = 40640;

// Every built-in row carries XS_BUILTIN.
GSTYLE_ENTRY graphic(const char* name, int width, COLORREF line, COLORREF fill)
{
    return GSTYLE_ENTRY(name, GSTYLE(width, line, fill), XS_BUILTIN);
}

TSTYLE_ENTRY text(const char* name, const char* face, int height, int width, COLORREF colour)
{
    return TSTYLE_ENTRY(name, TSTYLE(face, height, width, colour, 0), XS_BUILTIN);
}

} // namespace

// Sixteen rows followed by the empty row that ends the table; inserting or moving a row shifts the
// positions that objects use to address the rows after it.
const GSTYLE_ENTRY builtingraphicstyles[BUILTINGRAPHICSTYLES + 1] = {
    graphic("COMPONENT", NORMAL, RGB(128, 0, 0), RGB(200, 200, 170)),
    graphic("PIN", NORMAL, RGB(128, 0, 0), NONE),
    graphic("PORT", NORMAL, RGB(0, 64, 0), NONE),
    graphic("MARKER", THIN, RGB(0, 0, 64), NONE),
    graphic("ACTUATOR", THIN, RGB(255, 0, 0), RGB(64, 0, 0)),
    graphic("INDICATOR", THIN, RGB(0, 255, 0), RGB(0, 64, 0)),
    graphic("VPROBE", THIN, RGB(0, 0, 192), NONE),
    graphic("IPROBE", THIN, RGB(0, 0, 192), NONE),
    graphic("TAPE", THIN, RGB(0, 0, 192), NONE),
    graphic("GENERATOR", THIN, RGB(0, 0, 192), NONE),
    graphic("TERMINAL", NORMAL, RGB(0, 64, 0), NONE),
    graphic("SUBCIRCUIT", 81280, RGB(0, 0, 128), RGB(200, 200, 170)),
    graphic("2D GRAPHIC", NORMAL, RGB(0, 0, 0), NONE),
    graphic("WIRE DOT", NORMAL, RGB(0, 64, 0), RGB(0, 64, 0)),
    graphic("WIRE", NORMAL, RGB(0, 64, 0), NONE),
    graphic("BUS WIRE", 152400, RGB(0, 0, 192), NONE),
    {},
};

// The SCRIPT row is the style that script objects look up by name.
const TSTYLE_ENTRY builtintextstyles[BUILTINTEXTSTYLES + 1] = {
    text("COMPONENT ID", DEFAULT_FONT_FACE, 381000, 203200, RGB(0, 0, 0)),
    text("SUBCKT ID", DEFAULT_FONT_FACE, 381000, 203200, RGB(0, 0, 0)),
    text("COMPONENT VALUE", DEFAULT_FONT_FACE, 254000, 203200, RGB(0, 0, 0)),
    text("PROPERTIES", DEFAULT_FONT_FACE, 254000, 203200, RGB(0, 0, 0)),
    text("TERMINAL LABEL", DEFAULT_FONT_FACE, 254000, 203200, RGB(0, 0, 0)),
    text("WIRE LABEL", DEFAULT_FONT_FACE, 254000, 203200, RGB(0, 0, 0)),
    text("SUBCKT NAME", DEFAULT_FONT_FACE, 254000, 203200, RGB(0, 0, 0)),
    text("SCRIPT", DEFAULT_FONT_FACE, 254000, 203200, RGB(0, 0, 0)),
    text("PIN NAME", DEFAULT_FONT_FACE, 254000, 203200, RGB(0, 0, 0)),
    text("PIN NUMBER", DEFAULT_FONT_FACE, 254000, 203200, RGB(0, 0, 0)),
    text("VPROBE LABEL", DEFAULT_FONT_FACE, 254000, 203200, RGB(0, 0, 192)),
    text("IPROBE LABEL", DEFAULT_FONT_FACE, 254000, 203200, RGB(0, 0, 192)),
    text("GENERATOR LABEL", DEFAULT_FONT_FACE, 254000, 203200, RGB(0, 0, 192)),
    text("TAPE LABEL", DEFAULT_FONT_FACE, 254000, 203200, RGB(0, 0, 192)),
    text("ACTIVE READOUT", "Arial", 254000, 127000, RGB(0, 255, 0)),
    text("ACTIVE REGION", "Arial", 254000, 127000, RGB(0, 0, 192)),
    {},
};

XSTYLE_MANAGER<GSTYLE>& graphicstyles()
{
    // Built on the first call and shared by every later one.
    static XSTYLE_MANAGER<GSTYLE> table;
    return table;
}

XSTYLE_MANAGER<TSTYLE>& textstyles()
{
    static XSTYLE_MANAGER<TSTYLE> table;
    return table;
}

GSTYLE graphicstyle(const char* name)
{
    const GSTYLE_ENTRY* entry = graphicstyles().get(name);
    // A missing name gives the default GSTYLE; the caller gets a copy, so later changes to the
    // table do not reach it.
    return entry ? entry->style : GSTYLE();
}

const TSTYLE_ENTRY* textstyle(const char* name)
{
    // Answers the table's own entry, so a change to that entry shows in every label that holds the
    // pointer.
    return textstyles().get(name);
}

void resetstyles()
{
    graphicstyles().reset(builtingraphicstyles, -1);
    textstyles().reset(builtintextstyles, -1);
}

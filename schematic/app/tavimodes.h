#pragma once

// The editing modes' side of the schematic window: the object selector pages of the toolbox (one
// per placing mode), which mode a page's choice selects and which page a mode shows, where the
// mode and orientation bars dock, and how strongly a highlight is drawn.

// How a selector page lists its items.
enum SELECTORKINDS { SELECTOR_DEVICES, SELECTOR_SYMBOLS, SELECTOR_FIXED, SELECTOR_STYLES };

struct TAVISELECTOR {
    const char* title;
    int page; // the toolbox page: the mode that shows it
    unsigned context; // of its menu
    SELECTORKINDS kind;
    const char* prefix; // of the library entries it lists; null: all
};

// The pages whose commands are offered by the page (the others offer none).
constexpr int SELECTORPAGE_DEVICES = 1;
constexpr int SELECTORPAGE_PORTS = 6;
constexpr int SELECTORPAGE_TERMINALS = 16;
constexpr int SELECTORPAGE_PINS = 17;
constexpr int SELECTORPAGE_GRAPHICS = 32;
constexpr int SELECTORPAGE_SYMBOLS = 38;

// The pages in the order they are made.
constexpr TAVISELECTOR TAVISELECTORS[] = {
    { "DEVICES", SELECTORPAGE_DEVICES, 1536, SELECTOR_DEVICES, nullptr },
    { "TERMINALS", SELECTORPAGE_TERMINALS, 1552, SELECTOR_SYMBOLS, "$TER" },
    { "PORTS", SELECTORPAGE_PORTS, 1568, SELECTOR_SYMBOLS, "$SCP" },
    { "PINS", SELECTORPAGE_PINS, 1584, SELECTOR_SYMBOLS, "$PIN" },
    { "INSTRUMENTS", 22, 1712, SELECTOR_DEVICES, "$I" },
    { "SYMBOLS", SELECTORPAGE_SYMBOLS, 1600, SELECTOR_SYMBOLS, nullptr },
    { "MARKERS", 39, 1616, SELECTOR_SYMBOLS, "$MKR" },
    { "GRAPHS", 18, 1664, SELECTOR_FIXED, nullptr },
    { "GENERATORS", 20, 1680, SELECTOR_FIXED, nullptr },
    { "PROBES", 21, 1696, SELECTOR_FIXED, nullptr },
    { "GRAPHICS", SELECTORPAGE_GRAPHICS, 1728, SELECTOR_STYLES, nullptr },
};
constexpr int TAVISELECTORCOUNT = int(sizeof TAVISELECTORS / sizeof TAVISELECTORS[0]);

// The items of the fixed pages, null-terminated.
extern const char* const GRAPHKINDNAMES[];
extern const char* const GENERATORNAMES[];
extern const char* const PROBENAMES[];

// The mode a choice on the page selects (the graphics styles' page: the mode bar's 2D graphics
// mode, when it shows one); -1: the mode stays.
int modeofpage(int page, int barmode);
// The page the mode shows; 0 when it has none.
int pageofmode(int mode);
// The side of the frame the mode bar and the orientation bar dock on for the screen's width.
int modebarside(int screenwidth);
int orntbarside(int screenwidth);
// Kinds of a highlight (the flag of the editor's highlight entry): a box about the item's extent,
// a box about a point, the object drawn itself; any other kind draws the object faintly.
constexpr int HIGHLIGHT_ITEMBOX = 1;
constexpr int HIGHLIGHT_POINT = 2;
constexpr int HIGHLIGHT_OBJECT = 3;

// The opacity (0-255) of a highlight of the strength (0-1000) and kind.
int highlightalpha(int strength, int kind);

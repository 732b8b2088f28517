/*
 * Recomputes the derived words of the graph colour records in the design defaults, copies them
 * into the global graph colours and draw settings, then updates the font, text styles, and symbol
 * and device styles. Depending on the mode, it then updates the objects of the current sheet or of
 * every sheet. The records must be completed before `updategraphcolours` copies them, because it
 * copies every word of each record.
 */
#include "schematic/design/refreshstyles.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/graphs/graphcolours.h"
#include "schematic/objects/device.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/styletables.h"

namespace {

// The graph style every symbol's primitives fall back on.
constexpr int SYMBOLFALLBACKSTYLE = 12;

// Words counted from 0, word 0 being the colour: 1 the background drawn behind, 5 the colour when
// tagged or highlighted, 7 the colour itself again (3 of the outline: the contrast colour).
void completegraphrecords(DESIGNDEFAULTS& d)
{
    COLOURRECORD& outline = d.graphs[0];
    COLOURRECORD& background = d.graphs[1];
    COLOURRECORD& title = d.graphs[2];
    COLOURRECORD& text = d.graphs[3];
    uint32_t paper = d.colours[COLOUR_PAPER];
    uint32_t graphground = background.colour();
    // The background's own colour becomes word 7 of the background and word 1 of every other
    // record, while the background's word 1 takes the paper colour.
    background.words[1] = paper;
    background.words[7] = graphground;
    std::vector<COLOURRECORD*> others { &outline, &title, &text, &d.digital[0], &d.digital[1], &d.control, &d.shadow };
    for (COLOURRECORD& trace : d.traces)
        others.push_back(&trace);
    for (COLOURRECORD* record : others)
        record->words[1] = graphground;
    // Only trace records 0 to 5 get the tagged colour in word 5, although every trace record
    // received the graph background in word 1.
    for (COLOURRECORD* record : { &d.traces[0], &d.traces[1], &d.traces[2], &d.traces[3], &d.traces[4], &d.traces[5],
             &d.digital[0], &d.digital[1] })
        record->words[5] = d.colours[COLOUR_GRAPHTAGGED];
    outline.words[5] = d.colours[COLOUR_HIGHLIGHT];
    text.words[5] = d.colours[COLOUR_HIGHLIGHT];
    background.words[5] = 0xFFFFFFFF;
    title.words[5] = 0xFFFFFFFF;
    // Word 7 is refreshed from each record's colour after the other words are set.
    for (COLOURRECORD* record : { &outline, &title, &text, &d.traces[0], &d.traces[1], &d.traces[2], &d.traces[3],
             &d.traces[4], &d.traces[5], &d.digital[0], &d.digital[1] })
        record->words[7] = record->colour();
    outline.words[3] = contrastcolour(paper);
}

void copyrecord(COLOURSET& set, const COLOURRECORD& record)
{
    // Copies every word of the record, so the set's `at` must have room for all of them.
    std::copy(std::begin(record.words), std::end(record.words), set.at);
}

// The graphs and their traces draw from the completed records.
void updategraphcolours(const DESIGNDEFAULTS& d)
{
    GRAPHCOLOURS& g = graphcolours();
    copyrecord(g.outline, d.graphs[0]);
    copyrecord(g.background, d.graphs[1]);
    copyrecord(g.title, d.graphs[2]);
    copyrecord(g.text, d.graphs[3]);
    // One analog set per trace record, ANALOGCOLOURSETS of them.
    for (int i = 0; i < ANALOGCOLOURSETS; ++i)
        copyrecord(g.analog[i], d.traces[i]);
    copyrecord(g.digital[0], d.digital[0]);
    copyrecord(g.digital[1], d.digital[1]);
    g.highlight = d.colours[COLOUR_HIGHLIGHT];
}

// A device whose name is enclosed in square brackets is the system's own.
bool bracketed(const char* name)
{
    size_t length = std::strlen(name);
    return length >= 2 && name[0] == '[' && name[length - 1] == ']';
}

// What the objects draw with: junction dots, hidden pins, the colour of what is hidden, and the
// logic states of the animation.
void updatedrawsettings(const DESIGNDEFAULTS& d)
{
    DRAWSETTINGS& s = drawsettings();
    s.dotshape = d.dotshape;
    s.dotsize = d.dotsize;
    s.showhiddenpins = d.showhiddenpins;
    // With hidden text shown, hidden items take the hidden record's colour; otherwise they take
    // the fixed unshown-hidden colour.
    s.hiddencolour = d.showhiddentext ? d.hidden.colour() : d.colours[COLOUR_UNSHOWNHIDDEN];
    s.logichigh = d.colours[COLOUR_LOGIC1];
    s.logiclow = d.colours[COLOUR_LOGIC0];
    s.logicundefined = d.colours[COLOUR_LOGICUNDEFINED];
    s.positive = d.colours[COLOUR_POSITIVE];
    s.zero = d.colours[COLOUR_GROUND];
    s.negative = d.colours[COLOUR_NEGATIVE];
}

void updatelibraries(DESIGN& design)
{
    for (int i = 0; i < textstyles().count; ++i)
        textstyles().get(i)->style.updatefontflags();
    const GSTYLE_ENTRY* fallback = graphicstyles().get(SYMBOLFALLBACKSTYLE);
    for (RLIB_ENTRY* entry : *design.symbols) {
        auto* symbol = static_cast<SYMBOL*>(entry);
        // Symbols whose names begin with '$' get no fallback; the others fall back on style
        // SYMBOLFALLBACKSTYLE.
        symbol->updatestyles(graphicstyles(), symbol->name[0] == '$' ? nullptr : fallback);
    }
    for (RLIB_ENTRY* entry : *design.devices)
        if (!bracketed(entry->name))
            static_cast<DEVICE*>(entry)->updatestyles();
}

void updatesheet(CCT_ENTRY* circuit)
{
    if (!circuit)
        return;
    circuit->objects.updatestyles();
    circuit->wires.updatestyles();
}
} // namespace

uint32_t contrastcolour(uint32_t background)
{
    // Brightness is the plain average of the three low bytes; e.g. 0x202020 averages 32 and gives
    // 0xC0C0C0, while 0xFFFFFF averages 255 and gives 0.
    const uint32_t brightness = ((background & 0xFF) + ((background >> 8) & 0xFF) + ((background >> 16) & 0xFF)) / 3;
    return brightness < 128 ? 0xC0C0C0 : 0;
}

void refreshstyles(DESIGN& design, int mode)
{
    completegraphrecords(designdefaults());
    updategraphcolours(designdefaults());
    updatedrawsettings(designdefaults());
    drawsettings().maxvoltage = design.animation.maxvoltage;
    drawsettings().animflags = design.animation.flags;
    drawsettings().currentthreshold = design.animation.currentthreshold;
    design.setdefaultfont(designdefaults().fontface);
    updatelibraries(design);
    // Mode 0, or a design with no current sheet, stops after the libraries; mode 1 refreshes the
    // current circuit, and any other mode walks the sheets.
    if (mode == 0 || !design.getcurrentsheet())
        return;
    if (mode == 1) {
        updatesheet(design.getcurrentcircuit());
        return;
    }
    SHEET* current = design.getcurrentsheet();
    // For each sheet the walk returns, the design's current circuit is refreshed; the sheet that
    // was current before the walk is then selected again.
    for (SHEET* sheet = design.walkfirstsheet(1, 1, 1); sheet; sheet = design.walknextsheet())
        updatesheet(design.getcurrentcircuit());
    design.selectsheet(current);
}

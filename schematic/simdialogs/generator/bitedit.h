#pragma once

// BITEDIT, the bit pattern editor: the pattern as a logic waveform, one cell per bit on three
// levels (high, floating, low; high and low strong or weak). A left press paints bits with the
// level under the pointer (Shift: weak) or, on an edge between two levels, drags that edge; a
// right click deletes the bit under it, with Ctrl every bit after a question; Ctrl+Z undoes.
// Callers: the pattern page's bit editor form; the module's form factory makes it for form control
// type 4.

#include <string>

#include "schematic/simdialogs/generator/bitpattern.h"
#include "schematic/simdialogs/generator/plotedit.h"

// The form control type of the bit editor.
constexpr int CTRLTYPE_BITEDIT = 4;

// The module's message 17154.
constexpr const char* MSG_REMOVEALLBITS = "Remove all bits?";

class BITEDIT : public PLOTEDIT {
public:
    // Over the placeholder window a form made for it. A control text of digits is the bit limit
    // with an empty pattern; one starting with '*' takes the limit and the pattern from the form's
    // arguments (an int* and a const char*); without either as many bits as fit the width are
    // allowed.
    BITEDIT(FORM& form, HWND window, const char* text);

    // The pattern (cut to the limit), with its limit fixed at that many bits.
    void setpattern(const char* text, int limit);
    const char* getpattern() const { return pattern.text().c_str(); }

    // The pixel at the middle of a bit's cell on the level of the character, in the present
    // layout.
    tagPOINT cellpixel(int bit, char level) const;
    // The pixel of the boundary before a bit, halfway between the levels.
    tagPOINT edgepixel(int bit) const;

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    BITPATTERN pattern;

private:
    struct LAYOUT {
        int middle = 0, spacing = 1; // the floating level's y and the levels' distance
        int bitwidth = 12;
        int textheight = 10;
        int labelwidth = 0;
    };

    void computelayout(const RECT& client, HDC dc) override;
    int levely(char character) const;
    // The bit whose cell holds the x; may lie outside 0 to limit - 1.
    int bitat(int px) const;
    // The draggable edge (boundary 0 to length - 1) under the pixel; -1 for none.
    int edgeat(int px, int py) const;
    // With Shift the bits painted are weak.
    void startdrag(int px, int py, WPARAM keys) override;
    void pointermoved(int px, int py) override;
    void released(int px, int py) override;
    void dropdrag(int px, int py, bool drop) override;
    void rightclick(int px, int py, bool all) override;
    // Paints the bits the pointer passed since the last move.
    void paintbits(int px);
    void paint(HDC dc) override;
    void drawlevels(HDC dc);
    void drawaxis(HDC dc);
    void drawwave(HDC dc);

    LAYOUT layout;
    bool fixedlimit = false;
    int dragged = -1; // the edge being dragged; -1 while painting
    char paintcharacter = 'H';
    int lastbit = -1; // the bit painted last in this drag
};

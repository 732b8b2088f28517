#pragma once

// PLOTEDIT, what the generator's graphic editors share: a control that draws a plot box inside
// its client area with a small Arial font of its own, lays itself out again when sized, paints
// without erasing, and hands the pointer to the editor in client pixels: a left press inside the
// plot starts a drag with the pointer captured, the release or a cancelled mode ends it, and a
// right click (with Ctrl: on everything) deletes.
// Callers: BITEDIT, POINTEDIT.

#include "platform/drelm/control.h"

class PLOTEDIT : public CONTROL {
public:
    ~PLOTEDIT() override;

    // Asks for a paint of the whole control.
    void repaint();

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // fontheight: the font's height in pixels; dialogcode: the answer to WM_GETDLGCODE.
    PLOTEDIT(FORM& form, HWND window, const char* text, int fontheight, LRESULT dialogcode);

    // The plot's box in client pixels, edges included.
    struct PLOTBOX {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    bool insideplot(int px, int py) const;
    // The plot's box as a rectangle that holds its right and bottom edges.
    RECT plotrect() const { return { plot.left, plot.top, plot.right + 1, plot.bottom + 1 }; }
    // Fills the client area with the window colour and the plot with the plot colour.
    void fillbackground(HDC dc, COLORREF window, COLORREF plotcolour);
    // Lays the control out again for its present size.
    void relayout();
    // Ends a drag under way: the capture is released before the editor drops (or, drop false,
    // abandons) what it dragged.
    void enddrag(int px, int py, bool drop);

    // The layout for the client area, measuring text on dc, which holds the font; dc is null while
    // the control has no window to measure text on.
    virtual void computelayout(const RECT& client, HDC dc) = 0;
    // Draws the whole control; the font is selected.
    virtual void paint(HDC dc) = 0;
    // A left press inside the plot: the drag has started and the pointer is captured.
    virtual void startdrag(int px, int py, WPARAM keys) = 0;
    // Every pointer move, during a drag or not.
    virtual void pointermoved(int px, int py) = 0;
    // The left button released during a drag, before the drag ends.
    virtual void released(int px, int py) = 0;
    virtual void dropdrag(int px, int py, bool drop) = 0;
    virtual void rightclick(int px, int py, bool all) = 0;

    PLOTBOX plot;
    HFONT font = nullptr;
    bool dragging = false;

private:
    LRESULT dialogcode;
};

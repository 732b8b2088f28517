#pragma once

// PAGEPREVIEW, the page preview of the print form: a printer page with its printable margins and
// the output as a small image, which the user moves with the mouse, from the control's pop-up menu
// or numerically in the position dialog. Zoomed in, bars along the right and bottom edges scroll
// the page: a click or drag in a bar brings that part of the page into the middle. Page quantities are printer pixels; the output's centre
// (outputcentrex/y) is what the print run places.
// Callers: the output form handler; the editor base makes it for forms (control type 179).

#include "framework/output/pagelayout.h"
#include "platform/drelm/control.h"

// The form control type of the page preview.
constexpr int CTRLTYPE_PAGEPREVIEW = 179;

// What the preview tells its form: the output moved (id, 0), and the wheel turned (id, delta), which
// the form may take itself by answering non-zero.
constexpr unsigned PPN_MOVED = 0x840;
constexpr unsigned PPN_WHEEL = 0x841;

// The pop-up menu's items.
constexpr unsigned PPM_ZOOM100 = 208; // to PPM_ZOOM100 + 4: 500 %
constexpr unsigned PPM_TOP = 218;
constexpr unsigned PPM_BOTTOM = 219;
constexpr unsigned PPM_LEFT = 220;
constexpr unsigned PPM_RIGHT = 221;
constexpr unsigned PPM_CENTRE = 222;
constexpr unsigned PPM_NUMERIC = 223;
constexpr unsigned PPM_PRINTERMARGINS = 224;

class PAGEPREVIEW : public CONTROL {
public:
    // Over the placeholder window a form made for it (the control takes the window over).
    PAGEPREVIEW(FORM& form, HWND window, const char* text);
    ~PAGEPREVIEW() override;

    // Page size and the printer's margins; the output is kept on the page.
    void setpage(int width, int height, int left, int top, int right, int bottom);
    // The output's image: the centred width by height pixels of the bitmap (not owned).
    void setbitmap(HBITMAP bitmap, int width, int height);
    // The output's size; a position of -1 keeps the position, else it is set and kept on the page.
    void setoutputsize(int x, int y, int width, int height);
    void setoutputcentre(double cx, double cy);
    // Centres the output between the working margins, taking the printer's margins as the working
    // ones first (use 1), none (0) or as they are (-1).
    void centreoutput(int use);
    // Keeps the output inside the page less the printer margins; non-zero when it moved.
    int clampoutput(int repaint);
    // A locked output (fit to page) cannot be moved.
    void setlocked(int flag);
    double outputcentrex() const { return layout.outputcentrex(); }
    double outputcentrey() const { return layout.outputcentrey(); }
    // Whether the output may be printed where it is: fully inside the working margins, or the user
    // chose to print anyway (unless silent); always when checkfit is 0.
    int isvalid(int silent);
    // Everything the user sees of another preview (its image too, not owned).
    void copysettings(const PAGEPREVIEW& other);

    // The pop-up menu for the current state (the caller destroys it) and its commands.
    HMENU makepopupmenu() const;
    void oncommand(unsigned item);
    // The position under a client point, as the readout shows it ("X:  1.5  Y:  2.0 mm").
    void cursortext(tagPOINT client, char* text, int size) const;
    void setzoom(int factor);
    void repaint();

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    PAGELAYOUT layout;
    int locked = 0;
    int zoomenabled = 0;
    int numericenabled = 1;
    int checkfit = 1;
    COLORREF papercolour = 0xFFFFFF;
    int dpix = 300;
    int dpiy = 300;
    CONTROL* cursorwindow = nullptr; // shows the readout; not owned
    int metric = 1; // readouts in millimetres, else inches
    int held = 0; // the form's module holds the preview off: it stays disabled and undrawn

private:
    enum SCROLLING { NOSCROLL, SCROLLX, SCROLLY };

    void paint(HDC dc);
    // The bar of an axis in client pixels (empty at zoom 1), and its thumb.
    RECT scrollbar(SCROLLING axis) const;
    RECT scrollthumb(SCROLLING axis) const;
    void paintscrollbars(HDC dc);
    void scrollto(SCROLLING axis, tagPOINT client);
    void paintimage(HDC dc, const RECT& box);
    RECT outputbox() const;
    void onmousemove(tagPOINT client);
    void enddrag();
    void showcursorpos(tagPOINT client);
    void moved();

    HBITMAP image = nullptr;
    int imagewidth = 0;
    int imageheight = 0;
    bool dragging = false;
    SCROLLING scrolling = NOSCROLL;
    tagPOINT dragstart { -1, -1 };
    tagPOINT outstart {};
};

// The position dialog: the output placed by buttons or by its distances from the page edges; OK
// gives the result to the preview.
int editpreviewposition(PAGEPREVIEW& preview);

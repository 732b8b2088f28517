#pragma once

// APPLNTOOLBOX: the side panel of an editor: an overview of the whole drawing at the top and below
// it one selector page per editing mode, of which the current mode's shows. Docked it is always
// there; auto-hiding it is a narrow strip with a vertical caption that opens while the pointer
// rests on it (200 ms) and closes again a while after the pointer went back to the view. Two
// sizing bars set the overview's width (at least 120 and at most 360 pixels, dragged across the
// middle of the editor it changes sides) and height (100 to 300 pixels). The mode is kept in the
// module's settings as "Toolbox\Mode".
//
// Boxes: the expanded and collapsed boxes in the editor's client pixels, the overview and page
// boxes in the toolbox's.

#include <memory>
#include <vector>

#include "core/containers/didx.h"
#include "framework/libraries/libbrowser.h"
#include "platform/ombrel/box.h"
#include "platform/tirsk/basewin.h"

class APPLNEDITOR;
class APPLNVIEWDVC;
class LIBSELECTOR;
class OBJSELECTOR;
class RLIB_BASE;
class SIZINGBAR;

enum TOOLBOXMODES { TOOLBOX_DOCKED = 0, TOOLBOX_AUTOHIDE = 1 };

// The toolbox's own commands: the mode toggled.
constexpr unsigned short TOOLBOXCMD_AUTOHIDE = 0x12F;

class APPLNTOOLBOX : public BASEWIN {
public:
    // A hidden child of the editor's window with the id, the pages' images from the bitmap strip.
    APPLNTOOLBOX(APPLNEDITOR* editor, unsigned id, const char* bitmap);
    ~APPLNTOOLBOX() override;

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The overview in the overview box, a view of the editor's (owned by the toolbox).
    APPLNVIEWDVC* createoverview(unsigned id, DWORD flags, long unitsperinch);
    // A page for the mode (owned by the toolbox), made with the arguments after the mode.
    OBJSELECTOR* createobjsel(
        int mode, const char* buttons, unsigned id, const char* title, const char* prefix, DIDX* index);
    LIBSELECTOR* createlibsel(int mode, const char* buttons, unsigned id, const char* title, const char* prefix,
        const char** fixednames, RLIB_BASE* libraries, BROWSEFORMS kind, unsigned libmanager, DIDXCOMPARE compare);
    // An index changed (null: any): the pages that list it reload.
    void refresh(DIDX* changed);
    void addobjsel(int mode, OBJSELECTOR* page);
    // The page shown in place of the current one.
    void showselector(OBJSELECTOR* page);

    void setmode(TOOLBOXMODES mode);
    void expand();
    void contract();
    // Closes the opened strip after the delay (ms) unless the pointer comes back to it.
    void autohide(unsigned long delay);
    // The window moved to its box: the collapsed one while it is closed, else the expanded one.
    void relocate(unsigned flags);
    // Lays the toolbox out in the editor's area, bar the sizing bars' thickness; its window's box.
    BOX calcsizes(const BOX& area, int bar);

    TOOLBOXMODES getmode() const { return mode; }
    int isexpanded() const { return expanded; }
    APPLNVIEWDVC* getoverview() const { return overview.get(); }
    OBJSELECTOR* getcurrentpage() const { return current; }
    int numpages() const { return int(pages.size()); }
    OBJSELECTOR* getpage(int index) const { return pages[size_t(index)].page.get(); }
    SIZINGBAR* getwidthbar() const { return widthbar.get(); }
    SIZINGBAR* getheightbar() const { return heightbar.get(); }
    const BOX& getexpandedbox() const { return expandedbox; }
    const BOX& getcollapsedbox() const { return collapsedbox; }
    const BOX& getoverviewbox() const { return overviewbox; }
    const BOX& getpagebox() const { return pagebox; }
    // 1 at the editor's left edge.
    int getside() const { return side; }

private:
    struct PAGE {
        std::unique_ptr<OBJSELECTOR> page;
        int image; // the mode bar's image of the page's mode; -1 none
    };

    // Places the overview, the page and the bars in the boxes and redraws.
    void onresize();
    void onpaint();
    void oncontextmenu(HWND over, int x, int y);
    void oncommand(WPARAM wParam, LPARAM lParam);
    // A sizing bar's proposed size: 1 when taken.
    LRESULT onbarmoved(unsigned bar, int size);
    // The overview, the page and the bars shown or hidden.
    void showparts(int show);
    int pageimage(const OBJSELECTOR* page) const;
    int iscollapsed() const { return mode == TOOLBOX_AUTOHIDE && !expanded; }

    APPLNEDITOR* editor; // not owned
    std::unique_ptr<SIZINGBAR> widthbar;
    std::unique_ptr<SIZINGBAR> heightbar;
    std::unique_ptr<APPLNVIEWDVC> overview;
    std::vector<PAGE> pages;
    OBJSELECTOR* current = nullptr;
    HFONT captionfont = nullptr;
    HIMAGELIST images = nullptr;
    BOX expandedbox;
    BOX collapsedbox;
    BOX overviewbox;
    BOX pagebox;
    BOX lastarea; // of the last layout, for the height bar's
    int lastbar = 4;
    int freewidth = 0; // of the editor beside the overview
    int side = 0;
    TOOLBOXMODES mode = TOOLBOX_DOCKED;
    int expanded = 0;
    int autohiding = 0; // the timer that closes the strip runs
    int opening = 0; // the timer that opens the strip runs
    HMENU popup = nullptr; // the context menu while it is open
};

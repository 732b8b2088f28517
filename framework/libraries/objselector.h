#pragma once

// OBJSELECTOR: a selector page of an editor's toolbox: a child window with a caption strip (a
// small bar of toggle buttons, then the page's title on a gradient) above a list of the names of
// an index of objects, shown without the prefix when they begin with it, each with a tooltip. The
// toolbox places, shows and hides the page, calls its update after showing it and offers it
// commands first; a button's command goes to the parent window as WM_COMMAND, and so do a double
// click on the caption or a row (the default button's command, while it is enabled) and a change
// of the chosen row (WM_COMMAND OBJSEL_CHANGED with lParam the page's window).
//
// The buttons come from a string of letters, one a button, at most eight, a "!" before a letter
// marking the default button: P pick, L library manager, C create, E edit, U update, D delete,
// T tag, M manage (OBJSEL_* below).

#include <memory>
#include <string>

#include "platform/ombrel/box.h"
#include "platform/tirsk/basewin.h"
#include "platform/win/qt/controls.h"

class DIDX;
class SELECTOR;

// Commands of the toggle buttons.
constexpr unsigned short OBJSEL_PICK = 289;
constexpr unsigned short OBJSEL_LIBMANAGER = 290;
constexpr unsigned short OBJSEL_CREATE = 292;
constexpr unsigned short OBJSEL_EDIT = 293;
constexpr unsigned short OBJSEL_UPDATE = 294;
constexpr unsigned short OBJSEL_DELETE = 295;
constexpr unsigned short OBJSEL_TAG = 296;
constexpr unsigned short OBJSEL_MANAGE = 299;
// To the parent: the chosen row changed (the editor's EDITCMD_SELECTOR).
constexpr unsigned short OBJSEL_CHANGED = 377;
// The list's control id.
constexpr int OBJSEL_LISTID = 4096;
// The toolbox's command context, in which the buttons' tips are found.
constexpr unsigned short OBJSEL_TIPCONTEXT = 320;

class OBJSELECTOR : public BASEWIN {
public:
    static constexpr int MAXBUTTONS = 8;

    // A hidden child of parent with the id and the title as its text, listing the index (not
    // owned; null: nothing), with the buttons of the letter string (null: none).
    OBJSELECTOR(HWND parent, const char* buttons, unsigned id, const char* title, const char* prefix, DIDX* index);
    ~OBJSELECTOR() override;

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // The tip of a row (valid until the next call); null: none.
    virtual const char* tooltip(int item) { return nullptr; }
    // The index changed (changed: which one; null: any): the list reloaded when rebuild says so,
    // its chosen entry chosen again while it is listed.
    virtual void refresh(DIDX* changed);
    // Whether the list is to be reloaded for the change: when changed is null or the page's index.
    virtual int rebuild(DIDX* changed) { return !changed || changed == index; }
    // A command for the page from the window; non-zero when the page took it (none here).
    virtual int oncommand(HWND window, unsigned short id) { return 0; }
    virtual void onmeasureitem(MEASUREITEMSTRUCT* measure);
    // Draws a row: its background and its name in the selector font; 1 for a real row.
    virtual int ondrawitem(DRAWITEMSTRUCT* draw);
    virtual COLORREF getitemfgcolour(int item, int selected);
    virtual COLORREF getitembkcolour(int item, int selected);
    // After the page is shown; nothing here.
    virtual void update() { }

    // Adds the object (its name from the index's key) when the name is not listed yet; with show,
    // also inserts its row and chooses it. 1 when added.
    int add(void* object, int show);
    // Chooses the row of the name, reloading the list from the index once when it is missing or
    // reload is set; null chooses nothing.
    void set(const char* name, int reload);
    // The index item of the chosen row; null when none is chosen.
    void* ptr() const;
    // Button i enabled when bit i of mask is set, disabled otherwise.
    void enablebuttons(unsigned mask);

    using BASEWIN::locate;
    void locate(const BOX& area, unsigned flags);
    SELECTOR* getselector() const { return list.get(); }
    // The chosen row; -1 when none.
    int selecteditem() const;
    // The chosen row's name as the list shows it, from the list's own copy, which outlives the
    // entries; "" when none is chosen.
    std::string chosenname() const;
    void select(int index);
    // The row's name without the prefix; null outside the index.
    const char* itemname(int index) const;
    int hasfocus() const;
    int inbounds(int index) const;
    int isempty() const;
    DIDX* getindex() const { return index; }
    const char* getprefix() const { return prefix; }
    HWND gettoolbar() const { return toolbar; }
    HWND gettooltip() const { return tipwindow; }
    int numbuttons() const { return buttoncount; }
    const TBBUTTON& getbutton(int i) const { return buttons[i]; }
    // The default button: the one a "!" marked, else the first.
    int getdefaultbutton() const { return defaultbutton; }
    const RECT& getcaptionrect() const { return captionrect; }

protected:
    // Sets the index the page lists (the library selector's own).
    void setindex(DIDX* names) { index = names; }
    // Fills the list from the index and sizes its sideways scrolling to the widest name + 10.
    void reload();
    // The row that shows the text (a name without the prefix, as chosenname gives it); -1 when
    // none does.
    int rowoftext(const char* shown) const;

private:
    void addbuttons(const char* letters);
    void layout();
    void paintcaption();
    void erasebackground(HDC dc);
    LRESULT oncustomdraw(NMCUSTOMDRAW* draw);
    // The default button's command to the parent, while that button is enabled.
    void rundefault();
    // A button's (or the list's) hint and tip relayed to the parent.
    void relayhint(WPARAM wParam, LPARAM lParam);
    void showitemtip(int item);
    void selectunderpointer();
    void widenfor(const char* name);
    // The list's row of a name; -1 when it is not listed.
    int rowof(const char* name) const;

    DIDX* index; // not owned
    const char* prefix;
    HWND toolbar = nullptr;
    std::unique_ptr<SELECTOR> list;
    int prefixlength = 0;
    HWND tipwindow = nullptr;
    HIMAGELIST images = nullptr;
    TBBUTTON buttons[MAXBUTTONS] {};
    int buttoncount = 0;
    int defaultbutton = 0;
    RECT captionrect {};
    char tiptext[2048] = ""; // the tip shown for the row under the pointer
};

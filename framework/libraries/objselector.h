#pragma once

// OBJSELECTOR: a selector page of an editor's toolbox: a child window titled with the page's name
// holding a list (SELECTOR) of the names of an index of objects, shown without the prefix when
// they begin with it. The toolbox places, shows and hides the page, calls its update after showing
// it, and offers it commands first. What the library browser adds to it (the caption strip with
// its buttons, tooltips, picks and reloading) is not here yet.

#include <memory>

#include "platform/ombrel/box.h"
#include "platform/tirsk/basewin.h"

class DIDX;
class SELECTOR;

class OBJSELECTOR : public BASEWIN {
public:
    // A hidden child of parent with the id, listing the index (not owned; null: nothing).
    OBJSELECTOR(HWND parent, unsigned id, const char* title, const char* prefix, DIDX* index);
    ~OBJSELECTOR() override;

    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // After the page is shown; nothing here.
    virtual void update() { }
    // A command for the page from the window; non-zero when the page took it (none here).
    virtual int oncommand(HWND window, unsigned short id) { return 0; }

    using BASEWIN::locate;
    void locate(const BOX& area, unsigned flags);
    SELECTOR* getselector() const { return list.get(); }
    // The selected row; -1 when none.
    int selecteditem() const;
    void select(int index);
    // The row's name without the prefix; null outside the list.
    const char* itemname(int index) const;
    int hasfocus() const;
    int inbounds(int index) const;
    int isempty() const;

private:
    std::unique_ptr<SELECTOR> list;
    DIDX* index;
    const char* prefix;
};

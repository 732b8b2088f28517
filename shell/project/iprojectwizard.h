#pragma once

// The project wizards' page protocol: the wizard (IPROJECTWIZARD, interface 23) walks a list of
// page groups (IWIZARDPAGES) that the main program and the design modules supply; a group puts
// its widget into the wizard's page area, or a child window into the area's window, sets the
// title and drives the Back and Next buttons. The modules offer their group through their document
// server (idocserver.h).

#include <iosfwd>

#include "framework/context/interfaces.h"
#include "platform/win/handletypes.h"

class QLayout;
class QString;

constexpr unsigned IID_PROJECTWIZARD = 23;

class IPROJECTWIZARD : public IMODULE {
public:
    // queryinterface: the wizard itself for 23, else null.
    // 0 a new project, 1 a new flowchart project, 2 a new board.
    virtual int getprojectkind() = 0;
    // The window layer's handle of the page area, for a group that shows a child window there.
    virtual HWND getwindowhandle() = 0;
    // The layout of the page area, into which a group puts its widget.
    virtual QLayout* getpagelayout() = 0;
    // The window title: the wizard's caption with the page title in place of "%1".
    virtual void settitle(const QString& title) = 0;
    virtual void settitle(const char* title) = 0;
    // Called by a group each time it shows a page: Back is disabled only at the first page of the
    // first group; Next reads "Finish" when atlast holds in the last group.
    virtual void setnavigation(bool atfirst, bool atlast) = 0;

protected:
    ~IPROJECTWIZARD() = default;
};

class IWIZARDPAGES {
public:
    // Step 0 resets the group; +1 or -1 moves within it: true while one of its pages shows, false
    // once the step has left the group.
    virtual bool showpage(IPROJECTWIZARD* wizard, int step) = 0;
    // Writes lines of what the group will create; non-zero when it will create its document. A
    // group that creates nothing writes nothing and answers 0.
    virtual int getsummary(IPROJECTWIZARD* wizard, std::ostream& summary) = 0;

protected:
    ~IWIZARDPAGES() = default;
};

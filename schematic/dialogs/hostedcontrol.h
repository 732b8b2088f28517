#pragma once

// A widget of the module's own controls in a child window of its own (the dialog library's window
// control), reporting to its parent window: the parts of the package and probe selectors, the
// script editor's text and the component dialog's property rows.

#include "platform/drelm/control.h"
#include "platform/win/styles.h"

class QWidget;

class HOSTEDCONTROL : public CONTROL {
public:
    // The widget (taken over) in a visible child window of parent with the id.
    HOSTEDCONTROL(HWND parent, int id, CTRLKIND kind, QWidget* widget, DWORD style = WS_CHILD | WS_VISIBLE)
        : CONTROL(parent, style, id, kind, widget)
    {
    }
    // What the control's connections to its widget live as long as.
    QObject* lifetime() const { return guard; }
};

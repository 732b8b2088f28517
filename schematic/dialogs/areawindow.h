#pragma once

// A window over a widget of a form's layout that holds controls made in code (the component
// dialog's property rows): it follows the widget's place, size and visibility, and hands what its
// controls tell (choices, commands, edits) to the form's callback.

#include "schematic/dialogs/hostedcontrol.h"

class AREAWINDOW : public HOSTEDCONTROL {
public:
    AREAWINDOW(FORM& form, QWidget* area, int id);
    // A control that fills the window whatever its size (not owned; null: none).
    void setfill(CONTROL* control);
    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void fit();

    FORM& owner;
    CONTROL* fill = nullptr;
};

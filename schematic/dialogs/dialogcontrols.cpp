/*
 * Makes this module's own form controls (package selector, probe selector, script editor) over
 * placeholder windows, and gives each type's name; any other type gives null from both functions.
 */
#include "schematic/dialogs/dialogcontrols.h"

#include "platform/win/window.h"
#include "schematic/dialogs/hdledit.h"
#include "schematic/dialogs/packagesel.h"
#include "schematic/dialogs/probesel.h"

CONTROL* makedialogcontrol(FORM& form, int type, HWND window)
{
    // The placeholder's text, at most 255 characters, becomes the control's template text; the
    // buffer starts empty, so a failed read gives an empty text.
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    switch (type) {
    case CTRLTYPE_PACKAGESEL:
        return new PACKAGESEL(form, window, text);
    case CTRLTYPE_PROBESEL:
        return new PROBESEL(form, window, text);
    case CTRLTYPE_HDLEDIT:
        return new HDLEDIT(form, window, text);
    default:
        return nullptr;
    }
}

const char* dialogcontroltypename(int type)
{
    switch (type) {
    case CTRLTYPE_PACKAGESEL:
        return "PACKAGESEL";
    case CTRLTYPE_PROBESEL:
        return "PROBESEL";
    case CTRLTYPE_HDLEDIT:
        return "HDLEDIT";
    default:
        return nullptr;
    }
}

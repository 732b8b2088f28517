/*
 * Builds the generator pages' point and bit editor controls over a placeholder window, passing the
 * window's text (at most 255 characters) as the control's argument text. Also names these types;
 * any other type yields null.
 */
#include "schematic/simdialogs/generator/generatorcontrols.h"

#include "platform/win/window.h"
#include "schematic/simdialogs/generator/bitedit.h"
#include "schematic/simdialogs/generator/pointedit.h"

CONTROL* makegeneratorcontrol(FORM& form, int type, HWND window)
{
    if (type != CTRLTYPE_POINTEDIT && type != CTRLTYPE_BITEDIT)
        return nullptr;
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    if (type == CTRLTYPE_BITEDIT)
        return new BITEDIT(form, window, text);
    return new POINTEDIT(form, window, text);
}

const char* generatorcontroltypename(int type)
{
    switch (type) {
    case CTRLTYPE_POINTEDIT:
        return "POINTEDIT";
    case CTRLTYPE_BITEDIT:
        return "BITEDIT";
    default:
        return nullptr;
    }
}

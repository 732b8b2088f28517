#include "schematic/simdialogs/generator/generatorcontrols.h"

#include "platform/win/window.h"
#include "schematic/simdialogs/generator/pointedit.h"

CONTROL* makegeneratorcontrol(FORM& form, int type, HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    if (type == CTRLTYPE_POINTEDIT)
        return new POINTEDIT(form, window, text);
    return nullptr;
}

const char* generatorcontroltypename(int type)
{
    return type == CTRLTYPE_POINTEDIT ? "POINTEDIT" : nullptr;
}

/*
 * Opens pages of the installation's HTML help and places their windows. Each entry point first
 * resolves the page through installedpage; when the page is absent, the user is told which folder
 * was searched. The page and a window type are joined as 'path>window' for HtmlHelpA. launchhelp
 * scales and centres the window type through sethtmlhelpwindowpos, while popuphelp puts help in
 * the right half of the owner's monitor.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/files/helpplace.h"
#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "framework/appln/applnprocess.h"
#include "platform/win/gdi.h"
#include "platform/win/htmlhelp.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/monitors.h"
#include "platform/win/paint.h"
#include "platform/win/pathboundary.h"
#include "platform/win/styles.h"
#include "platform/win/window.h"

namespace {

constexpr const char* nohelp = "No help is installed for this topic.";
constexpr const char* nohelpin = "No help is installed for this topic.\n\nHelp pages are looked for in '%s'.";
constexpr const char* mainwindowtype = "Main";
// Room for a help path plus '>' and a window type name.
constexpr int targetbuffer = PATHBUFFER + 64;

// The page of the topic in the installation's help (core/files/helpplace.h) into path; false when
// it is not installed, with the folder looked in ("" for a name too long for a path) in path.
bool installedpage(char* path, const char* root, const char* name, unsigned long id)
{
    char help[PATHBUFFER];
    addfilename(help, root, "HELP");
    if (!helppage(path, help, name, id)) {
        helpfolder(path, help, name);
        return false;
    }
    if (!findexistingpath(path).empty())
        return true;
    helpfolder(path, help, name);
    return false;
}

void reportmissing(const char* folder, HWND owner)
{
    char text[targetbuffer];
    // An empty folder, given for a name too long for a path, gets the message that names no
    // folder.
    if (*folder)
        snprintf(text, sizeof text, nohelpin, toposixpath(folder).c_str());
    else
        strnzcpy(text, nohelp, targetbuffer - 1);
    MessageBoxA(owner, text, "Help", MB_ICONINFORMATION);
}

// Moves a rectangle fully onto the screen where it fits, else to its top left corner.
void fittoscreen(RECT& rect, const RECT& screen)
{
    // Example: a rect from 900 to 1100 on a 1024-wide screen moves by -76 to 824..1024. One from
    // 100 to 1300, wider than the screen, ends with its left edge at 0.
    int dx = rect.right > screen.right ? screen.right - rect.right : 0;
    int dy = rect.bottom > screen.bottom ? screen.bottom - rect.bottom : 0;
    if (rect.left + dx < screen.left)
        dx = screen.left - rect.left;
    if (rect.top + dy < screen.top)
        dy = screen.top - rect.top;
    OffsetRect(&rect, dx, dy);
}

} // namespace

void APPLNPROCESS::launchhelp(const char* file, unsigned long id, const char* window, HWND owner)
{
    char path[PATHBUFFER];
    if (!installedpage(path, rootpath, file, id)) {
        reportmissing(path, owner);
        return;
    }
    char target[targetbuffer];
    snprintf(target, sizeof target, "%s>%s", path, window ? window : mainwindowtype);
    // With id 0 the topic opens at once and nothing is repositioned; with an id, the window is
    // repositioned only when the caller names a window.
    if (!id) {
        HtmlHelpA(owner, target, HH_DISPLAY_TOPIC, 0);
        return;
    }
    if (window)
        sethtmlhelpwindowpos(path, window, owner);
    HtmlHelpA(owner, target, HH_HELP_CONTEXT, id);
}

void APPLNPROCESS::sethtmlhelpwindowpos(const char* path, const char* window, HWND owner)
{
    char target[targetbuffer];
    snprintf(target, sizeof target, "%s>%s", path, window ? window : mainwindowtype);
    HH_WINTYPE* stored = nullptr;
    // Works on a copy of the stored window type; nothing changes when HTML Help has no such type.
    if (!HtmlHelpA(nullptr, target, HH_GET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&stored)) || !stored)
        return;
    HH_WINTYPE type = *stored;
    HDC screendc = GetDC(nullptr);
    // 96 DPI is the unscaled size and also the fallback when no screen DC is available.
    int dpi = screendc ? GetDeviceCaps(screendc, LOGPIXELSX) : 96;
    if (screendc)
        ReleaseDC(nullptr, screendc);
    RECT screen { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    // Example: a stored width of 800 at 144 DPI becomes 1200, then is capped at 80 per cent of the
    // screen width, 1536 on a 1920-pixel screen.
    int width = (type.rcWindowPos.right - type.rcWindowPos.left) * dpi / 96;
    int height = (type.rcWindowPos.bottom - type.rcWindowPos.top) * dpi / 96;
    width = std::min(width, screen.right * 8 / 10);
    height = std::min(height, screen.bottom * 8 / 10);
    RECT around = screen;
    // The window is centred on the owner's rectangle when an owner is given, or else on the whole
    // screen, and is then pulled onto the screen.
    HWND centreon = owner ? owner : GetActiveWindow();
    if (owner && centreon)
        GetWindowRect(centreon, &around);
    int x = (around.left + around.right - width) / 2;
    int y = (around.top + around.bottom - height) / 2;
    type.rcWindowPos = { x, y, x + width, y + height };
    fittoscreen(type.rcWindowPos, screen);
    // The rectangle and properties are marked valid and the user-position flag is cleared before
    // the type is written back.
    type.fsValidMembers |= HHWIN_PARAM_RECT | HHWIN_PARAM_PROPERTIES;
    type.fsWinProperties &= ~HHWIN_PROP_USER_POS;
    HtmlHelpA(nullptr, target, HH_SET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&type));
}

void APPLNPROCESS::popuphelp(const char* file, unsigned long id, HWND owner, int moveowner)
{
    char name[PATHBUFFER];
    strnzcpy(name, file, PATHBUFFER - 1);
    // Any '>window' suffix on the file is dropped; this popup always uses the Main window type.
    if (char* greater = strchr(name, '>'))
        *greater = '\0';
    char path[PATHBUFFER];
    if (!installedpage(path, rootpath, name, id)) {
        reportmissing(path, owner);
        return;
    }
    char target[targetbuffer];
    snprintf(target, sizeof target, "%s>%s", path, mainwindowtype);
    if (owner) {
        MONITORINFO info {};
        info.cbSize = sizeof info;
        GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &info);
        const RECT& work = info.rcWork;
        // With an owner, the work area is split at its centre. A moved owner ends 20 pixels left
        // of the centre, and help spans from 20 right of it to 20 from the right edge, a tenth in
        // from top and bottom: 0..1920 by 0..1040 gives 980,104 to 1900,936.
        int centre = (work.left + work.right) / 2;
        if (moveowner) {
            RECT place {};
            GetWindowRect(owner, &place);
            SetWindowPos(owner, nullptr, centre - 20 - (place.right - place.left), place.top, 0, 0,
                SWP_NOSIZE | SWP_NOZORDER);
        }
        int tenth = (work.bottom - work.top) / 10;
        HH_WINTYPE type {};
        type.cbStruct = sizeof type;
        HH_WINTYPE* stored = nullptr;
        // A stored type keeps its other members; only the rectangle is replaced.
        if (HtmlHelpA(nullptr, target, HH_GET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&stored)) && stored)
            type = *stored;
        type.fsValidMembers |= HHWIN_PARAM_RECT;
        type.rcWindowPos = { centre + 20, work.top + tenth, work.right - 20, work.bottom - tenth };
        HtmlHelpA(nullptr, target, HH_SET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&type));
    }
    HtmlHelpA(owner, target, id ? HH_HELP_CONTEXT : HH_DISPLAY_TOPIC, id);
}

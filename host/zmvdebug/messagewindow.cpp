#include "host/zmvdebug/messagewindow.h"

#include "platform/win/structs.h"
#include "platform/win/window.h"

HWND makemessagewindow(const char* classname, WNDPROC procedure)
{
    WNDCLASSEXA windowclass {};
    windowclass.cbSize = sizeof windowclass;
    windowclass.lpfnWndProc = procedure;
    windowclass.lpszClassName = classname;
    // Refused once the class is there: the window is made of it all the same.
    RegisterClassExA(&windowclass);
    return CreateWindowExA(0, classname, "Simulation", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

void endmessagewindow(HWND window, const char* classname)
{
    if (window)
        DestroyWindow(window);
    UnregisterClassA(classname, nullptr);
}

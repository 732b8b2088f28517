#include "shell/startup/homepage.h"

HOMEPAGE::HOMEPAGE(APPLNPROCESS* process)
    : APPLNMODULE(process)
{
    setapplnname("STARTUP", "Home Page");
}

APPLNWINDOW* HOMEPAGE::getprimarywindow(APPLNFRAME* frame)
{
    MODULESCOPE scope(this);
    // Shown again while it shows: the recent projects may have changed meanwhile.
    if (primarywindow) {
        window.listrecent();
        return primarywindow;
    }
    if (frame) {
        window.setowner(this);
        if (window.createwindow(frame))
            primarywindow = &window;
    }
    return primarywindow;
}

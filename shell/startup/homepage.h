#pragma once

// STARTUP, the home page module: the program shows its window at start, after the last window
// of a frame closes and by the Home button, each time loading it by name into the frame. The
// module offers no command of its own; its window runs the program's.

#include "framework/appln/applnmodule.h"
#include "shell/startup/homepagewindow.h"

class HOMEPAGE : public APPLNMODULE {
public:
    explicit HOMEPAGE(APPLNPROCESS* process);

    using APPLNMODULE::getprimarywindow;
    // The page in the frame, made on first demand (again after it was closed), its recent projects
    // listed anew; null without a frame or when the window cannot be made.
    APPLNWINDOW* getprimarywindow(APPLNFRAME* frame) override;

private:
    HOMEPAGEWINDOW window;
};

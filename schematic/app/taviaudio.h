#pragma once

// The audio graph's output in the module: its texts on the module window's status line, its waves
// on the sound device.

class APPLNWINDOW;

namespace tavi {
class IAUDIOOUTPUT;
}

// Installs the output that speaks through the window; returns the one installed before.
tavi::IAUDIOOUTPUT* installaudiooutput(APPLNWINDOW& window);

#pragma once

// The audio graph's output in the module: its texts on the module window's status line, its waves
// on the sound device.

class APPLNWINDOW;

namespace tavi {
class IAUDIOOUTPUT;
}

// The output that speaks through the window, for the audio graphs (objects/modelservices.h).
tavi::IAUDIOOUTPUT* windowaudiooutput(APPLNWINDOW& window);

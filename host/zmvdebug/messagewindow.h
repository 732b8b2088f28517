#pragma once

// A hidden window of the host's own, made on the calling thread, through which messages reach a
// procedure of the host from its worker and its timers.

#include "platform/win/handletypes.h"
#include "platform/win/messageparams.h"

// A window of the class (registered by the first call) whose messages go to procedure; null when
// it cannot be made.
HWND makemessagewindow(const char* classname, WNDPROC procedure);

// Destroys the window (may be null) and unregisters its class: the class keeps the address of
// the host's procedure, which a later load of the host, at another address, would call.
void endmessagewindow(HWND window, const char* classname);

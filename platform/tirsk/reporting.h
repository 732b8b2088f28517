#pragma once

// Error and status reporting of the window library. Errors go to the error box, a message box
// with the caption "Error"; in a run nobody watches (the exception handler silent) they go to the
// log instead. The status line's calls are statusline.h's. A number names a text of the calling
// thread's string table (application context); an absent number reads "Error %04lX".
// Callers: undo, the orientation bar, the command tables, the editor and printing (framework), the
// schematic module.

#include "platform/tirsk/statusline.h"

// Shows the formatted text in the error box (cut to 1023 characters).
void errorbox(const char* format, ...) __attribute__((format(printf, 1, 2)));
void error(const char* text);
void error(unsigned long code);

#pragma once

// What the tab strip draws with beyond the dialog library's look: the font of inactive tabs.
// Callers: the tab strip.

#include "platform/win/handletypes.h"

namespace tablook {

// The dialog library's global font, the window layer's GUI font before the library starts.
HFONT textfont();

} // namespace tablook

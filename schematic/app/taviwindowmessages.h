#pragma once

// Messages of the schematic editor's window, which its parts and other modules post to it.

#include "platform/win/scalars.h"

// Zoom the view to the box in lParam (the whole sheet when null); select sheet wParam, redraw,
// and show the object in lParam (none: null) an inch around.
constexpr UINT WM_ZOOMTOAREA = 1336;
// The tagged objects of the current sheet take the attribute in lParam (a style's attribute word).
constexpr UINT WM_SETTAGGEDATTR = 1331;
constexpr UINT WM_SHOWOBJECT = 1440;
// Broadcast to every window once a device (wParam 0) or symbol (1) was stored; lParam the
// module's window.
constexpr UINT WM_LIBRARYSTORED = 1351;
// Posts the frame's command FRAMECMD_FORWARDED to the frame window.
constexpr UINT WM_FORWARDFRAMECOMMAND = 1312;
constexpr unsigned short FRAMECMD_FORWARDED = 24895;

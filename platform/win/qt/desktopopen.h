#pragma once

// Files, folders and web addresses handed to the desktop's program for them (a page to the browser,
// a folder to the file manager). A desktop with none set up is told to the user, never ignored.

#include <QUrl>

#include "platform/win/handletypes.h"

namespace winqt {

// Opens url with the desktop's program for it; when the desktop cannot, a box owned by owner says
// so and names what was to open, and the answer is false.
bool openondesktop(const QUrl& url, HWND owner);

} // namespace winqt

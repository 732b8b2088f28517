/*
 * Hands a URL to the desktop, and when the desktop cannot open it, tells the user in a message box
 * instead of failing silently.
 */
#include "platform/win/qt/desktopopen.h"

#include <QDesktopServices>

#include "platform/win/messagebox.h"

namespace winqt {

bool openondesktop(const QUrl& url, HWND owner)
{
    if (QDesktopServices::openUrl(url))
        return true;
    // A local file is named by its path, not as a file: URL.
    const QString shown = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const QString text = QString("'%1' could not be opened: this desktop has no program set up to open it.\n\n"
                                 "Set a default program for it (a web browser for help pages) in the "
                                 "desktop's settings, or open it by hand.")
                             .arg(shown);
    MessageBoxA(owner, text.toUtf8().constData(), "Open", MB_ICONEXCLAMATION);
    return false;
}

} // namespace winqt

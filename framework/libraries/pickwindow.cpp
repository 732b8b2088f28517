/*
 * Setup the two pick dialogs share: form names and settings keys cut to fit an 80-byte buffer, the
 * owner window's icon, and the dialog's geometry taken from the browser's pick area.
 */
#include "framework/libraries/pickwindow.h"

#include "framework/libraries/pickbrowser.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/qt/winqt.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace {

constexpr int TEXTBYTES = 80; // terminator included

} // namespace

QByteArray pickformname(const char* name)
{
    // A null name gives an empty name; 79 bytes leave room for the terminator.
    return QByteArray(name ? name : "").left(TEXTBYTES - 1);
}

QByteArray picksettingskey(const char* name)
{
    // The suffix is added before the cut, so a 79-byte form name loses " Settings" entirely.
    return (pickformname(name) + " Settings").left(TEXTBYTES - 1);
}

void takeownericon(QWidget& dialog, HWND owner)
{
    if (!owner)
        return;
    if (auto icon = reinterpret_cast<HICON>(SendMessageA(owner, WM_GETICON, 0, 0)))
        dialog.setWindowIcon(QIcon(QPixmap::fromImage(winqt::toimage(icon))));
}

void placeonpickarea(QWidget& dialog, PICKBROWSER* browser)
{
    if (!browser)
        return;
    const BOX area = browser->getpickwinarea();
    // The dialog's left edge is 5 pixels left of the area's, its right edge 6 pixels inside, and
    // its bottom 6 pixels up.
    dialog.setGeometry(area.x1 - 5, area.y1, area.x2 - 6 - (area.x1 - 5), area.y2 - 6 - area.y1);
}

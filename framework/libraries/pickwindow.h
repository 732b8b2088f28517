#pragma once

// What the two pick dialogs do alike when they are made: the texts of their form name and
// settings key (each at most 79 bytes, as the registry names they become), the icon of the window
// that opens them, and their place on the area the library browser gives.
// Callers: the device and package pick dialog and the symbol pick dialog.

#include "platform/win/handletypes.h"

#include <QByteArray>

class PICKBROWSER;
class QWidget;

// The form name as kept: cut to 79 bytes.
QByteArray pickformname(const char* name);
// "<form name> Settings", cut to 79 bytes.
QByteArray picksettingskey(const char* name);
// The owner's icon (WM_GETICON) becomes the dialog's; without one the dialog keeps Qt's.
void takeownericon(QWidget& dialog, HWND owner);
// Places the dialog from (left - 5, top) to (right - 6, bottom - 6) of the browser's pick area.
void placeonpickarea(QWidget& dialog, PICKBROWSER* browser);

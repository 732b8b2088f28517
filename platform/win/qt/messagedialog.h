#pragma once

// The message box the window layer and the dialog library share: a Qt dialog with labelled
// buttons over the owner's top-level window, which is disabled meanwhile.
// Callers: the layer's MessageBoxA (messagebox.cpp), the dialog library's boxes and alerts.

#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

#include "platform/win/handletypes.h"
#include "platform/win/scalars.h"

namespace winqt {

struct MESSAGELOOK {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    std::vector<QString> labels; // at least one
    size_t preferred; // the default button
    Qt::Alignment alignment = {}; // of the text; none: Qt's own
    std::optional<QPoint> at = {}; // the box's top-left corner on the screen; none: over the owner
    // A check box under the text (empty: none), its state given back in checked when set. For the
    // dialog library's keyed boxes, which the user may stop showing.
    QString checkbox = {};
    bool* checked = nullptr;
};

// The look of a MessageBoxA box: the style's icon, buttons and default; no caption is "Error".
MESSAGELOOK messagelook(const char* text, const char* caption, UINT style);
// What MessageBoxA answers for the button of that index in the style's box (IDOK, IDNO ...).
int messageanswer(UINT style, size_t button);

// Shows the box and returns the index of the button chosen; Escape or closing the box answers
// the last.
size_t showmessage(HWND owner, const MESSAGELOOK& look);

} // namespace winqt

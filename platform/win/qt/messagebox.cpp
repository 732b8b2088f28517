// Message boxes as Qt dialogs, over the window that owns them, which is disabled meanwhile.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "platform/win/messagebox.h"
#include "platform/win/qt/messagedialog.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"

namespace winqt {
namespace {

struct MESSAGECHOICE {
    const char* label;
    int answer;
};

QMessageBox::Icon messageicon(UINT style)
{
    // The icon is the style's 0xF0 nibble; no icon bits, or a value not listed, gives no icon.
    switch (style & 0xF0) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

std::vector<MESSAGECHOICE> messagechoices(UINT style)
{
    // The low nibble chooses the buttons; MB_OK and any value not listed give a lone OK.
    switch (style & 0xF) {
    case MB_OKCANCEL:
        return { { "&OK", IDOK }, { "&Cancel", IDCANCEL } };
    case MB_ABORTRETRYIGNORE:
        return { { "&Abort", IDABORT }, { "&Retry", IDRETRY }, { "&Ignore", IDIGNORE } };
    case MB_YESNOCANCEL:
        return { { "&Yes", IDYES }, { "&No", IDNO }, { "&Cancel", IDCANCEL } };
    case MB_YESNO:
        return { { "&Yes", IDYES }, { "&No", IDNO } };
    case MB_RETRYCANCEL:
        return { { "&Retry", IDRETRY }, { "&Cancel", IDCANCEL } };
    default:
        return { { "&OK", IDOK } };
    }
}

} // namespace

MESSAGELOOK messagelook(const char* text, const char* caption, UINT style)
{
    // MB_DEFBUTTON3 is tested before MB_DEFBUTTON2, so its bits win; e.g. MB_YESNOCANCEL |
    // MB_DEFBUTTON2 presets index 1, No.
    MESSAGELOOK look { messageicon(style), QString::fromUtf8(caption ? caption : "Error"),
        QString::fromUtf8(text ? text : ""), {},
        (style & MB_DEFBUTTON3)       ? 2u
            : (style & MB_DEFBUTTON2) ? 1u
                                      : 0u };
    for (const MESSAGECHOICE& c : messagechoices(style))
        look.labels.push_back(QString::fromLatin1(c.label));
    return look;
}

int messageanswer(UINT style, size_t button)
{
    const std::vector<MESSAGECHOICE> choices = messagechoices(style);
    // An index past the last button is clamped to it, so showmessage's fallback index maps to the
    // last choice, e.g. Cancel in an MB_YESNOCANCEL box.
    return choices[std::min(button, choices.size() - 1)].answer;
}

size_t showmessage(HWND owner, const MESSAGELOOK& look)
{
    // The box sits over, and disables, the owner's top-level window rather than the owner itself.
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    QMessageBox dialog(look.icon, look.caption, look.text, QMessageBox::NoButton, widgetof(root));
    if (look.alignment)
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setAlignment(look.alignment);
    std::vector<QPushButton*> buttons;
    for (const QString& label : look.labels)
        buttons.push_back(dialog.addButton(label, QMessageBox::AcceptRole));
    // A preferred index beyond the buttons falls back to the last, e.g. MB_DEFBUTTON3 on an
    // MB_OKCANCEL box defaults to Cancel; this and the escape button rely on labels holding at
    // least one entry.
    dialog.setDefaultButton(buttons[std::min(look.preferred, buttons.size() - 1)]);
    // Escape answers as closing the box does: cancel where there is one, else the last choice.
    dialog.setEscapeButton(buttons.back());
    if (look.at)
        dialog.move(*look.at);
    if (!look.checkbox.isEmpty())
        dialog.setCheckBox(new QCheckBox(look.checkbox, &dialog));
    // Only a root that was enabled is disabled and re-enabled, so an owner that was already
    // disabled stays disabled afterwards.
    const bool disable = root && IsWindowEnabled(root);
    if (disable)
        EnableWindow(root, FALSE);
    dialog.exec();
    // The owner may have been destroyed while the box was open, so it is checked before being
    // re-enabled.
    if (disable && IsWindow(root))
        EnableWindow(root, TRUE);
    if (look.checked)
        *look.checked = dialog.checkBox() && dialog.checkBox()->isChecked();
    // Every button has AcceptRole, so the answer is found by comparing the clicked button; if none
    // was clicked, the last index is returned.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (dialog.clickedButton() == buttons[i])
            return i;
    return buttons.size() - 1;
}

int messagedialog(HWND owner, const char* text, const char* caption, UINT style)
{
    return messageanswer(style, showmessage(owner, messagelook(text, caption, style)));
}

MESSAGEBOXHOOK installmessagebox()
{
    return setmessageboxhook(messagedialog);
}

} // namespace winqt

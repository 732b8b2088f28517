#include "shell/wizards/wizardboxes.h"

#include <QString>

#include "platform/win/messagebox.h"

namespace {

int box(const QString& caption, const QString& text, UINT style)
{
    return MessageBoxA(nullptr, text.toUtf8().constData(), caption.toUtf8().constData(), style);
}

} // namespace

void warningbox(const QString& caption, const QString& text)
{
    box(caption, text, MB_OK | MB_ICONWARNING);
}

void informationbox(const QString& caption, const QString& text)
{
    box(caption, text, MB_OK | MB_ICONINFORMATION);
}

void errorbox(const QString& caption, const QString& text)
{
    box(caption, text, MB_OK | MB_ICONERROR);
}

bool replacebox(const QString& caption, const QString& text)
{
    // The layer's boxes have no Yes-and-Cancel pair: No stands for Cancel, and is the default.
    return box(caption, text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

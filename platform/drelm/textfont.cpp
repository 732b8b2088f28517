/*
 * Keeps the text-editor font in one process-wide optional, filled from the registry or the font
 * dialog and handed to multi-line edits on request.
 */
#include "platform/drelm/textfont.h"

#include <QFont>
#include <QFontDialog>
#include <QPlainTextEdit>

#include <optional>

#include "core/windows/registry.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"

namespace {

std::optional<QFont>& textfont()
{
    // Stays empty until a load or a choice succeeds; until then edits keep their own font.
    static std::optional<QFont> font;
    return font;
}

} // namespace

void dlg_loadtextfont()
{
    char text[512];
    if (reg_getstr(TEXTFONTKEY, TEXTFONTVALUE, text, sizeof text) <= 0)
        return;
    QFont font;
    // A failed parse keeps whatever font was held.
    if (font.fromString(QString::fromUtf8(text)))
        textfont() = font;
}

int dlg_choosetextfont(HWND owner)
{
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    QPlainTextEdit sample;
    // With no font held, the dialog opens on a QPlainTextEdit's default font.
    QFontDialog dialog(textfont().value_or(sample.font()), winqt::widgetof(root));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowTitle("Text Editor Font");
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    textfont() = dialog.selectedFont();
    reg_putstr(TEXTFONTKEY, TEXTFONTVALUE, textfont()->toString().toUtf8().constData());
    return 1;
}

void dlg_applytextfont(QWidget& edit)
{
    if (textfont())
        edit.setFont(*textfont());
}

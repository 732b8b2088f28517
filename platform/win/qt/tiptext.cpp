/*
 * Builds the rich text a Qt tooltip shows from a tip's text: mnemonic ampersands dropped, each
 * line wrapped to a pixel width in the tooltip font, then HTML-escaped inside a paragraph that
 * keeps blanks and line breaks.
 */
#include "platform/win/qt/tiptext.h"

#include <QFontMetrics>
#include <QStringList>
#include <QToolTip>

namespace winqt {
namespace {

// The line broken at blanks into pieces no wider than maxwidth (a word wider than that alone).
QString wrapped(const QString& line, const QFontMetrics& metrics, int maxwidth)
{
    QString out;
    QString current;
    for (const QString& word : line.split(QLatin1Char(' '))) {
        const QString longer = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // The first word of a piece is taken whatever its width, so a word wider than maxwidth
        // stands alone on its line.
        if (!current.isEmpty() && metrics.horizontalAdvance(longer) > maxwidth) {
            out += current + QLatin1Char('\n');
            current = word;
        } else {
            current = longer;
        }
    }
    return out + current;
}

} // namespace

QString tiptext(const std::string& text, bool prefix, int maxwidth)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // The ampersand is skipped and the next character kept, so "&&" yields one "&"; an
        // ampersand at the end is kept as typed.
        if (prefix && text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    QString shown = QString::fromStdString(plain);
    if (maxwidth > 0) {
        const QFontMetrics metrics(QToolTip::font());
        // Carriage returns are dropped so that "\r\n" breaks a line once.
        QStringList lines = shown.remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        for (QString& line : lines) {
            line = wrapped(line, metrics, maxwidth);
        }
        shown = lines.join(QLatin1Char('\n'));
    }
    // white-space:pre keeps the inserted newlines and runs of blanks as they are.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(shown.toHtmlEscaped());
}

} // namespace winqt

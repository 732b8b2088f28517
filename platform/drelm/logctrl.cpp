/*
 * Provides a read-only-style log control: a CONTROL of kind CK_EDIT whose widget is an unwrapped
 * QPlainTextEdit. append adds coloured text at the end and scrolls to it, and setcolour sets the
 * format used for text typed at the caret. msghlr answers a range of edit messages (selection,
 * lines, replace) from the document, passing all others to CONTROL. LogNotices, owned by the
 * control's guard, forwards mouse entry to the parent window as WM_SETCURSOR and, when
 * LOGCTRL_KEYS is set, Return and Escape as DLGM_KEY.
 */
#include "platform/drelm/logctrl.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <algorithm>
#include <cstring>

#include "platform/drelm/form.h"
#include "platform/win/messagequeue.h"
#include "platform/win/window.h"

namespace {

QPlainTextEdit* makelog()
{
    auto* log = new QPlainTextEdit;
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    return log;
}

QTextCharFormat colourformat(COLORREF colour)
{
    QTextCharFormat format;
    format.setForeground(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    return format;
}

// What the log tells its parent beyond what it shows.
class LogNotices : public QObject {
public:
    LogNotices(LOGCTRL& log, QObject* owner)
        : QObject(owner)
        , log(log)
    {
        log.getwidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Enter) {
            // The parent is told the cursor is over this window's client area, so it can choose
            // the cursor as it would for a native child.
            SendMessageA(GetParent(log.gethwnd()), WM_SETCURSOR, reinterpret_cast<WPARAM>(log.gethwnd()),
                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            return false;
        }
        if (event->type() != QEvent::KeyPress || !(log.getflags() & LOGCTRL_KEYS))
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!enter && key != Qt::Key_Escape)
            return false;
        // With LOGCTRL_KEYS set, Return and Escape are always consumed, whatever the callback
        // replies.
        log.report(DLGM_KEY, MAKEWPARAM(static_cast<WORD>(log.getid()), enter ? 13 : 27), 0);
        return true;
    }

private:
    LOGCTRL& log;
};

} // namespace

LOGCTRL::LOGCTRL(HWND parent, DWORD style, int id)
    : CONTROL(parent, style, id, CK_EDIT, makelog())
{
    if (getwidget())
        new LogNotices(*this, guard);
}

void LOGCTRL::append(const char* text, COLORREF colour, int newline)
{
    auto* log = qobject_cast<QPlainTextEdit*>(getwidget());
    if (!log)
        return;
    QTextCursor end(log->document());
    end.movePosition(QTextCursor::End);
    // A line break is added only if the last line already has text, so appending to an empty log
    // or to an empty last line adds no blank line.
    if (newline && !end.block().text().isEmpty())
        end.insertBlock();
    end.insertText(QString::fromUtf8(text ? text : ""), colourformat(colour));
    // Moving the caret to the end and making it visible keeps the newest text in view.
    log->setTextCursor(end);
    log->ensureCursorVisible();
}

void LOGCTRL::setcolour(COLORREF colour)
{
    auto* log = qobject_cast<QPlainTextEdit*>(getwidget());
    if (!log)
        return;
    QTextCharFormat format;
    // A colour of -1 resets typed text to the palette's normal text colour.
    if (colour == static_cast<COLORREF>(-1))
        format.setForeground(log->palette().text());
    else
        format = colourformat(colour);
    log->setCurrentCharFormat(format);
}

LRESULT LOGCTRL::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* log = qobject_cast<QPlainTextEdit*>(getwidget());
    // Only messages numbered from EM_GETSEL to EM_LINEFROMCHAR are answered from the document;
    // in-range ones not handled below still reach CONTROL::msghlr.
    if (!log || message < EM_GETSEL || message > EM_LINEFROMCHAR)
        return CONTROL::msghlr(window, message, wParam, lParam);
    QTextDocument* text = log->document();
    QTextCursor caret = log->textCursor();
    // For "abc", characterCount is 4, so last is 3, the position after the final character; an
    // empty log gives 0.
    const int last = text->characterCount() - 1; // the document's own end mark is no character
    // Out-of-range positions clamp to the end: with last 3, both 10 and -1 give 3, so EM_SETSEL
    // with 0 and -1 selects everything.
    auto position = [last](WPARAM at) {
        const auto signedat = static_cast<intptr_t>(at);
        return signedat < 0 || signedat > last ? last : static_cast<int>(signedat);
    };
    switch (message) {
    case EM_GETSEL: {
        const int start = caret.selectionStart();
        const int end = caret.selectionEnd();
        // Either output pointer may be null; the start and end are also returned packed into the
        // low and high words.
        if (auto* out = reinterpret_cast<DWORD*>(wParam))
            *out = static_cast<DWORD>(start);
        if (auto* out = reinterpret_cast<DWORD*>(lParam))
            *out = static_cast<DWORD>(end);
        return static_cast<LRESULT>(MAKELONG(start, end));
    }
    case EM_SETSEL:
        caret.setPosition(position(wParam));
        caret.setPosition(position(static_cast<WPARAM>(lParam)), QTextCursor::KeepAnchor);
        log->setTextCursor(caret);
        return 0;
    case EM_LINEFROMCHAR:
        // A negative position asks for the caret's line instead of a character's.
        if (static_cast<intptr_t>(wParam) < 0)
            return caret.block().blockNumber();
        return text->findBlock(position(wParam)).blockNumber();
    case EM_LINELENGTH:
        // The length is counted in UTF-8 bytes of the line that holds the position.
        return text->findBlock(position(wParam)).text().toUtf8().size();
    case EM_REPLACESEL:
        // A null text replaces the selection with nothing, deleting it.
        caret.insertText(QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : ""));
        log->setTextCursor(caret);
        return 0;
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        const QTextBlock line = text->findBlockByNumber(static_cast<int>(wParam));
        if (!buffer || !line.isValid())
            return 0;
        WORD size = 0;
        // The buffer's first WORD holds its capacity in bytes. The copy is not terminated, and the
        // returned count is its length.
        std::memcpy(&size, buffer, sizeof size);
        const QByteArray bytes = line.text().toUtf8();
        int count = std::min<int>(size, static_cast<int>(bytes.size()));
        // Backs off so that no UTF-8 character is cut: for "aé" (bytes 61 C3 A9) and a capacity of
        // 2, byte 2 is a continuation byte, so only "a" is copied.
        while (count > 0 && count < bytes.size() && (bytes[count] & 0xC0) == 0x80)
            --count; // never part of a character
        std::memcpy(buffer, bytes.constData(), static_cast<size_t>(count));
        return count;
    }
    default:
        return CONTROL::msghlr(window, message, wParam, lParam);
    }
}

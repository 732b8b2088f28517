#include "schematic/dialogs/hdledit.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

#include "core/windows/registry.h"
#include "framework/appln/applnprocess.h"
#include "platform/drelm/form.h"
#include "platform/istrel/syntaxhighlight.h"
#include "platform/win/pathboundary.h"
#include "platform/win/window.h"
#include "schematic/dialogs/hostedcontrol.h"

const char* const HDLEDIT::COLOURNAMES[COLOURS]
    = { "CommentColour", "StringColour", "ConstantColour", "KeywordColour", "RegisterColour", "MacroColour" };
const COLORREF HDLEDIT::DEFAULTCOLOURS[COLOURS]
    = { 0x008000, 0x808080, 0x0000C0, 0xC00000, 0xC000C0, 0x000080 };

namespace {

constexpr const char* COLOURKEY = "Popup\\Styles\\Source";

QPlainTextEdit* textof(const CONTROL& control)
{
    return qobject_cast<QPlainTextEdit*>(control.getwidget());
}

QRgb rgbof(COLORREF colour)
{
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The class code of each character of the text (UTF-16 units), from the codes of its UTF-8 bytes.
std::vector<unsigned char> unitcodes(const QString& text, const std::vector<unsigned char>& bytecodes)
{
    std::vector<unsigned char> codes(size_t(text.size()), SC_PLAIN);
    size_t byte = 0;
    for (qsizetype i = 0; i < text.size() && byte < bytecodes.size(); ++i) {
        const char32_t unit = text[i].unicode();
        codes[size_t(i)] = bytecodes[byte];
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size()) {
            codes[size_t(++i)] = bytecodes[byte];
            byte += 4;
        } else {
            byte += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        }
    }
    return codes;
}

// The colour each position of the document shows now; 0 where none is set (alpha 0).
std::vector<QRgb> shown(const QTextDocument& document)
{
    std::vector<QRgb> colours(size_t(document.characterCount()), 0);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            const QTextCharFormat format = part.charFormat();
            const QRgb colour
                = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().rgb() : 0;
            for (int i = part.position(); i < part.position() + part.length() && size_t(i) < colours.size();
                 ++i)
                colours[size_t(i)] = colour;
        }
    return colours;
}

} // namespace

HDLEDIT::HDLEDIT(FORM& form, HWND window, const char* text)
    : CONTROL(form, window, text)
{
    for (int i = 0; i < COLOURS; ++i)
        colours[i] = reg_getdw(COLOURKEY, COLOURNAMES[i], DEFAULTCOLOURS[i]);
    if (APPLNPROCESS* process = getapplnprocess())
        syntaxfile = process->getdatapath(HDLSYNTAXFILE);
    auto* edit = new QPlainTextEdit;
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor = std::make_unique<HOSTEDCONTROL>(hwnd, 256, CK_EDIT, edit);
    QObject::connect(edit, &QPlainTextEdit::textChanged, editor->lifetime(), [this] { highlight(); });
    if (text && (*text == 'T' || *text == 't')) {
        bound = static_cast<std::string*>(form.nextarg());
        update(1);
    }
}

HDLEDIT::~HDLEDIT() = default;

CONTROL& HDLEDIT::geteditor() const
{
    return *editor;
}

std::string HDLEDIT::gettext() const
{
    return editor->text();
}

void HDLEDIT::settext(const char* text)
{
    editor->settext(text ? text : "");
    if (QPlainTextEdit* edit = textof(*editor))
        edit->document()->clearUndoRedoStacks();
}

void HDLEDIT::setsyntaxfile(const char* path)
{
    syntaxfile = path ? path : "";
    highlight();
}

void HDLEDIT::update(int direction)
{
    if (!bound)
        return;
    if (direction == 1)
        settext(bound->c_str());
    else
        *bound = gettext();
}

int HDLEDIT::highlight()
{
    QPlainTextEdit* edit = textof(*editor);
    if (!edit || colouring)
        return 0;
    colouring = true;
    formatted = 0;
    QTextDocument& document = *edit->document();
    const QString text = edit->toPlainText();
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const std::vector<unsigned char> codes = enabled
        ? unitcodes(text, syntaxhighlight(findexistingpath(syntaxfile.c_str()), text.toStdString()))
        : std::vector<unsigned char>();
    if (codes.empty()) {
        // Uncoloured: the automatic colour throughout.
        QTextCursor all(&document);
        all.select(QTextCursor::Document);
        QTextCharFormat plain;
        plain.clearForeground();
        all.joinPreviousEditBlock();
        all.setCharFormat(plain);
        all.endEditBlock();
        colouring = false;
        return 0;
    }
    const QRgb plain = edit->palette().color(QPalette::Text).rgb();
    auto colourof = [&](unsigned char code) {
        switch (code) {
        case 1:
        case 2:
        case 3:
            return rgbof(colours[COMMENT]);
        case SC_STRING:
            return rgbof(colours[STRING]);
        case SC_CONSTANT:
            return rgbof(colours[CONSTANT]);
        case SC_KEYWORD:
            return rgbof(colours[KEYWORD]);
        case SC_REGISTER:
            return rgbof(colours[REGISTER]);
        case SC_MACRO:
            return rgbof(colours[MACRO]);
        default:
            return plain;
        }
    };
    const std::vector<QRgb> before = shown(document);
    QTextCursor cursor(&document);
    bool joined = false;
    edit->setUpdatesEnabled(false);
    for (size_t start = 0; start < codes.size();) {
        size_t end = start + 1;
        while (end < codes.size() && codes[end] == codes[start])
            ++end;
        const QRgb colour = colourof(codes[start]);
        bool same = true;
        for (size_t i = start; i < end && same; ++i)
            same = before[i] == colour;
        if (!same) {
            if (!joined)
                cursor.joinPreviousEditBlock();
            joined = true;
            cursor.setPosition(int(start));
            cursor.setPosition(int(end), QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setForeground(QColor(colour));
            cursor.mergeCharFormat(format);
            ++formatted;
        }
        start = end;
    }
    if (joined)
        cursor.endEditBlock();
    edit->setUpdatesEnabled(true);
    colouring = false;
    return formatted;
}

LRESULT HDLEDIT::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        RECT client {};
        GetClientRect(window, &client);
        MoveWindow(editor->gethwnd(), 0, 0, client.right, client.bottom, TRUE);
        break;
    }
    case WM_SETFOCUS:
        editor->setfocus();
        return 0;
    case WM_ENABLE: {
        editor->enable(wParam != 0);
        const LRESULT answer = CONTROL::msghlr(window, message, wParam, lParam);
        highlight();
        return answer;
    }
    default:
        break;
    }
    return CONTROL::msghlr(window, message, wParam, lParam);
}

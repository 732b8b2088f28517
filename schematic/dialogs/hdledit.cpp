/*
 * Builds the script editor as a window control that holds a hosted QPlainTextEdit, with a
 * SCRIPTHIGHLIGHTER attached to the edit's document. The constructor reads each colour class from
 * the settings, points the highlighter at the syntax file under the data path, and binds and shows
 * the form's next argument when the template text starts with T in either case. After that, update
 * moves text between the bound string and the edit. msghlr keeps the edit filling the control,
 * sends focus into it, and passes the enabled state on to both the edit and the highlighter.
 */
#include "schematic/dialogs/hdledit.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include "core/windows/registry.h"
#include "framework/appln/applnprocess.h"
#include "platform/drelm/form.h"
#include "platform/win/pathboundary.h"
#include "platform/win/window.h"
#include "schematic/dialogs/hostedcontrol.h"
#include "schematic/dialogs/scripthighlighter.h"

namespace {

constexpr const char* COLOURKEY = "Popup\\Styles\\Source";
// The settings' names of the classes' colours and their defaults, in the highlighter's order.
const char* const COLOURNAMES[SCRIPTHIGHLIGHTER::COLOURS]
    = { "CommentColour", "StringColour", "ConstantColour", "KeywordColour", "RegisterColour", "MacroColour" };
const COLORREF DEFAULTCOLOURS[SCRIPTHIGHLIGHTER::COLOURS]
    = { 0x008000, 0x808080, 0x0000C0, 0xC00000, 0xC000C0, 0x000080 };

QPlainTextEdit* textof(const CONTROL& control)
{
    return qobject_cast<QPlainTextEdit*>(control.getwidget());
}

} // namespace

HDLEDIT::HDLEDIT(FORM& form, HWND window, const char* text)
    : CONTROL(form, window, text)
{
    auto* edit = new QPlainTextEdit;
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor = std::make_unique<HOSTEDCONTROL>(hwnd, 256, CK_EDIT, edit);
    highlighter = new SCRIPTHIGHLIGHTER(edit->document());
    QColor colours[SCRIPTHIGHLIGHTER::COLOURS];
    for (int i = 0; i < SCRIPTHIGHLIGHTER::COLOURS; ++i) {
        const COLORREF colour = reg_getdw(COLOURKEY, COLOURNAMES[i], DEFAULTCOLOURS[i]);
        // COLORREF keeps red in its low byte, so the Get*Value macros split it into the three
        // channels that QColor takes.
        colours[i] = QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    }
    highlighter->setcolours(colours);
    // A window created disabled starts uncoloured. WM_ENABLE switches the colouring later.
    highlighter->setenabled(IsWindowEnabled(hwnd) != FALSE);
    if (APPLNPROCESS* process = getapplnprocess())
        setsyntaxfile(process->getdatapath(HDLSYNTAXFILE));
    if (text && (*text == 'T' || *text == 't')) {
        // The bound string is shown at once through update(1).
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
    // Clearing the undo stacks stops undo from stepping back from text loaded this way into
    // whatever the edit held before.
    if (QPlainTextEdit* edit = textof(*editor))
        edit->document()->clearUndoRedoStacks();
}

void HDLEDIT::setsyntaxfile(const char* path)
{
    highlighter->setsyntaxfile(findexistingpath(path ? path : ""));
}

void HDLEDIT::update(int direction)
{
    if (!bound)
        return;
    // Direction 1 loads the bound string into the edit. Any other value stores the edit's text
    // back into it.
    if (direction == 1)
        settext(bound->c_str());
    else
        *bound = gettext();
}

LRESULT HDLEDIT::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        RECT client {};
        GetClientRect(window, &client);
        // The edit covers the whole client area from its origin.
        MoveWindow(editor->gethwnd(), 0, 0, client.right, client.bottom, TRUE);
        break;
    }
    case WM_SETFOCUS:
        editor->setfocus();
        return 0;
    case WM_ENABLE: {
        editor->enable(wParam != 0);
        // The highlighter follows IsWindowEnabled as read after the base handler has run, not
        // wParam.
        const LRESULT answer = CONTROL::msghlr(window, message, wParam, lParam);
        highlighter->setenabled(IsWindowEnabled(window) != FALSE);
        return answer;
    }
    default:
        break;
    }
    return CONTROL::msghlr(window, message, wParam, lParam);
}

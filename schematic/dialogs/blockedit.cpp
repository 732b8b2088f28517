// The text block dialog: the text (with import and export as a text file), whether it shows,
// and its placement.
#include <QPlainTextEdit>

#include <fstream>
#include <iterator>

#include "platform/drelm/control.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/messageboxes.h"
#include "platform/kelmar/textblock.h"
#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"
#include "schematic/dialogs/formstate.h"
#include "schematic/dialogs/objecteditdialogs.h"

using namespace objectdialogs;

namespace {

// Command ids of the Import and Export buttons, as blockproc gets them in wparam with
// DLGM_COMMAND.
constexpr int ID_IMPORT = 168;
constexpr int ID_EXPORT = 169;
constexpr const char* TEXTFILTER = "Text Files/*.txt/All Files/*.*";
// A text file larger than this is no block's text.
constexpr std::streamoff TEXTFILEMAX = 1 << 20;

// The PROPS control's widget as a plain text edit; qobject_cast gives null when that widget is of
// another kind.
QPlainTextEdit* editor(FORM& form)
{
    return qobject_cast<QPlainTextEdit*>(form.getctrl("PROPS")->getwidget());
}

// The chosen file's text in place of the selection.
void importtext(FORM& form)
{
    FILESELECTOR selector("Import Text", TEXTFILTER, "txt");
    if (!selector.open(form.gethwnd()))
        return;
    // Opened in binary mode so the bytes reach the editor unchanged; they are decoded as UTF-8
    // below.
    std::ifstream in(findexistingpath(selector.getpath()), std::ios::binary);
    if (!in) {
        errbox((std::string("Cannot open '") + selector.getpath() + "'.").c_str());
        return;
    }
    // The size is found by seeking to the end, and the read position goes back to the start before
    // the text is read.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    if (size > TEXTFILEMAX) {
        errbox((std::string("'") + selector.getpath() + "' is too large to import as text.").c_str());
        return;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // insertPlainText replaces the selection, or inserts at the cursor when nothing is selected.
    editor(form)->insertPlainText(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

// Writes what PROPS holds now, so edits not yet taken by OK are exported too; a failed write only
// shows an error box.
void exporttext(FORM& form)
{
    FILESELECTOR selector("Export Text", TEXTFILTER, "txt");
    if (!selector.save(form.gethwnd()))
        return;
    const std::string text = form.getctrl("PROPS")->text();
    if (!replacefilewith(pathforwriting(selector.getpath()), text.data(), text.size()))
        errbox((std::string("Cannot write '") + selector.getpath() + "'.").c_str());
}

} // namespace

DLGCODES blockproc(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    // DLGM_START keeps the block pointer passed to open, for state<TEXTBLOCK> on every later
    // message. HIDDEN is checked when the block is not visible. Placement offers two vertical
    // choices.
    if (msg == DLGM_START) {
        keepstate(form);
        if (auto* block = state<TEXTBLOCK>(form)) {
            form.getctrl("PROPS")->settext(block->gettext());
            form.getctrl("HIDDEN")->check(!block->isvisible());
            showplacement(form, *block, 2);
        }
        return DLG_DEFAULT;
    }
    auto* block = state<TEXTBLOCK>(form);
    if (!block)
        return DLG_DEFAULT;
    if (msg == DLGM_COMMAND && wparam == ID_IMPORT)
        importtext(form);
    else if (msg == DLGM_COMMAND && wparam == ID_EXPORT)
        exporttext(form);
    else if (msg == DLGM_CLOSING && wparam == IDOK) {
        // Only an OK close writes back; any other close leaves the block as it was.
        block->settext(form.getctrl("PROPS")->text().c_str());
        block->setvisible(!form.getctrl("HIDDEN")->ischecked());
        takeplacement(form, *block, 2);
    }
    return DLG_DEFAULT;
}

int editblock(const char* title, TEXTBLOCK* block)
{
    // A null block opens no dialog and gives 0, the same as a cancel.
    if (!block)
        return 0;
    FORM form(nullptr, "tabbed_block_edit", blockproc);
    const int answer = form.open(DLG_MODAL, LT_VARARGS, title, block);
    return answer == IDOK ? answer : 0;
}

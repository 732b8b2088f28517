// The package tool's pin table: starting and ending cell edits, copy and paste, hints, the popup
// menu, swap groups and the package preview's pads.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <strings.h>

#include "platform/drelm/control.h"
#include "core/text/strutil.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/messagebox.h"
#include "schematic/libdialogs/packagepreview.h"
#include "schematic/libdialogs/packagetoolform.h"
#include "schematic/libdialogs/packagetoolmessages.h"
#include "schematic/libtools/fieldtext.h"
#include "schematic/libtools/packagingtable.h"
#include "schematic/libtools/pinimport.h"
#include "schematic/libtools/pintableedit.h"

namespace {

struct MENUITEM {
    int id;
    const char* text;
};

// A null text marks a separator; popup() adds the rest in this order.
const MENUITEM MENUITEMS[] = {
    { PM_EDITNAME, "Edit Pin Name\tF2" },
    { PM_SUPPRESS, "Suppress Pin" },
    { PM_COPYNAMES, "Initialise Pin Numbers By Copying Names" },
    { PM_PARSENAMES, "Initialise Pin Numbers By Parsing Names" },
    { PM_CLEARSELECTED, "Clear Selected Pin Numbers" },
    { PM_CLEARHIGHLIGHTS, "Clear Highlighted Pin Numbers" },
    { 0, nullptr },
    { PM_DUPLICATEELEMENT, "Duplicate Element/Gate" },
    { PM_REMOVEELEMENT, "Remove Element/Gate" },
    { 0, nullptr },
    { PM_COPYPININFO, "Copy Pin Information\tCTRL+C" },
    { PM_PASTEPININFO, "Paste Pin Information\tCTRL+V" },
    { 0, nullptr },
    { PM_COPYSCRIPT, "Copy Pinout Script" },
    { PM_SPIKESCRIPT, "Spike Pinout Script" },
    { PM_PASTESCRIPT, "Paste Pinout Script" },
    { PM_LOADPININFO, "Load Pin Information Script" },
};

constexpr const char* PININFOFILTER
    = "Corvane Pinout Script Files/*.TXT/Altera Quartus Pinout Files/*.PIN;*.QSF;*.CSV/"
      "Xilinx Pinout Files/*.QSF;*.CSV/All Files/*.*";

std::string clipboardtext()
{
    return QApplication::clipboard()->text().toStdString();
}

// True when the first non-blank text on the clipboard starts with "*PINOUT" in any case, so "
// *pinout X" counts.
bool clipboardholdsscript()
{
    const std::string text = clipboardtext();
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && strncasecmp(text.c_str() + first, "*PINOUT", 7) == 0;
}

// Splits at commas, trims spaces and drops empty fields: " A, ,B" gives A and B.
std::vector<std::string> splitgroup(const std::string& group)
{
    std::vector<std::string> names;
    for (const std::string& field : splitat(group, ',')) {
        const std::string name = trimmed(field, " ");
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

} // namespace

void PACKAGETOOL::beginedit(int row, int column)
{
    // A disabled table and rows out of range are ignored. A suppressed row refuses every edit,
    // before the column is looked at.
    if (!session.tableenabled() || row < 0 || row >= static_cast<int>(session.table.rows.size()))
        return;
    PINROW& pin = session.table.rows[static_cast<size_t>(row)];
    if (pin.entry->suppressed) {
        showerror(MSG_ROWSUPPRESSED);
        return;
    }
    switch (column) {
    case COLUMN_PIN:
        if (pin.entry->physical) {
            showerror(MSG_NAMENOTEDITABLE);
            return;
        }
        view->editcell(row, COLUMN_PIN);
        showhint(HINT_EDITNAME);
        return;
    case COLUMN_HIDDEN:
        showerror(MSG_HIDDENNOTEDITABLE);
        return;
    case COLUMN_TYPE:
        showerror(MSG_TYPENOTEDITABLE);
        return;
    case COLUMN_COMMON:
        // Common toggles only for a physical pin on a device with two or more elements; the error
        // says which of the two is missing.
        if (session.table.elements < 2)
            showerror(MSG_ONEELEMENT);
        else if (!pin.entry->physical)
            showerror(MSG_ADDEDPINCOMMON);
        else {
            togglecommon(session.table, row);
            view->rowschanged(row, row);
            refreshpreview();
        }
        return;
    default:
        break;
    }
    const int element = column - COLUMN_FIRSTELEMENT;
    // A cell marked NOTINELEMENT has no pads to edit.
    if (pin.cells[static_cast<size_t>(element)] == NOTINELEMENT) {
        showerror(MSG_NOTINELEMENT);
        return;
    }
    // The editor opens in the column that pin.editedelement gives for this element, not always the
    // one clicked.
    view->editcell(row, COLUMN_FIRSTELEMENT + pin.editedelement(element));
    showhint(HINT_EDITPADS);
}

void PACKAGETOOL::endedit(int row, int column, const QString& text, int direction)
{
    if (row < 0 || row >= static_cast<int>(session.table.rows.size()))
        return;
    if (column == COLUMN_PIN) {
        // Pin names and pad cells are trimmed; pad text is cut to MAXPADSLENGTH characters.
        renamepin(session.table, session.entries, row, text.trimmed().toStdString());
        view->rowschanged(row, row);
        return;
    }
    const int element = column - COLUMN_FIRSTELEMENT;
    session.table.rows[static_cast<size_t>(row)].cells[static_cast<size_t>(element)]
        = text.trimmed().toStdString().substr(0, MAXPADSLENGTH);
    view->rowschanged(row, row);
    refreshpreview();
    int nextrow = row;
    int nextelement = element;
    // A negative direction, or nextcell finding no further cell, ends editing here; otherwise
    // nextcell moves the row and element.
    if (direction < 0 || !session.table.nextcell(nextrow, nextelement, direction))
        return;
    // The next edit opens once this one's editor has gone.
    QTimer::singleShot(0, view, [this, nextrow, nextelement] {
        if (view)
            beginedit(nextrow, COLUMN_FIRSTELEMENT + nextelement);
    });
}

void PACKAGETOOL::copy()
{
    if (!session.tableenabled())
        return;
    // The copy is kept in copied as well as put on the clipboard. paste() uses that kept copy, so
    // text copied elsewhere is never pasted here.
    copied = copypininformation(session.table, view->selectedrows());
    QApplication::clipboard()->setText(QString::fromStdString(copied));
}

void PACKAGETOOL::paste()
{
    if (!session.tableenabled() || copied.empty())
        return;
    pastepininformation(session.table, session.entries, view->selectedrows(), copied);
    view->refill();
    refreshpreview();
}

void PACKAGETOOL::hover(int row, int column)
{
    if (row < 0 || row >= static_cast<int>(session.table.rows.size()) || column < 0)
        return;
    const PINROW& pin = session.table.rows[static_cast<size_t>(row)];
    switch (column) {
    case COLUMN_PIN:
        showhint(pin.entry->physical ? HINT_SYMBOLPIN : HINT_PINNAME);
        return;
    case COLUMN_HIDDEN:
        showhint(HINT_HIDDEN);
        return;
    case COLUMN_COMMON:
        showhint(HINT_COMMON);
        return;
    case COLUMN_TYPE:
        showhint(HINT_TYPE);
        return;
    default:
        // A pad cell holding "*" gets the absent hint; any other pad cell gets the element hint.
        showhint(
            pin.cells[static_cast<size_t>(column - COLUMN_FIRSTELEMENT)] == "*" ? HINT_ABSENT : HINT_ELEMENT);
    }
}

// Decides each popup item from menurow and menucolumn as popup() stored them. Most items need an
// enabled table and view. Edit Pin Name needs only an added pin, and Paste Pinout Script only a
// script on the clipboard.
bool PACKAGETOOL::menuenabled(int id) const
{
    const bool on = session.tableenabled() && view && view->isEnabled();
    const bool row = menurow >= 0 && menurow < static_cast<int>(session.table.rows.size());
    const PACKAGING_PIN* entry = row ? session.table.rows[static_cast<size_t>(menurow)].entry : nullptr;
    // Element is true only when the menu opened over a pad column.
    const bool element = menucolumn >= COLUMN_FIRSTELEMENT && menucolumn < session.table.columns();
    switch (id) {
    case PM_EDITNAME:
        return entry && !entry->physical;
    case PM_SUPPRESS:
        return on && entry && entry->physical && entry->busid == 0;
    case PM_COPYNAMES:
    case PM_PARSENAMES:
        return on && session.table.elements == 1;
    case PM_CLEARHIGHLIGHTS:
        return on && session.table.anyhighlighted();
    case PM_DUPLICATEELEMENT:
        return on && element && session.table.elements < MAXELEMENTS;
    case PM_REMOVEELEMENT:
        return on && element && session.table.elements > 1;
    case PM_PASTEPININFO:
        return on && !copied.empty();
    case PM_SPIKESCRIPT:
        return on && clipboardholdsscript();
    case PM_PASTESCRIPT:
        return clipboardholdsscript();
    case PM_LOADPININFO:
        // Loading pin information needs a single element or a fixed element count.
        return on && (session.table.elements == 1 || args.elementsfixed);
    default:
        return on;
    }
}

bool PACKAGETOOL::menuchecked(int id) const
{
    return id == PM_SUPPRESS && menurow >= 0 && menurow < static_cast<int>(session.table.rows.size())
        && session.table.rows[static_cast<size_t>(menurow)].entry->suppressed;
}

// The row and column are stored first; menuenabled and menucommand read them.
void PACKAGETOOL::popup(int row, int column, const QPoint& global)
{
    menurow = row;
    menucolumn = column;
    QMenu menu(view);
    menu.setObjectName("PKGTOOL_POPUPMENU");
    for (const MENUITEM& item : MENUITEMS) {
        if (!item.text) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        action->setEnabled(menuenabled(item.id));
        action->setCheckable(item.id == PM_SUPPRESS);
        action->setChecked(menuchecked(item.id));
    }
    if (QAction* chosen = menu.exec(global))
        menucommand(chosen->data().toInt());
}

void PACKAGETOOL::menucommand(int id)
{
    // The choice is checked again, and an open edit is finished before the table changes.
    if (!menuenabled(id))
        return;
    view->finishedit(-1);
    const std::vector<int> rows = view->selectedrows();
    PINTABLE& table = session.table;
    const int element = menucolumn - COLUMN_FIRSTELEMENT;
    switch (id) {
    case PM_EDITNAME:
        beginedit(menurow, COLUMN_PIN);
        return;
    case PM_SUPPRESS:
        // With no rows selected, Suppress acts on the row the menu opened over.
        togglesuppressed(table, rows.empty() ? std::vector<int> { menurow } : rows);
        break;
    case PM_COPYNAMES:
        initnumbersbycopying(table, rows);
        break;
    case PM_PARSENAMES:
        initnumbersbyparsing(table, rows);
        break;
    case PM_CLEARSELECTED:
        clearnumbers(table, rows);
        break;
    case PM_CLEARHIGHLIGHTS:
        table.clearhighlights();
        break;
    case PM_DUPLICATEELEMENT:
        duplicateelement(table, session.entries, element);
        refreshtable();
        resizecolumns();
        break;
    case PM_REMOVEELEMENT:
        removeelement(table, session.entries, element);
        refreshtable();
        break;
    case PM_COPYPININFO:
        copy();
        return;
    case PM_PASTEPININFO:
        paste();
        return;
    case PM_COPYSCRIPT:
    // Spike puts the script after the clipboard's current text; Copy replaces that text. The
    // clipboard is read back, and a beep means it did not take the script.
    case PM_SPIKESCRIPT: {
        if (!session.current())
            return;
        const std::string prefix = clipboardtext();
        const std::string script = writepinoutscript(
            table, session.current()->name.c_str(), id == PM_SPIKESCRIPT ? prefix.c_str() : nullptr, "\r\n");
        QApplication::clipboard()->setText(QString::fromStdString(script));
        if (QApplication::clipboard()->text().toStdString() != script)
            MessageBeep(0);
        return;
    }
    case PM_PASTESCRIPT:
        pastepinoutscripts(session, clipboardtext());
        fillpackaginglist();
        refreshtable();
        break;
    case PM_LOADPININFO: {
        FILESELECTOR selector("Load Pin Information File", PININFOFILTER);
        if (selector.open(form->gethwnd()))
            loadpininfofile(selector.getpath(0));
        return;
    }
    default:
        return;
    }
    // Cases that break come here to refill the table and preview; cases that return have already
    // refreshed, or need no refresh.
    view->refill();
    refreshpreview();
}

int PACKAGETOOL::loadpininfofile(const char* path)
{
    // Returns loadpininfo's count. The list, the default box, the table and the preview are
    // redrawn, because loading can change the session's packagings and default.
    const int applied = loadpininfo(session, path);
    fillpackaginglist();
    form->getctrl("DEFAULTPKG")->check(session.isdefault);
    refreshtable();
    refreshpreview();
    return applied;
}

void PACKAGETOOL::addswapgroup(bool replace)
{
    const int selectedgroup = static_cast<int>(form->getctrl("PINSWAPS")->getvalue());
    int errorid = 0;
    std::string error;
    // An empty group means makeswapgroup refused. Its error is shown only when it gave text.
    const std::string group
        = makeswapgroup(session.table, view->selectedrows(), replace ? selectedgroup : -1, errorid, error);
    if (group.empty()) {
        if (!error.empty())
            errbox(error.c_str());
        return;
    }
    // Replace overwrites the selected group when that index is valid; otherwise the group is
    // appended.
    if (replace && selectedgroup >= 0 && selectedgroup < static_cast<int>(session.table.swaps.size()))
        session.table.swaps[static_cast<size_t>(selectedgroup)] = group;
    else
        session.table.swaps.push_back(group);
    refreshtable();
}

void PACKAGETOOL::deleteswapgroup()
{
    const long group = form->getctrl("PINSWAPS")->getvalue();
    if (group < 0 || group >= static_cast<long>(session.table.swaps.size()))
        return;
    session.table.swaps.erase(session.table.swaps.begin() + group);
    refreshtable();
    refreshpreview();
}

void PACKAGETOOL::swapselected()
{
    const long group = form->getctrl("PINSWAPS")->getvalue();
    if (group < 0 || group >= static_cast<long>(session.table.swaps.size()))
        return;
    // Selects every row whose pin id matches a name in the group, ignoring case.
    const std::vector<std::string> names = splitgroup(session.table.swaps[static_cast<size_t>(group)]);
    std::vector<int> rows;
    for (size_t r = 0; r < session.table.rows.size(); ++r) {
        const std::string& pinid = session.table.rows[r].entry->pinid;
        for (const std::string& name : names) {
            if (strcasecmp(name.c_str(), pinid.c_str()) == 0)
                rows.push_back(static_cast<int>(r));
        }
    }
    view->selectrows(rows);
}

void PACKAGETOOL::previewhover(const QPoint& at)
{
    // Pads are looked up only while the layout module draws a package it found.
    if (!args.preview || !session.uselibraries || !session.foundpackage)
        return;
    const std::string pad = args.preview->padat(at.x(), at.y());
    if (pad.empty()) {
        QToolTip::hideText();
        return;
    }
    std::string text = pad;
    for (const PINROW& row : session.table.rows) {
        for (const std::string& cell : row.cells) {
            // The tooltip names the first row whose cells use the pad; the text == pad test stops
            // later matches. Pad 3 in cell "1,3" of pin VCC shows "3 (VCC)".
            for (const std::string& used : splitgroup(cell)) {
                if (strcasecmp(used.c_str(), pad.c_str()) == 0 && text == pad)
                    text = pad + " (" + row.pin + ")";
            }
        }
    }
    QToolTip::showText(previewwidget->mapToGlobal(at), QString::fromStdString(text), previewwidget);
}

void PACKAGETOOL::previewclick(const QPoint& at)
{
    if (!args.preview || !session.uselibraries || !session.foundpackage)
        return;
    const QString pad = QString::fromStdString(args.preview->padat(at.x(), at.y()));
    if (pad.isEmpty())
        return;
    // While a pad cell is being edited, the clicked pad becomes that cell's text, and the edit
    // ends with direction 0.
    if (view->editcolumn() >= COLUMN_FIRSTELEMENT) {
        view->finishedit(0, &pad);
        return;
    }
    auto* ncpins = qobject_cast<QLineEdit*>(form->getctrl("NCPINS")->getwidget());
    // When the NC pins field has focus, the pad is added after a comma, or stands alone if the
    // field is empty. The model then gets the new text.
    if (ncpins->hasFocus()) {
        ncpins->setText(ncpins->text().isEmpty() ? pad : ncpins->text() + "," + pad);
        ncpins->setCursorPosition(static_cast<int>(ncpins->text().size()));
        session.table.ncpins = ncpins->text().toStdString();
        refreshpreview();
        return;
    }
    showerror(MSG_CLICKCELLFIRST);
}

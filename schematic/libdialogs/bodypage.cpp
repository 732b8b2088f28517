/*
 * Runs the body editor's page of the Make Device dialog over a BODYEDITOR, whose rows fill the
 * PINS table with name, number and pin type. Selecting rows loads their shared name and type into
 * the fields. Apply, the move buttons, the gap toggle and loading a pin file change the editor and
 * refill the table, keeping the selection. The page's state, a BODYPAGE of the four form
 * arguments, hangs on the form's root widget as a property and is deleted with that widget.
 * Leaving the page builds every element's body through the maker.
 */
#include "schematic/libdialogs/bodypage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVariant>

#include <algorithm>
#include <set>

#include "core/text/proptext.h"
#include "framework/context/applncontext.h"
#include "framework/context/windowmessages.h"
#include "platform/drelm/control.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/messagequeue.h"
#include "schematic/libdialogs/makedevicepages.h"
#include "schematic/libdialogs/mdfpage.h"
#include "schematic/libtools/bodyeditor.h"
#include "schematic/libtools/pininfo.h"

namespace {

constexpr int ID_HELP = 166;
constexpr int ID_APPLY = 180;
constexpr int ID_TOP = 208;
constexpr int ID_UP = 209;
constexpr int ID_DOWN = 210;
constexpr int ID_BOTTOM = 211;
constexpr int ID_GAP = 212;
constexpr int ID_LOADPIN = 213;
constexpr unsigned long HELPTOPIC = 0x200001DB;
constexpr const char* PINFILEFILTER
    = "Corvane Pinout Script Files/*.TXT/Altera Quartus Pinout Files/*.PIN;*.QSF;"
      "*.CSV/Xilinx Pinout Files/*.QSF;*.CSV/All Files/*.*";
// The types in the order of the radio group.
constexpr int PINTYPES[] = { 0, 1, 2, 3, 4, 5, 6, 7, BODYPIN_NC };
// Column texts for the types, by the same radio index as PINTYPES.
constexpr const char* TYPENAMES[] = { "PS", "IP", "OP", "IO", "TS", "PU", "PD", "PP", "NC" };
// Texts shown in the name column for gap and separator rows.
constexpr const char* GAPTEXT = "------";
constexpr const char* SEPARATORTEXT = "******";

// The pointers are the form's arguments; the page does not own or free them.
struct BODYPAGE {
    BODYEDITOR* editor = nullptr;
    IBODYMAKER* maker = nullptr;
    std::vector<BODYPLACED>* placed = nullptr;
    PROPTEXT* properties = nullptr;
    bool named = false; // NAME was edited since the selection changed
};

constexpr const char* PAGEPROPERTY = "bodypage";

BODYPAGE* pageof(FORM& form)
{
    // Null until start has stored the page on the root, and when the form has no root.
    return form.getroot() ? static_cast<BODYPAGE*>(form.getroot()->property(PAGEPROPERTY).value<void*>())
                          : nullptr;
}

QTableWidget* tableof(FORM& form)
{
    return qobject_cast<QTableWidget*>(form.getctrl("PINS")->getwidget());
}

int radioof(int type)
{
    // Radio index of a pin type, or -1 for a type outside PINTYPES; BODYPIN_NC, for example, gives
    // 8.
    for (int i = 0; i < int(std::size(PINTYPES)); ++i)
        if (PINTYPES[i] == type)
            return i;
    return -1;
}

std::string shownname(const BODYPIN& row)
{
    return row.kind == BODYPIN::GAP ? GAPTEXT : row.kind == BODYPIN::SEPARATOR ? SEPARATORTEXT : row.name;
}

std::vector<int> selection(FORM& form)
{
    std::vector<int> rows;
    for (const QModelIndex& index : tableof(form)->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorted ascending, so the editor's moves and the first row taken for a gap follow table
    // order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void select(FORM& form, const std::vector<int>& rows)
{
    QTableWidget* table = tableof(form);
    table->clearSelection();
    for (int row : rows)
        table->selectionModel()->select(
            table->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!rows.empty())
        table->scrollToItem(table->item(rows.front(), 0));
}

void fill(FORM& form, const std::vector<int>& selected)
{
    const BODYPAGE& page = *pageof(form);
    QTableWidget* table = tableof(form);
    // Signals stay blocked until fill returns, including the reselection, so a refill never calls
    // showselection.
    const QSignalBlocker quiet(table);
    const std::vector<BODYPIN>& rows = page.editor->getrows();
    table->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const BODYPIN& row = rows[size_t(i)];
        const int type = radioof(row.type);
        const std::string cells[]
            = { shownname(row), row.number, row.kind == BODYPIN::PIN && type >= 0 ? TYPENAMES[type] : "" };
        for (int column = 0; column < 3; ++column)
            table->setItem(i, column, new QTableWidgetItem(QString::fromStdString(cells[column])));
    }
    select(form, selected);
}

// NAME the name all selected rows share, PINTYPE the type all their pins share.
void showselection(FORM& form)
{
    BODYPAGE& page = *pageof(form);
    const std::vector<BODYPIN>& rows = page.editor->getrows();
    std::set<std::string> names;
    std::set<int> types;
    for (int index : selection(form)) {
        const BODYPIN& row = rows[size_t(index)];
        names.insert(shownname(row));
        // Non-pin rows count as NC, so a gap selected with NC pins still shows NC.
        types.insert(row.kind == BODYPIN::PIN ? row.type : BODYPIN_NC);
    }
    // Several names, or none when nothing is selected, leave NAME blank.
    form.setctrltext("NAME", names.size() == 1 ? *names.begin() : std::string());
    if (types.size() == 1) {
        form.getctrl("PINTYPE")->setvalue(radioof(*types.begin()));
    } else if (auto* first = form.getroot()->findChild<QRadioButton*>("type0"); first && first->group()) {
        // No choice: the group lets go of its checked button.
        QButtonGroup* group = first->group();
        // An exclusive group will not uncheck its last checked button, so exclusivity is lifted
        // while all buttons are cleared.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
    }
    // A fresh selection starts unedited; Apply stays disabled until the name is typed or a type is
    // clicked.
    page.named = false;
    form.enable(ID_APPLY, 0);
}

void apply(FORM& form)
{
    BODYPAGE& page = *pageof(form);
    const std::vector<int> rows = selection(form);
    if (page.named)
        page.editor->rename(rows, form.ctrltext("NAME"));
    const long choice = form.getctrl("PINTYPE")->getvalue();
    // A choice outside the radio range, such as no button checked, leaves the types unchanged.
    if (choice >= 0 && choice < long(std::size(PINTYPES)))
        page.editor->settype(rows, PINTYPES[choice]);
    fill(form, rows);
    page.named = false;
    form.enable(ID_APPLY, 0);
}

void reorder(FORM& form, void (BODYEDITOR::*move)(std::vector<int>&))
{
    std::vector<int> rows = selection(form);
    if (rows.empty())
        return;
    (pageof(form)->editor->*move)(rows);
    fill(form, rows);
}

void loadpinning(FORM& form)
{
    FILESELECTOR selector("Load Pin Information File", PINFILEFILTER);
    if (!selector.open(form.gethwnd()))
        return;
    PININFO info;
    // A failed load shows the loader's message, and applypininfo is not called.
    if (!info.load(selector.getpath())) {
        errbox(info.getmessage().c_str());
        return;
    }
    pageof(form)->editor->applypininfo(info);
    fill(form, selection(form));
}

void start(FORM& form)
{
    auto* page = new BODYPAGE;
    // Arguments come in the order makedevicebodyform passes them: editor, maker, placed list,
    // property text.
    page->editor = static_cast<BODYEDITOR*>(form.nextarg());
    page->maker = static_cast<IBODYMAKER*>(form.nextarg());
    page->placed = static_cast<std::vector<BODYPLACED>*>(form.nextarg());
    page->properties = static_cast<PROPTEXT*>(form.nextarg());
    QWidget* root = form.getroot();
    root->setProperty(PAGEPROPERTY, QVariant::fromValue(static_cast<void*>(page)));
    // The page lives as long as the root widget; nothing else deletes it.
    QObject::connect(root, &QObject::destroyed, [page] { delete page; });
    // Without an editor the page does nothing more: the handler ignores every later message, and
    // leaving returns 0.
    if (!page->editor)
        return;
    form.setctrltext("NAME", "");
    form.enable(ID_APPLY, 0);
    form.getctrl("LAYOUT")->setvalue(BODYEDITOR::RECTANGLE);
    form.getctrl("HIDEPOWER")->check(1);
    form.getctrl("HIDENC")->check(1);
    // Inside the Make Device dialog the dialog's own buttons end it.
    if (form.getparentform()) {
        form.show(IDOK, 0);
        form.show(IDCANCEL, 0);
    }
    QTableWidget* table = tableof(form);
    // Each lambda captures the form by reference, and its connection ends with root, its context
    // object.
    QObject::connect(table, &QTableWidget::itemSelectionChanged, root, [&form] { showselection(form); });
    auto* name = qobject_cast<QLineEdit*>(form.getctrl("NAME")->getwidget());
    QObject::connect(name, &QLineEdit::textEdited, root, [&form] {
        pageof(form)->named = true;
        form.enable(ID_APPLY, 1);
    });
    fill(form, {});
}

} // namespace

int leavebodypage(FORM& form)
{
    BODYPAGE* page = pageof(form);
    // Returns 0 without building when start never ran or got no editor or maker.
    if (!page || !page->editor || !page->maker)
        return 0;
    BODYEDITOR& editor = *page->editor;
    editor.setoptions(form.getctrl("HIDEPOWER")->ischecked(), form.getctrl("HIDENC")->ischecked());
    const int elements = editor.numbergroups();
    // The placed list is refilled from empty; without one, the bodies go into a list that is
    // discarded.
    if (page->placed)
        page->placed->clear();
    page->maker->reset();
    int done = editor.addpins(*page->maker);
    std::vector<BODYPLACED> ignored;
    const int layout = int(form.getctrl("LAYOUT")->getvalue());
    for (int element = 0; element < elements; ++element)
        editor.makebody(layout < 0 ? BODYEDITOR::RECTANGLE : layout, element, *page->maker,
            page->placed ? *page->placed : ignored);
    PROPTEXT ignoredtext;
    // Properties are written even when adding the pins failed; the result is non-zero only when
    // both succeeded.
    done = page->maker->writeproperties(page->properties ? *page->properties : ignoredtext) && done;
    return done;
}

DLGCODES edit_body_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    if (msg == DLGM_START) {
        start(form);
        return DLG_DEFAULT;
    }
    BODYPAGE* page = pageof(form);
    if (!page || !page->editor)
        return DLG_DEFAULT;
    switch (msg) {
    case DLGM_COMMAND:
        switch (wparam) {
        case ID_APPLY:
            apply(form);
            break;
        case ID_TOP:
            reorder(form, &BODYEDITOR::totop);
            break;
        case ID_UP:
            reorder(form, &BODYEDITOR::up);
            break;
        case ID_DOWN:
            reorder(form, &BODYEDITOR::down);
            break;
        case ID_BOTTOM:
            reorder(form, &BODYEDITOR::tobottom);
            break;
        case ID_GAP:
            // The gap is toggled at the first selected row only, and that row alone is selected
            // again.
            if (const std::vector<int> rows = selection(form); !rows.empty()) {
                page->editor->togglegap(rows.front());
                fill(form, { rows.front() });
            }
            break;
        case ID_LOADPIN:
            loadpinning(form);
            break;
        case ID_HELP:
            SendMessageA(getapplnwinhdl(), WM_HELPREQUEST, HELPTOPIC, 0);
            break;
        default:
            // A click on any PINTYPE radio enables Apply.
            if (int(wparam) == form.getctrlid("PINTYPE"))
                form.enable(ID_APPLY, 1);
            break;
        }
        return DLG_DEFAULT;
    case MDFM_LEAVE:
        leavebodypage(form);
        return DLG_DEFAULT;
    case DLGM_VALIDATE:
        // The Make Device dialog's OK on this page: its edits go into the elements stored.
        if (form.getparentform() && isshownpage(form))
            leavebodypage(form);
        return DLG_DEFAULT;
    case DLGM_CLOSING:
        // Alone, the page builds only on its own OK; Cancel builds nothing.
        if (wparam == IDOK && !form.getparentform())
            leavebodypage(form);
        return DLG_DEFAULT;
    default:
        return DLG_DEFAULT;
    }
}

// Search and Tag: the form that searches the named objects of the board and lists the matches,
// and the tags set from them when the user confirms.

#include "schematic/app/tools/tavitools.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include <string>
#include <vector>

#include "framework/editor/applneditor.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/win/messagequeue.h"
#include "schematic/app/tavimodule.h"
#include "schematic/app/taviwindowmessages.h"
#include "schematic/design/design.h"

namespace {

// The form's Search button.
constexpr unsigned SEARCHBUTTON = 182;
// Caps the property combo's edit text, and read cuts both the property and the search text to this
// length.
constexpr int SEARCHTEXTMAX = 40;

constexpr const char* SEARCHPROPERTIES[] = { "REF", "VAL", "CODE", "PACKAGE", "COST", "MFR", "DESC" };
constexpr const char* MATCHINGMODES[]
    = { "Equals", "Begins", "Contains", "Not Equals", "Not Begins", "Not Contains" };

// Form handler over state the caller owns: the design, the collected objects and the settings.
// tool_searchtag passes the settings from its searchsettings member, so they last between runs.
class SEARCHFORM final : public IFORMHANDLER {
public:
    SEARCHFORM(DESIGN& design, std::vector<NAMEDOBJECT>& list, SEARCHSETTINGS& settings)
        : design(design)
        , list(list)
        , settings(settings)
    {
    }

    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        switch (msg) {
        case DLGM_START:
            start(form);
            fill(form);
            return DLG_HANDLED;
        case DLGM_COMMAND:
            // Only the Search button acts. read stores the controls in settings before
            // searchinstances uses them, then fill rebuilds the rows.
            if (wparam != SEARCHBUTTON)
                return DLG_DEFAULT;
            read(form);
            searchinstances(design, list, settings);
            fill(form);
            return DLG_HANDLED;
        case DLGM_DBLCLK:
            // lparam is the row index into shown. A double-click on another control or off the
            // rows is left to the form.
            if (int(wparam) != form.getctrlid("RESULTS") || lparam < 0 || size_t(lparam) >= shown.size())
                return DLG_DEFAULT;
            chosen = shown[size_t(lparam)];
            form.end(IDOK);
            return DLG_HANDLED;
        case DLGM_CLOSING:
            // Closing stores the controls too, so the settings keep what was typed even when the
            // form is cancelled.
            read(form);
            return DLG_DEFAULT;
        default:
            return DLG_DEFAULT;
        }
    }

    // The instance double-clicked; null when the form ended otherwise.
    const NAMEDOBJECT* chosen = nullptr;

private:
    void start(FORM& form)
    {
        if (CONTROL* field = form.getctrl("FIELD")) {
            for (const char* name : SEARCHPROPERTIES)
                field->additem(name, 0);
            if (auto* combo = qobject_cast<QComboBox*>(field->getwidget())) {
                combo->setEditText(QString::fromStdString(settings.property));
                combo->lineEdit()->setMaxLength(SEARCHTEXTMAX);
            }
        }
        form.setctrltext("STRING", settings.text);
        // The modes are added in MATCHINGMODES order before setvalue, so settings.matching is
        // taken against that order.
        if (CONTROL* matching = form.getctrl("MMODE")) {
            for (const char* name : MATCHINGMODES)
                matching->additem(name, 0);
            matching->setvalue(settings.matching);
        }
        if (CONTROL* mode = form.getctrl("SMODE"))
            mode->setvalue(settings.mode);
        if (CONTROL* global = form.getctrl("GLOBAL"))
            global->check(settings.global);
        if (CONTROL* casesensitive = form.getctrl("CASE"))
            casesensitive->check(settings.casesensitive);
        CONTROL* results = form.getctrl("RESULTS");
        auto* table = results ? qobject_cast<QTableWidget*>(results->getwidget()) : nullptr;
        if (!table)
            return;
        table->setColumnCount(3);
        table->setHorizontalHeaderLabels({ "Reference", "Value", "Sheet Name" });
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->horizontalHeader()->setSectionsClickable(true);
        // A header click stores the column in settings.sortcolumn and refills. The table is the
        // connection's context object, so the connection ends when the table is destroyed.
        QObject::connect(
            table->horizontalHeader(), &QHeaderView::sectionClicked, table, [this, &form](int column) {
                settings.sortcolumn = column;
                fill(form);
            });
    }

    void read(FORM& form)
    {
        settings.property = form.ctrltext("FIELD").substr(0, SEARCHTEXTMAX);
        settings.text = form.ctrltext("STRING").substr(0, SEARCHTEXTMAX);
        if (CONTROL* mode = form.getctrl("SMODE"))
            settings.mode = int(mode->getvalue());
        if (CONTROL* matching = form.getctrl("MMODE"))
            settings.matching = int(matching->getvalue());
        if (CONTROL* global = form.getctrl("GLOBAL"))
            settings.global = global->ischecked();
        if (CONTROL* casesensitive = form.getctrl("CASE"))
            settings.casesensitive = casesensitive->ischecked();
    }

    void fill(FORM& form)
    {
        CONTROL* results = form.getctrl("RESULTS");
        if (!results)
            return;
        // shown is replaced before the rows are rebuilt, so row i of the results stays shown[i],
        // which the double-click depends on.
        shown = searchresults(design, list, settings);
        // Redraw is off while the rows are cleared and added, one tab-separated name, value and
        // sheet name per instance.
        results->setredraw(0);
        results->clearitems();
        for (const NAMEDOBJECT* instance : shown) {
            const std::string row
                = instance->name + '\t' + instance->value + '\t' + design.getsheetname(instance->sheet);
            results->additem(row.c_str(), 0);
        }
        results->setredraw(1);
        if (auto* table = qobject_cast<QTableWidget*>(results->getwidget()))
            table->resizeColumnsToContents();
    }

    DESIGN& design;
    std::vector<NAMEDOBJECT>& list;
    SEARCHSETTINGS& settings;
    std::vector<const NAMEDOBJECT*> shown; // the rows of the results
};

} // namespace

// Runs the form modally over the named objects collected from the design. Any answer but IDOK
// returns 0 and tags nothing.
int TAVITOOLS::tool_searchtag()
{
    const HWND hwnd = module.editor().gethwnd();
    DESIGN& design = getdesign();
    // Kept so that the sheet current on opening is selected again when no row was double-clicked.
    SHEET* before = design.getcurrentsheet();
    std::vector<NAMEDOBJECT> list;
    design.collectnamedobjects(list, 0);
    SEARCHFORM handler(design, list, searchsettings);
    FORM form(hwnd, "TOOL_SRCH", &handler);
    if (form.open(DLG_MODAL, LT_NONE) != IDOK)
        return 0;
    // Tags from the list after the OK, whether or not a row was chosen.
    tagsearched(design, list);
    if (handler.chosen) {
        // A chosen row moves to its sheet and asks the editor window, when there is one, to show
        // its object. The object pointer travels in the lParam of a synchronous SendMessageA.
        design.selectsheet(handler.chosen->sheet);
        if (hwnd)
            SendMessageA(hwnd, WM_SHOWOBJECT, 0, reinterpret_cast<LPARAM>(handler.chosen->object));
        return 1;
    }
    // Without a chosen row, the sheet from before is selected again and redrawn, and 1 is still
    // returned.
    design.selectsheet(before);
    if (hwnd)
        module.editor().view_redraw();
    return 1;
}

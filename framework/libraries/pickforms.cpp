/*
 * Builds and runs the device or package pick dialog. The constructor picks one of two generated
 * forms and copies its widgets into shared members, leaving null those the form lacks, then sets
 * up the results table, the column actions (checked from the registry), the timers and the
 * connections. Selecting a row previews it; a double-click or OK hands a local result to the
 * browser through pickobject, or offers a web part for import. Closing saves the filter flags, the
 * column choices and the placement, then tells the browser. Slots that refill widgets bracket the
 * refill with connectsignals(false)/(true), and those pairs may nest.
 */
#include "framework/libraries/pickforms.h"

#include "core/files/paths.h"
#include "core/windows/registry.h"
#include "framework/context/applncontext.h"
#include "framework/libraries/componentwebsearch.h"
#include "framework/libraries/pickbrowser.h"
#include "framework/libraries/pickplacement.h"
#include "framework/libraries/picktooltip.h"
#include "framework/libraries/pickwindow.h"
#include "framework/libraries/previewwidget.h"
#include "framework/libraries/webtableitem.h"
#include "platform/lunder/rlib.h"
#include "ui_IndexedPickFormDvc.h"
#include "ui_IndexedPickFormPkg.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMovie>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>

namespace {

// Help ids handed to APPLNDIALOG: the package one for PACKAGES, the device one for any other kind.
constexpr int DEVICEHELP = 0x50060000;
constexpr int PACKAGEHELP = 0x50070000;

// The settings of each column action: value name and default.
const struct {
    // Rows are indexed by COLUMN, so their order must follow the enum; title is only marked for
    // translation here and is translated by tr when its action is made.
    const char* title;
    const char* setting;
    bool checked;
} columnsettings[IndexedPickForms::COLUMNS] = {
    { QT_TRANSLATE_NOOP("IndexedPickForms", "Library"), "Library Column", true },
    { QT_TRANSLATE_NOOP("IndexedPickForms", "Category"), "Category Column", false },
    { QT_TRANSLATE_NOOP("IndexedPickForms", "Sub-category"), "Sub-category Column", false },
    { QT_TRANSLATE_NOOP("IndexedPickForms", "Type"), "Type Column", false },
    { QT_TRANSLATE_NOOP("IndexedPickForms", "Manufacturer"), "Manufacturer Column", false },
    { QT_TRANSLATE_NOOP("IndexedPickForms", "Stock Code"), "Stock Code Column", true },
};

// The help file is the application's name with the CHM extension; a null application name is
// passed on as an empty one.
QByteArray helpfile()
{
    const char* application = getapplnname();
    char name[PATHBUFFER];
    return addext(name, application ? application : "", "CHM");
}

// The cap the search starts with, read under the form's settings key; PICKMAXRESULTS when the
// value is not stored.
unsigned maximumresults(const QByteArray& key)
{
    return reg_getdw(key.constData(), "Maximum Results", PICKMAXRESULTS);
}

} // namespace

// The prefix is ignored. finder reads its cap through settingskey, which only works because
// settingskey is declared before finder; reordering those members would make finder read a key not
// yet built.
IndexedPickForms::IndexedPickForms(HWND owner, PICKBROWSER* pickbrowser, RLIB_BASE* set, const char* name,
    const char*, int formkind, QObject* server)
    : APPLNDIALOG(nullptr, formkind == PACKAGES ? PACKAGEHELP : DEVICEHELP, helpfile())
    , libraries(set)
    , browser(pickbrowser)
    , settingskey(QString::fromUtf8(picksettingskey(name)))
    , formname(pickformname(name))
    , finder(maximumresults(settingskey.toUtf8()))
    , importserver(server)
{
    takeownericon(*this, owner);
    // Both branches fill the same members. The package form leaves modelsCheck, manList,
    // pcbPreview and comboBox null, and the device form leaves typeList null, so later code tests
    // these pointers before using them.
    if (formkind == PACKAGES) {
        packageform = std::make_unique<Ui::IndexedPickFormPkg>();
        Ui::IndexedPickFormPkg& f = *packageform;
        f.setupUi(this);
        keywordsEdit = f.keywordsEdit;
        wholeWordsCheck = f.wholeWordsCheck;
        catList = f.catList;
        subcatList = f.subcatList;
        typeList = f.typeList;
        resList = f.resList;
        resCaption = f.resCaption;
        preview = f.preview;
        buttonBox = f.buttonBox;
        preview->setShowText(false);
        preview->setDarkBackground();
    } else {
        deviceform = std::make_unique<Ui::IndexedPickFormDvc>();
        Ui::IndexedPickFormDvc& f = *deviceform;
        f.setupUi(this);
        keywordsEdit = f.keywordsEdit;
        wholeWordsCheck = f.wholeWordsCheck;
        modelsCheck = f.modelsCheck;
        catList = f.catList;
        subcatList = f.subcatList;
        manList = f.manList;
        resList = f.resList;
        resCaption = f.resCaption;
        preview = f.preview;
        pcbPreview = f.pcbPreview;
        comboBox = f.comboBox;
        buttonBox = f.buttonBox;
        pcbPreview->setShowText(false);
        buildwebservices(f.webSearchButtons);
    }
    // Needs buttonBox and preview from the branch above; it starts the dialog with OK disabled
    // until a row is selected.
    clearpreview();

    // A first position on the browser's pick area; showEvent then applies any saved placement.
    placeonpickarea(*this, browser);

    resList->setContextMenuPolicy(Qt::ActionsContextMenu);
    // resList owns the actions, and every action feeds the same slot.
    for (int c = 0; c < COLUMNS; ++c) {
        actions[c] = new QAction(tr(columnsettings[c].title), resList);
        actions[c]->setCheckable(true);
        connect(actions[c], &QAction::triggered, this, &IndexedPickForms::resultsContextMenuChanged);
    }
    for (COLUMN c : { LIBRARY, CATEGORY, SUBCATEGORY, TYPE, MANUFACTURER, STOCKCODE })
        resList->addAction(actions[c]);
    // The type column can only be switched on where the form has a type list, which is the package
    // form.
    actions[TYPE]->setEnabled(typeList != nullptr);
    // Must run after the actions exist, since it sets their checks.
    readsettings();

    QFont tiny = resList->verticalHeader()->font();
    tiny.setPixelSize(5);
    resList->verticalHeader()->setFont(tiny);
    resList->verticalHeader()->hide();
    resList->horizontalHeader()->setHighlightSections(false);
    // Index -1 shows no sort column at first.
    resList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    resList->setWordWrap(false);
    resList->setShowGrid(false);
    resList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resList->setSelectionBehavior(QAbstractItemView::SelectRows);
    resList->setSelectionMode(QAbstractItemView::SingleSelection);
    resList->setAutoScroll(false);
    // Without mouse tracking, QTableWidget emits cellEntered only while a button is held, so the
    // lazy tooltips in resCellEntered depend on this.
    resList->setMouseTracking(true);

    // A child of the table, so it is drawn over the rows; eventFilter keeps it sized to the table.
    statuslabel = new QLabel(tr("Status text"), resList);
    statuslabel->setAlignment(Qt::AlignCenter);
    statuslabel->hide();
    resList->installEventFilter(this);

    // Single-shot, so each start fires once; websearchtimer stays repeating.
    keywordtimer.setSingleShot(true);
    chunktimer.setSingleShot(true);
    connect(&chunktimer, &QTimer::timeout, this, &IndexedPickForms::addLocalResultsChunk);
    connect(&websearchtimer, &QTimer::timeout, this, &IndexedPickForms::webSearchTimeout);
    // disconnected is still 0 here, so this connects everything.
    connectsignals(true);
    connect(this, &QDialog::finished, this, &IndexedPickForms::dialogClosing, Qt::UniqueConnection);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &IndexedPickForms::accept, Qt::UniqueConnection);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject, Qt::UniqueConnection);
    // The first search runs as soon as the dialog is shown.
    keywordtimer.start(10);
}

IndexedPickForms::~IndexedPickForms() = default;

void IndexedPickForms::readsettings()
{
    const QByteArray key = settingskey.toUtf8();
    // Missing flags read as 0; only the device form shows the models filter.
    filterflags = reg_getdw(key.constData(), "Filter Flags", 0);
    if (modelsCheck)
        modelsCheck->setChecked(filterflags & LIBFILTER_MODELS);
    for (int c = 0; c < COLUMNS; ++c)
        actions[c]->setChecked(reg_getbool(key.constData(), columnsettings[c].setting, columnsettings[c].checked));
}

// Trace: an outer off takes disconnected from 0 to 1 and disconnects, and a nested off only raises
// it to 2. The nested on brings it back to 1 and returns; the outer on reaches 0 and reconnects.
// An on at 0 connects outright.
void IndexedPickForms::connectsignals(bool on)
{
    // Handlers nest: only the outermost pair takes the connections down and puts them back.
    if (!on) {
        if (disconnected++ > 0)
            return;
    } else if (disconnected > 0 && --disconnected > 0) {
        return;
    }
    // Skips null senders, so lists a form lacks are passed without tests.
    auto link = [this, on](auto* sender, auto signal, auto slot) {
        if (!sender)
            return;
        if (on)
            connect(sender, signal, this, slot, Qt::UniqueConnection);
        else
            disconnect(sender, signal, this, slot);
    };
    // The keyword edit, the timer and the checkboxes are only ever connected, never taken down.
    // UniqueConnection keeps repeated calls from doubling any slot.
    if (on) {
        connect(keywordsEdit, &QLineEdit::textEdited, this, &IndexedPickForms::keywordChanged, Qt::UniqueConnection);
        connect(&keywordtimer, &QTimer::timeout, this, &IndexedPickForms::keywordTimeout, Qt::UniqueConnection);
        connect(wholeWordsCheck, &QCheckBox::stateChanged, this, &IndexedPickForms::wholeCheckChanged,
            Qt::UniqueConnection);
        if (modelsCheck)
            connect(modelsCheck, &QCheckBox::stateChanged, this, &IndexedPickForms::modelsCheckChanged,
                Qt::UniqueConnection);
    }
    link(catList, &QListWidget::itemSelectionChanged, &IndexedPickForms::catChanged);
    link(subcatList, &QListWidget::itemSelectionChanged, &IndexedPickForms::subcatChanged);
    link(typeList, &QListWidget::itemSelectionChanged, &IndexedPickForms::typeChanged);
    link(manList, &QListWidget::itemSelectionChanged, &IndexedPickForms::manChanged);
    link(comboBox, qOverload<int>(&QComboBox::currentIndexChanged), &IndexedPickForms::comboChanged);
    connecttable(on);
}

// The web buttons come from services, which only the device form fills, so on the package form
// this covers only the table's own signals.
void IndexedPickForms::connecttable(bool on)
{
    QScrollBar* scroll = resList->verticalScrollBar();
    for (const WEBOFFER& offer : services) {
        if (on)
            connect(offer.button, &QPushButton::clicked, this, &IndexedPickForms::webResultsClicked,
                Qt::UniqueConnection);
        else
            disconnect(offer.button, &QPushButton::clicked, this, &IndexedPickForms::webResultsClicked);
    }
    if (!on) {
        // Taking the table down leaves it silent while rows are swapped, so resultSelected and the
        // scroll handler do not run on half-built content.
        disconnect(scroll, &QScrollBar::valueChanged, this, &IndexedPickForms::resListVertScrolled);
        disconnect(resList, &QTableWidget::cellDoubleClicked, this, &IndexedPickForms::resultDoubleClicked);
        disconnect(resList, &QTableWidget::currentCellChanged, this, &IndexedPickForms::resultSelected);
        disconnect(resList, &QTableWidget::cellEntered, this, &IndexedPickForms::resCellEntered);
        return;
    }
    connect(scroll, &QScrollBar::valueChanged, this, &IndexedPickForms::resListVertScrolled,
        Qt::UniqueConnection);
    connect(resList, &QTableWidget::cellDoubleClicked, this, &IndexedPickForms::resultDoubleClicked,
        Qt::UniqueConnection);
    connect(resList, &QTableWidget::currentCellChanged, this, &IndexedPickForms::resultSelected, Qt::UniqueConnection);
    connect(resList, &QTableWidget::cellEntered, this, &IndexedPickForms::resCellEntered, Qt::UniqueConnection);
}

void IndexedPickForms::clearpreview()
{
    // Also called on a deselection, so OK stays disabled while no row is current.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    if (comboBox)
        comboBox->clear();
    preview->setLibraryObject(nullptr, nullptr, nullptr, nullptr);
    if (pcbPreview)
        pcbPreview->setLibraryObject(nullptr, nullptr, nullptr, nullptr);
}

// The first cell holds the result's address as a quintptr under Qt::UserRole. A row out of range
// or without a first cell yields null.
const PICKRESULT* IndexedPickForms::rowresult(int row) const
{
    const QTableWidgetItem* first = resList->item(row, 0);
    return first ? reinterpret_cast<const PICKRESULT*>(first->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

// acceptpending is cleared first, so only an import still running below sets it again.
void IndexedPickForms::accept()
{
    const int row = resList->currentRow();
    acceptpending = false;
    if (row >= 0 && webmode) {
        const WebTableItem* item = webitem(row);
        // A part already handed over (lastinstalled) is not imported twice. REFUSED keeps the
        // dialog open; STARTED leaves the busy indicator running; other outcomes stop it.
        if (!item || item->record().partId != lastinstalled) {
            switch (importwebpart(item ? &item->record() : nullptr)) {
            case WEBIMPORT::STARTED:
                break;
            case WEBIMPORT::REFUSED:
                return;
            default:
                stopbusy();
                break;
            }
        }
    } else if (row >= 0) {
        // A local row is accepted exactly as a double-click.
        resultDoubleClicked(row, 0);
    }
    // The browser deletes the dialog, and its services with it, once it closes: an import still
    // running or waiting for its login closes it when it ends (partInstalled).
    if (importrunning()) {
        acceptpending = true;
        return;
    }
    QDialog::accept();
}

// In web mode, a declined offer still ends as though the part were installed, so a waiting OK can
// finish. A local pick uses view -1 and a null target, so the browser reports it to the window
// that opened the dialog.
void IndexedPickForms::resultDoubleClicked(int row, int)
{
    if (webmode) {
        const WebTableItem* item = webitem(row);
        if (importwebpart(item ? &item->record() : nullptr) == WEBIMPORT::DECLINED)
            partInstalled();
        return;
    }
    const PICKRESULT* result = rowresult(row);
    if (result && browser)
        browser->pickobject(result->entry->name, -1, result->library, nullptr);
}

// Web rows only exist on the device form, so comboBox and pcbPreview are set there. Signals are
// down while the combo is refilled so that comboChanged does not fire.
void IndexedPickForms::resultSelected(int row, int, int, int)
{
    if (row < 0) {
        clearpreview();
        return;
    }
    resList->scrollToItem(resList->item(row, 0));
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
    if (const WebTableItem* item = webitem(row)) {
        const WebPartRecord& part = item->record();
        connectsignals(false);
        comboBox->clear();
        comboBox->addItem(part.packageName);
        connectsignals(true);
        preview->setImageSource(part.symbolImageUrl, currentservice->credential());
        pcbPreview->setImageSource(part.footprintImageUrl, currentservice->credential());
        return;
    }
    const PICKRESULT* result = rowresult(row);
    if (!result)
        return;
    preview->setLibraryObject(result->library, libraries, result->entry->name, nullptr);
    if (!pcbPreview)
        return;
    // Reset first: the PCB preview fills in the packagings and the current one. If it sets none,
    // current stays -1 and the combo is left without a choice.
    packages.packagings.clear();
    packages.current = -1;
    pcbPreview->setLibraryObject(result->library, libraries, result->entry->name, &packages);
    connectsignals(false);
    comboBox->clear();
    for (const std::string& package : packages.packagings)
        comboBox->addItem(QString::fromStdString(package));
    comboBox->setCurrentIndex(packages.current);
    connectsignals(true);
}

// A tip is built once per cell; a non-empty tooltip means it was already built.
void IndexedPickForms::resCellEntered(int row, int col)
{
    QTableWidgetItem* cell = resList->item(row, col);
    if (!cell || !cell->toolTip().isEmpty())
        return;
    if (const WebTableItem* item = webitem(row)) {
        cell->setToolTip(webpicktooltip(item->record(), currentservice->serviceName()));
        return;
    }
    if (const PICKRESULT* result = rowresult(row))
        cell->setToolTip(picktooltip(*result));
}

void IndexedPickForms::comboChanged(int newIndex)
{
    // The PCB preview reads packages.current, so it is repainted to show the chosen package.
    packages.current = newIndex;
    if (pcbPreview)
        pcbPreview->update();
}

// Runs on every close, accepted or not, before the browser is told.
void IndexedPickForms::dialogClosing(int)
{
    const QByteArray key = settingskey.toUtf8();
    reg_putval(key.constData(), "Filter Flags", filterflags);
    for (int c = 0; c < COLUMNS; ++c)
        reg_putbool(key.constData(), columnsettings[c].setting, actions[c]->isChecked());
    savepickplacement(*this, formname.constData());
    if (browser)
        browser->onclosepickform();
}

bool IndexedPickForms::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == resList && event->type() == QEvent::Resize)
        statuslabel->setGeometry(resList->rect());
    return APPLNDIALOG::eventFilter(watched, event);
}

// Spontaneous shows, such as restoring a minimised window, keep the current position instead of
// reloading the saved one.
void IndexedPickForms::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        loadpickplacement(*this, formname.constData());
    APPLNDIALOG::showEvent(event);
}

/*
 * Lists a library set's libraries, the chosen library's object names and a preview of the chosen
 * object. The constructor wires the lists' signals and then calls filllibraries, which picks the
 * remembered library and leads through fillobjects to objChanged, which hands the object to the
 * preview widget. While a list is refilled, its selection signal is disconnected and the handler
 * is then called once by hand, so no handler runs on a half-filled list. The chosen library's
 * displayed name is written to the registry each time it changes.
 */
#include "framework/libraries/symbolpick.h"

#include "core/windows/registry.h"
#include "framework/libraries/pickbrowser.h"
#include "framework/libraries/pickplacement.h"
#include "framework/libraries/previewwidget.h"
#include "framework/libraries/pickwindow.h"
#include "framework/libraries/symbolpickorder.h"
#include "platform/lunder/mlib.h"
#include "platform/lunder/rlib.h"
#include "ui_NonIndexedPickFormGen.h"

#include <QAction>
#include <QFontMetrics>
#include <QShowEvent>

#include <algorithm>
#include <strings.h>

namespace {

constexpr int FIRSTLIBRARYBYTES = 256;
const char* const firstlibrary = "First Library";

// A null library set gives a null set of libraries, which leaves the dialog's lists empty.
MLIB* setof(RLIB_BASE* libraries)
{
    return libraries ? libraries->libraries : nullptr;
}

} // namespace

NonIndexedPickForms::NonIndexedPickForms(
    HWND owner, PICKBROWSER* pickbrowser, RLIB_BASE* set, const char* name, const char*)
    : APPLNDIALOG(nullptr, 0, QByteArray())
    , form(std::make_unique<Ui::NonIndexedPickFormGen>())
    , libraries(set)
    , browser(pickbrowser)
    , settingskey(picksettingskey(name))
    , formname(pickformname(name))
{
    takeownericon(*this, owner);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    form->setupUi(this);
    orderaction = new QAction(tr("Set Library Order"), form->libList);
    form->libList->setContextMenuPolicy(Qt::ActionsContextMenu);
    form->libList->addAction(orderaction);
    connect(orderaction, &QAction::triggered, this, &NonIndexedPickForms::setLibraryOrder);
    placeonpickarea(*this, browser);
    connect(form->libList, &QListWidget::itemSelectionChanged, this, &NonIndexedPickForms::libChanged);
    connect(form->objList, &QListWidget::itemSelectionChanged, this, &NonIndexedPickForms::objChanged);
    connect(form->objList, &QListWidget::itemDoubleClicked, this, &NonIndexedPickForms::objDoubleClicked);
    connect(this, &QDialog::finished, this, &NonIndexedPickForms::dialogClosing);
    filllibraries();
}

NonIndexedPickForms::~NonIndexedPickForms() = default;

void NonIndexedPickForms::filllibraries()
{
    QListWidget* list = form->libList;
    list->clear();
    MLIB* set = setof(libraries);
    // With no libraries, current stays as it was and the object list is not refilled.
    if (!set || set->count() == 0)
        return;
    // Without this, addItem and setCurrentRow would call libChanged once per row. current is set
    // explicitly below instead.
    disconnect(list, &QListWidget::itemSelectionChanged, this, &NonIndexedPickForms::libChanged);
    // A value of 1 shows names in lower case and 2 in upper case; any other value shows them as
    // stored.
    const DWORD lettercase = reg_getdw("", "LibraryListCase", 0);
    char first[FIRSTLIBRARYBYTES] = {};
    reg_getstr(settingskey.constData(), firstlibrary, first, FIRSTLIBRARYBYTES);
    // The saved name is the displayed text, which may be case-changed, hence the case-insensitive
    // match. For example, "Logic" shown and saved as "LOGIC" still matches next time. With no
    // match, row 0 is chosen; with several matches, the last one wins.
    int chosen = 0;
    char** names = set->rdlibnames();
    for (int i = 0; i < set->count(); ++i) {
        QString name = QString::fromUtf8(names[i]);
        if (lettercase == 1)
            name = name.toLower();
        else if (lettercase == 2)
            name = name.toUpper();
        list->addItem(name);
        if (strcasecmp(names[i], first) == 0)
            chosen = i;
    }
    list->setCurrentRow(chosen);
    connect(list, &QListWidget::itemSelectionChanged, this, &NonIndexedPickForms::libChanged);
    // Rows were added in the set's order, so the row index is also the set's index.
    current = set->rdlib(chosen);
    keepfirstlibrary();
    fillobjects();
}

void NonIndexedPickForms::keepfirstlibrary()
{
    if (const QListWidgetItem* item = form->libList->currentItem())
        reg_putstr(settingskey.constData(), firstlibrary, item->text().toUtf8().constData());
}

void NonIndexedPickForms::libChanged()
{
    MLIB* set = setof(libraries);
    current = set ? set->rdlib(form->libList->currentRow()) : nullptr;
    keepfirstlibrary();
    fillobjects();
}

void NonIndexedPickForms::fillobjects()
{
    QListWidget* list = form->objList;
    // objChanged is called once at the end instead of once per added row.
    disconnect(list, &QListWidget::itemSelectionChanged, this, &NonIndexedPickForms::objChanged);
    list->clear();
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; current && i < current->count(); ++i) {
        const QString name = QString::fromUtf8(current->indexbase()[i]->name);
        list->addItem(name);
        widest = std::max(widest, metrics.horizontalAdvance(name));
    }
    // The view passed to the browser starts again at -1 for each library.
    view = -1;
    // Cells are 1.2 times the widest name and the line height, truncated. A widest name of 100 px
    // and a height of 15 px give 120×18.
    list->setGridSize(QSize(static_cast<int>(widest * 1.2), static_cast<int>(metrics.height() * 1.2)));
    list->setCurrentRow(0);
    connect(list, &QListWidget::itemSelectionChanged, this, &NonIndexedPickForms::objChanged);
    objChanged();
}

void NonIndexedPickForms::objChanged()
{
    PreviewWidget* preview = form->preview;
    preview->setMinimumSize(1, 1);
    // The caption label shows the name, so the preview writes no description.
    preview->setShowText(false);
    if (const QListWidgetItem* item = form->objList->currentItem()) {
        form->previewCaption->setText(item->text());
        // No browse information is passed, so no packagings are filled.
        preview->setLibraryObject(current, libraries, item->text().toUtf8().constData(), nullptr);
    } else {
        form->previewCaption->clear();
        preview->setLibraryObject(current, libraries, nullptr, nullptr);
    }
    // Paints at once rather than waiting for the event loop.
    preview->repaint();
}

void NonIndexedPickForms::objDoubleClicked(QListWidgetItem* item)
{
    if (item && browser)
        browser->pickobject(item->text().toUtf8().constData(), view, current, nullptr);
}

void NonIndexedPickForms::setLibraryOrder()
{
    MLIB* set = setof(libraries);
    if (!set)
        return;
    ordernames(this, tr("Set Library Order"), set->rdlibnames(), set->count());
    // Relisting follows the new order and reselects the remembered library by name.
    filllibraries();
}

void NonIndexedPickForms::dialogClosing(int)
{
    savepickplacement(*this, formname.constData());
}

void NonIndexedPickForms::resizeEvent(QResizeEvent* event)
{
    // Redraws the preview at the new size on every resize.
    objChanged();
    APPLNDIALOG::resizeEvent(event);
}

void NonIndexedPickForms::showEvent(QShowEvent* event)
{
    // Only a show requested by code restores the saved placement; a re-show by the window system,
    // such as after minimising, keeps the current one.
    if (!event->spontaneous())
        loadpickplacement(*this, formname.constData());
    APPLNDIALOG::showEvent(event);
}

// The web side of IndexedPickForms: the online services with their buttons and settings menu,
// web mode with its listing, paging and filters, and the import of a web part.

#include "framework/libraries/pickforms.h"

#include "core/windows/registry.h"
#include "framework/libraries/componentwebsearch.h"
#include "framework/libraries/previewwidget.h"
#include "framework/libraries/websearchui.h"
#include "framework/libraries/webserviceone.h"
#include "framework/libraries/webservicetwo.h"
#include "framework/libraries/webtableitem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaObject>
#include <QMovie>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace {

// Same source texts as in the local search code, so rows written on either side compare equal
// after tr().
const char* const allcategories = QT_TRANSLATE_NOOP("IndexedPickForms", "(All Categories)");
const char* const allmanufacturers = QT_TRANSLATE_NOOP("IndexedPickForms", "(All Manufacturers)");
const char* const unspecified = QT_TRANSLATE_NOOP("IndexedPickForms", "(Unspecified)");
constexpr const char* BUTTONSTYLE = "QPushButton { text-align: left; padding: 3px 10px; }";
// PROMOTEDFRAME is given to the row highlighter of promoted parts; INCOMPLETE greys the text of
// parts without a release date.
const QColor PROMOTEDFRAME(255, 118, 26);
const QColor INCOMPLETE(120, 120, 120);

QString tr(const char* text)
{
    return IndexedPickForms::tr(text);
}

// The web filter a list gives: its current text, none for the "all" row and "(Unspecified)".
QString listfilter(const QListWidget* list, const char* all)
{
    if (!list || !list->isEnabled() || !list->currentItem())
        return {};
    const QString text = list->currentItem()->text();
    return text == tr(all) || text == tr(unspecified) ? QString() : text;
}

// A list refilled with the "all" row, "(Unspecified)" and the names; the filter's row current.
void refillweb(QListWidget* list, const char* all, const QList<QString>& names, const QString& filter)
{
    list->clear();
    list->addItem(tr(all));
    list->addItem(tr(unspecified));
    list->addItems(names);
    const qsizetype at = filter.isEmpty() ? -1 : names.indexOf(filter);
    list->setCurrentRow(at < 0 ? 0 : static_cast<int>(at) + 2);
    list->setEnabled(true);
}

} // namespace

// The registry flag defaults to enabled and is written back at once. Each service gets a checkable
// "Use" action, a "Clear login" action and a hidden button in the area; after the loop
// currentservice is the last service added.
void IndexedPickForms::buildwebservices(QWidget* area)
{
    websearchbuttons = area;
    websearchenabled = reg_getbool(WEBCOMPONENTSKEY, "enabled", 1) != 0;
    reg_putbool(WEBCOMPONENTSKEY, "enabled", websearchenabled);
    services.push_back({ std::make_unique<ServiceOneWebSearch>(importserver), nullptr, 0, {} });
    services.push_back({ std::make_unique<ServiceTwoWebSearch>(importserver), nullptr, 0, {} });

    auto* settings = new QPushButton(QIcon(QStringLiteral(":/kestril/images/cog.png")), QString());
    settings->setObjectName(QStringLiteral("webSettingsButton"));
    settings->setToolTip(tr("Settings"));
    settingsmenu = std::make_unique<QMenu>();
    // The disabled action serves as the menu's heading.
    settingsmenu->addAction(tr("Online Search Engines"))->setEnabled(false);
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    webnote = new QLabel(area);
    webnote->setObjectName(QStringLiteral("webNoteLabel"));
    webnote->setAlignment(Qt::AlignHCenter);
    webnote->hide();
    layout->addWidget(webnote);
    for (WEBOFFER& offer : services) {
        ComponentWebSearch* service = offer.service.get();
        settingsmenu->addSeparator();
        QAction* use = settingsmenu->addAction(tr("Use %1").arg(service->serviceName()));
        use->setCheckable(true);
        use->setChecked(service->isEnabled());
        // A service without an address is not offered at all.
        use->setEnabled(service->offered());
        // Toggling the action turns the service on or off directly, with no further step here.
        connect(use, &QAction::toggled, service, &ComponentWebSearch::setEnabled);
        connect(settingsmenu->addAction(tr("Clear %1 login").arg(service->serviceName())),
            &QAction::triggered, service, &ComponentWebSearch::clearLoginDetails);
        offer.button = new QPushButton(service->serviceName(), area);
        offer.button->hide();
        layout->addWidget(offer.button);
        connect(service, &ComponentWebSearch::resultsReceived, this, &IndexedPickForms::resultsReceived);
        connect(service, &ComponentWebSearch::partInstalled, this, &IndexedPickForms::partInstalled);
        currentservice = service;
    }
    connect(settings, &QPushButton::clicked, this, &IndexedPickForms::settingsClicked);
    buttonBox->addButton(settings, QDialogButtonBox::ResetRole);
    // spinner is owned by this dialog and shared by showbusy and stopbusy.
    spinner = new QMovie(QStringLiteral(":/kestril/images/spinner.gif"), QByteArray(), this);
    highlighter = new HighlighterDelegate(PROMOTEDFRAME, this);
    websearchtimer.setSingleShot(true);
    area->hide();
}

// Returns null when searcher is none of the services built in buildwebservices.
IndexedPickForms::WEBOFFER* IndexedPickForms::webservice(const ComponentWebSearch* searcher)
{
    for (WEBOFFER& offer : services) {
        if (offer.service.get() == searcher)
            return &offer;
    }
    return nullptr;
}

void IndexedPickForms::forgethighlights()
{
    // A row's delegate stays with its number, not with its items.
    for (int row : highlightedrows)
        resList->setItemDelegateForRow(row, nullptr);
    highlightedrows.clear();
}

// Null when the row's column 0 item is not a WebTableItem, as for rows from the local search.
const WebTableItem* IndexedPickForms::webitem(int row) const
{
    return dynamic_cast<const WebTableItem*>(resList->item(row, 0));
}

void IndexedPickForms::settingsClicked()
{
    settingsmenu->exec(buttonBox->mapToGlobal(QPoint(0, buttonBox->height())));
}

// A web search is scheduled one second ahead only when web search is enabled, the models box is
// unchecked and at least two characters are typed; in the other cases the note tells why and the
// service buttons stay hidden.
void IndexedPickForms::offerwebresults()
{
    if (!websearchbuttons)
        return;
    if (websearchenabled && !modelsCheck->isChecked()) {
        if (keywordsEdit->text().size() >= 2)
            websearchtimer.start(1000);
        else
            websearchbuttons->hide();
        return;
    }
    webnote->setText(websearchenabled
            ? tr("Web results are not available if the 'Show only parts with models' box is checked")
            : tr("Web results are disabled in the registry"));
    webnote->show();
    websearchbuttons->show();
    for (WEBOFFER& offer : services)
        offer.button->hide();
}

// Cancels the current service's search and relists the table from the local finder with sorting
// back on.
void IndexedPickForms::leavewebmode()
{
    if (!webmode)
        return;
    webmode = false;
    if (currentservice)
        currentservice->cancel();
    rebuildtable();
    resList->setSortingEnabled(true);
}

// Each enabled and offered service gets a disabled "checking" button, its count of listed results
// and its error reset, and one unit of busy for its search of 50 results.
void IndexedPickForms::webSearchTimeout()
{
    const QString keywords = keywordsEdit->text();
    if (keywords.isEmpty())
        return;
    leavewebmode();
    webnote->hide();
    for (WEBOFFER& offer : services) {
        if (!offer.service->isEnabled() || !offer.service->offered()) {
            offer.button->hide();
            continue;
        }
        offer.button->setText(tr("Checking the internet for more results..."));
        offer.button->setIcon(QIcon());
        offer.button->setEnabled(false);
        offer.button->setStyleSheet(QString::fromLatin1(BUTTONSTYLE));
        offer.button->show();
        offer.consumed = 0;
        offer.problem.clear();
        ++busy;
        offer.service->search(keywords, 50);
    }
}

// The spinner is shown as a movie in the same overlay label that showmessage uses for text.
void IndexedPickForms::showbusy()
{
    statuslabel->setMovie(spinner);
    statuslabel->setGeometry(resList->rect());
    statuslabel->show();
    statuslabel->raise();
    spinner->start();
}

void IndexedPickForms::stopbusy()
{
    spinner->stop();
    // Only a label still showing the spinner is hidden, so a message placed by showmessage since
    // then stays visible.
    if (statuslabel->movie() == spinner) {
        statuslabel->setMovie(nullptr);
        statuslabel->hide();
    }
    statuslabel->update();
}

void IndexedPickForms::resultsReceived(ComponentWebSearch* searcher)
{
    // busy never goes below zero, even for a reply that started no counted request.
    if (busy > 0)
        --busy;
    stopbusy();
    WEBOFFER* offer = webservice(searcher);
    if (!offer)
        return;
    offer->problem = searcher->searchError();
    showwebproblems();
    // A service with no results gets no button; its error, if any, is already shown by
    // showwebproblems.
    if (searcher->results().isEmpty()) {
        offer->button->hide();
        return;
    }
    offer->button->setText(tr("  Found more results, press to view"));
    const QIcon icon(searcher->iconPath());
    offer->button->setIcon(icon);
    offer->button->setIconSize(icon.actualSize(QSize(200, 20)));
    offer->button->setStyleSheet(QString::fromLatin1(BUTTONSTYLE));
    offer->button->setEnabled(true);
    // In web mode new results, such as a fetched next page, go straight to the table; otherwise
    // the button waits for a click.
    if (webmode)
        appendwebresults();
    else
        websearchbuttons->show();
}

// Builds one "service: error" line per service with an error; with no error the note and buttons
// are left as they are.
void IndexedPickForms::showwebproblems()
{
    QStringList lines;
    for (const WEBOFFER& offer : services) {
        if (!offer.problem.isEmpty())
            lines << tr("%1: %2").arg(offer.service->serviceName(), offer.problem);
    }
    if (lines.isEmpty())
        return;
    webnote->setText(lines.join(QLatin1Char('\n')));
    webnote->show();
    websearchbuttons->show();
}

void IndexedPickForms::webResultsClicked()
{
    // The clicked button is found by comparing sender() with each service's button; a sender that
    // is none of them does nothing.
    const auto* button = qobject_cast<const QPushButton*>(sender());
    WEBOFFER* clicked = nullptr;
    for (WEBOFFER& offer : services) {
        if (offer.button == button)
            clicked = &offer;
    }
    if (!clicked)
        return;
    websearchbuttons->hide();
    currentservice = clicked->service.get();
    clicked->consumed = 0;
    resList->setSortingEnabled(false);
    webmode = true;
    wholeWordsCheck->setEnabled(false);
    modelsCheck->setEnabled(false);
    // Lists are refilled with signals off so the refill does not start webfilterchanged before the
    // table is rebuilt.
    connectsignals(false);
    refillwebclasslists();
    connectsignals(true);
    rebuildtable();
}

// appending keeps the existing columns and rows, and listwebresults goes on after the results
// already consumed.
void IndexedPickForms::appendwebresults()
{
    websearchbuttons->hide();
    webmode = true;
    appending = true;
    connectsignals(false);
    refillwebclasslists();
    listwebresults();
    connectsignals(true);
    appending = false;
}

void IndexedPickForms::refillwebclasslists()
{
    refillweb(catList, allcategories, currentservice->categories().keys(), webcategoryfilter);
    refillwebdetaillists();
}

// Services offer only categories and manufacturers, so the sub-category list is emptied and
// disabled.
void IndexedPickForms::refillwebdetaillists()
{
    subcatList->clear();
    subcatList->setEnabled(false);
    refillweb(manList, allmanufacturers, currentservice->manufacturers().keys(), webmanufacturerfilter);
}

void IndexedPickForms::listwebresults()
{
    showmessage(QString());
    WEBOFFER* offer = webservice(currentservice);
    if (!offer)
        return;
    const QList<WebPartRecord>& results = currentservice->results();
    // Filters are read from the lists before listing so refillwebclasslists can make their rows
    // current again on the next refill.
    webmanufacturerfilter = listfilter(manList, allmanufacturers);
    webcategoryfilter = listfilter(catList, allcategories);
    // Columns are added only on a full rebuild; an append reuses the ones already there.
    if (!appending) {
        const bool hascategory = !currentservice->categories().isEmpty();
        const bool hasmanufacturer = !currentservice->manufacturers().isEmpty();
        if (actions[LIBRARY]->isChecked())
            addcolumn(LIBRARYNAME, tr("Library"));
        if (actions[CATEGORY]->isChecked() && hascategory)
            addcolumn(ENTRYCATEGORY, tr("Cat."));
        if (actions[MANUFACTURER]->isChecked() && hasmanufacturer)
            addcolumn(ENTRYMANUFACTURER, tr("Manufacturer"));
        addcolumn(DESCRIPTION, tr("Description"));
        offer->consumed = 0;
    }
    int row = appending ? resList->rowCount() : 0;
    int chosen = -1;
    const QString keywords = keywordsEdit->text();
    // Appending goes on from the results already given to the table, so that a filter that
    // skipped some neither shows a result twice nor loses one.
    for (qsizetype i = offer->consumed; i < results.size(); ++i) {
        const WebPartRecord& record = results[i];
        if ((!webmanufacturerfilter.isEmpty() && record.manufacturer != webmanufacturerfilter)
            || (!webcategoryfilter.isEmpty() && record.category != webcategoryfilter))
            continue;
        resList->insertRow(row);
        const bool incomplete = record.releasedDate.isEmpty();
        for (size_t c = 0; c < columns.size(); ++c) {
            QTableWidgetItem* item;
            switch (columns[c]) {
            case DEVICE:
                item = new WebTableItem(
                    record.promoted && !incomplete ? '\n' + record.partNumber + '\n' : record.partNumber,
                    record);
                break;
            case LIBRARYNAME:
                item = new QTableWidgetItem(currentservice->serviceName());
                break;
            case ENTRYCATEGORY:
                item = new QTableWidgetItem(record.category);
                break;
            case ENTRYMANUFACTURER:
                item = new QTableWidgetItem(record.manufacturer);
                break;
            default:
                item = new QTableWidgetItem(record.description);
                break;
            }
            if (incomplete) {
                item->setForeground(INCOMPLETE);
            } else if (record.promoted) {
                QFont font = item->font();
                font.setBold(true);
                font.setItalic(true);
                item->setFont(font);
            }
            resList->setItem(row, static_cast<int>(c), item);
        }
        if (record.promoted && !incomplete) {
            resList->setItemDelegateForRow(row, highlighter);
            highlightedrows.push_back(row);
        }
        if (!keywords.isEmpty() && chosen < 0 && record.partNumber == keywords)
            chosen = row;
        ++row;
    }
    // The next append starts after every result seen so far, including those the filters skipped.
    offer->consumed = static_cast<int>(results.size());
    resList->setRowCount(row);
    resList->resizeColumnsToContents();
    for (int c = 0; c < resList->columnCount(); ++c)
        resList->setColumnWidth(c, resList->columnWidth(c) + 15);
    resList->resizeRowsToContents();
    if (chosen >= 0) {
        resList->setAutoScroll(true);
        resList->setCurrentCell(chosen, 0);
        resList->setAutoScroll(false);
    }
    QString caption
        = tr("Showing %1 results: %2").arg(currentservice->serviceName()).arg(resList->rowCount());
    // A hit count of zero shows no total, only the number of rows listed.
    if (currentservice->hits() != 0)
        caption += tr(" of %1").arg(currentservice->hits());
    resCaption->setText(caption);
    preview->update();
    pcbPreview->update();
}

// A next page is fetched once the scroll bar passes 95% of its range: with a maximum of 400,
// values from 380 up. busy blocks a second fetch until the reply comes, and value < 1 stops a
// fetch when nothing scrolls.
void IndexedPickForms::resListVertScrolled(int value)
{
    if (!webmode || !currentservice || !currentservice->morePages() || busy != 0)
        return;
    const int bottom = static_cast<int>(resList->verticalScrollBar()->maximum() * 0.95);
    if (value < 1 || value < bottom)
        return;
    ++busy;
    showbusy();
    currentservice->fetchNextPage();
}

// Runs a new web search with the filters added to the keywords: keywords "abc", no manufacturer
// and category "X" give "abc  X". The table is emptied and consumed reset, and the reply arrives
// through resultsReceived, which appends in web mode.
void IndexedPickForms::webfilterchanged()
{
    webcategoryfilter = listfilter(catList, allcategories);
    webmanufacturerfilter = listfilter(manList, allmanufacturers);
    const QString keywords = keywordsEdit->text();
    if (keywords.isEmpty() || !currentservice)
        return;
    clearpreview();
    forgethighlights();
    resList->setRowCount(0);
    webservice(currentservice)->consumed = 0;
    ++busy;
    showbusy();
    currentservice->search(keywords + ' ' + webmanufacturerfilter + ' ' + webcategoryfilter, 50);
}

IndexedPickForms::WEBIMPORT IndexedPickForms::importwebpart(const WebPartRecord* record)
{
    // NONE means nothing to import; an incomplete part returns REFUSED even after its request is
    // sent.
    if (!record || !currentservice)
        return WEBIMPORT::NONE;
    const QString part
        = QStringLiteral("%1\n%2\n%3").arg(record->partNumber, record->manufacturer, record->description);
    if (record->releasedDate.isEmpty()) {
        if (websearchui().question(tr("Part not available"),
                tr("This part is not yet complete:\n\n%1\n\nIf you would like to help build the part please "
                   "click OK")
                    .arg(part))) {
            lastinstalled = record->partId;
            currentservice->requestPart(*record);
        }
        return WEBIMPORT::REFUSED;
    }
    if (!websearchui().question(tr("Import part"), tr("Would you like to import this part?\n\n%1").arg(part)))
        return WEBIMPORT::DECLINED;
    if (!importserver) {
        websearchui().message(tr("Import part"), tr("The part import module is not installed."));
        return WEBIMPORT::REFUSED;
    }
    bool authorized = false;
    // Authorization goes through a call by name on importserver; a call that fails counts as a
    // refusal.
    if (!QMetaObject::invokeMethod(
            importserver, "authorizeImport", Qt::DirectConnection, Q_RETURN_ARG(bool, authorized))
        || !authorized)
        return WEBIMPORT::REFUSED;
    // busy counts the download so partInstalled can match it; the spinner is shown only over the
    // web table.
    ++busy;
    if (webmode)
        showbusy();
    const WebPartRecord copy = *record; // the row may go while the download runs
    lastinstalled = copy.partId;
    currentservice->downloadPart(copy);
    return WEBIMPORT::STARTED;
}

// True while any service still has an import pending.
bool IndexedPickForms::importrunning() const
{
    for (const WEBOFFER& offer : services) {
        if (offer.service->importbusy())
            return true;
    }
    return false;
}

void IndexedPickForms::partInstalled()
{
    // A download runs through several replies (a login, a file link): the import is finished only
    // when the service has nothing more pending.
    const auto* reporting = qobject_cast<const ComponentWebSearch*>(sender());
    if (reporting && reporting->importbusy())
        return;
    // The download's unit of busy is released only after the reporting service reports no pending
    // import.
    if (busy > 0)
        --busy;
    stopbusy();
    // A dialog acceptance that was deferred closes the dialog only when no service has an import
    // still running.
    if (acceptpending && !importrunning())
        QDialog::accept();
}

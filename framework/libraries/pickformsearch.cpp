// The local search of IndexedPickForms: the slots that start it, the chunked listing of its
// results and the refills of the filter lists.

#include "framework/libraries/pickforms.h"

#include "framework/libraries/previewwidget.h"
#include "platform/lunder/mlib.h"
#include "platform/lunder/rlib.h"

#include "core/files/paths.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <algorithm>
#include <strings.h>

namespace {

// Each label is marked for translation here but kept in its source form; refill and restriction
// pass it through tr(), so list rows and the comparisons made on them both use the translated
// text.
const char* const allcategories = QT_TRANSLATE_NOOP("IndexedPickForms", "(All Categories)");
const char* const alltypes = QT_TRANSLATE_NOOP("IndexedPickForms", "(All Types)");
const char* const allsubcategories = QT_TRANSLATE_NOOP("IndexedPickForms", "(All Sub-categories)");
const char* const allmanufacturers = QT_TRANSLATE_NOOP("IndexedPickForms", "(All Manufacturers)");
const char* const unspecified = QT_TRANSLATE_NOOP("IndexedPickForms", "(Unspecified)");

// Translates in the IndexedPickForms context, the same context the QT_TRANSLATE_NOOP marks above
// name, so the free functions of this namespace find the class's translations.
QString tr(const char* text)
{
    return IndexedPickForms::tr(text);
}

// Gives empty text for a null list or a list with no current row, so callers can remember a
// selection before a refill without checking either case.
QString currenttext(const QListWidget* list)
{
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    return item ? item->text() : QString();
}

// A filter list refilled: the "all" row, "(Unspecified)" when some entry lacks the field and no
// name is spelled so, then the names; the row of the remembered text becomes current again
// (a remembered "all" row leaves no row current).
void refill(QListWidget* list, const char* all, bool lacking, const std::vector<std::string>& names,
    const QString& remembered)
{
    list->clear();
    list->addItem(tr(all));
    const QString none = tr(unspecified);
    // If a real name is spelled exactly as the translated "(Unspecified)", the placeholder row is
    // left out, so that text appears only once in the list.
    const bool spelled = std::any_of(names.begin(), names.end(),
        [&none](const std::string& name) { return QString::fromStdString(name) == none; });
    if (lacking && !spelled) {
        list->addItem(none);
        if (remembered == none)
            list->setCurrentRow(1);
    }
    // leading is 1 or 2, the rows before the names: with the placeholder present, names[0] lands
    // on row 2, without it on row 1.
    const int leading = list->count();
    for (size_t i = 0; i < names.size(); ++i) {
        const QString name = QString::fromStdString(names[i]);
        list->addItem(name);
        // An empty remembered text matches nothing, so no empty name is made current; when nothing
        // matches, clear() has already left no row current.
        if (!remembered.isEmpty() && name == remembered)
            list->setCurrentRow(leading + static_cast<int>(i));
    }
}

// The restriction a chosen list row gives the search: none for no row and the "all" row, "" for
// "(Unspecified)", else the row's text.
bool restriction(const QListWidget* list, const char* all, QByteArray& text)
{
    // A disabled list gives no restriction, so the cleared sub-category and manufacturer lists
    // that refilldetaillists leaves behind never narrow the search.
    if (!list || !list->isEnabled() || !list->currentItem())
        return false;
    const QString chosen = list->currentItem()->text();
    if (chosen == tr(all))
        return false;
    // On a false return text keeps what it held, so callers pass a fresh empty QByteArray.
    text = chosen == tr(unspecified) ? QByteArray("") : chosen.toUtf8();
    return true;
}

} // namespace

// Every keystroke restarts the 500 ms timer, so the search runs once typing pauses; the pending
// web search timer is stopped so it cannot fire on an unfinished word.
void IndexedPickForms::keywordChanged(QString)
{
    connecttable(false);
    leavewebmode();
    websearchtimer.stop();
    keywordtimer.start(500);
}

// Runs a keyword-only search without touching the table, then refills the category and type lists
// with list signals off so the refill does not start catChanged, then runs the full search that
// rebuilds the table.
void IndexedPickForms::keywordTimeout()
{
    leavewebmode();
    wholeWordsCheck->setEnabled(true);
    if (modelsCheck)
        modelsCheck->setEnabled(true);
    offerwebresults();
    if (listingflag) {
        // A new search waits until the chunk at hand is in the table.
        listingflag = false;
        // Clearing listingflag makes addLocalResultsChunk stop after the chunk it is filling; this
        // timeout then runs again 100 ms later with the flag clear.
        keywordtimer.start(100);
        return;
    }
    connectsignals(false);
    runsearch(PICKMASK_KEYWORDS, false);
    refillclasslists();
    connectsignals(true);
    runsearch(PICKMASK_ALL, true);
}

void IndexedPickForms::wholeCheckChanged(int)
{
    // A 1 ms start reruns the whole search through keywordTimeout on the next turn of the event
    // loop.
    keywordtimer.start(1);
}

void IndexedPickForms::modelsCheckChanged(int newStatus)
{
    if (newStatus == Qt::Unchecked)
        filterflags &= ~LIBFILTER_MODELS;
    else
        filterflags |= LIBFILTER_MODELS;
    // Category and sub-category go back to their "all" rows with signals off, so the rerun search
    // is not narrowed by names that the changed models filter may no longer list.
    connectsignals(false);
    catList->setCurrentRow(0);
    subcatList->setCurrentRow(0);
    connectsignals(true);
    keywordtimer.start(1);
}

void IndexedPickForms::catChanged()
{
    // In web mode the list choices become a new web query instead of a local search.
    if (webmode) {
        webfilterchanged();
        return;
    }
    connectsignals(false);
    // Sub-category and manufacturer are left out of the mask because refilldetaillists rebuilds
    // those lists for the new category and type right after.
    runsearch(PICKMASK_CATEGORY | PICKMASK_TYPE | PICKMASK_KEYWORDS, true);
    refilldetaillists();
    connectsignals(true);
}

void IndexedPickForms::typeChanged()
{
    // In web mode a type change does nothing: the web lists are never refilled with types.
    if (!webmode)
        catChanged();
}

void IndexedPickForms::subcatChanged()
{
    // Web filtering uses only category and manufacturer, and the sub-category list is cleared and
    // disabled in web mode, so only the table is rebuilt.
    if (webmode) {
        rebuildtable();
        return;
    }
    connectsignals(false);
    // Every list restricts this search; the lists themselves are not refilled.
    runsearch(PICKMASK_ALL, true);
    connectsignals(true);
}

void IndexedPickForms::manChanged()
{
    if (webmode) {
        webfilterchanged();
        return;
    }
    subcatChanged();
}

void IndexedPickForms::resultsContextMenuChanged()
{
    rebuildtable();
}

// Sets listingflag before searching so the chunk listing started by rebuildtable runs to the end.
// Only lists whose bit is in mask and whose chosen row restricts add a filter: with mask
// PICKMASK_CATEGORY | PICKMASK_TYPE and the type list on its "all" row, only the category filter
// is set.
void IndexedPickForms::runsearch(int mask, bool rebuild)
{
    listingflag = true;
    finder.begin();
    const struct {
        int bit;
        QListWidget* list;
        const char* all;
        PICKFILTER filter;
    } lists[] = {
        { PICKMASK_CATEGORY, catList, allcategories, PICK_CATEGORY },
        { PICKMASK_TYPE, typeList, alltypes, PICK_TYPE },
        { PICKMASK_SUBCATEGORY, subcatList, allsubcategories, PICK_SUBCATEGORY },
        { PICKMASK_MANUFACTURER, manList, allmanufacturers, PICK_MANUFACTURER },
    };
    for (const auto& l : lists) {
        QByteArray text;
        if ((mask & l.bit) && restriction(l.list, l.all, text))
            finder.setfilter(l.filter, text.constData());
    }
    if (mask & PICKMASK_KEYWORDS)
        finder.takekeywords(keywordsEdit->text().toUtf8().constData());
    // The Library, Manufacturer and Stock Code column toggles also set the match options of the
    // search.
    const unsigned options = PICKSEARCH::matchingoptions(actions[LIBRARY]->isChecked(),
        actions[MANUFACTURER]->isChecked(), actions[STOCKCODE]->isChecked());
    finder.run(libraries ? libraries->libraries : nullptr, wholeWordsCheck->isChecked(), options, filterflags);
    if (rebuild)
        rebuildtable();
}

// The sort column is remembered by header title, not index, because the columns are rebuilt and
// can shift; addLocalResultsChunk restores it by that title once every row is in. The chunk timer
// is stopped first so a pending chunk cannot write into the new table.
void IndexedPickForms::rebuildtable()
{
    connectsignals(false);
    columns.clear();
    headers.clear();
    clearpreview();
    chunktimer.stop();
    const int sorted = resList->horizontalHeader()->sortIndicatorSection();
    if (resList->isSortingEnabled() && sorted >= 0 && sorted < resList->columnCount()) {
        sorttitle = resList->horizontalHeaderItem(sorted)->text();
        sortorder = resList->horizontalHeader()->sortIndicatorOrder();
    }
    // Sorting stays off while rows are filled, otherwise Qt would reorder rows as items are set.
    resList->setSortingEnabled(false);
    resList->clear();
    forgethighlights();
    resList->setRowCount(0);
    resList->setColumnCount(0);
    // Device is always column 0: fillrow and listwebresults keep the row's result there, and
    // webitem reads it back from that column.
    addcolumn(DEVICE, tr("Device"));
    if (webmode)
        listwebresults();
    else
        listlocalresults();
    connectsignals(true);
}

void IndexedPickForms::addcolumn(FIELD field, const QString& title)
{
    // columns, headers and the table's columns stay in step because rebuildtable clears all three
    // before columns are added.
    const int at = static_cast<int>(columns.size());
    resList->insertColumn(at);
    auto* header = new QTableWidgetItem(title);
    header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    resList->setHorizontalHeaderItem(at, header);
    columns.push_back(field);
    headers.append(title);
}

// Empty text hides the status label; otherwise the label is laid over the whole results table and
// raised above it.
void IndexedPickForms::showmessage(const QString& text)
{
    if (text.isEmpty()) {
        statuslabel->hide();
        return;
    }
    statuslabel->setText(text);
    statuslabel->setGeometry(resList->rect());
    statuslabel->show();
    statuslabel->raise();
}

// A negative count means no search criteria, zero means no matches and toomany means too many; in
// those cases a message replaces the table. Otherwise a column is added only when its action is
// checked and some result has the field (Library needs only the action), and the rows are listed
// in chunks starting from row 0.
void IndexedPickForms::listlocalresults()
{
    const int count = finder.count();
    if (count <= 0 || finder.toomany()) {
        // No chunk will run, so listingflag is cleared here.
        listingflag = false;
        if (count < 0) {
            showmessage(tr("No search criteria.\nPlease enter one or more keywords and/or\nselect a Category, "
                           "Sub-category or Manufacturer."));
            resCaption->setText(tr("&Results (No Filter):"));
        } else if (count == 0) {
            showmessage(tr("There are no matches for the current search criteria.\n\nThis is usually either a "
                           "result of the keywords in the Description field and/or\nthe combination of "
                           "Sub-category and Manufacturer selected."));
            resCaption->setText(tr("&Results (None):"));
        } else {
            showmessage(tr("There are too many results (%1) for the current search criteria.\nRefine your search "
                           "using keywords in to the Description field or\nselect a Category, Sub-category or "
                           "Manufacturer.")
                            .arg(count));
            resCaption->setText(tr("&Results (Too Many):"));
        }
    } else {
        showmessage(QString());
        const PICKCOLUMNS has = finder.columns();
        if (actions[LIBRARY]->isChecked())
            addcolumn(LIBRARYNAME, tr("Library"));
        if (actions[TYPE]->isChecked() && has.type)
            addcolumn(ENTRYTYPE, tr("Type"));
        if (actions[CATEGORY]->isChecked() && has.category)
            addcolumn(ENTRYCATEGORY, tr("Cat."));
        if (actions[SUBCATEGORY]->isChecked() && has.subcategory)
            addcolumn(ENTRYSUBCATEGORY, tr("Sub-Cat."));
        if (actions[MANUFACTURER]->isChecked() && has.manufacturer)
            addcolumn(ENTRYMANUFACTURER, tr("Manufacturer"));
        if (actions[STOCKCODE]->isChecked() && has.stockcode)
            addcolumn(ENTRYSTOCKCODE, tr("Stock Code"));
        addcolumn(DESCRIPTION, tr("Description"));
        rowsshown = 0;
        chunktimer.start(1);
    }
    preview->update();
    if (pcbPreview)
        pcbPreview->update();
}

// The column 0 item stores the address of result, an element of the vector finder.results()
// returns, as its user data; every other cell holds text only.
void IndexedPickForms::fillrow(int row, const PICKRESULT& result)
{
    const DLIB_INDEX_ENTRY& entry = *result.entry;
    for (size_t c = 0; c < columns.size(); ++c) {
        QString text;
        switch (columns[c]) {
        case DEVICE:
            text = QString::fromUtf8(entry.name);
            break;
        case LIBRARYNAME: {
            const char* file = filename(result.library->path);
            // The library column shows the file name cut at dotext's position.
            text = QString::fromUtf8(file, dotext(file) - file);
            break;
        }
        case ENTRYTYPE:
            text = QString::fromUtf8(entry.type);
            break;
        case ENTRYCATEGORY:
            text = QString::fromUtf8(entry.category);
            break;
        case ENTRYSUBCATEGORY:
            text = QString::fromUtf8(entry.subcategory);
            break;
        case ENTRYMANUFACTURER:
            text = QString::fromUtf8(entry.manufacturer);
            break;
        case ENTRYSTOCKCODE:
            text = QString::fromUtf8(entry.stockcode);
            break;
        case DESCRIPTION:
            text = QString::fromUtf8(entry.description);
            break;
        }
        auto* item = new QTableWidgetItem(text);
        if (c == 0)
            item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&result)));
        resList->setItem(row, static_cast<int>(c), item);
    }
}

// Each call fills at most CHUNK rows starting at rowsshown, while the row count is set to the full
// count at once. A lone result is chosen outright; otherwise the first row whose name equals the
// keywords, ignoring case, is chosen.
void IndexedPickForms::addLocalResultsChunk()
{
    if (webmode) {
        listingflag = false;
        return;
    }
    const int count = finder.count();
    const std::vector<PICKRESULT>& results = finder.results();
    const int first = rowsshown;
    const int end = std::min(first + CHUNK, count);
    resList->setRowCount(count);
    int chosen = count <= 1 ? 0 : -1;
    const char* keywords = finder.keywords();
    for (int row = first; row < end; ++row) {
        fillrow(row, results[row]);
        if (keywords[0] && chosen < 0 && strcasecmp(results[row].entry->name, keywords) == 0)
            chosen = row;
    }
    rowsshown = end;
    // A cleared listingflag means keywordTimeout is waiting: rows are kept but no next chunk is
    // scheduled.
    if (!listingflag)
        return;
    if (first == 0) {
        // Only the first chunk sizes the columns, each widened by 15 pixels beyond its content.
        resList->resizeColumnsToContents();
        for (int c = 0; c < resList->columnCount(); ++c)
            resList->setColumnWidth(c, resList->columnWidth(c) + 15);
        // Rows are single lines of one font: the first row's height serves them all.
        resList->resizeRowToContents(0);
        resList->verticalHeader()->setDefaultSectionSize(resList->rowHeight(0));
    }
    // chosen < end keeps the preset 0 of a single result from being used unless that row is
    // filled.
    if (chosen >= 0 && chosen < end) {
        resList->setAutoScroll(true);
        resList->setCurrentCell(chosen, 0);
        resList->setAutoScroll(false);
    }
    resCaption->setText(tr("Showing local results: %1").arg(rowsshown));
    // With count 2.5 × CHUNK, three calls fill the table, each scheduling the next through the 1
    // ms timer.
    if (rowsshown < count) {
        chunktimer.start(1);
        return;
    }
    listingflag = false;
    // Sorting by the column the user chose last waits until every row is in.
    const int sorted = static_cast<int>(headers.indexOf(sorttitle));
    // indexOf gives -1 when no column has the remembered title, which leaves no sort indicator.
    resList->horizontalHeader()->setSortIndicator(sorted, sortorder);
    resList->setSortingEnabled(true);
}

// The current category and type texts are read before the refill so those rows can become current
// again; bit 1 of missing marks entries lacking a category, bit 2 entries lacking a type.
void IndexedPickForms::refillclasslists()
{
    if (webmode) {
        refillwebclasslists();
        return;
    }
    const QString category = currenttext(catList);
    const QString type = currenttext(typeList);
    const bool keywords = !keywordsEdit->text().isEmpty();
    const PICKNAMES names = pickclassnames(libraries ? libraries->libraries : nullptr, keywords, filterflags);
    refill(catList, allcategories, names.missing & 1, names.first, category);
    if (typeList)
        refill(typeList, alltypes, names.missing & 2, names.second, type);
    refilldetaillists();
}

void IndexedPickForms::refilldetaillists()
{
    if (webmode) {
        refillwebdetaillists();
        return;
    }
    const QListWidgetItem* category = catList->currentItem();
    // With the "all" category the detail lists are cleared and disabled, which also makes
    // restriction ignore them.
    if (category && category->text() == tr(allcategories)) {
        for (QListWidget* list : { subcatList, manList }) {
            if (list) {
                list->clear();
                list->setEnabled(false);
            }
        }
        return;
    }
    const QString subcategory = currenttext(subcatList);
    const QString manufacturer = currenttext(manList);
    QByteArray cat;
    QByteArray type;
    // A list on its "all" row leaves its array empty, so the names are gathered without that
    // restriction.
    restriction(catList, allcategories, cat);
    restriction(typeList, alltypes, type);
    const PICKNAMES names = pickdetailnames(
        libraries ? libraries->libraries : nullptr, cat.constData(), type.constData(), filterflags);
    // For details, bit 2 of missing marks entries lacking a sub-category and bit 4 entries lacking
    // a manufacturer.
    refill(subcatList, allsubcategories, names.missing & 2, names.first, subcategory);
    subcatList->setEnabled(true);
    if (manList) {
        refill(manList, allmanufacturers, names.missing & 4, names.second, manufacturer);
        manList->setEnabled(true);
    }
}

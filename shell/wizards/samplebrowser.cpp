/*
 * Lets the user find a sample project by search words, category and feature, shows its details,
 * and keeps the chosen sample's path for the caller. initialise() must run before the dialog is
 * shown. It takes the cache from the file, or from the memory copy when the data folder is not
 * writable, and builds the cache when that copy is incomplete. The search box and the two lists
 * then rebuild one another through applySearchFilter, updateCategoryList, updateFeatureList and
 * updateSamplesList. Each results row carries the sample's position in cache.samples, which is how
 * showDetails, openSample and editDescription reach the record.
 */
#include "shell/wizards/samplebrowser.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentMap>

#include "shell/wizards/descriptioneditor.h"
#include "shell/wizards/wizardboxes.h"
#include "ui_SampleProjectBrowser.h"

namespace {

// Row 0 of both lists; chosen() reads it as no restriction.
const QString all = QStringLiteral("[All]");

// The cache of a run whose data folder takes no file: the next browser of the run finds it here.
SampleCache& memorycache()
{
    // One copy per process, shared by every browser, so a second browser in the same run finds a
    // cache built by the first.
    static SampleCache kept;
    return kept;
}

QString now()
{
    // Only used to time-stamp the debug lines around a build.
    return QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

// The text of the list's current row when that row is below "[All]"; empty otherwise.
QString chosen(const QListWidget* list)
{
    // Row 0 ("[All]") and row -1 (no current row) both give the empty string.
    return list->currentRow() > 0 ? list->currentItem()->text() : QString();
}

} // namespace

// The constructor only wires the signals; nothing is filled until initialise() runs.
SampleProjectBrowser::SampleProjectBrowser(const QString& samples, const QString& data)
    : APPLNDIALOG(nullptr, HELPID, QByteArray())
    , ui(std::make_unique<Ui::SampleProjectBrowser>())
    , samplesRoot(samples)
    , dataFolder(data)
    , cacheSettings(data)
{
    ui->setupUi(this);
    connect(ui->categoryListWidget, SIGNAL(currentTextChanged(const QString&)), this,
        SLOT(currentCategoryChanged(const QString&)));
    connect(ui->subCategoryListWidget, SIGNAL(currentTextChanged(const QString&)), this,
        SLOT(updateSamplesList()));
    connect(ui->searchComboBox, SIGNAL(editTextChanged(const QString&)), this, SLOT(applySearchFilter()));
    connect(ui->wholeWordsCheckBox, SIGNAL(toggled(bool)), this, SLOT(applySearchFilter()));
    connect(ui->resultsTableWidget, SIGNAL(itemSelectionChanged()), this, SLOT(showDetails()));
    connect(ui->resultsTableWidget, SIGNAL(cellDoubleClicked(int, int)), this, SLOT(openSample()));
    // OK and a double-click both go through openSample, which accepts only when the sample file
    // exists.
    connect(ui->buttonBox, SIGNAL(accepted()), this, SLOT(openSample()));
    connect(ui->buttonBox, SIGNAL(rejected()), this, SLOT(reject()));
    connect(ui->detailsLabel, SIGNAL(linkActivated(const QString&)), this, SLOT(runTool(const QString&)));
    registersampletypes();
}

SampleProjectBrowser::~SampleProjectBrowser() = default;

void SampleProjectBrowser::setSampleTools(bool on)
{
    // The hrefs are the exact strings that runTool compares.
    ui->detailsLabel->setText(on ? tr("Details (<a href=\"editDescription\">Edit Description</a> | "
                                      "<a href=\"reload\">Rebuild Search Cache</a>)")
                                 : tr("Details"));
}

void SampleProjectBrowser::initialise()
{
    setWindowIcon(QApplication::windowIcon());
    selected.clear();
    ui->searchComboBox->clear();
    ui->searchComboBox->setCompleter(nullptr);
    for (QListWidget* list : { ui->categoryListWidget, ui->subCategoryListWidget }) {
        list->clear();
        list->setUniformItemSizes(true);
    }
    ui->detailsTextEdit->clear();
    ui->resultsTableWidget->clear();
    ui->resultsTableWidget->setColumnCount(2);
    ui->resultsTableWidget->setHorizontalHeaderLabels({ tr("Category"), tr("Title") });
    ui->resultsTableWidget->horizontalHeader()->setStretchLastSection(true);

    // The cache is reset first so that a repeated initialise never keeps records from the last
    // one. The file wins; the memory copy is used only when the folder cannot take a file.
    cache = SampleCache {};
    const QVariant stored = cacheSettings.value();
    if (stored.isValid() && stored.canConvert<SampleCache>())
        cache = stored.value<SampleCache>();
    else if (!cacheSettings.isWritable())
        cache = memorycache();
    // An incomplete cache is emptied and built on this thread, so the dialog waits for every
    // sample to be parsed before it fills.
    if (cache.incomplete()) {
        cache.clear();
        beginConstructSearchCache(false);
    }

    {
        // Without the blocker, adding the keywords fires editTextChanged and runs
        // applySearchFilter before the lists exist. Index -1 leaves the search text empty.
        const QSignalBlocker blocker(ui->searchComboBox);
        ui->searchComboBox->addItems(cache.keywords);
        ui->searchComboBox->setCurrentIndex(-1);
    }
    ui->categoryListWidget->addItem(all);
    ui->categoryListWidget->addItems(cache.categoryFeatures.keys());
    // Making "[All]" current fires currentTextChanged, which reaches currentCategoryChanged and
    // fills the feature list and the results.
    ui->categoryListWidget->setCurrentRow(0);
}

void SampleProjectBrowser::beginConstructSearchCache(bool concurrent)
{
    // samplework also gives every category folder an empty feature list in cache.categoryFeatures,
    // which fillsamples then extends.
    QList<SampleInfo> work = samplework(samplesRoot, cache.categoryFeatures);
    qDebug().noquote() << "Starting concurrent parse of samples " + now();
    if (!concurrent) {
        // blockingMapped still spreads parseSample over the thread pool, but it returns only when
        // all samples are done.
        fillSearchCache(QtConcurrent::blockingMapped(work, parseSample));
        return;
    }
    auto* watcher = new QFutureWatcher<SampleInfo>(this);
    // The watcher is connected before the future is set, so a fast build cannot finish unseen.
    connect(watcher, SIGNAL(finished()), this, SLOT(endConstructSearchCache()));
    watcher->setFuture(QtConcurrent::mapped(std::move(work), parseSample));
}

void SampleProjectBrowser::endConstructSearchCache()
{
    // The dynamic_cast guards against a sender that is not the watcher. deleteLater runs either
    // way and deletes the browser, and the watcher with it as a child.
    auto* watcher = dynamic_cast<QFutureWatcher<SampleInfo>*>(sender());
    if (watcher && watcher->isFinished())
        fillSearchCache(watcher->future().results());
    deleteLater();
}

void SampleProjectBrowser::fillSearchCache(const QList<SampleInfo>& results)
{
    qDebug().noquote() << "Ending concurrent parse of samples " + now();
    // fillsamples appends to the cache, so this relies on the cache having been cleared before the
    // build started.
    fillsamples(cache, results);
    storecache();
    qDebug() << "Samples cache constructed";
}

void SampleProjectBrowser::storecache()
{
    // If the folder cannot take a file, the built cache survives only as the memory copy for the
    // next browser in this run.
    if (!cacheSettings.isWritable()) {
        memorycache() = cache;
        qDebug().noquote() << "Samples cache kept in memory for this run: " + dataFolder + " takes no file";
        return;
    }
    // A refused write is only logged; this browser keeps using the cache it built.
    if (!cacheSettings.setValue(cache))
        qDebug().noquote() << "Samples cache not stored: " + dataFolder + " refused the file";
}

void SampleProjectBrowser::applySearchFilter()
{
    // The text is upper-cased and split on blanks, so "blink  led" gives BLINK and LED, and a
    // sample must contain every word.
    QStringList words
        = ui->searchComboBox->currentText().simplified().toUpper().split(' ', Qt::SkipEmptyParts);
    cache.filterActive = !words.isEmpty();
    cache.matches.clear();
    if (cache.filterActive) {
        if (ui->wholeWordsCheckBox->isChecked())
            for (QString& word : words)
                word = ' ' + word + ' ';
        for (auto entry = cache.searchIndex.cbegin(); entry != cache.searchIndex.cend(); ++entry) {
            const bool every = std::all_of(words.cbegin(), words.cend(),
                [&](const QString& word) { return entry.value().contains(word, Qt::CaseInsensitive); });
            if (every)
                cache.matches.append(entry.key());
        }
        cache.matchCategories.clear();
        cache.matchFeatures.clear();
        // Categories appear in the order of their first matching sample, and features are the
        // union of the matching samples' keywords. A key with no record is skipped.
        for (int i : std::as_const(cache.matches)) {
            if (i < 0 || i >= cache.samples.size())
                continue;
            const SampleInfo& sample = cache.samples[i];
            if (!cache.matchCategories.contains(sample.category))
                cache.matchCategories.append(sample.category);
            for (const QString& keyword : sample.keywords)
                cache.matchFeatures.insert(keyword);
        }
    }
    // The category list is rebuilt first because the feature list reads the current category.
    updateCategoryList();
    updateFeatureList();
    updateSamplesList();
}

void SampleProjectBrowser::updateCategoryList()
{
    QListWidget* list = ui->categoryListWidget;
    // The blocker keeps the rebuild from firing currentCategoryChanged; applySearchFilter
    // refreshes the other lists itself.
    const QSignalBlocker blocker(list);
    const QString current = chosen(list);
    list->clear();
    list->addItem(all);
    const QStringList categories = cache.filterActive ? cache.matchCategories : cache.categoryFeatures.keys();
    list->addItems(categories);
    // The chosen category's position is shifted by one for "[All]". A category that no longer
    // matches gives indexOf -1, plus 1 = row 0, which is "[All]".
    list->setCurrentRow(current.isEmpty() ? 0 : int(categories.indexOf(current)) + 1);
}

void SampleProjectBrowser::updateFeatureList()
{
    QListWidget* list = ui->subCategoryListWidget;
    const QSignalBlocker blocker(list);
    const QString current = chosen(list);
    list->clear();
    QStringList features;
    const QString category = chosen(ui->categoryListWidget);
    if (!category.isEmpty()) {
        for (const QString& feature : cache.categoryFeatures.value(category))
            if (!cache.filterActive || cache.matchFeatures.contains(feature))
                features.append(feature);
    } else {
        // A QSet has no order, so the features are sorted after they are gathered. "[All]" is
        // prepended after sorting to keep it at row 0.
        features = cache.filterActive ? QStringList(cache.matchFeatures.cbegin(), cache.matchFeatures.cend())
                                      : cache.keywords;
    }
    features.sort();
    features.prepend(all);
    list->addItems(features);
    // If the previous feature is missing from the new list, indexOf gives -1 and no row is
    // current, which chosen() also reads as no feature restriction.
    if (current.isEmpty() || (cache.filterActive && !cache.matchFeatures.contains(current)))
        list->setCurrentRow(0);
    else
        list->setCurrentRow(int(features.indexOf(current)));
}

void SampleProjectBrowser::currentCategoryChanged(const QString&)
{
    // The text argument is ignored; both updates read the lists themselves.
    updateFeatureList();
    updateSamplesList();
}

void SampleProjectBrowser::updateSamplesList()
{
    const QString category = chosen(ui->categoryListWidget);
    const QString feature = chosen(ui->subCategoryListWidget);
    QTableWidget* table = ui->resultsTableWidget;
    table->clearContents();
    table->setRowCount(0);
    // Sorting is off while rows are added, so a row cannot move between insertRow and the setItem
    // calls that fill it.
    table->setSortingEnabled(false);
    for (int i = 0; i < cache.samples.size(); ++i) {
        const SampleInfo& sample = cache.samples[i];
        if ((cache.filterActive && !cache.matches.contains(i))
            || (!category.isEmpty() && sample.category != category)
            || (!feature.isEmpty() && !sample.keywords.contains(feature)))
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(sample.category));
        auto* title = new QTableWidgetItem(sample.title);
        // The sample's position rides on the title item and survives re-sorting. It is why the
        // details and open paths read column 1.
        title->setData(Qt::UserRole, i);
        table->setItem(row, 1, title);
    }
    table->setSortingEnabled(true);
    table->resizeColumnToContents(0);
    ui->resultsLabel->setText(tr("Results (%1)").arg(table->rowCount()));
    if (table->rowCount() == 0) {
        // With no rows, no selection change refreshes the details, so they are cleared here.
        ui->detailsTextEdit->clear();
        return;
    }
    // Selecting row 0 fires itemSelectionChanged, which shows that sample's details.
    table->selectRow(0);
    table->setCurrentCell(0, 0);
}

void SampleProjectBrowser::showDetails()
{
    QTextEdit* details = ui->detailsTextEdit;
    details->clear();
    const int row = ui->resultsTableWidget->currentRow();
    const QTableWidgetItem* item = row < 0 ? nullptr : ui->resultsTableWidget->item(row, 1);
    const int i = item ? item->data(Qt::UserRole).toInt() : -1;
    if (!item || i < 0 || i >= cache.samples.size()) {
        qDebug() << "Sample Browser: Selected sample not found";
        return;
    }
    const SampleInfo& sample = cache.samples[i];
    // QTextEdit::append reads the text as rich text, so every sample field is HTML-escaped.
    details->append(QString("<b style='font-size: large;'>%1</b>\n").arg(sample.title.toHtmlEscaped()));
    details->append(QString("&nbsp;&nbsp;%1<br>\n").arg(sample.description.toHtmlEscaped()));
    details->append(tr("<b>Category</b>: %1\n").arg(sample.category.toHtmlEscaped()));
    details->append(tr("<b>Features</b>: %1\n").arg(sample.keywords.join(", ").toHtmlEscaped()));
    // The controller block is shown only for samples whose FIRMWARE.XML gave a family.
    if (sample.family.isEmpty())
        return;
    details->append(tr("<br><b>Controller</b>\n"));
    details->append(tr("&nbsp;&nbsp;<b>Family</b>: %1\n").arg(sample.family.toHtmlEscaped()));
    details->append(tr("&nbsp;&nbsp;<b>Device</b>: %1\n").arg(sample.device.toHtmlEscaped()));
    details->append(tr("&nbsp;&nbsp;<b>Compiler</b>: %1\n").arg(sample.compiler.toHtmlEscaped()));
}

int SampleProjectBrowser::selectedSampleIndex()
{
    const int row = ui->resultsTableWidget->currentRow();
    if (row < 0) {
        informationbox(tr("No Sample Selected"), tr("Please select a sample, then open it"));
        return -1;
    }
    const QTableWidgetItem* item = ui->resultsTableWidget->item(row, 1);
    const int i = item ? item->data(Qt::UserRole).toInt() : -1;
    // A stale or missing position gives -1 with only a debug line and no message to the user.
    if (!item || i < 0 || i >= cache.samples.size()) {
        qDebug() << "Sample Browser: Selected sample not found";
        return -1;
    }
    return i;
}

void SampleProjectBrowser::openSample()
{
    const int i = selectedSampleIndex();
    if (i < 0)
        return;
    // The cache can be older than the samples folder, so the file is checked again before it is
    // handed back.
    if (!QFileInfo::exists(cache.samples[i].path)) {
        warningbox(tr("Sample Not Found"), tr("The selected sample does not exist"));
        return;
    }
    selected = cache.samples[i].path;
    accept();
}

void SampleProjectBrowser::runTool(const QString& link)
{
    if (link == QLatin1String("editDescription"))
        editDescription();
    else if (link == QLatin1String("reload"))
        reloadCache();
}

void SampleProjectBrowser::editDescription()
{
    const int i = selectedSampleIndex();
    if (i < 0)
        return;
    // The editor works on the record at position i; the cache changes only after the new
    // description has been written to the sample.
    SampleProjectDescriptionEditor editor(this, cache.samples[i]);
    editor.readDescription();
    if (editor.exec() == QDialog::Accepted) {
        SampleInfo edited = cache.samples[i];
        edited.title = editor.titleText();
        edited.description = editor.descriptionText();
        edited.keywords = editor.keywordList();
        // The record follows the file: a sample that could not be written keeps what it holds.
        if (writesampledescription(edited))
            cache.samples[i] = edited;
    }
    // Refreshes the details whether the edit was accepted, cancelled or could not be written.
    showDetails();
}

void SampleProjectBrowser::reloadCache()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Emptying the file and the memory copy makes the initialise below find no cache and build
    // one, on this thread, under the wait cursor.
    cacheSettings.remove();
    memorycache() = SampleCache {};
    initialise();
    QApplication::restoreOverrideCursor();
}

/*
 * Drives IndexedPickForms for devices and packages over the standard part libraries, with a
 * RECORDINGBROWSER receiving the picks and closes. DIALOG makes one dialog and finds its widgets
 * by object name. Its search and choose feed keywords or filter choices and wait until listing
 * ends, and the tests then read the table, the filter lists and the captions. Settings live in the
 * registry, so choices saved by one dialog reach the next one made in the same test.
 */
#include "framework/libraries/pickforms.h"

#include "framework/libraries/tests/picklibraries.h"
#include "framework/libraries/tests/picktest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <cstring>
#include <map>

namespace {

using picktest::PICKLIBRARIES;
using picktest::PickDialogTest;
using picktest::waitfor;

// A null list gives an empty result, so lists that one kind of dialog lacks can still be compared.
QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Cells never filled come back as empty strings, so the result always has rowCount entries.
QStringList column(const QTableWidget* table, int c)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return out;
}

// Reads each column's header item, which must exist.
QStringList headers(const QTableWidget* table)
{
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c)
        out << table->horizontalHeaderItem(c)->text();
    return out;
}

// A device (or package) dialog over the standard parts, with its widgets at hand.
struct DIALOG {
    // A nonzero kind selects packages and their title. Widgets are looked up once, so any the kind
    // lacks stay null; packages have no manList, so manufacturers is null for them.
    DIALOG(picktest::RECORDINGBROWSER& browser, PICKLIBRARIES& libraries, int kind = IndexedPickForms::DEVICES)
        : dialog(nullptr, &browser, &libraries.entries, kind ? "Pick Packages" : "Pick Devices", "", kind)
        , keywords(dialog.findChild<QLineEdit*>("keywordsEdit"))
        , table(dialog.findChild<QTableWidget*>("resList"))
        , categories(dialog.findChild<QListWidget*>("catList"))
        , subcategories(dialog.findChild<QListWidget*>("subcatList"))
        , manufacturers(dialog.findChild<QListWidget*>("manList"))
        , caption(dialog.findChild<QLabel*>("resCaption"))
    {
    }

    // Types the keywords and waits until every result is listed.
    void search(const char* text)
    {
        // Setting the text and emitting textEdited stands for typing. keywordTimeout then runs the
        // search at once instead of waiting for the timer.
        keywords->setText(text);
        emit keywords->textEdited(text);
        dialog.keywordTimeout();
        ASSERT_TRUE(waitfor([this] { return !dialog.listing(); }));
    }
    void choose(QListWidget* list, const QString& text)
    {
        // Exactly one item must match, so a name listed twice fails here.
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->setCurrentItem(found.first());
        ASSERT_TRUE(waitfor([this] { return !dialog.listing(); }));
    }
    QPushButton* ok() const
    {
        return dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    }
    // The status message is the table's visible child label. An empty string means none is shown.
    QString status() const
    {
        for (QLabel* label : table->findChildren<QLabel*>())
            if (label->isVisibleTo(table))
                return label->text();
        return {};
    }

    IndexedPickForms dialog;
    QLineEdit* keywords;
    QTableWidget* table;
    QListWidget* categories;
    QListWidget* subcategories;
    QListWidget* manufacturers;
    QLabel* caption;
};

using PickForms = PickDialogTest;

TEST_F(PickForms, AnEmptyRegistryGivesTheDefaultsAndEachKindItsWidgets)
{
    PICKLIBRARIES libraries("defaults");
    DIALOG devices(browser, libraries);
    DIALOG packages(browser, libraries, IndexedPickForms::PACKAGES);
    for (IndexedPickForms* d : { &devices.dialog, &packages.dialog }) {
        // By default the LIBRARY and STOCKCODE columns are on and the other four are off, with the
        // same maximum result count for both kinds.
        EXPECT_TRUE(d->columnaction(IndexedPickForms::LIBRARY)->isChecked());
        EXPECT_TRUE(d->columnaction(IndexedPickForms::STOCKCODE)->isChecked());
        for (auto c : { IndexedPickForms::CATEGORY, IndexedPickForms::SUBCATEGORY, IndexedPickForms::TYPE,
                 IndexedPickForms::MANUFACTURER })
            EXPECT_FALSE(d->columnaction(c)->isChecked()) << c;
        EXPECT_EQ(d->search().maximumresults(), 100000u);
        // OK starts disabled because no row is selected yet.
        EXPECT_FALSE(d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->isEnabled());
    }
    EXPECT_EQ(devices.dialog.windowTitle(), "Pick Devices");
    EXPECT_EQ(devices.dialog.GetCurrentHelpID(), 0x50060000);
    EXPECT_FALSE(devices.dialog.findChild<QCheckBox*>("modelsCheck")->isChecked());
    // The device dialog has no type list, so its TYPE column cannot be switched on.
    EXPECT_FALSE(devices.dialog.columnaction(IndexedPickForms::TYPE)->isEnabled());
    EXPECT_EQ(devices.dialog.findChild<QListWidget*>("typeList"), nullptr);
    EXPECT_FALSE(devices.dialog.findChild<QWidget*>("webSearchButtons")->isVisibleTo(&devices.dialog));

    EXPECT_EQ(packages.dialog.windowTitle(), "Pick Packages");
    EXPECT_EQ(packages.dialog.GetCurrentHelpID(), 0x50070000);
    EXPECT_TRUE(packages.dialog.columnaction(IndexedPickForms::TYPE)->isEnabled());
    for (const char* absent : { "modelsCheck", "manList", "pcbPreview", "comboBox", "webSearchButtons" })
        EXPECT_EQ(packages.dialog.findChild<QWidget*>(absent), nullptr) << absent;
    // Placed on the browser's area: from (left - 5, top) to (right - 6, bottom - 6).
    EXPECT_EQ(devices.dialog.geometry(), QRect(QPoint(100, 50), QPoint(899, 649)));
}

TEST_F(PickForms, AKeywordSearchListsItsRowsColumnsAndFilterNames)
{
    PICKLIBRARIES libraries("keywords");
    DIALOG d(browser, libraries);
    d.search("nand");
    // NAND comes first and is the selected row, because it is named exactly as the keywords are,
    // case aside.
    EXPECT_EQ(column(d.table, 0), QStringList({ "NAND", "4011", "7400", "74LS00" }));
    EXPECT_EQ(headers(d.table), QStringList({ "Device", "Library", "Stock Code", "Description" }));
    EXPECT_EQ(column(d.table, 1), QStringList({ "DEVICES", "DEVICES", "DEVICES", "DEVICES" }));
    EXPECT_EQ(d.table->currentRow(), 0) << "the row named as the keywords is selected";
    // The caption counts the local results, here the four rows.
    EXPECT_EQ(d.caption->text(), "Showing local results: 4");
    EXPECT_EQ(texts(d.categories), QStringList({ "(All Categories)", "CMOS 4000 Series", "TTL 74 Series" }))
        << "only the categories of the matches";
    EXPECT_TRUE(d.status().isEmpty());

    d.search("inverter");
    EXPECT_EQ(column(d.table, 0), QStringList({ "7404" }));
    // A column that no result fills is left out of the headers, here Stock Code.
    EXPECT_EQ(headers(d.table), QStringList({ "Device", "Library", "Description" })) << "no result has a stock code";
    EXPECT_EQ(d.table->currentRow(), 0) << "a single result is selected";
    EXPECT_TRUE(d.ok()->isEnabled());
}

TEST_F(PickForms, SearchesWithoutRowsSayWhy)
{
    // A limit of 3 makes "gate", which matches four entries, too many.
    ASSERT_EQ(reg_putval("Pick Devices Settings", "Maximum Results", 3), 1);
    PICKLIBRARIES libraries("messages");
    DIALOG d(browser, libraries);
    const struct {
        const char* keywords;
        const char* caption;
        const char* status;
    } cases[] = {
        { "", "&Results (No Filter):", "No search criteria." },
        { "x", "&Results (No Filter):", "No search criteria." },
        { "zzz", "&Results (None):", "There are no matches" },
        { "gate", "&Results (Too Many):", "There are too many results (4)" },
    };
    // Every case leaves the table empty, with the caption naming why and the status giving the
    // reason. A single character counts as no filter, just like no keywords.
    for (const auto& c : cases) {
        d.search(c.keywords);
        EXPECT_EQ(d.caption->text(), c.caption) << c.keywords;
        EXPECT_TRUE(d.status().startsWith(c.status)) << c.keywords << ": " << d.status().toStdString();
        EXPECT_EQ(d.table->rowCount(), 0) << c.keywords;
    }
    // With the limit of 3, a search matching four entries still lists the one entry named exactly
    // by the keywords.
    d.search("NAND");
    EXPECT_EQ(column(d.table, 0), QStringList({ "NAND" })) << "an exact name beats too many";
}

TEST_F(PickForms, TheCategoryChoiceSteersTheOtherLists)
{
    PICKLIBRARIES libraries("lists");
    DIALOG d(browser, libraries);
    d.search("quad");
    // Choosing a category narrows the rows and refills the sub-category and manufacturer lists
    // with only the names found among its matches.
    d.choose(d.categories, "TTL 74 Series");
    EXPECT_EQ(column(d.table, 0), QStringList({ "7400", "74LS00" }));
    EXPECT_EQ(texts(d.subcategories), QStringList({ "(All Sub-categories)", "Gates" }));
    EXPECT_EQ(texts(d.manufacturers), QStringList({ "(All Manufacturers)", "Texas" }));

    d.choose(d.categories, "CMOS 4000 Series");
    EXPECT_EQ(texts(d.manufacturers), QStringList({ "(All Manufacturers)", "(Unspecified)" }))
        << "the names of the matches only";
    // "(Unspecified)" selects the entries that have no manufacturer.
    d.choose(d.manufacturers, "(Unspecified)");
    EXPECT_EQ(column(d.table, 0), QStringList({ "4011" })) << "entries without a manufacturer";

    // A new search refills the lists but keeps the chosen category and manufacturer while they are
    // still offered, so the rows stay filtered.
    d.search("nand");
    EXPECT_EQ(texts(d.manufacturers), QStringList({ "(All Manufacturers)", "(Unspecified)", "Philips" }));
    EXPECT_EQ(d.categories->currentItem()->text(), "CMOS 4000 Series") << "kept through the refill";
    EXPECT_EQ(d.manufacturers->currentItem()->text(), "(Unspecified)");
    EXPECT_EQ(column(d.table, 0), QStringList({ "4011" }));

    // "(All Categories)" empties and disables the two dependent lists and lifts their filters.
    d.choose(d.categories, "(All Categories)");
    EXPECT_EQ(d.subcategories->count(), 0);
    EXPECT_FALSE(d.subcategories->isEnabled());
    EXPECT_EQ(d.manufacturers->count(), 0);
    EXPECT_FALSE(d.manufacturers->isEnabled());
    EXPECT_EQ(column(d.table, 0), QStringList({ "NAND", "4011", "7400", "74LS00" }));
}

TEST_F(PickForms, RowsSortedByTheUserKeepTheirCellsTogether)
{
    PICKLIBRARIES libraries("sorting");
    DIALOG d(browser, libraries);
    d.search("nand");
    const int description = d.table->columnCount() - 1;
    // The descending sort on descriptions set after "nand" still applies to the "quad" results.
    // Each row's cells must stay with that row's entry.
    d.table->sortByColumn(description, Qt::DescendingOrder);
    d.search("quad");
    ASSERT_EQ(d.table->rowCount(), 3);
    // Maps each part name to its description from the library data, to check that every row's
    // description belongs to its name.
    std::map<QString, QString> described;
    for (const auto& library : picktest::standardparts())
        for (const picktest::PART& part : library.second)
            described[part.name] = part.description ? part.description : "";
    QStringList descriptions = column(d.table, description);
    for (int r = 0; r < d.table->rowCount(); ++r)
        EXPECT_EQ(descriptions[r], described[d.table->item(r, 0)->text()]) << "row " << r;
    EXPECT_EQ(descriptions, QStringList({ "Quad 2-input NAND gate, low power", "Quad 2-input NAND gate",
                                "Quad 2-input NAND gate" }))
        << "in the order the user chose";
}

TEST_F(PickForms, ThePackageFormFiltersByType)
{
    const std::vector<std::pair<const char*, std::vector<picktest::PART>>> packages = {
        { "PACKAGE.LIB",
            {
                { "DIL14", "Through Hole", nullptr, nullptr, nullptr, "14 pin dual in line", false, "DIL" },
                { "SO14", "Surface Mount", nullptr, nullptr, nullptr, "14 pin small outline", false, "SOIC" },
                { "SO8", "Surface Mount", nullptr, nullptr, nullptr, "8 pin small outline", false, "SOIC" },
                { "TO92", "Through Hole", nullptr, nullptr, nullptr, "Transistor outline", false, "TO" },
            } },
    };
    PICKLIBRARIES libraries("packages", packages);
    DIALOG d(browser, libraries, IndexedPickForms::PACKAGES);
    auto* types = d.dialog.findChild<QListWidget*>("typeList");
    // TYPE is switched on before the search so that the Type column is shown.
    d.dialog.columnaction(IndexedPickForms::TYPE)->setChecked(true);
    d.search("pin");
    EXPECT_EQ(column(d.table, 0), QStringList({ "DIL14", "SO14", "SO8" })) << "names in plain text order";
    EXPECT_EQ(headers(d.table), QStringList({ "Device", "Library", "Type", "Description" }));
    // The type list offers only types found among the matches. TO92 does not match "pin", so "TO"
    // is absent.
    EXPECT_EQ(texts(types), QStringList({ "(All Types)", "DIL", "SOIC" }));
    d.choose(types, "SOIC");
    EXPECT_EQ(column(d.table, 0), QStringList({ "SO14", "SO8" }));
    // Double-clicking row 1 of the filtered rows picks SO8, the second row.
    emit d.table->cellDoubleClicked(1, 0);
    ASSERT_EQ(browser.picks.size(), 1u);
    EXPECT_EQ(browser.picks[0].name, "SO8");
}

TEST_F(PickForms, ModelsOnlyAndColumnChoicesChangeTheSearch)
{
    PICKLIBRARIES libraries("models");
    DIALOG d(browser, libraries);
    d.search("nand");
    // Checking models only runs the search again, and 74LS00 drops out. The wait also checks the
    // row count, because listing() alone may be false before the new search has begun.
    d.dialog.findChild<QCheckBox*>("modelsCheck")->setChecked(true);
    ASSERT_TRUE(waitfor([&d] { return column(d.table, 0).size() == 3 && !d.dialog.listing(); }));
    EXPECT_EQ(column(d.table, 0), QStringList({ "NAND", "4011", "7400" }));

    // trigger toggles the checkable action and adds the Manufacturer column. Once it is shown, its
    // values are searched, so "philips" finds NAND.
    d.dialog.columnaction(IndexedPickForms::MANUFACTURER)->trigger();
    ASSERT_TRUE(waitfor([&d] { return !d.dialog.listing(); }));
    EXPECT_EQ(headers(d.table), QStringList({ "Device", "Library", "Manufacturer", "Stock Code", "Description" }));
    d.search("philips");
    EXPECT_EQ(column(d.table, 0), QStringList({ "NAND" })) << "a shown manufacturer is searched";
}

TEST_F(PickForms, ADoubleClickOrOkHandsTheRowToTheBrowser)
{
    PICKLIBRARIES libraries("picks");
    {
        DIALOG d(browser, libraries);
        d.search("nand");
        // A double-click picks that row with view -1 and leaves the dialog open. OK picks the
        // current row, accepts the dialog and counts one close.
        emit d.table->cellDoubleClicked(1, 2);
        ASSERT_EQ(browser.picks.size(), 1u);
        EXPECT_EQ(browser.picks[0].name, "4011");
        EXPECT_EQ(browser.picks[0].view, -1);
        EXPECT_STREQ(browser.picks[0].library->name, "DEVICES");
        EXPECT_EQ(browser.closed, 0) << "a double-click leaves the dialog open";

        d.table->setCurrentCell(2, 0);
        d.ok()->click();
        ASSERT_EQ(browser.picks.size(), 2u);
        EXPECT_EQ(browser.picks[1].name, "7400");
        EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
        EXPECT_EQ(browser.closed, 1);
    }
    // A fresh dialog on the same browser, so closed keeps counting. OK with no row accepts the
    // dialog but adds no pick.
    DIALOG d(browser, libraries);
    d.search("zzz");
    d.dialog.accept();
    EXPECT_EQ(browser.picks.size(), 2u) << "OK with no row picks nothing";
    EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(browser.closed, 2);
}

TEST_F(PickForms, SettingsAndPlacementOutliveTheDialog)
{
    PICKLIBRARIES libraries("settings");
    const QRect placed(140, 90, 640, 480);
    {
        // Cancel saves the models checkbox, the column choices and the geometry just as OK does,
        // and the next dialog reads them back. The geometry is set after show so that it is the
        // one stored.
        DIALOG d(browser, libraries);
        d.dialog.findChild<QCheckBox*>("modelsCheck")->setChecked(true);
        d.dialog.columnaction(IndexedPickForms::LIBRARY)->setChecked(false);
        d.dialog.columnaction(IndexedPickForms::CATEGORY)->setChecked(true);
        d.dialog.show();
        d.dialog.setGeometry(placed);
        d.dialog.reject(); // Cancel keeps what OK keeps
        EXPECT_EQ(browser.closed, 1);
    }
    DIALOG d(browser, libraries);
    EXPECT_TRUE(d.dialog.findChild<QCheckBox*>("modelsCheck")->isChecked());
    EXPECT_FALSE(d.dialog.columnaction(IndexedPickForms::LIBRARY)->isChecked());
    EXPECT_TRUE(d.dialog.columnaction(IndexedPickForms::CATEGORY)->isChecked());
    EXPECT_TRUE(d.dialog.columnaction(IndexedPickForms::STOCKCODE)->isChecked());
    d.dialog.show();
    EXPECT_EQ(d.dialog.geometry(), placed);
    d.dialog.reject();
}

TEST_F(PickForms, ATooltipIsBuiltOnceFromTheEntrysFields)
{
    // The tooltip is built on the first hover from the entry's fields, one tab-separated line
    // each, with lines for absent fields left out. A cell that already has a tooltip keeps it.
    PICKLIBRARIES libraries("tooltips");
    DIALOG d(browser, libraries);
    d.search("hex");
    QTableWidgetItem* cell = d.table->item(0, 1);
    emit d.table->cellEntered(0, 1);
    const QString tip = cell->toolTip();
    EXPECT_TRUE(tip.startsWith("Part Name\t: 7404\nDisk Library\t: ")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("DEVICES.LIB\nCreated On\t: ")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Category  \t: TTL 74 Series\nSub-category\t: Inverters\nManufacturer\t: National\n"))
        << tip.toStdString();
    EXPECT_FALSE(tip.contains("Stock Code")) << "7404 has none";
    EXPECT_FALSE(tip.contains("Type")) << "7404 has none";
    EXPECT_TRUE(tip.endsWith("Description\t: Hex inverter"));
    cell->setToolTip("kept");
    emit d.table->cellEntered(0, 1);
    EXPECT_EQ(cell->toolTip(), "kept");
}

} // namespace

// The sample browser over a fixture tree: searches by words with and without whole words, the
// category and feature lists under a search, opening the chosen sample from a sorted table, the
// refusals that keep the dialog, and the cache it reads, builds in the background and keeps in
// memory when the data folder takes no file.
#include "shell/wizards/samplebrowser.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QTableWidget>
#include <QTextEdit>

#include <filesystem>
#include <fstream>

#include "shell/wizards/tests/wizardtesting.h"
#include "testsupport/linked_place.h"
#include "testsupport/temp_folder.h"
#include "ui_SampleProjectBrowser.h"

namespace fs = std::filesystem;

namespace {

using wizardtest::BOXES;

// Each test gets fresh fixtures: four sample projects in two category folders, and an empty data
// folder where the browser keeps its cache.
class SampleBrowser : public testing::Test {
protected:
    void SetUp() override
    {
        root = vkt::test::makeTempSubfolder("SAMPLES");
        // Each sample's file under the root, title, description and keywords; only Blinky names a
        // controller family. The folder in each file's path is its category.
        const wizardtest::FIXTURESAMPLE samples[] = {
            { "Lights/Traffic Lights.vktprj", "Traffic Lights", "Red, amber and green in turn",
                { "LEDS", "Timer" } },
            { "Lights/Beacon.vktprj", "Beacon", "A lamp that flashes", { "Lamp", "Timer" } },
            { "Micro/Blinky.vktprj", "Blinky", "A led that blinks", { "LED", "Timer" }, "PIC16" },
            { "Micro/Counter.vktprj", "Counter", "Counts up on a display", { "Display" } },
        };
        for (const auto& sample : samples)
            wizardtest::writeproject(root / sample.file, sample);
        data = QString::fromStdString(vkt::test::makeTempSubfolder("data").string());
    }

    // Every browser is initialised before it is handed back, and the tests expect its table to be
    // filled from the cache by then.
    std::unique_ptr<SampleProjectBrowser> browser(const QString& dataFolder)
    {
        auto made = std::make_unique<SampleProjectBrowser>(QString::fromStdString(root.string()), dataFolder);
        made->initialise();
        return made;
    }
    std::unique_ptr<SampleProjectBrowser> browser() { return browser(data); }

    static void search(SampleProjectBrowser& shown, const QString& text, bool whole)
    {
        // The box is set before the text, so the search the new edit text starts already sees the
        // whole-words choice.
        shown.form().wholeWordsCheckBox->setChecked(whole);
        shown.form().searchComboBox->setEditText(text);
    }

    // The titles of the results' rows, in the table's order.
    static QStringList titles(SampleProjectBrowser& shown)
    {
        QStringList listed;
        for (int row = 0; row < shown.form().resultsTableWidget->rowCount(); ++row)
            listed << shown.form().resultsTableWidget->item(row, 1)->text();
        return listed;
    }

    static QStringList rows(const QListWidget* list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    QString path(const char* file) const { return QString::fromStdString((root / file).string()); }

    fs::path root;
    QString data;
};

TEST_F(SampleBrowser, WordsMatchAnywhereUnlessWholeWordsAndEveryWordMustMatch)
{
    const auto shown = browser();
    EXPECT_EQ(shown->form().resultsLabel->text(), "Results (4)");
    // Each search with the titles expected, sorted. "led" alone matches inside "LEDS" unless whole
    // words are asked for. Case and extra spaces do not matter, and every word must match
    // somewhere. The controller and category are searched as well.
    const struct {
        const char* text;
        bool whole;
        QStringList found;
    } cases[] = {
        { "led", false, { "Blinky", "Traffic Lights" } }, // LEDS holds led
        { "led", true, { "Blinky" } },
        { "  LED   blinks ", false, { "Blinky" } },
        { "timer lamp", false, { "Beacon" } }, // both words
        { "timer display", false, {} },
        { "pic16 micro", true, { "Blinky" } }, // the controller and the category are searched too
        { "", true, { "Beacon", "Blinky", "Counter", "Traffic Lights" } },
    };
    for (const auto& c : cases) {
        search(*shown, c.text, c.whole);
        QStringList found = titles(*shown);
        found.sort();
        EXPECT_EQ(found, c.found) << c.text << (c.whole ? " (whole words)" : "");
        // The label counts the rows found, so it must agree with each case's list.
        EXPECT_EQ(shown->form().resultsLabel->text(), QString("Results (%1)").arg(c.found.size())) << c.text;
    }
    // An empty search lists every category in key order and every keyword, sorted.
    EXPECT_EQ(rows(shown->form().categoryListWidget), (QStringList { "[All]", "Lights", "Micro" }));
    EXPECT_EQ(rows(shown->form().subCategoryListWidget),
        (QStringList { "[All]", "Display", "LED", "LEDS", "Lamp", "Timer" }));
}

TEST_F(SampleBrowser, ACategoryWithoutAMatchLeavesTheListAndAllBecomesCurrent)
{
    const auto shown = browser();
    QListWidget* categories = shown->form().categoryListWidget;
    // Row 2 is Micro, after [All] and Lights, and it narrows the table to Micro's two samples.
    categories->setCurrentRow(2);
    ASSERT_EQ(categories->currentItem()->text(), "Micro");
    EXPECT_EQ(titles(*shown).size(), 2);

    // Micro has no match for "traffic", so it leaves the list and the current row falls back to
    // [All] at 0.
    search(*shown, "traffic", false);
    EXPECT_EQ(rows(categories), (QStringList { "[All]", "Lights" }));
    EXPECT_EQ(categories->currentRow(), 0);
    EXPECT_EQ(titles(*shown), QStringList { "Traffic Lights" });
    EXPECT_EQ(rows(shown->form().subCategoryListWidget), (QStringList { "[All]", "LEDS", "Timer" }));

    // A category that still matches stays current; a feature narrows to its samples.
    search(*shown, "timer", false);
    // With "timer", Lights at row 1 holds Traffic Lights and Beacon.
    categories->setCurrentRow(1);
    EXPECT_EQ(titles(*shown).size(), 2);
    // The trailing space changes the text, so the search runs again while Lights still matches.
    search(*shown, "timer ", false);
    EXPECT_EQ(categories->currentItem()->text(), "Lights");
    QListWidget* features = shown->form().subCategoryListWidget;
    features->setCurrentRow(int(rows(features).indexOf("Lamp")));
    EXPECT_EQ(titles(*shown), QStringList { "Beacon" });
}

TEST_F(SampleBrowser, ASortedTableShowsAndOpensTheSampleOfTheChosenRow)
{
    const auto shown = browser();
    QTableWidget* table = shown->form().resultsTableWidget;
    // Sorting by the title column in descending order stops the rows from following the cache's
    // order.
    table->sortByColumn(1, Qt::DescendingOrder);
    ASSERT_EQ(titles(*shown), (QStringList { "Traffic Lights", "Counter", "Blinky", "Beacon" }));
    // Row 2 is then Blinky, whose details name its controller family.
    table->setCurrentCell(2, 0);
    EXPECT_TRUE(shown->form().detailsTextEdit->toPlainText().startsWith("Blinky"));
    EXPECT_TRUE(shown->form().detailsTextEdit->toPlainText().contains("Family: PIC16"));
    // Row 1 of the sorted table is no sample of the first category, which row 1 of the cache is.
    table->setCurrentCell(1, 0);
    EXPECT_TRUE(shown->form().detailsTextEdit->toPlainText().startsWith("Counter"));
    // Opening accepts the dialog with the path of the sample in the chosen row of the sorted
    // table.
    shown->openSample();
    EXPECT_EQ(shown->result(), QDialog::Accepted);
    EXPECT_EQ(shown->selectedPath(), path("Micro/Counter.vktprj"));
}

TEST_F(SampleBrowser, OpenWithoutASampleOrWithAVanishedOneKeepsTheDialog)
{
    const auto shown = browser();
    // Records the message boxes raised while this object lives.
    BOXES boxes;
    search(*shown, "nothing matches this", false);
    EXPECT_TRUE(shown->form().detailsTextEdit->toPlainText().isEmpty());
    EXPECT_EQ(rows(shown->form().categoryListWidget), QStringList { "[All]" });
    // Shown, so the check that the dialog stays visible afterwards means something.
    shown->show();
    shown->openSample();
    search(*shown, "counter", false);
    // The file goes after the search lists Counter, so opening finds the chosen sample gone.
    fs::remove(root / "Micro/Counter.vktprj");
    shown->openSample();
    EXPECT_EQ(boxes.shown,
        (std::vector<std::string> { "No Sample Selected: Please select a sample, then open it",
            "Sample Not Found: The selected sample does not exist" }));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->selectedPath().isEmpty());
}

TEST_F(SampleBrowser, TheCacheIsStoredReadBackAndRebuiltOnReload)
{
    // A first browser builds and stores the cache in the data folder and is dropped at once.
    browser();
    fs::remove(root / "Lights/Beacon.vktprj");
    const auto again = browser();
    EXPECT_EQ(titles(*again).size(), 4) << "read from the stored cache, not the folder";
    // reload rebuilds from the folder and stores the new cache, which SampleCacheFile reads back
    // with three samples.
    again->runTool("reload");
    EXPECT_EQ(titles(*again).size(), 3);
    EXPECT_EQ(SampleCacheFile(data).value().value<SampleCache>().samples.size(), 3);
}

TEST_F(SampleBrowser, TheBackgroundBuildStoresTheCacheAndTheBrowserGoes)
{
    QPointer<SampleProjectBrowser> background
        = new SampleProjectBrowser(QString::fromStdString(root.string()), data);
    // The browser is expected to store the cache and then delete itself; the QPointer turns null
    // when it goes.
    background->beginConstructSearchCache(true);
    QElapsedTimer waited;
    waited.start();
    // Deletions posted from the loop's own level wait for an explicit send.
    while (background && waited.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(background.isNull());
    const SampleCache stored = SampleCacheFile(data).value().value<SampleCache>();
    EXPECT_EQ(stored.samples.size(), 4);
    EXPECT_EQ(stored.searchIndex.size(), 4);
    // The stored category features are keyed by category and read back in key order.
    EXPECT_EQ(stored.categoryFeatures.keys(), (QStringList { "Lights", "Micro" }));
}

TEST_F(SampleBrowser, ADataFolderThatTakesNoFileKeepsTheCacheInMemoryForTheRun)
{
    // A plain file is put where the data folder's parent should be, so no folder can be made under
    // it.
    const fs::path blocker = fs::path(data.toStdString()) / "a file";
    std::ofstream(blocker) << "not a folder";
    const QString nowhere = QString::fromStdString((blocker / "data").string());
    EXPECT_EQ(titles(*browser(nowhere)).size(), 4);
    fs::remove(root / "Lights/Beacon.vktprj");
    EXPECT_EQ(titles(*browser(nowhere)).size(), 4) << "the run's cache, not a new build";
}

TEST_F(SampleBrowser, LinksRoundLoopsAndOutOfTheSamplesFolderListNoSampleTwiceAndNoneFromOutside)
{
    // The Stray sample lies outside the root; links to it from inside must not bring it in.
    const fs::path outside = vkt::test::makeTempSubfolder("OUTSIDE");
    wizardtest::writeproject(outside / "Stray" / "Elsewhere.vktprj",
        { "Stray/Elsewhere.vktprj", "Elsewhere", "Lies outside the samples folder", { "Stray" } });
    // "again" points from Micro back to the root, "lights" to Lights, loop1 and loop2 at each
    // other, and two links reach the outside folder. The four samples must still appear once each,
    // with no Stray category.
    fs::create_directory_symlink("..", root / "Micro" / "again");
    fs::create_directory_symlink(root / "Lights", root / "Micro" / "lights");
    fs::create_symlink(root / "loop2", root / "loop1");
    fs::create_symlink(root / "loop1", root / "loop2");
    fs::create_directory_symlink(outside / "Stray", root / "Lights" / "stray");
    fs::create_directory_symlink(outside / "Stray", root / "Stray");
    const auto shown = browser();
    QStringList found = titles(*shown);
    found.sort();
    EXPECT_EQ(found, (QStringList { "Beacon", "Blinky", "Counter", "Traffic Lights" }));
    EXPECT_EQ(rows(shown->form().categoryListWidget), (QStringList { "[All]", "Lights", "Micro" }));
}

TEST_F(SampleBrowser, TheStoredCacheReplacesALinkAtItsNameAndNeverWritesThroughIt)
{
    // A link placed at the cache file's name. Storing the cache is expected to replace the link
    // with a file rather than write through it.
    const vkt::test::LINKEDPLACE place(fs::path(data.toStdString()) / SAMPLECACHEFILE);
    EXPECT_EQ(titles(*browser()).size(), 4);
    EXPECT_TRUE(place.replaced());
    EXPECT_EQ(SampleCacheFile(data).value().value<SampleCache>().samples.size(), 4);

    // A second link at the same name checks that the reload path replaces it as well.
    const vkt::test::LINKEDPLACE again(place.name());
    browser()->runTool("reload");
    EXPECT_TRUE(again.replaced()) << "the rebuild removes the stored cache through the same writer";
}

} // namespace

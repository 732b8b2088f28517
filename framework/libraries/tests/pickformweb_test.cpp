// The device pick dialog's web side, offscreen, against the parts service on 127.0.0.1: when it
// asks the services, how web mode lists, pages and filters their results, and how OK waits for
// an import to finish.

#include "framework/libraries/pickforms.h"
#include "framework/libraries/tests/picklibraries.h"
#include "framework/libraries/tests/picktest.h"
#include "framework/libraries/tests/webtest.h"
#include "framework/libraries/webtableitem.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTcpServer>

using namespace webtest;

namespace {

// Adds two parts to the service's list, one marked featured and one with no release. It then opens
// a device dialog with the importer, 1000 by 330 in size, so a filtered page overflows the table
// and scrolling asks for more.
struct PickWebTest : WebSearchTest {
    void SetUp() override
    {
        WebSearchTest::SetUp();
        partservice::PART featured = partservice::makeparts(2, 1, QStringLiteral("sponsor"), 900).front();
        featured.featured = true;
        partservice::PART unfinished = partservice::makeparts(1, 1, QStringLiteral("opamp"), 999).front();
        unfinished.released.clear();
        server.setparts(parts + QList { featured, unfinished });
        dialog = std::make_unique<IndexedPickForms>(
            nullptr, &browser, &libraries.entries, "Pick Devices", "", IndexedPickForms::DEVICES, &importer);
        dialog->resize(1000, 330); // a table shorter than a filtered page
        dialog->show();
        keywords = dialog->findChild<QLineEdit*>("keywordsEdit");
        table = dialog->findChild<QTableWidget*>("resList");
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base TearDown, the reverse of the order in SetUp.
        dialog.reset();
        WebSearchTest::TearDown();
    }

    // Types the keywords, runs the local search and waits until the services are asked. A busy
    // dialog alone is no sign: the local service may have answered within one turn of the events.
    void type(const QString& text)
    {
        // Counts the requests before typing, so the wait below can see new ones.
        const qsizetype asked = server.requests().size();
        keywords->setText(text);
        dialog->keywordTimeout();
        ASSERT_TRUE(waitfor([&] { return dialog->busycount() > 0 || server.requests().size() > asked; }));
    }
    QPushButton* button(int service) const { return dialog->webservices()[service].button; }
    // Waits for the service's answer and shows its results.
    void showresults(int service)
    {
        // A service's button is enabled once it has results. busycount 0 means no request is still
        // running.
        ASSERT_TRUE(waitfor([&] { return button(service)->isEnabled() && dialog->busycount() == 0; }));
        emit button(service)->clicked();
        ASSERT_TRUE(dialog->inwebmode());
    }
    void scrolltoend()
    {
        QScrollBar* bar = table->verticalScrollBar();
        // Waits until the table overflows so that the maximum is a real end, whose reaching asks
        // for the next page.
        ASSERT_TRUE(waitfor([bar] { return bar->maximum() > 0; }));
        bar->setValue(bar->maximum());
    }
    QStringList partnumbers() const
    {
        QStringList numbers;
        // Column 0 of each row holds a WebTableItem, and its record gives the part number.
        for (int r = 0; r < table->rowCount(); ++r)
            numbers << dynamic_cast<const WebTableItem*>(table->item(r, 0))->record().partNumber;
        return numbers;
    }

    FAKEIMPORTER importer;
    picktest::RECORDINGBROWSER browser;
    picktest::PICKLIBRARIES libraries { "web" };
    std::unique_ptr<IndexedPickForms> dialog;
    QLineEdit* keywords = nullptr;
    QTableWidget* table = nullptr;
};

} // namespace

TEST_F(PickWebTest, OneCharacterStartsNoWebSearch)
{
    // One character is too short for the web: after settling, no request was made and the service
    // buttons stay hidden.
    keywords->setText("o");
    emit keywords->textEdited("o");
    dialog->keywordTimeout();
    settle(1300);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(dialog->findChild<QWidget*>("webSearchButtons")->isVisible());
}

TEST_F(PickWebTest, ServicesOfferTheirResultsAndWebModeMarksTheRows)
{
    type("opamp");
    // Both services answer, and the button text offers their results.
    ASSERT_TRUE(waitfor([&] { return button(0)->isEnabled() && button(1)->isEnabled(); }));
    EXPECT_EQ(button(1)->text(), "  Found more results, press to view");
    EXPECT_TRUE(dialog->findChild<QWidget*>("webSearchButtons")->isVisible());
    showresults(1);
    // The caption counts the rows listed against the service's total.
    EXPECT_EQ(dialog->findChild<QLabel*>("resCaption")->text(), "Showing SnapEDA results: 51 of 120");
    // The featured part comes first, in bold italic, and only its row has the highlight delegate.
    EXPECT_EQ(table->item(0, 0)->text(), "\nSPONSOR900\n");
    EXPECT_TRUE(table->item(0, 0)->font().bold() && table->item(0, 0)->font().italic());
    EXPECT_NE(dynamic_cast<HighlighterDelegate*>(table->itemDelegateForRow(0)), nullptr);
    EXPECT_EQ(table->itemDelegateForRow(1), nullptr);
    EXPECT_FALSE(table->item(1, 0)->font().bold());

    // Editing the keywords leaves web mode at once and removes the row delegate. The services are
    // then asked again with the new keywords.
    keywords->setText("opamp999");
    emit keywords->textEdited("opamp999");
    EXPECT_FALSE(dialog->inwebmode()) << "a keyword edit leaves web mode";
    EXPECT_EQ(table->itemDelegateForRow(0), nullptr) << "the frame goes with the row";
    ASSERT_TRUE(waitfor([&] {
        const auto searches = requeststo("/sa/search.php");
        return !searches.empty() && searches.back().field("kws") == "opamp999";
    })) << "the services are asked again";
    showresults(0);
    ASSERT_EQ(table->rowCount(), 1);
    // The part without a release is shown grey.
    EXPECT_EQ(table->item(0, 0)->foreground().color(), QColor(120, 120, 120))
        << "a part not yet complete is grey";
    table->setCurrentCell(0, 0);
    // Selecting one cell selects the whole row.
    EXPECT_EQ(table->selectedItems().size(), table->columnCount());
}

TEST_F(PickWebTest, NoSecondPageIsAskedWhileOneIsPending)
{
    type("opamp");
    showresults(0);
    // A SILENT answer never arrives, so the second page stays pending. Scrolling to the end again
    // must send no third request while busycount is 1.
    partservice::ANSWER never;
    never.how = partservice::ANSWER::SILENT;
    server.script("/sa/search.php", never);
    scrolltoend();
    ASSERT_TRUE(waitfor([&] { return requeststo("/sa/search.php").size() == 2; }));
    EXPECT_EQ(dialog->busycount(), 1);
    table->verticalScrollBar()->setValue(0);
    scrolltoend();
    settle(200);
    EXPECT_EQ(requeststo("/sa/search.php").size(), 2u);
}

TEST_F(PickWebTest, FilteredAppendsListOnlyMatchesAndNoneTwice)
{
    type("opamp");
    showresults(0);
    // Choosing a manufacturer searches again with that name added to the keywords, and the
    // filtered first page gives 25 rows.
    auto* manufacturers = dialog->findChild<QListWidget*>("manList");
    const auto acme = manufacturers->findItems("Acme Semiconductors", Qt::MatchExactly);
    ASSERT_EQ(acme.size(), 1);
    manufacturers->setCurrentItem(acme.front());
    ASSERT_TRUE(waitfor([&] { return dialog->busycount() == 0; }));
    EXPECT_EQ(requeststo("/sa/search.php").back().field("kws"), "opamp Acme Semiconductors ");
    EXPECT_EQ(table->rowCount(), 25);
    // The next page is appended with only matching rows and none repeated: 25 + 20 = 45 distinct
    // numbers, all from the chosen manufacturer. The choice survives the append.
    scrolltoend();
    ASSERT_TRUE(waitfor([&] { return dialog->busycount() == 0 && table->rowCount() > 25; }));
    const QStringList numbers = partnumbers();
    EXPECT_EQ(numbers.size(), 45) << "25 of the first page and 20 of the second";
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
    for (int r = 0; r < table->rowCount(); ++r)
        EXPECT_EQ(dynamic_cast<const WebTableItem*>(table->item(r, 0))->record().manufacturer,
            "Acme Semiconductors");
    EXPECT_TRUE(manufacturers->currentItem()->text() == "Acme Semiconductors");
}

TEST_F(PickWebTest, OkDuringAnImportClosesOnlyAfterTheArchiveWasImported)
{
    // With a login stored, OK on a selected web row imports the part before the dialog closes. The
    // finished handler records the import count at that moment, and 99 means not yet closed.
    logins.push_back({ server.user, server.password });
    type("opamp");
    showresults(1);
    table->setCurrentCell(1, 0);
    size_t importedatclose = 99;
    QObject::connect(dialog.get(), &QDialog::finished, [&] { importedatclose = importer.calls.size(); });
    QSignalSpy installed(dialog->webservices()[1].service.get(), &ComponentWebSearch::partInstalled);
    dialog->accept();
    ASSERT_TRUE(waitfor([&] { return importedatclose != 99; }));
    EXPECT_EQ(importedatclose, 1u) << "OK closed the dialog only once the archive was imported";
    EXPECT_GE(installed.count(), 3) << "the download, the login and the file each reported";
    EXPECT_EQ(importer.authorizations, 1);
    EXPECT_EQ(importer.calls[0].format, DATAFORMAT_SERVICETWO);
    EXPECT_EQ(dialog->busycount(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PickWebTest, OkWaitsForAnImportThatMeetsTheLoginChallenge)
{
    // Here the service asks for a login. The question is asked once, then the part is imported and
    // the dialog closes.
    logins.push_back({ server.user, server.password });
    type("opamp");
    showresults(0);
    table->setCurrentCell(0, 0);
    size_t importedatclose = 99;
    QObject::connect(dialog.get(), &QDialog::finished, [&] { importedatclose = importer.calls.size(); });
    dialog->accept();
    ASSERT_TRUE(waitfor([&] { return importedatclose != 99; }));
    EXPECT_EQ(loginasked.size(), 1u);
    EXPECT_EQ(importedatclose, 1u) << "OK closed the dialog only once the archive was imported";
    EXPECT_TRUE(messages.empty());
}

TEST_F(PickWebTest, OkWaitsForADownloadStillRunningOnEveryPath)
{
    // A stored credential lets the download start without asking. The archive answer is delayed
    // 400 ms so that OK arrives while it runs.
    storecredential("Component Search Engine", "dlauth",
        QString::fromLatin1((server.user + ':' + server.password).toUtf8().toBase64()));
    type("opamp");
    showresults(0);
    const struct {
        const char* path;
        int row; // current when OK is pressed
    } paths[] = { { "the row just imported", 0 }, { "no row", -1 } };
    // For each path the double-click starts the download. OK, whether the current row is that row
    // or no row at all, waits until the archive is imported and then closes once. show reopens the
    // dialog for the next path.
    for (const auto& path : paths) {
        importer.calls.clear();
        partservice::ANSWER late;
        late.contenttype = "application/zip";
        late.body = partservice::PARTSERVER::archive("S1-0001");
        late.delay = 400;
        server.script("/ga/model.php", late);
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        size_t importedatclose = 99;
        const QMetaObject::Connection noted = QObject::connect(
            dialog.get(), &QDialog::finished, [&] { importedatclose = importer.calls.size(); });
        table->setCurrentCell(0, 0);
        emit table->cellDoubleClicked(0, 0);
        ASSERT_TRUE(waitfor([&] { return requeststo("/ga/model.php").size() > 0; }));
        table->setCurrentCell(path.row, 0);
        dialog->accept();
        EXPECT_EQ(finished.count(), 0) << path.path << ": OK waits while the download runs";
        ASSERT_TRUE(waitfor([&] { return finished.count() > 0; })) << path.path;
        EXPECT_EQ(importedatclose, 1u) << path.path;
        // Disconnecting stops this case's lambda from writing into the next case's local.
        QObject::disconnect(noted);
        server.clearrequests();
        dialog->show();
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(PickWebTest, AFailedSearchIsToldUnderTheTableWithoutABoxOrASecret)
{
    // Service TWO answers with a server error. Service ONE gets an address where nothing listens:
    // a port taken from a QTcpServer that is then closed refuses the connection. Each failure
    // becomes one line of the note below the table rather than a box, and the stored credential
    // never appears.
    reg_putstr(webservicekey(WEBSERVICE::TWO).constData(), "credential", "secret-token-42");
    partservice::ANSWER broken;
    broken.status = 500;
    broken.contenttype = "text/plain";
    broken.body = "boom";
    server.script("/api/v1/parts/search", broken);
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl down(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    reg_putstr(webservicekey(WEBSERVICE::ONE).constData(), "address", down.toString().toUtf8().constData());
    // The dialog is made again so that it reads the changed addresses.
    dialog = std::make_unique<IndexedPickForms>(
        nullptr, &browser, &libraries.entries, "Pick Devices", "", IndexedPickForms::DEVICES, &importer);
    dialog->show();
    keywords = dialog->findChild<QLineEdit*>("keywordsEdit");
    type("opamp");
    ASSERT_TRUE(waitfor([&] { return dialog->busycount() == 0; }));
    auto* note = dialog->findChild<QLabel*>("webNoteLabel");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    const QStringList lines = note->text().split('\n');
    ASSERT_EQ(lines.size(), 2) << note->text().toStdString();
    EXPECT_TRUE(lines[0].startsWith("Component Search Engine: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("refused", Qt::CaseInsensitive)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("SnapEDA: ")) << lines[1].toStdString();
    EXPECT_FALSE(note->text().contains("secret-token-42")) << note->text().toStdString();
    EXPECT_FALSE(button(0)->isVisible());
    EXPECT_FALSE(button(1)->isVisible());
    EXPECT_TRUE(messages.empty()) << "a box would stop the typing";

    // The service answers again: the next search clears what was said.
    pointat(server.address());
    // A new dialog after pointat: its first search hides the note and enables the button again.
    dialog = std::make_unique<IndexedPickForms>(
        nullptr, &browser, &libraries.entries, "Pick Devices", "", IndexedPickForms::DEVICES, &importer);
    dialog->show();
    keywords = dialog->findChild<QLineEdit*>("keywordsEdit");
    type("opamp");
    ASSERT_TRUE(waitfor([&] { return dialog->busycount() == 0; }));
    EXPECT_FALSE(dialog->findChild<QLabel*>("webNoteLabel")->isVisible());
    EXPECT_TRUE(button(1)->isEnabled());
}

TEST_F(PickWebTest, ImportQuestionsAndRefusals)
{
    type("opamp");
    showresults(0);
    table->setCurrentCell(0, 0);
    QSignalSpy finished(dialog.get(), &QDialog::finished);

    // yes is the answer to the import question. No after a double-click leaves the dialog open,
    // with no authorization asked. With Yes but the importer refusing, OK neither closes nor
    // downloads. No after OK closes without importing.
    yes = false;
    emit table->cellDoubleClicked(0, 0);
    EXPECT_EQ(finished.count(), 0) << "No after a double-click leaves the dialog open";
    EXPECT_EQ(importer.authorizations, 0);

    yes = true;
    importer.authorize = false;
    dialog->accept();
    EXPECT_EQ(finished.count(), 0) << "a refused import leaves the dialog as it was";
    settle(100);
    EXPECT_TRUE(requeststo("/ga/").empty());

    yes = false;
    dialog->accept();
    EXPECT_EQ(finished.count(), 1) << "No after OK closes the dialog";
    EXPECT_TRUE(importer.calls.empty());
}

TEST_F(PickWebTest, WithoutAnImportModuleNothingIsDownloaded)
{
    // Made without an importer, so a double-click on a web row shows one message and no download
    // is requested.
    dialog = std::make_unique<IndexedPickForms>(
        nullptr, &browser, &libraries.entries, "Pick Devices", "", IndexedPickForms::DEVICES, nullptr);
    keywords = dialog->findChild<QLineEdit*>("keywordsEdit");
    table = dialog->findChild<QTableWidget*>("resList");
    type("opamp");
    showresults(0);
    table->setCurrentCell(0, 0);
    emit table->cellDoubleClicked(0, 0);
    settle(100);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "The part import module is not installed.");
    EXPECT_TRUE(requeststo("/ga/").empty());
}

TEST_F(PickWebTest, TheSettingsMenuSwitchesServicesAndOffersOnlyThoseWithAnAddress)
{
    // Service TWO's address is emptied, so its Use action is disabled. Switching service ONE off
    // writes enabled = 0 to its registry key, and after that a search asks no service.
    reg_putstr(webservicekey(WEBSERVICE::TWO).constData(), "address", "");
    dialog = std::make_unique<IndexedPickForms>(
        nullptr, &browser, &libraries.entries, "Pick Devices", "", IndexedPickForms::DEVICES, &importer);
    QStringList texts;
    QList<QAction*> uses;
    // Separators are skipped, and the checkable actions are the Use items, one per service.
    for (QAction* action : dialog->settingsMenu()->actions()) {
        if (action->isSeparator())
            continue;
        texts << action->text();
        if (action->isCheckable())
            uses << action;
    }
    EXPECT_EQ(texts,
        (QStringList { "Online Search Engines", "Use Component Search Engine",
            "Clear Component Search Engine login", "Use SnapEDA", "Clear SnapEDA login" }));
    ASSERT_EQ(uses.size(), 2);
    EXPECT_TRUE(uses[0]->isEnabled() && uses[0]->isChecked());
    EXPECT_FALSE(uses[1]->isEnabled()) << "a service without an address is not offered";
    uses[0]->setChecked(false);
    EXPECT_EQ(reg_getbool(webservicekey(WEBSERVICE::ONE).constData(), "enabled", 1), 0);
    keywords = dialog->findChild<QLineEdit*>("keywordsEdit");
    keywords->setText("opamp");
    dialog->keywordTimeout();
    settle(1300);
    EXPECT_TRUE(server.requests().isEmpty())
        << "neither the switched-off service nor the one without address asks";
}

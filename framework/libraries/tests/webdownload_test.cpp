// Downloading a web part and handing it to the import server, against the parts service on
// 127.0.0.1: both services' chains with their logins, the headers they send, the archive's name
// and life, and what the user is told when something goes wrong.

#include "framework/libraries/tests/webtest.h"
#include "framework/libraries/webarchive.h"
#include "framework/libraries/webserviceone.h"
#include "framework/libraries/webservicetwo.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>

#include <filesystem>
#include <fstream>

using namespace webtest;

namespace {

// The stored value of the test's credential store.
QString stored(const char* service, const char* name)
{
    // There is no sentinel here: a read whose callback has not run by the time read returns also
    // yields an empty string, the same as no value.
    QString value;
    webcredentials().read(
        QString::fromUtf8(service), QString::fromUtf8(name), [&](const QString& v) { value = v; });
    return value;
}

// Adds a recording importer to the web search fixture, plus a helper that drives one search and
// one download to the end of its chain. Tests then inspect the server's requests, loginasked and
// messages.
struct WebDownloadTest : WebSearchTest {
    // A search for the keywords, then a download of the result at index; waits until the service
    // has nothing more pending.
    template <class SERVICE> void download(SERVICE& service, int index = 0, const QString& keywords = "opamp")
    {
        // The spy exists before search starts, so an answer emitted during the call is not missed.
        QSignalSpy answered(&service, &ComponentWebSearch::resultsReceived);
        service.search(keywords, 50);
        // An ASSERT inside this void helper only returns from the helper. The calling test goes on
        // with its own checks, which then fail on what is missing.
        ASSERT_TRUE(waitfor([&] { return answered.count() > 0; }));
        // index must lie inside the results; the default 0 needs at least one result.
        ASSERT_GT(service.results().size(), index);
        service.downloadPart(service.results()[index]);
        // importbusy turns false once the download chain is over, whether by import, by message or
        // by a cancelled login.
        ASSERT_TRUE(waitfor([&] { return !service.importbusy(); }));
        settle(50);
    }

    // The requests after the searches.
    std::vector<partservice::REQUEST> downloadrequests() const
    {
        // Keeps every request whose path lacks "search", in the order the server saw them.
        std::vector<partservice::REQUEST> found;
        for (const partservice::REQUEST& r : server.requests()) {
            if (!r.path.contains("search"))
                found.push_back(r);
        }
        return found;
    }

    // Records each importPart call with its format, path, first archive entry and whether the file
    // existed then; its answer field decides whether the part is taken.
    FAKEIMPORTER importer;
};

} // namespace

TEST_F(WebDownloadTest, ServiceOneAsksForTheLoginOnAChallengeAndSendsItAgain)
{
    // One login is queued for the prompt that the server's challenge brings up.
    logins.push_back({ server.user, server.password });
    ServiceOneWebSearch service(&importer);
    download(service);
    const auto sent = downloadrequests();
    // The first request goes out with the empty saved login and is challenged; the second repeats
    // it with the login from the prompt.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].path + '?' + sent[0].query, "/ga/model.php?partID=S1-0001");
    EXPECT_EQ(sent[0].header("Authorization"), "Basic") << "nothing saved: \"Basic \" alone";
    EXPECT_EQ(sent[1].header("Authorization"), "Basic " + basic(server.user, server.password).toLatin1());
    EXPECT_EQ(sent[1].header("User-Agent"), "Corvane Library Browser/1.0");
    EXPECT_EQ(loginasked.size(), 1u);
    ASSERT_EQ(importer.calls.size(), 1u);
    EXPECT_EQ(importer.calls[0].format, DATAFORMAT_SERVICEONE);
    // These checks show the archive was on disk when handed to the importer, is named after the
    // part with a .zip ending, and is removed afterwards.
    EXPECT_TRUE(importer.calls[0].existed);
    EXPECT_EQ(importer.calls[0].firstentry, "S1-0001.txt");
    EXPECT_EQ(QFileInfo(importer.calls[0].path).fileName(), "S1-0001.zip");
    EXPECT_FALSE(QFileInfo::exists(importer.calls[0].path)) << "deleted after the import";
    // A login that worked is saved for the next download.
    EXPECT_EQ(stored("Component Search Engine", "dlauth"), basic(server.user, server.password));
    EXPECT_TRUE(messages.empty());
}

// With no login queued, the prompt is cancelled. The challenged request is then the only one,
// nothing is imported and no message is shown.
TEST_F(WebDownloadTest, ServiceOneCancelledLoginEndsTheDownload)
{
    ServiceOneWebSearch service(&importer);
    download(service);
    EXPECT_EQ(loginasked.size(), 1u);
    EXPECT_EQ(downloadrequests().size(), 1u);
    EXPECT_TRUE(importer.calls.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(WebDownloadTest, ServiceTwoLogsInAndFetchesTheFile)
{
    logins.push_back({ server.user, server.password });
    ServiceTwoWebSearch service(&importer);
    download(service, 0, QStringLiteral("opamp 1"));
    const auto sent = downloadrequests();
    // The chain runs in this order: the download form without a token, the login, the same form
    // with the new token, and then the file the form's answer names.
    ASSERT_EQ(sent.size(), 4u);
    const char* paths[] = { "/api/v1/parts/download_partS2-0001", "/account/api-login/",
        "/api/v1/parts/download_partS2-0001", "/files/S2-0001.zip" };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sent[i].path, paths[i]);
        EXPECT_EQ(sent[i].header("User-Agent"), "Corvane Library Browser/1.0");
        EXPECT_EQ(sent[i].header("Authorization"), "") << "service two's downloads carry no login header";
    }
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("Accept"), "*/*");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // The first form sends an empty token because none is stored, and the keywords "opamp 1"
    // appear form-encoded as opamp+1.
    EXPECT_EQ(sent[0].body,
        "part_number=OPAMP1&manufacturer=Acme+Semiconductors&token=&format=corvane&plugin=corvane"
        "&search_query=opamp+1");
    EXPECT_EQ(sent[1].header("Accept"), "");
    EXPECT_EQ(sent[1].header("Content-Type"), "application/x-www-form-urlencoded");
    // Form encoding escapes the ':' and '&' of the password, so the body still holds exactly two
    // fields.
    EXPECT_EQ(sent[1].body, "username=engineer&password=pa%3Ass%26word");
    EXPECT_EQ(sent[2].bodyfield("token"), server.logintoken);
    EXPECT_EQ(sent[3].method, "GET");
    EXPECT_EQ(sent[3].header("Accept"), "*/*");
    ASSERT_EQ(importer.calls.size(), 1u);
    EXPECT_EQ(importer.calls[0].format, DATAFORMAT_SERVICETWO);
    EXPECT_EQ(importer.calls[0].firstentry, "S2-0001.txt");
    EXPECT_FALSE(QFileInfo::exists(importer.calls[0].path));
    EXPECT_EQ(stored("SnapEDA", "token"), server.logintoken);
    EXPECT_EQ(stored("SnapEDA", "dlauth"), basic(server.user, server.password));
    EXPECT_TRUE(messages.empty());
    // The server's transcript of the exchange goes into the artifacts folder, truncated first so
    // each run replaces it.
    std::filesystem::create_directories(VKT_ARTIFACTS_DIR);
    QFile transcript(QString::fromUtf8(VKT_ARTIFACTS_DIR) + "/web-requests.txt");
    ASSERT_TRUE(transcript.open(QIODevice::WriteOnly | QIODevice::Truncate));
    transcript.write(server.transcript().toUtf8());
}

TEST_F(WebDownloadTest, ServiceTwoWrongCredentialsAreClearedAndAskedAgain)
{
    // The first prompt answers with a wrong password, so the service must clear it and prompt
    // again. That gives two prompts and two login requests, and only the good login ends up saved.
    logins.push_back({ server.user, QStringLiteral("wrong") });
    logins.push_back({ server.user, server.password });
    ServiceTwoWebSearch service(&importer);
    download(service);
    EXPECT_EQ(loginasked.size(), 2u);
    EXPECT_EQ(requeststo("/account/api-login/").size(), 2u);
    EXPECT_EQ(importer.calls.size(), 1u);
    EXPECT_EQ(stored("SnapEDA", "dlauth"), basic(server.user, server.password));
}

TEST_F(WebDownloadTest, ServiceTwoSavedLoginSplitsAtTheFirstColon)
{
    // The saved login joins the user and a password that itself holds ':'. Only a split at the
    // first colon gives back pa:ss&word, and because a login is saved, no prompt appears.
    storecredential("SnapEDA", "dlauth", basic(server.user, server.password));
    ServiceTwoWebSearch service(&importer);
    download(service);
    EXPECT_TRUE(loginasked.empty());
    const auto login = requeststo("/account/api-login/");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].bodyfield("password"), "pa:ss&word");
    EXPECT_EQ(importer.calls.size(), 1u);
}

TEST_F(WebDownloadTest, ServiceTwoLogsInAutomaticallyOnlyOncePerDownload)
{
    // With tokenlesslogin set, the automatic login does not get the service past the form on the
    // second try. The service must stop after one login and tell the user rather than log in
    // again.
    server.tokenlesslogin = true;
    storecredential("SnapEDA", "dlauth", basic(server.user, server.password));
    ServiceTwoWebSearch service(&importer);
    download(service);
    EXPECT_EQ(requeststo("/account/api-login/").size(), 1u);
    EXPECT_EQ(requeststo("/api/v1/parts/download_part").size(), 2u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Import error");
    EXPECT_EQ(messages[0].text, "Please log in");
    EXPECT_TRUE(importer.calls.empty());
}

TEST_F(WebDownloadTest, ArchivesAreWrittenOnlyInsideAPrivateFolderAndRemoved)
{
    // 296 letters plus ".zip" make a 300-character name, one of the cases that must fall back to a
    // generated name.
    const std::string longname = "attachment; filename=\"" + std::string(296, 'a') + ".zip\"";
    // Each case pairs a Content-Disposition with the archive name expected from it. Directory
    // parts with either separator are dropped, and an unquoted name ends at ';'. Empty, dot,
    // over-long or absent names fall back to a generated part-*.zip.
    const struct {
        const char* disposition; // null: no header
        const char* name; // null: a generated name
    } cases[] = {
        { "attachment; filename=\"abc.zip\"", "abc.zip" },
        { "attachment; filename=\"../../x.zip\"", "x.zip" },
        { "attachment; filename=\"/etc/x.zip\"", "x.zip" },
        { "attachment; filename=\"..\\\\..\\\\y.zip\"", "y.zip" },
        { "attachment; filename=plain.zip", "plain.zip" },
        { "attachment; filename=plain.zip; size=3", "plain.zip" },
        { "attachment; filename=\"\"", nullptr },
        { "attachment; filename=\"..\"", nullptr },
        { "attachment; filename=\".\"", nullptr },
        { "attachment; filename=", nullptr },
        { longname.c_str(), nullptr },
        { nullptr, nullptr },
    };
    // A saved login lets service one fetch the archive at once, without a prompt.
    storecredential("Component Search Engine", "dlauth", basic(server.user, server.password));
    const QString temporary = QDir::tempPath();
    for (const auto& c : cases) {
        // Cleared for each case, so calls[0] belongs to this case's import.
        importer.calls.clear();
        partservice::ANSWER zip;
        zip.contenttype = "application/zip";
        zip.body = partservice::PARTSERVER::archive("S1-0001");
        if (c.disposition)
            zip.headers.append({ QByteArray("Content-Disposition"), QByteArray(c.disposition) });
        // Each case scripts its own archive answer for the model path, with or without the header.
        server.script("/ga/model.php", zip);
        ServiceOneWebSearch service(&importer);
        download(service);
        const char* shown = c.disposition ? c.disposition : "(none)";
        ASSERT_EQ(importer.calls.size(), 1u) << shown;
        const QFileInfo file(importer.calls[0].path);
        if (c.name) {
            EXPECT_EQ(file.fileName(), c.name) << shown;
        } else {
            EXPECT_TRUE(file.fileName().startsWith("part-") && file.fileName().endsWith(".zip")) << shown;
        }
        EXPECT_TRUE(importer.calls[0].existed);
        // The archive's folder must sit directly inside the temporary folder without being that
        // folder itself. Each download thus gets a folder of its own, and both the file and the
        // folder must be gone afterwards.
        EXPECT_EQ(QFileInfo(file.absolutePath()).absolutePath(), QFileInfo(temporary).absoluteFilePath())
            << shown;
        EXPECT_NE(file.absolutePath(), QFileInfo(temporary).absoluteFilePath()) << "a folder of its own";
        EXPECT_FALSE(file.exists()) << shown;
        EXPECT_FALSE(QFileInfo::exists(file.absolutePath())) << shown;
    }
    EXPECT_TRUE(messages.empty());
    // archivefilename is called directly here: a name holding a newline is refused whole, giving
    // an empty string.
    EXPECT_EQ(archivefilename("attachment; FILENAME=\"a\nb.zip\""), "") << "control characters";
}

TEST_F(WebDownloadTest, RepliesThatCannotBeImportedAreToldWithTheirFirstLines)
{
    storecredential("Component Search Engine", "dlauth", basic(server.user, server.password));
    storecredential("SnapEDA", "token", server.logintoken);
    partservice::ANSWER page;
    page.contenttype = "text/html";
    page.body = "<html>maintenance</html>";
    partservice::ANSWER nolink;
    nolink.body = R"({"status":"logged_in","url":"","error":"This part is not available"})";
    partservice::ANSWER huge = page;
    // One "<html>" line followed by 500000 paragraph lines, far more than a message shows.
    huge.body = "<html>\n" + QByteArray("<p>maintenance</p>\n").repeated(500000);
    // The expected text is the first 20 lines ("<html>" and 19 paragraphs) joined by newlines,
    // followed by a line holding "...".
    QString hugeshown = "<html>";
    for (int line = 1; line < 20; ++line)
        hugeshown += "\n<p>maintenance</p>";
    hugeshown += "\n...";
    partservice::ANSWER oneline = page;
    // A single 100000-character line; the expected message keeps its first 200 characters and then
    // adds "\n...".
    oneline.body = QByteArray(100000, 'x');
    partservice::ANSWER badjson;
    badjson.body = "{not json";
    partservice::ANSWER unknown;
    unknown.body = R"({"status":"maintenance","error":"Down for maintenance"})";
    partservice::ANSWER unexplained;
    unexplained.body = R"({"status":"maintenance"})";
    partservice::ANSWER locked;
    locked.body = R"({"status":"locked","message":"Account locked"})";
    const QByteArray downloadpath = "/api/v1/parts/download_part";
    // Each case names the service, the path whose answer is replaced, and the title and text of
    // the single message expected.
    const struct {
        WEBSERVICE service;
        QByteArray path;
        partservice::ANSWER answer;
        const char* title;
        QString text;
    } cases[] = {
        { WEBSERVICE::ONE, "/ga/model.php", page, "Import error", "<html>maintenance</html>" },
        { WEBSERVICE::TWO, downloadpath, page, "Import error", "<html>maintenance</html>" },
        { WEBSERVICE::TWO, downloadpath, nolink, "Import error", "This part is not available" },
        { WEBSERVICE::ONE, "/ga/model.php", huge, "Import error", hugeshown },
        { WEBSERVICE::ONE, "/ga/model.php", oneline, "Import error", QString(200, 'x') + "\n..." },
        { WEBSERVICE::TWO, downloadpath, badjson, "Network error", "Could not parse the JSON response" },
        { WEBSERVICE::TWO, downloadpath, unknown, "Import error", "Down for maintenance" },
        { WEBSERVICE::TWO, downloadpath, unexplained, "Import error", "Error downloading part" },
        { WEBSERVICE::TWO, "/account/api-login/", badjson, "Network error",
            "Could not parse the JSON response" },
        { WEBSERVICE::TWO, "/account/api-login/", locked, "Import error", "Account locked" },
    };
    for (const auto& c : cases) {
        messages.clear();
        // A login is asked for only when the token is not the service's.
        storecredential("SnapEDA", "token", c.path.startsWith("/account/") ? QString() : server.logintoken);
        storecredential("SnapEDA", "dlauth", basic(server.user, server.password));
        server.script(c.path, c.answer);
        if (c.service == WEBSERVICE::ONE) {
            ServiceOneWebSearch service(&importer);
            download(service);
        } else {
            ServiceTwoWebSearch service(&importer);
            download(service);
        }
        // Failure output shows at most the first 60 characters of the long expected texts.
        const std::string shown = c.text.left(60).toStdString();
        ASSERT_EQ(messages.size(), 1u) << shown;
        EXPECT_EQ(messages[0].title, c.title) << shown;
        EXPECT_EQ(messages[0].text, c.text) << shown;
    }
    // No case may reach the importer, since every scripted answer is one that cannot be imported.
    EXPECT_TRUE(importer.calls.empty());
}

TEST_F(WebDownloadTest, ImportFailuresAreReported)
{
    storecredential("Component Search Engine", "dlauth", basic(server.user, server.password));
    // The importer refuses the part; the message must carry the expected refusal text, and the
    // archive must still be removed.
    importer.answer = false;
    ServiceOneWebSearch refusing(&importer);
    download(refusing);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Import error");
    EXPECT_EQ(messages[0].text, "the import module's log");
    EXPECT_FALSE(QFileInfo::exists(importer.calls.at(0).path));

    messages.clear();
    server.clearrequests();
    // With no importer, downloadPart ends at once: partInstalled is emitted before any event loop
    // runs, and no request reaches the server. The result comes from the first service, since this
    // one never searched.
    ServiceOneWebSearch without(nullptr);
    QSignalSpy installed(&without, &ComponentWebSearch::partInstalled);
    without.downloadPart(refusing.results().front());
    EXPECT_EQ(installed.count(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "The part import module is not installed.");
    settle(50);
    EXPECT_TRUE(server.requests().isEmpty());

    messages.clear();
    // A plain QObject offers no importPart, so handing the part over fails with its own message.
    QObject noimporter; // has no importPart
    ServiceOneWebSearch wrong(&noimporter);
    download(wrong);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Import error");
    EXPECT_EQ(messages[0].text, "The part import module did not take the part.");
}

TEST_F(WebDownloadTest, ASecondDownloadAbortsTheFirstSilently)
{
    storecredential("Component Search Engine", "dlauth", basic(server.user, server.password));
    partservice::ANSWER never;
    // SILENT leaves the first download waiting with no answer, so it is still busy when the second
    // one starts.
    never.how = partservice::ANSWER::SILENT;
    server.script("/ga/model.php", never);
    ServiceOneWebSearch service(&importer);
    QSignalSpy answered(&service, &ComponentWebSearch::resultsReceived);
    service.search(QStringLiteral("opamp"), 50);
    ASSERT_TRUE(waitfor([&] { return answered.count() > 0; }));
    QSignalSpy installed(&service, &ComponentWebSearch::partInstalled);
    service.downloadPart(service.results()[0]);
    // Waiting for the request ensures the first download is really in flight before the second
    // supersedes it.
    ASSERT_TRUE(waitfor([&] { return requeststo("/ga/model.php").size() == 1; }));
    EXPECT_TRUE(service.importbusy());
    service.downloadPart(service.results()[1]);
    ASSERT_TRUE(waitfor([&] { return !service.importbusy(); }));
    EXPECT_EQ(installed.count(), 2) << "the aborted download reports as well";
    EXPECT_TRUE(messages.empty());
    // Only the second result's archive reaches the importer.
    ASSERT_EQ(importer.calls.size(), 1u);
    EXPECT_EQ(importer.calls[0].firstentry, "S1-0002.txt");
}

TEST_F(WebDownloadTest, PromotedPartsSayWhereTheyCameFrom)
{
    storecredential("SnapEDA", "token", server.logintoken);
    // The featured part comes from its own makeparts call and is appended after the ordinary
    // parts, yet results()[0] is expected to be the promoted one.
    partservice::PART featured = partservice::makeparts(2, 1, QStringLiteral("sponsor"), 900).front();
    featured.featured = true;
    partservice::PARTSERVER featuring(
        partservice::makeparts(2, 3, QStringLiteral("opamp")) + QList { featured });
    ASSERT_TRUE(featuring.listen());
    // pointat sends the service to this server instead of the fixture's.
    pointat(featuring.address());
    ServiceTwoWebSearch service(&importer);
    download(service);
    ASSERT_TRUE(service.results()[0].promoted);
    // Request 1 is the download form that follows the search at 0; for a promoted part it must end
    // with ref=promoted and type=IC after the search query.
    const partservice::REQUEST& form = featuring.requests().at(1);
    EXPECT_TRUE(form.body.endsWith("&search_query=opamp&ref=promoted&type=IC")) << form.body.constData();
    EXPECT_EQ(importer.calls.size(), 1u);
}

TEST_F(WebDownloadTest, OversizedAndBrokenDownloadsAreNetworkErrors)
{
    storecredential("Component Search Engine", "dlauth", basic(server.user, server.password));
    partservice::ANSWER huge;
    huge.contenttype = "application/zip";
    huge.body = QByteArray(4096, 'z');
    // The header declares 65 MB (65 << 20 bytes) while only 4096 bytes are sent, so the refusal
    // rests on the declared length, which exceeds the 64 MB the message names.
    huge.declaredlength = qint64 { 65 } << 20;
    partservice::ANSWER broken;
    broken.contenttype = "application/zip";
    broken.body = partservice::PARTSERVER::archive("S1-0001");
    // CLOSEMIDBODY closes the connection partway through the archive, which must still end as a
    // network error.
    broken.how = partservice::ANSWER::CLOSEMIDBODY;
    partservice::ANSWER never;
    never.how = partservice::ANSWER::SILENT;
    const struct {
        partservice::ANSWER answer;
        const char* text; // null: any text
    } cases[] = {
        { huge, "The answer of Component Search Engine is larger than 64 MB." },
        { broken, nullptr },
        { never, "Component Search Engine did not answer in time." },
    };
    for (const auto& c : cases) {
        messages.clear();
        server.script("/ga/model.php", c.answer);
        ServiceOneWebSearch service(&importer);
        // Only the middle transfer limit changes, to 300, while the answer limits stay at
        // WEBANSWERLIMITS; the silent case relies on this to end within the wait.
        service.setLimits(WEBANSWERLIMITS, { WEBTRANSFERLIMITS.bytes, 300, WEBTRANSFERLIMITS.whole });
        download(service);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Network error");
        if (c.text) {
            EXPECT_EQ(messages[0].text, c.text);
        }
        // lastError must hold the same text the user was shown.
        EXPECT_EQ(service.lastError(), messages[0].text);
    }
    EXPECT_TRUE(importer.calls.empty());
}

TEST_F(WebDownloadTest, AFileLinkAwayFromTheLoopbackIsNotFetched)
{
    storecredential("SnapEDA", "token", server.logintoken);
    partservice::ANSWER away;
    // The form answer names a file on another host. The service must report this as a network
    // error, and the test server must get no /files/ request.
    away.body = R"({"status":"logged_in","url":"http://parts.example.com/files/x.zip"})";
    server.script("/api/v1/parts/download_part", away);
    ServiceTwoWebSearch service(&importer);
    download(service);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Network error");
    EXPECT_TRUE(requeststo("/files/").empty());
}

TEST_F(WebDownloadTest, HttpsWithTheTestCertificateAndNotWithAnother)
{
    // Both certificates are made trusted authorities below, so the second server is turned away
    // only because its certificate does not fit the name localhost.
    const QString certs = QString::fromUtf8(VKT_SOURCE_TOP) + "/testsupport/partservice/certs/";
    auto load = [&](const char* name, QSslCertificate& certificate, QSslKey& key) {
        QFile crt(certs + name + ".crt");
        QFile pem(certs + name + ".key");
        ASSERT_TRUE(crt.open(QIODevice::ReadOnly) && pem.open(QIODevice::ReadOnly));
        certificate = QSslCertificate(crt.readAll());
        key = QSslKey(pem.readAll(), QSsl::Rsa);
    };
    QSslCertificate trusted;
    QSslKey trustedkey;
    load("localhost", trusted, trustedkey);
    QSslCertificate other;
    QSslKey otherkey;
    load("otherhost", other, otherkey);
    // The previous default is kept so it can be restored after the second search.
    const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
    QSslConfiguration client = previous;
    client.setCaCertificates({ trusted, other });
    QSslConfiguration::setDefaultConfiguration(client);
    // With a service one credential in the settings, any request that reached a server would be
    // one carrying it.
    reg_putstr(webservicekey(WEBSERVICE::ONE).constData(), "credential", "c2VjcmV0");

    // A search against a TLS server of that certificate, named localhost; the answer's results.
    auto searchover
        = [&](const QSslCertificate& certificate, const QSslKey& key, partservice::PARTSERVER& tls) {
              EXPECT_TRUE(tls.listentls(certificate, key));
              // The address uses the name localhost, so the certificate is checked against that
              // name.
              pointat(tls.address(QStringLiteral("localhost")));
              ServiceOneWebSearch service(nullptr);
              QSignalSpy answered(&service, &ComponentWebSearch::resultsReceived);
              service.search(QStringLiteral("opamp"), 50);
              EXPECT_TRUE(waitfor([&] { return answered.count() == 1; }));
              // Either there are results or searchError says why, never both and never neither.
              EXPECT_EQ(service.searchError().isEmpty(), !service.results().isEmpty())
                  << "a failure says why";
              return service.results().size();
          };
    // Each server copies the fixture's parts. The trusted one returns 50 results; the misnamed one
    // returns none and receives no request at all.
    partservice::PARTSERVER secure(parts);
    EXPECT_EQ(searchover(trusted, trustedkey, secure), 50);
    EXPECT_TRUE(messages.empty());

    partservice::PARTSERVER misnamed(parts);
    EXPECT_EQ(searchover(other, otherkey, misnamed), 0);
    QSslConfiguration::setDefaultConfiguration(previous);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(misnamed.requests().isEmpty()) << "no credential reached a server of another name";
}

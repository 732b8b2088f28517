// The parts service a person starts to try the web search (build/bin/partserver), as
// framework/libraries/README.md starts it: without a display, it answers every route of both
// services, pictures included, and prints the settings lines that point the program at it.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>

#include "testsupport/temp_folder.h"

namespace {

// The parts of one reply that the test checks, copied out so the reply itself can be released.
struct ANSWERED {
    int status;
    QByteArray type;
    QByteArray body;
};

// Sends a GET, or a POST of the form when one is given. It spins the event loop for up to 10
// seconds until the reply finishes; on timeout the expectation fails but whatever the reply holds
// is still returned.
ANSWERED fetch(QNetworkAccessManager& network, const QUrl& address, const QByteArray& form = {},
    const QByteArray& authorization = {})
{
    QNetworkRequest request(address);
    // Without a value no Authorization header is sent, which is how the challenge case is reached.
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    // An empty form always means GET, so a POST needs a non-empty body such as "token=".
    QNetworkReply* reply = form.isEmpty() ? network.get(request) : network.post(request, form);
    EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
        << address.toString().toStdString();
    ANSWERED answered { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
        reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll() };
    // deleteLater frees the reply only once control returns to the event loop, so the values read
    // above stay valid.
    reply->deleteLater();
    return answered;
}

// A body that is no JSON object gives an empty object, so value() lookups yield empty values and
// the expectations fail instead of the test crashing.
QJsonObject json(const ANSWERED& answered)
{
    return QJsonDocument::fromJson(answered.body).object();
}

} // namespace

TEST(PartServer, ServesEveryRouteWithoutADisplayAndPrintsItsSettings)
{
    QProcess server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With every variable that names a display or a platform gone, the server must come up
    // headless.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    server.setProcessEnvironment(environment);
    // Only standard error is forwarded; standard output stays readable for the settings lines.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString folder = QString::fromStdString(vkt::test::makeTempSubfolder("parts").string());
    // Port 0 leaves the choice to the server, so the test learns the port only from what it
    // prints.
    server.start(QString::fromUtf8(VKT_PARTSERVER), { "--port", "0", folder });
    ASSERT_TRUE(server.waitForStarted());
    QByteArray printed;
    const QRegularExpression settings(QStringLiteral(
        "\\[Software\\\\Venthorne Electronics\\\\Corvane 8 Professional\\\\TAVI\\\\webcomponents\\\\"
        "SnapEDA\\]\n\"address\"=sz:\"(http://127\\.0\\.0\\.1:\\d+)\""));
    QRegularExpressionMatch found;
    QElapsedTimer clock;
    clock.start();
    // Output can arrive in pieces, so the whole text gathered so far is matched again after each
    // 200 ms read, for up to 10 seconds.
    while (!(found = settings.match(QString::fromUtf8(printed))).hasMatch() && clock.elapsed() < 10000) {
        server.waitForReadyRead(200);
        printed += server.readAllStandardOutput();
    }
    ASSERT_TRUE(found.hasMatch()) << printed.constData();
    // The second service's section must carry the same address, since one responder serves both.
    EXPECT_TRUE(printed.contains(
        "webcomponents\\Component Search Engine]\n\"address\"=sz:\"" + found.captured(1).toUtf8()))
        << printed.constData();
    const QString base = found.captured(1);
    auto at = [&base](const char* path) { return QUrl(base + QString::fromUtf8(path)); };

    QNetworkAccessManager network;
    // Matches the default user and password of PARTSERVER.
    const QByteArray login = "Basic " + QByteArray("engineer:pa:ss&word").toBase64();
    // A page of five must report five parts.
    const ANSWERED searchone = fetch(network, at("/sa/search.php?p=0&ps=5&kws=opamp"));
    EXPECT_EQ(json(searchone).value("Status").toString(), "OK");
    EXPECT_EQ(json(searchone).value("PartCount").toInt(), 5);
    const ANSWERED picture
        = fetch(network, at("/image.php?mpn=OPAMP1&mna=Acme&type=symbol&format=PNG&zoomTo=400x300"));
    EXPECT_EQ(picture.type, "image/png");
    EXPECT_FALSE(QImage::fromData(picture.body).isNull()) << "a picture drawn with its text";
    EXPECT_EQ(fetch(network, at("/ga/model.php?partID=S1-0001")).status, 401);
    const ANSWERED archiveone = fetch(network, at("/ga/model.php?partID=S1-0001"), {}, login);
    EXPECT_EQ(archiveone.type, "application/zip");
    EXPECT_TRUE(archiveone.body.startsWith("PK"));
    const ANSWERED searchtwo = fetch(network, at("/api/v1/parts/search?q=opamp&token=t&limit=5&page=1"));
    EXPECT_EQ(json(searchtwo).value("results").toArray().size(), 5);
    const ANSWERED symbol = fetch(network, at("/images/S2-0001-symbol.svg"));
    EXPECT_EQ(symbol.type, "image/svg+xml");
    EXPECT_TRUE(QSvgRenderer(symbol.body).isValid());
    // An empty token is not the server's, so the download is refused.
    EXPECT_EQ(
        json(fetch(network, at("/api/v1/parts/download_partS2-0001"), "token=")).value("status").toString(),
        "not_logged_in");
    // ':' and '&' in the password are percent-encoded, since a raw '&' would split the form's
    // fields.
    const ANSWERED loggedin
        = fetch(network, at("/account/api-login/"), "username=engineer&password=pa%3Ass%26word");
    const QString token = json(loggedin).value("token").toString();
    EXPECT_FALSE(token.isEmpty());
    const ANSWERED link
        = fetch(network, at("/api/v1/parts/download_partS2-0001"), "token=" + QUrl::toPercentEncoding(token));
    // The file link must be built on the very address the test reached the server at.
    EXPECT_EQ(json(link).value("url").toString(), base + "/files/S2-0001.zip");
    const ANSWERED archivetwo = fetch(network, at("/files/S2-0001.zip"));
    EXPECT_EQ(archivetwo.type, "application/octet-stream");
    EXPECT_TRUE(archivetwo.body.startsWith("PK"));
    EXPECT_EQ(fetch(network, at("/nothing")).status, 404);

    // Killing and waiting afterwards keeps the server from outliving the test.
    EXPECT_EQ(server.state(), QProcess::Running) << "no route ended the service";
    server.kill();
    server.waitForFinished();
}

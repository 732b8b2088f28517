// Redirects between two services on the loopback interface, 127.0.0.1 standing for the service
// and 127.0.0.2 for another host: a request that carries a login or a token (a search with its
// credential or token, a download with its login or form, a login, a picture with its
// credential) is never sent on to the other host, whatever the redirect's status, and the user is
// told; a redirect within the service, or of a request that carries nothing of the user's, is
// followed.

#include "framework/libraries/previewwidget.h"
#include "framework/libraries/tests/webtest.h"
#include "framework/libraries/webserviceone.h"
#include "framework/libraries/webservicetwo.h"

#include <QLabel>
#include <QSignalSpy>

#include <functional>
#include <memory>

using namespace webtest;

namespace {

constexpr int STATUSES[] = { 301, 302, 303, 307, 308 };

struct WebRedirectTest : WebSearchTest {
    void SetUp() override
    {
        WebSearchTest::SetUp();
        ASSERT_TRUE(other.listen(0, QHostAddress(QStringLiteral("127.0.0.2"))));
        reg_putstr(webservicekey(WEBSERVICE::ONE).constData(), "credential", "c2VhcmNoOnNlY3JldA==");
        reg_putstr(webservicekey(WEBSERVICE::TWO).constData(), "credential", "apitoken42");
    }

    // The redirect of the next request whose path starts with path, to that path followed by rest
    // on the other host.
    void redirectaway(const QByteArray& path, int status, const QByteArray& rest = {})
    {
        server.script(path, partservice::redirect(status, other.address().toEncoded() + path + rest));
    }

    // A search of the service; what it says went wrong.
    QString search(ComponentWebSearch& service)
    {
        QSignalSpy answered(&service, &ComponentWebSearch::resultsReceived);
        service.search(QStringLiteral("opamp"), 50);
        EXPECT_TRUE(waitfor([&] { return answered.count() > 0; }));
        return service.searchError();
    }

    // A search, then a download of its first result, waited for.
    void download(ComponentWebSearch& service)
    {
        search(service);
        ASSERT_FALSE(service.results().isEmpty());
        service.downloadPart(service.results().front());
        ASSERT_TRUE(waitfor([&] { return !service.importbusy(); }));
    }

    // The picture the pane fetched with the credential; whether one is shown.
    bool picture(const QByteArray& authorization)
    {
        PreviewWidget pane(nullptr);
        pane.resize(200, 150);
        pane.show();
        pane.setImageSource(
            server.address().toString() + "/image.php?mpn=OPAMP1&mna=Acme&type=symbol&format=PNG",
            authorization);
        EXPECT_TRUE(waitfor([&] { return pane.getLabel()->movie() == nullptr; }));
        return !pane.getPixmap().isNull();
    }

    partservice::PARTSERVER other { parts };
    FAKEIMPORTER importer;
};

} // namespace

TEST_F(WebRedirectTest, NoLoginOrTokenIsSentOnToAnotherHost)
{
    const struct {
        const char* kind;
        std::function<void(WebRedirectTest&, int)> run; // scripts the redirect and runs the request
        const char* told; // the title of the box, or null: said where the search is shown
    } kinds[] = {
        { "service one's search",
            [](WebRedirectTest& t, int status) {
                t.redirectaway("/sa/search.php", status, "?p=0&ps=50&kws=opamp");
                ServiceOneWebSearch service(nullptr);
                EXPECT_TRUE(t.search(service).contains("not allowed")) << service.searchError().toStdString();
            },
            nullptr },
        { "service two's search",
            [](WebRedirectTest& t, int status) {
                t.redirectaway("/api/v1/parts/search", status, "?q=opamp&token=apitoken42&limit=50");
                ServiceTwoWebSearch service(nullptr);
                const QString said = t.search(service);
                EXPECT_TRUE(said.contains("not allowed")) << said.toStdString();
                EXPECT_FALSE(said.contains("apitoken42")) << said.toStdString();
            },
            nullptr },
        { "service one's download",
            [](WebRedirectTest& t, int status) {
                ASSERT_TRUE(storecredential(
                    "Component Search Engine", "dlauth", basic(t.server.user, t.server.password)));
                t.redirectaway("/ga/model.php", status, "?partID=S1-0001");
                ServiceOneWebSearch service(&t.importer);
                t.download(service);
            },
            "Network error" },
        { "service one's download after a challenge",
            [](WebRedirectTest& t, int status) {
                t.logins.push_back({ t.server.user, t.server.password });
                partservice::ANSWER challenge;
                challenge.status = 401;
                challenge.headers.append(
                    { QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"parts\"") });
                t.server.script("/ga/model.php", challenge);
                t.redirectaway("/ga/model.php", status, "?partID=S1-0001");
                ServiceOneWebSearch service(&t.importer);
                t.download(service);
                EXPECT_EQ(t.loginasked.size(), 1u);
            },
            "Network error" },
        { "service two's download form",
            [](WebRedirectTest& t, int status) {
                ASSERT_TRUE(storecredential("SnapEDA", "token", t.server.logintoken));
                t.redirectaway("/api/v1/parts/download_part", status);
                ServiceTwoWebSearch service(&t.importer);
                t.download(service);
            },
            "Network error" },
        { "service two's login",
            [](WebRedirectTest& t, int status) {
                ASSERT_TRUE(storecredential("SnapEDA", "dlauth", basic(t.server.user, t.server.password)));
                ASSERT_TRUE(storecredential("SnapEDA", "token", ""))
                    << "so that the download asks for a login";
                t.redirectaway("/account/api-login/", status);
                ServiceTwoWebSearch service(&t.importer);
                t.download(service);
                EXPECT_EQ(t.requeststo("/account/api-login/").size(), 1u);
            },
            "Network error" },
        { "a picture with the credential",
            [](WebRedirectTest& t, int status) {
                t.redirectaway("/image.php", status, "?mpn=OPAMP1&type=symbol&format=PNG");
                EXPECT_FALSE(t.picture("c2VhcmNoOnNlY3JldA=="));
            },
            nullptr },
    };
    for (const auto& kind : kinds) {
        for (int status : STATUSES) {
            messages.clear();
            loginasked.clear();
            server.clearrequests();
            kind.run(*this, status);
            const std::string what = std::string(kind.kind) + " after " + std::to_string(status);
            EXPECT_TRUE(other.requests().isEmpty()) << what << ":\n" << other.transcript().toStdString();
            if (kind.told) {
                ASSERT_EQ(messages.size(), 1u) << what;
                EXPECT_EQ(messages[0].title, kind.told) << what;
                EXPECT_TRUE(messages[0].text.contains("not allowed"))
                    << what << ": " << messages[0].text.toStdString();
            } else {
                EXPECT_TRUE(messages.empty()) << what;
            }
        }
    }
    EXPECT_TRUE(importer.calls.empty());
}

TEST_F(WebRedirectTest, RedirectsWithinTheServiceOrOfNothingSecretAreFollowed)
{
    for (int status : STATUSES) {
        server.clearrequests();
        other.clearrequests();
        // Within the service: the search is answered from the page it was sent on to.
        server.script("/sa/search.php",
            partservice::redirect(
                status, server.address().toEncoded() + "/sa/search.php?p=0&ps=50&kws=opamp"));
        ServiceOneWebSearch one(nullptr);
        EXPECT_EQ(search(one), "") << status;
        EXPECT_EQ(one.results().size(), 50) << status;

        // Service two's file link carries nothing of the user's: it may lie on another host.
        ASSERT_TRUE(storecredential("SnapEDA", "token", server.logintoken));
        redirectaway("/files/", status, "S2-0001.zip");
        importer.calls.clear();
        ServiceTwoWebSearch two(&importer);
        download(two);
        EXPECT_EQ(importer.calls.size(), 1u) << status;
        ASSERT_EQ(other.requests().size(), 1) << status;
        EXPECT_EQ(other.requests()[0].path, "/files/S2-0001.zip");

        // So does a picture fetched without a credential.
        redirectaway("/image.php", status, "?mpn=OPAMP1&type=symbol&format=PNG");
        EXPECT_TRUE(picture({})) << status;
        EXPECT_EQ(other.requests().size(), 2) << status;
    }
    EXPECT_TRUE(messages.empty());
}

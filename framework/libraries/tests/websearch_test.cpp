// The search side of the component web search against the parts service on 127.0.0.1: what each
// service sends, how it pages, what it takes from the replies, and what the user is told.

#include "framework/libraries/tests/webtest.h"
#include "framework/libraries/webserviceone.h"
#include "framework/libraries/webservicetwo.h"

#include <QSignalSpy>

#include <memory>

using namespace webtest;

namespace {

// Builds either service without an import server, so one loop can run the same case against both;
// any value other than ONE yields service two.
std::unique_ptr<ComponentWebSearch> makeservice(WEBSERVICE which)
{
    if (which == WEBSERVICE::ONE)
        return std::make_unique<ServiceOneWebSearch>(nullptr);
    return std::make_unique<ServiceTwoWebSearch>(nullptr);
}

// Searches and waits for the answer; false when none came.
bool searchandwait(ComponentWebSearch& service, const QString& keywords, int pagesize = 50)
{
    // The spy is made before the search starts, so a resultsReceived emitted during the call
    // itself is still counted.
    QSignalSpy answered(&service, &ComponentWebSearch::resultsReceived);
    service.search(keywords, pagesize);
    return waitfor([&] { return answered.count() > 0; });
}

// Same shape as searchandwait, for the page after the last one taken.
bool nextpageandwait(ComponentWebSearch& service)
{
    QSignalSpy answered(&service, &ComponentWebSearch::resultsReceived);
    service.fetchNextPage();
    return waitfor([&] { return answered.count() > 0; });
}

} // namespace

TEST(WebAddress, PlainHttpOnlyOnTheLoopbackInterface)
{
    const struct {
        const char* address;
        bool permitted;
    } cases[] = {
        { "http://127.0.0.1:8080", true },
        { "http://localhost:8080", true },
        { "http://[::1]:8080", true },
        { "http://127.0.0.2", true },
        { "https://parts.example.com", true },
        { "http://parts.example.com", false },
        { "http://10.0.0.1", false },
        { "ftp://127.0.0.1", false },
        { "file:///etc/passwd", false },
        { "", false },
        { "https://", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(webaddresspermitted(QUrl(QString::fromUtf8(c.address))), c.permitted) << c.address;
}

// Space becomes '+', the form's own characters &, =, + and % and the fragment mark # are
// percent-encoded, and non-ASCII text is encoded as its UTF-8 bytes (µ is C2 B5). webredacted
// masks only the token field's value and keeps the others in place.
TEST(WebAddress, FormValuesArePercentEncodedWithSpacesAsPlus)
{
    EXPECT_EQ(webformvalue(QStringLiteral("op amp")), QByteArray("op+amp"));
    EXPECT_EQ(webformvalue(QStringLiteral("a&b=c+d%#")), QByteArray("a%26b%3Dc%2Bd%25%23"));
    EXPECT_EQ(webformvalue(QStringLiteral("µA741")), QByteArray("%C2%B5A741"));
    EXPECT_EQ(webredacted(QUrl(QStringLiteral("http://h/s?q=x&token=secret&limit=5"))),
        QStringLiteral("http://h/s?q=x&token=***&limit=5"));
}

// Service one sends its stored credential as a Basic Authorization header; service two sends its
// token in the query and no Authorization header.
TEST_F(WebSearchTest, EachServiceSendsItsQueryAndHeaders)
{
    reg_putstr(webservicekey(WEBSERVICE::ONE).constData(), "credential", "c2PfwdYfAoMeUQUithCuAEm=");
    reg_putstr(webservicekey(WEBSERVICE::TWO).constData(), "credential", "apitoken42");
    // The cases show each service's page size. Service one caps ps at 50 (100 asked gives 50, 20
    // stays 20) and starts at p=0. Service two always sends limit=50 and starts at page=1.
    const struct {
        WEBSERVICE service;
        const char* keywords;
        int pagesize;
        const char* path;
        const char* query;
        const char* authorization;
    } cases[] = {
        { WEBSERVICE::ONE, "op amp", 100, "/sa/search.php", "p=0&ps=50&kws=op+amp",
            "Basic c2PfwdYfAoMeUQUithCuAEm=" },
        { WEBSERVICE::ONE, "a&b", 20, "/sa/search.php", "p=0&ps=20&kws=a%26b",
            "Basic c2PfwdYfAoMeUQUithCuAEm=" },
        { WEBSERVICE::TWO, "op amp", 100, "/api/v1/parts/search", "q=op+amp&token=apitoken42&limit=50&page=1",
            "" },
        { WEBSERVICE::TWO, "a&b", 50, "/api/v1/parts/search", "q=a%26b&token=apitoken42&limit=50&page=1",
            "" },
    };
    for (const auto& c : cases) {
        server.clearrequests();
        auto service = makeservice(c.service);
        ASSERT_TRUE(searchandwait(*service, QString::fromUtf8(c.keywords), c.pagesize)) << c.keywords;
        // One search is exactly one request: nothing is retried or sent ahead of it.
        ASSERT_EQ(server.requests().size(), 1);
        const partservice::REQUEST& sent = server.requests().front();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.query, c.query);
        EXPECT_EQ(sent.header("Authorization"), c.authorization);
        EXPECT_EQ(sent.header("User-Agent"), "Corvane Library Browser/1.0");
    }
    EXPECT_TRUE(messages.empty());
}

// The fixture holds 87 service-one parts. The first page comes full (50), so more pages are
// offered. The second brings 37, fewer than asked, which ends the paging and sets page() back to
// 0.
TEST_F(WebSearchTest, ServiceOnePagesWhileAPageComesFull)
{
    ServiceOneWebSearch service(nullptr);
    ASSERT_TRUE(searchandwait(service, QStringLiteral("opamp")));
    EXPECT_EQ(service.results().size(), 50);
    EXPECT_TRUE(service.morePages());
    EXPECT_EQ(service.page(), 1);
    ASSERT_TRUE(nextpageandwait(service));
    EXPECT_EQ(service.replyCount(), 37);
    EXPECT_EQ(service.results().size(), 87);
    EXPECT_FALSE(service.morePages());
    EXPECT_EQ(service.page(), 0);
    // Asked once more after the end; settle gives a stray request time to reach the server before
    // the count below.
    service.fetchNextPage();
    settle(100);
    const auto searches = requeststo("/sa/search.php");
    ASSERT_EQ(searches.size(), 2u) << "nothing is asked once the paging ended";
    EXPECT_EQ(searches[0].field("p"), "0");
    EXPECT_EQ(searches[1].field("p"), "1");
}

// 120 hits at 50 a page take three requests (50, 50, 20). The two featured parts are added to the
// first page's 50, giving 52.
TEST_F(WebSearchTest, ServiceTwoPagesUntilTheHitsAreTakenWithFeaturedPartsPlaced)
{
    server.clearrequests();
    QList<partservice::PART> table = partservice::makeparts(2, 120, QStringLiteral("opamp"));
    partservice::PART featured = partservice::makeparts(2, 1, QStringLiteral("sponsor"), 900).front();
    featured.featured = true;
    partservice::PART inlined = partservice::makeparts(2, 1, QStringLiteral("inline"), 901).front();
    inlined.inlinefeatured = true;
    partservice::PARTSERVER featuring(table + QList<partservice::PART> { featured, inlined });
    ASSERT_TRUE(featuring.listen());
    // Both services' settings now name this server; the fixture's own server keeps listening but
    // gets nothing from this test.
    pointat(featuring.address());
    ServiceTwoWebSearch service(nullptr);
    ASSERT_TRUE(searchandwait(service, QStringLiteral("opamp")));
    // Featured goes first (index 0). Inlined follows the first 25 regular results (indices 1 to
    // 25), so it sits at index 26.
    ASSERT_EQ(service.results().size(), 52);
    EXPECT_EQ(service.results()[0].partNumber, featured.number);
    EXPECT_TRUE(service.results()[0].promoted);
    EXPECT_EQ(service.results()[26].partNumber, inlined.number) << "between the 25th and 26th result";
    EXPECT_FALSE(service.results()[25].promoted);
    EXPECT_EQ(service.hits(), 120);
    ASSERT_TRUE(nextpageandwait(service));
    EXPECT_TRUE(service.morePages());
    ASSERT_TRUE(nextpageandwait(service));
    EXPECT_FALSE(service.morePages());
    EXPECT_EQ(service.page(), 1);
    std::vector<QString> pages;
    for (const partservice::REQUEST& r : featuring.requests())
        pages.push_back(r.field("page"));
    EXPECT_EQ(pages, (std::vector<QString> { "1", "2", "3" }));
    // The image path from the reply is taken relative to the service's address; results[1] is the
    // first regular part.
    EXPECT_EQ(
        service.results()[1].symbolImageUrl, featuring.address().toString() + "/images/S2-0001-symbol.svg");
    EXPECT_EQ(service.results()[1].releasedDate, "-");
    EXPECT_EQ(service.results()[1].packageName, "SOIC-8");
}

// Three service-one parts: the first has the category "null" and no manufacturer.
TEST_F(WebSearchTest, ServiceOneRecordsAndFilterSets)
{
    partservice::PART odd = partservice::makeparts(1, 1, QStringLiteral("odd"), 500).front();
    odd.category = QStringLiteral("null");
    odd.manufacturer.clear();
    partservice::PART even = partservice::makeparts(1, 1, QStringLiteral("odd"), 502).front();
    partservice::PART same = partservice::makeparts(1, 1, QStringLiteral("odd"), 504).front();
    partservice::PARTSERVER small({ odd, even, same });
    ASSERT_TRUE(small.listen());
    pointat(small.address());
    ServiceOneWebSearch service(nullptr);
    ASSERT_TRUE(searchandwait(service, QStringLiteral("odd")));
    ASSERT_EQ(service.results().size(), 3);
    const WebPartRecord& first = service.results()[0];
    EXPECT_EQ(first.partId, "S1-0500");
    EXPECT_EQ(first.category, "") << "\"null\" is no category";
    EXPECT_EQ(first.description, "odd number 500, general purpose") << "whitespace simplified";
    EXPECT_EQ(first.pinCount, 8);
    // With no manufacturer, mna is sent empty rather than left out.
    EXPECT_EQ(first.symbolImageUrl,
        small.address().toString() + "/image.php?mpn=ODD500&mna=&type=symbol&format=PNG");
    // In the image link a space is encoded as %20, not '+' as in form values.
    EXPECT_EQ(service.results()[1].footprintImageUrl,
        small.address().toString()
            + "/image.php?mpn=ODD502&mna=Borealis%20Devices&type=footprint&format=PNG");
    // The filter sets are map keys, so they come sorted and merged. The empty manufacturer and the
    // "null" category are not listed.
    EXPECT_EQ(service.manufacturers().keys(), QStringList { "Borealis Devices" });
    EXPECT_EQ(service.categories().keys(), (QStringList { "Discrete", "Integrated Circuits" }));
    // Three results, fewer than a page, so no further page is offered.
    EXPECT_FALSE(service.morePages());
}

// The silent answer holds the first request open. The second search must abort it without a
// message box and take its own results.
TEST_F(WebSearchTest, ANewSearchAbortsTheOldOneSilently)
{
    partservice::ANSWER never;
    never.how = partservice::ANSWER::SILENT;
    server.script("/sa/search.php", never);
    ServiceOneWebSearch service(nullptr);
    QSignalSpy answered(&service, &ComponentWebSearch::resultsReceived);
    service.search(QStringLiteral("first"), 50);
    // Waiting for the first request to arrive makes sure the abort hits a request in flight, not
    // one never sent.
    ASSERT_TRUE(waitfor([&] { return server.requests().size() == 1; }));
    service.search(QStringLiteral("opamp"), 50);
    ASSERT_TRUE(waitfor([&] { return answered.count() == 2; }));
    settle(100);
    EXPECT_TRUE(messages.empty());
    // The second search is answered from the parts table, so the silent script held only the first
    // request.
    EXPECT_EQ(service.results().size(), 50);
    EXPECT_EQ(service.keywords(), "opamp");
}

// The silent answer never sends a byte. The trickle keeps every gap short enough for the idle
// limit, so the two answers together exercise both limits set below. Both must end in the same
// time-out text.
TEST_F(WebSearchTest, AServiceTooSlowToAnswerTimesOut)
{
    partservice::ANSWER never;
    never.how = partservice::ANSWER::SILENT;
    partservice::ANSWER trickle; // a byte at a time, each soon enough for the idle time-out
    trickle.body = QByteArray(200, ' ');
    trickle.trickle = 50;
    for (const partservice::ANSWER& answer : { never, trickle }) {
        server.script("/api/v1/parts/search", answer);
        ServiceTwoWebSearch service(nullptr);
        // The byte limit is kept; only the two time limits are lowered, so the test finishes
        // quickly.
        service.setLimits({ WEBANSWERLIMITS.bytes, 300, 1000 }, WEBTRANSFERLIMITS);
        ASSERT_TRUE(searchandwait(service, QStringLiteral("opamp")));
        EXPECT_EQ(service.searchError(), "SnapEDA did not answer in time.");
        EXPECT_TRUE(service.results().isEmpty());
    }
    EXPECT_TRUE(messages.empty()) << "a search never stops the typing with a box";
}

TEST_F(WebSearchTest, FailedSearchesSayWhyWithoutABoxAndTakeNothing)
{
    // Builds a scripted answer from a status, a content type and a body.
    auto answer = [](int status, QByteArray type, QByteArray body) {
        partservice::ANSWER a;
        a.status = status;
        a.contenttype = std::move(type);
        a.body = std::move(body);
        return a;
    };
    reg_putstr(webservicekey(WEBSERVICE::TWO).constData(), "credential", "apitoken42");
    // A JSON body cut off by the server closing the connection partway through.
    partservice::ANSWER truncated
        = answer(200, "application/json", R"({"Status":"OK","PartCount":1,"Parts":{}})");
    truncated.how = partservice::ANSWER::CLOSEMIDBODY;
    partservice::ANSWER oversized = answer(200, "application/json", QByteArray(1000, ' '));
    // Declares 9 MB while sending only 1000 bytes, so it is rejected from the declared length
    // against the 8 MB limit.
    oversized.declaredlength = qint64 { 9 } << 20;
    const struct {
        WEBSERVICE service;
        partservice::ANSWER answer;
        const char* text; // what the service says, or what it starts with when ending in '*'
    } cases[] = {
        { WEBSERVICE::ONE, answer(500, "text/plain", "boom"), "*" },
        { WEBSERVICE::TWO, answer(500, "text/plain", "boom"), "*" },
        { WEBSERVICE::ONE, answer(200, "application/json", "{not json"),
            "Could not parse the JSON response" },
        { WEBSERVICE::ONE, answer(200, "application/json", R"({"Status":"Denied","Message":"No access"})"),
            "No access" },
        { WEBSERVICE::ONE, answer(200, "application/json", R"({"PartCount":0})"), "Error reading parts" },
        { WEBSERVICE::TWO, answer(200, "application/json", R"({"message":"Error 7","error":"quota"})"),
            "Error 7 : quota" },
        { WEBSERVICE::TWO, answer(200, "application/json", R"({"message":"Error 7"})"),
            "Error 7 : Error searching parts" },
        { WEBSERVICE::TWO, truncated, "*" },
        { WEBSERVICE::TWO, oversized, "The answer of SnapEDA is larger than 8 MB." },
    };
    for (const auto& c : cases) {
        // Service one's answer is scripted for any path under /sa/, service two's only for its
        // search path.
        server.script(c.service == WEBSERVICE::ONE ? "/sa/" : "/api/v1/parts/search", c.answer);
        auto service = makeservice(c.service);
        ASSERT_TRUE(searchandwait(*service, QStringLiteral("opamp"))) << c.text;
        const QString said = service->searchError();
        // A leading '*' marks cases where any non-empty text will do.
        if (c.text[0] != '*') {
            EXPECT_EQ(said, c.text);
        } else {
            EXPECT_FALSE(said.isEmpty());
        }
        // Covers the cases where the token is in the request's query, so an error text built from
        // the address would leak it.
        EXPECT_FALSE(said.contains("apitoken42"))
            << "no token in what the user reads: " << said.toStdString();
        EXPECT_TRUE(service->results().isEmpty()) << c.text;
        // The script serves one request only; this search is answered from the table and must
        // clear the earlier error.
        ASSERT_TRUE(searchandwait(*service, QStringLiteral("opamp")));
        EXPECT_TRUE(service->searchError().isEmpty()) << "an answer taken clears it";
    }
    EXPECT_TRUE(messages.empty()) << "a search never stops the typing with a box";
}

// An empty address, plain http to a named host, and a non-http scheme all leave the service not
// offered, and a search then sends nothing.
TEST_F(WebSearchTest, AServiceWithoutAPermittedAddressSendsNothing)
{
    for (const char* address : { "", "http://parts.example.com", "ftp://127.0.0.1" }) {
        reg_putstr(webservicekey(WEBSERVICE::ONE).constData(), "address", address);
        ServiceOneWebSearch service(nullptr);
        EXPECT_FALSE(service.offered()) << address;
        service.search(QStringLiteral("opamp"), 50);
    }
    // Gives a stray request time to arrive before the server is checked for requests.
    settle(100);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(WebSearchTest, TheWebAddressFollowsTheApiAddressUnlessSet)
{
    const QByteArray key = webservicekey(WEBSERVICE::TWO);
    // With neither setting present, the web and sign-up addresses both fall back to the API
    // address that pointat stored.
    WEBADDRESSES addresses = webaddresses(WEBSERVICE::TWO);
    EXPECT_EQ(addresses.web, server.address());
    EXPECT_EQ(addresses.signup, server.address());
    reg_putstr(key.constData(), "web address", "https://www.parts.example");
    reg_putstr(key.constData(), "sign-up address", "http://join.example");
    addresses = webaddresses(WEBSERVICE::TWO);
    EXPECT_EQ(addresses.web, QUrl("https://www.parts.example"));
    // A sign-up address that is not permitted is dropped to empty, not replaced by the web
    // address. The service's signupUrl shows the same empty value.
    EXPECT_TRUE(addresses.signup.isEmpty()) << "plain http away from the loopback interface is not used";
    ServiceTwoWebSearch service(nullptr);
    EXPECT_TRUE(service.signupUrl().isEmpty());
}

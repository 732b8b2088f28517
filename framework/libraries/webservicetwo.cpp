/*
 * Handles service two's side of the component web search. Searches pass the API token in the query
 * and get pages of JSON records with promoted parts mixed in. Downloads post a form, and the
 * service answers with a JSON link, a login demand or the archive itself. processDownload routes
 * each reply: an octet stream is imported, and JSON goes to processLoginJson while loginpending is
 * set, otherwise to processDownloadJson. A not-logged-in answer leads through login and sendlogin
 * to a login post; a successful login stores the token and posts the download form again, and
 * logins counts login posts so a repeated refusal ends in a report.
 */
#include "framework/libraries/webservicetwo.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QVariant>

namespace {

// A JSON object as a map; false when the bytes are no JSON object.
bool jsonmap(const QByteArray& body, QVariantMap& map)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    map = document.object().toVariantMap();
    return true;
}

} // namespace

ServiceTwoWebSearch::ServiceTwoWebSearch(QObject* importserver)
    : ComponentWebSearch(importserver, WEBSERVICE::TWO)
{
    // A virtual call made during base construction reaches the base, not this override, so the
    // page is set to 1 here.
    resetPage();
}

QString ServiceTwoWebSearch::iconPath() const
{
    return QStringLiteral(":/kestril/images/webservicetwo.png");
}

QUrl ServiceTwoWebSearch::signupUrl() const
{
    return addresses.signup.isEmpty() ? QUrl() : webaddress(addresses.signup, "/account/signup");
}

QUrl ServiceTwoWebSearch::searchUrl() const
{
    QByteArray query = "/api/v1/parts/search?q=" + webformvalue(keywordtext) + "&token="
        + webformvalue(webservicesetting(service, "credential")) + "&limit=" + QByteArray::number(pagesize);
    if (pagenumber > 0)
        query += "&page=" + QByteArray::number(pagenumber);
    return webaddress(addresses.api, query);
}

bool ServiceTwoWebSearch::readrecord(const QVariant& object, bool promoted, WebPartRecord& record) const
{
    const QVariantMap fields = object.toMap();
    // A missing or non-object value converts to an empty map and yields no record.
    if (fields.isEmpty())
        return false;
    auto text = [&fields](const char* key) { return fields.value(QLatin1String(key)).toString(); };
    record.partId = text("uniqueid");
    record.partNumber = text("part_number");
    record.manufacturer = text("manufacturer");
    record.description = text("short_description").simplified();
    // The release date of this service's records is always a dash.
    record.releasedDate = QStringLiteral("-");
    record.packageName
        = fields.value(QStringLiteral("package")).toMap().value(QStringLiteral("name")).toString();
    record.partType = text("type");
    record.promoted = promoted;
    // When several models carry pictures, the last non-empty address of each kind wins.
    for (const QVariant& model : fields.value(QStringLiteral("models")).toList()) {
        const QVariantMap pictures = model.toMap();
        const QString symbol
            = pictures.value(QStringLiteral("symbol_medium")).toMap().value(QStringLiteral("url")).toString();
        const QString footprint = pictures.value(QStringLiteral("package_medium"))
                                      .toMap()
                                      .value(QStringLiteral("url"))
                                      .toString();
        if (!symbol.isEmpty())
            record.symbolImageUrl = symbol;
        if (!footprint.isEmpty())
            record.footprintImageUrl = footprint;
    }
    // A record counts as read only when it has a part number, although the fields read so far stay
    // filled either way.
    return !record.partNumber.isEmpty();
}

void ServiceTwoWebSearch::parseResults(const QByteArray& body)
{
    QVariantMap reply;
    if (!jsonmap(body, reply)) {
        searchfailed(tr("Could not parse the JSON response"));
        return;
    }
    messagetext = reply.value(QStringLiteral("message")).toString();
    QString error = reply.value(QStringLiteral("error")).toString();
    hitcount = reply.value(QStringLiteral("hits")).toInt();
    // An error is recognised by the word Error in message, and error supplies the detail after a
    // colon: message Error with error bad token gives Error : bad token.
    if (messagetext.contains(QLatin1String("Error"))) {
        if (error.isEmpty())
            error = tr("Error searching parts");
        messagetext += QStringLiteral(" : ") + error;
        searchfailed(messagetext);
    } else {
        WebPartRecord featured;
        // The featured part, when there is one, is taken first and flagged promoted.
        if (readrecord(reply.value(QStringLiteral("featured")), true, featured)) {
            takerecord(featured);
            ++taken;
        }
        WebPartRecord inlined;
        const bool inlinevalid = readrecord(reply.value(QStringLiteral("inlinefeatured")), true, inlined);
        const QVariantList items = reply.value(QStringLiteral("results")).toList();
        replycount = static_cast<int>(items.size());
        for (int i = 0; i < replycount; ++i) {
            // The inline-featured part goes just before the middle result: with 5 or 4 results it
            // comes before index 2, and with no results it is not taken at all.
            if (i == replycount / 2 && inlinevalid) {
                takerecord(inlined);
                ++taken;
            }
            WebPartRecord record;
            readrecord(items[i], false, record);
            takerecord(record);
            ++taken;
        }
    }
    // taken counts records across pages, promoted ones included. With 30 hits, page 1 taking a
    // featured part, an inline part and 20 results gives 22, so page 2 follows; its 10 more make
    // 32, which resets to page 1 and sets taken to 0.
    if (hitcount > taken) {
        ++pagenumber;
        morepages = true;
    } else {
        resetPage();
        morepages = false;
        taken = 0;
    }
}

void ServiceTwoWebSearch::setRequestHeaders(QNetworkRequest& request)
{
    // Any content type is accepted, because a download reply may be JSON or an archive.
    request.setRawHeader("Accept", "*/*");
}

QUrl ServiceTwoWebSearch::downloadUrl(const WebPartRecord& record)
{
    // The form carries the token from the last login, and processLoginJson calls this again after
    // a login so that the new token goes in; promoted parts add ref and their type.
    downloadbody = "part_number=" + webformvalue(record.partNumber)
        + "&manufacturer=" + webformvalue(record.manufacturer) + "&token=" + webformvalue(token)
        + "&format=corvane&plugin=corvane&search_query=" + webformvalue(keywordtext);
    if (record.promoted)
        downloadbody += "&ref=promoted&type=" + webformvalue(record.partType);
    // The percent-encoded part id is appended directly to the path.
    return webaddress(addresses.web, "/api/v1/parts/download_part" + webpercent(record.partId));
}

void ServiceTwoWebSearch::processDownload(
    const QByteArray& body, const QString& contenttype, const QString& disposition)
{
    if (contenttype.contains(QLatin1String("application/json"), Qt::CaseInsensitive)) {
        // Both login replies and download replies are JSON, so loginpending decides which reader
        // gets this one.
        if (loginpending)
            processLoginJson(body);
        else
            processDownloadJson(body);
        return;
    }
    if (contenttype.contains(QLatin1String("application/octet-stream"), Qt::CaseInsensitive)) {
        saveandimport(body, disposition, DATAFORMAT_SERVICETWO);
        return;
    }
    report(tr("Import error"), webexcerpt(body));
}

void ServiceTwoWebSearch::processDownloadJson(const QByteArray& body)
{
    QVariantMap reply;
    if (!jsonmap(body, reply)) {
        report(tr("Network error"), tr("Could not parse the JSON response"));
        return;
    }
    statustext = reply.value(QStringLiteral("status")).toString();
    messagetext = reply.value(QStringLiteral("error")).toString();
    const QByteArray link = reply.value(QStringLiteral("url")).toString().toUtf8();
    // A logged-in reply with a link is fetched exactly as given, without the form body.
    if (statustext == QLatin1String("logged_in") && !link.isEmpty()) {
        downloadbody.clear();
        sendDownloadRequest(QUrl::fromEncoded(link, QUrl::StrictMode));
        return;
    }
    // Any status other than these two ends the download with the service's error text.
    if (statustext != QLatin1String("not_logged_in")) {
        report(tr("Import error"), messagetext.isEmpty() ? tr("Error downloading part") : messagetext);
        return;
    }
    // A service that keeps answering "not logged in" after a login is not asked again and again.
    if (logins > 0) {
        report(tr("Import error"),
            messagetext.isEmpty() ? tr("%1 did not accept the login.").arg(servicename) : messagetext);
        return;
    }
    login();
}

void ServiceTwoWebSearch::login()
{
    // savedlogin holds Base64 of user:password. When there is no colon, or it sits at index 0 (an
    // empty user), the user is asked to type a login, which is then saved and sent.
    const QString saved = QString::fromUtf8(QByteArray::fromBase64(savedlogin));
    const qsizetype colon = saved.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        sendlogin(saved.left(colon), saved.mid(colon + 1));
        return;
    }
    askloginthen([this](const QString& user, const QString& password) {
        savelogin(user, password);
        sendlogin(user, password);
    });
}

void ServiceTwoWebSearch::sendlogin(const QString& user, const QString& password)
{
    // The login is counted before sending, so a later not-logged-in answer to the retried download
    // is reported instead of logging in again.
    ++logins;
    // The credentials travel form-encoded in the post body, not in the address.
    sendDownloadRequest(webaddress(addresses.web, "/account/api-login/"),
        "username=" + webformvalue(user) + "&password=" + webformvalue(password), true);
}

void ServiceTwoWebSearch::processLoginJson(const QByteArray& body)
{
    // The flag is cleared first, so whatever this reply says, the next JSON reply is read as a
    // download answer.
    loginpending = false;
    QVariantMap reply;
    if (!jsonmap(body, reply)) {
        report(tr("Network error"), tr("Could not parse the JSON response"));
        return;
    }
    statustext = reply.value(QStringLiteral("status")).toString();
    messagetext = reply.value(QStringLiteral("message")).toString();
    if (statustext == QLatin1String("logged_in")) {
        // The token is kept and stored before downloadUrl rebuilds the form for the part being
        // downloaded, so the form sent again carries it.
        token = reply.value(QStringLiteral("token")).toString();
        storevalue("token", token);
        const QUrl address = downloadUrl(downloading);
        sendDownloadRequest(address, downloadbody);
        return;
    }
    if (statustext == QLatin1String("incorrect_credentials")) {
        // Wrong credentials drop the saved login both in memory and in the store, so login asks
        // the user instead of resending them.
        savedlogin.clear();
        storevalue("dlauth", QString());
        login();
        return;
    }
    report(tr("Import error"), messagetext.isEmpty() ? tr("Error logging in") : messagetext);
}

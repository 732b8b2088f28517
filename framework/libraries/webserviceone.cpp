/*
 * Handles service one's side of the component web search: it builds the search, image,
 * part-request and download addresses on the API host and reads the JSON search reply into part
 * records. The paging state it reads and writes (pagenumber, pagesize, keywordtext, replycount,
 * morepages) and the addresses belong to ComponentWebSearch. parseResults either advances
 * pagenumber or resets it through resetPage, and sets morepages, so the next searchUrl asks for
 * the right page. A download answered with a zip archive is handed to saveandimport; any other
 * answer is reported with an excerpt of its body.
 */
#include "framework/libraries/webserviceone.h"

#include "framework/libraries/websearchlog.h"
#include "framework/libraries/websearchui.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>

ServiceOneWebSearch::ServiceOneWebSearch(QObject* importserver)
    : ComponentWebSearch(importserver, WEBSERVICE::ONE)
{
}

QString ServiceOneWebSearch::iconPath() const
{
    return QStringLiteral(":/kestril/images/webserviceone.png");
}

QUrl ServiceOneWebSearch::signupUrl() const
{
    // Without a permitted sign-up host the result is empty rather than a path on no host.
    return addresses.signup.isEmpty() ? QUrl() : webaddress(addresses.signup, "/register.php");
}

QByteArray ServiceOneWebSearch::credential() const
{
    // The setting is returned as Latin-1 bytes, so characters outside Latin-1 do not survive the
    // conversion.
    return webservicesetting(service, "credential").toLatin1();
}

QUrl ServiceOneWebSearch::searchUrl() const
{
    // Pages count from 0 here (see resetPage), and the keywords are form-encoded: for page 2, size
    // 20 and the keywords op amp, the query is p=2&ps=20&kws=op+amp.
    return webaddress(addresses.api,
        "/sa/search.php?p=" + QByteArray::number(pagenumber) + "&ps=" + QByteArray::number(pagesize)
            + "&kws=" + webformvalue(keywordtext));
}

QString ServiceOneWebSearch::imageUrl(const WebPartRecord& record, const char* type) const
{
    // Part number and manufacturer are percent-encoded as UTF-8, but type is inserted as given, so
    // only fixed words such as symbol or footprint belong there.
    return webaddress(addresses.api,
        "/image.php?mpn=" + webpercent(record.partNumber) + "&mna=" + webpercent(record.manufacturer)
            + "&type=" + type + "&format=PNG")
        .toString(QUrl::FullyEncoded);
}

void ServiceOneWebSearch::parseResults(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A reply that is not a JSON object fails the search and leaves the counts and the page
    // untouched.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        searchfailed(tr("Could not parse the JSON response"));
        return;
    }
    const QVariantMap reply = document.object().toVariantMap();
    // PartCount is the count the reply states, and it decides the paging below, not the number of
    // entries in Parts.
    replycount = reply.value(QStringLiteral("PartCount")).toInt();
    statustext = reply.value(QStringLiteral("Status")).toString();
    messagetext = reply.value(QStringLiteral("Message")).toString();
    if (statustext == QLatin1String("OK")) {
        // QVariantMap keeps its keys in ascending order, the order the parts are taken in.
        const QVariantMap parts = reply.value(QStringLiteral("Parts")).toMap();
        for (auto part = parts.cbegin(); part != parts.cend(); ++part) {
            const QVariantMap fields = part.value().toMap();
            auto text = [&fields](const char* key) { return fields.value(QLatin1String(key)).toString(); };
            auto number = [&fields](const char* key) { return fields.value(QLatin1String(key)).toInt(); };
            WebPartRecord record;
            // The part's key in the Parts object becomes its identity, which downloadUrl later
            // sends back as partID.
            record.partId = part.key();
            record.partNumber = text("PartNumber");
            record.manufacturer = text("Manufacturer");
            // simplified trims the description and collapses every whitespace run to a single
            // space.
            record.description = text("Description").simplified();
            record.datasheetUrl = text("DatasheetURL");
            record.imageSmall = text("ImageSmall");
            record.imageLarge = text("ImageLarge");
            record.confidence = text("Confidence");
            record.releasedDate = text("ReleasedDate");
            record.version = text("Version");
            record.category = text("PartCategory");
            // A category given as the text null is kept as empty.
            if (record.category == QLatin1String("null"))
                record.category.clear();
            record.packageName = text("PackageCategory");
            // The picture addresses are built from the part number and the manufacturer, so those
            // two fields must be filled first.
            record.symbolImageUrl = imageUrl(record, "symbol");
            record.footprintImageUrl = imageUrl(record, "footprint");
            record.image3d = text("Image3D");
            record.pinCount = number("PinCount");
            record.modelAvailable = number("ModelAvailable");
            record.have3d = number("Have3D");
            record.bodyLength = number("BodyLength");
            record.bodyWidth = number("BodyWidth");
            record.height = number("Height");
            takerecord(record);
        }
    } else {
        // With neither a status nor a message, the failure still has a text to show.
        if (statustext.isEmpty() && messagetext.isEmpty())
            messagetext = tr("Error reading parts");
        searchfailed(messagetext);
    }
    // This runs after a failure too. With pagesize 20 and PartCount 20 the next search asks for
    // pagenumber+1; with PartCount 13 paging goes back to 0 and ends.
    if (replycount == pagesize) {
        ++pagenumber;
        morepages = true;
    } else {
        resetPage();
        morepages = false;
    }
}

void ServiceOneWebSearch::requestPart(const WebPartRecord& record)
{
    // No request is opened without a permitted API host.
    if (addresses.api.isEmpty())
        return;
    const QUrl address = webaddress(addresses.api,
        "/partRequest.html?manufacturer=" + webpercent(record.manufacturer) + "&partNumber="
            + webpercent(record.partNumber) + "&datasheet=" + webpercent(record.datasheetUrl) + "&fs=1");
    // The log line goes through webredacted, so a token, a password or user information in the
    // address is masked.
    qCDebug(websearchlog).noquote() << serviceName() << "part request:" << webredacted(address);
    websearchui().openurl(address);
}

void ServiceOneWebSearch::setRequestHeaders(QNetworkRequest& request)
{
    // savedlogin, which service two decodes from Base64 as user:password, is sent unchanged as the
    // Basic credential.
    request.setRawHeader("Authorization", "Basic " + savedlogin);
}

QUrl ServiceOneWebSearch::downloadUrl(const WebPartRecord& record)
{
    // The form body is cleared because this service's download carries the part only in the
    // address.
    downloadbody.clear();
    return webaddress(addresses.api, "/ga/model.php?partID=" + webpercent(record.partId));
}

void ServiceOneWebSearch::processDownload(
    const QByteArray& body, const QString& contenttype, const QString& disposition)
{
    // An archive is recognised by zip in either the content type or the disposition; anything else
    // is reported as an excerpt of the body.
    if (contenttype.contains(QLatin1String("zip"), Qt::CaseInsensitive)
        || disposition.contains(QLatin1String("zip"), Qt::CaseInsensitive)) {
        saveandimport(body, disposition, DATAFORMAT_SERVICEONE);
        return;
    }
    report(tr("Import error"), webexcerpt(body));
}

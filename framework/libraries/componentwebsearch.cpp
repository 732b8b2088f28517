#include "framework/libraries/componentwebsearch.h"

#include "core/windows/registry.h"
#include "framework/libraries/webcredentials.h"
#include "framework/libraries/websearchlog.h"
#include "framework/libraries/websearchui.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>

Q_LOGGING_CATEGORY(websearchlog, "vkt.websearch", QtInfoMsg)

namespace {

// Reply headers that carry a secret never reach the debug output.
bool secretheader(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower == "authorization" || lower == "set-cookie" || lower == "cookie";
}

} // namespace

ComponentWebSearch::ComponentWebSearch(QObject* server, WEBSERVICE which)
    : service(which)
    , addresses(webaddresses(which))
    , servicename(webservicename(which))
    , importserver(server)
    , manager(new QNetworkAccessManager(this))
{
    qRegisterMetaType<DataFormat>("DataFormat");
    connect(manager, &QNetworkAccessManager::authenticationRequired, this,
        &ComponentWebSearch::netManAthenticationRequest);
    connect(manager, &QNetworkAccessManager::finished, this, &ComponentWebSearch::downloadFinished);
}

// The manager goes with the object; its replies end without reaching the slots.
ComponentWebSearch::~ComponentWebSearch()
{
    disconnect(manager, nullptr, this, nullptr);
}

bool ComponentWebSearch::isEnabled() const
{
    return reg_getbool(settingsKey().constData(), "enabled", 1) != 0;
}

void ComponentWebSearch::setEnabled(bool enable)
{
    reg_putbool(settingsKey().constData(), "enabled", enable);
}

bool ComponentWebSearch::importbusy() const
{
    return !downloads.isEmpty() || loginpending || preparing || asking;
}

void ComponentWebSearch::setTimeouts(int search, int transfer)
{
    searchtimeout = search;
    transfertimeout = transfer;
}

void ComponentWebSearch::report(const QString& title, const QString& text)
{
    websearchui().message(title, text);
}

void ComponentWebSearch::search(const QString& keywords, int size)
{
    keywordtext = keywords;
    morepages = true;
    pagesize = std::clamp(size, 1, MAXPAGESIZE);
    resetPage();
    cancel();
    taken = 0;
    fetchNextPage();
}

void ComponentWebSearch::fetchNextPage()
{
    if (keywordtext.isEmpty() || !morepages || !offered())
        return;
    const QUrl address = searchUrl();
    qCDebug(websearchlog).noquote() << servicename << "search:" << webredacted(address);
    QNetworkRequest request(address);
    request.setTransferTimeout(searchtimeout);
    const QByteArray basic = credential();
    if (!basic.isEmpty())
        request.setRawHeader("Authorization", "Basic " + basic);
    send(request, {}, KIND::SEARCH);
}

QNetworkReply* ComponentWebSearch::send(QNetworkRequest& request, const QByteArray& body, KIND kind)
{
    request.setRawHeader("User-Agent", WEBUSERAGENT);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply;
    if (body.isEmpty()) {
        reply = manager->get(request);
    } else {
        request.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        reply = manager->post(request, body);
    }
    (kind == KIND::SEARCH ? searches : downloads).append(reply);
    guard(reply, kind == KIND::SEARCH ? JSONLIMIT : ARCHIVELIMIT);
    return reply;
}

void ComponentWebSearch::guard(QNetworkReply* reply, qint64 limit)
{
    // Both the length a reply declares and what arrives count: a reply may declare none.
    auto check = [this, reply, limit] {
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if ((declared <= limit && reply->bytesAvailable() <= limit) || refused.contains(reply)
            || reply->isFinished())
            return;
        refused.insert(reply, tr("The answer of %1 is larger than %2 MB.").arg(servicename).arg(limit >> 20));
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, check);
    connect(reply, &QIODevice::readyRead, this, check);
    const bool login = reply->request().hasRawHeader("Authorization");
    connect(reply, &QNetworkReply::redirected, this, [this, reply, login](const QUrl& target) {
        const QUrl from = reply->url();
        const bool samehost = target.scheme() == from.scheme() && target.host() == from.host()
            && target.port() == from.port();
        if (webaddresspermitted(target) && (samehost || !login)) {
            emit reply->redirectAllowed();
            return;
        }
        refused.insert(reply,
            tr("%1 sent the request on to an address that is not allowed: %2")
                .arg(servicename, webredacted(target)));
        reply->abort();
    });
}

void ComponentWebSearch::abortreply(QNetworkReply* reply)
{
    aborted.insert(reply);
    reply->abort();
}

void ComponentWebSearch::abortall()
{
    // An abort finishes the reply at once, which takes it off the lists: walk copies.
    const QList<QNetworkReply*> pending = downloads + searches;
    for (QNetworkReply* reply : pending)
        abortreply(reply);
    loginpending = false;
}

void ComponentWebSearch::cancel()
{
    found.clear();
    manufacturerset.clear();
    categoryset.clear();
    ++generation;
    preparing = false;
    abortall();
}

QString ComponentWebSearch::failure(QNetworkReply* reply)
{
    if (refused.contains(reply))
        return refused.value(reply);
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return tr("%1 did not answer in time.").arg(servicename);
    return reply->errorString();
}

void ComponentWebSearch::downloadFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (downloads.contains(reply))
        downloadReplyFinished(reply);
    else if (searches.contains(reply))
        searchReplyFinished(reply);
    aborted.remove(reply);
    refused.remove(reply);
}

void ComponentWebSearch::searchReplyFinished(QNetworkReply* reply)
{
    searches.removeOne(reply);
    if (!aborted.contains(reply)) {
        if (reply->error() == QNetworkReply::NoError && !refused.contains(reply)) {
            errortext.clear();
            const QByteArray body = reply->readAll();
            for (const QNetworkReply::RawHeaderPair& header : reply->rawHeaderPairs())
                qCDebug(websearchlog).noquote()
                    << servicename << "header:" << header.first
                    << (secretheader(header.first) ? QByteArray("***") : header.second);
            parseResults(body);
        } else {
            report(tr("Network error"), failure(reply));
        }
    }
    emit resultsReceived(this);
}

void ComponentWebSearch::downloadReplyFinished(QNetworkReply* reply)
{
    downloads.removeOne(reply);
    if (!aborted.contains(reply)) {
        if (reply->error() == QNetworkReply::NoError && !refused.contains(reply)) {
            errortext.clear();
            const QByteArray body = reply->readAll();
            processDownload(body, reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                QString::fromUtf8(reply->rawHeader("Content-Disposition")));
        } else {
            errortext = failure(reply);
            loginpending = false;
            report(tr("Network error"), errortext);
        }
    }
    emit partInstalled();
}

void ComponentWebSearch::netManAthenticationRequest(QNetworkReply* reply, QAuthenticator*)
{
    // The login travels in the "Authorization" header, never through the authenticator: a
    // challenge to a search is left to fail with the server's answer.
    if (!downloads.contains(reply))
        return;
    const QUrl address = reply->url();
    abortreply(reply);
    askloginthen([this, address](const QString& user, const QString& password) {
        savelogin(user, password);
        sendDownloadRequest(address);
    });
}

void ComponentWebSearch::askloginthen(std::function<void(const QString& user, const QString& password)> then)
{
    asking = true;
    const unsigned run = generation;
    QTimer::singleShot(0, this, [this, run, then = std::move(then)] {
        if (run != generation) {
            asking = false;
            return;
        }
        QString user;
        QString password;
        const bool given = websearchui().login(servicename, signupUrl(), user, password);
        asking = false;
        if (run != generation)
            return;
        if (given)
            then(user, password);
        else
            emit partInstalled();
    });
}

void ComponentWebSearch::savelogin(const QString& user, const QString& password)
{
    savedlogin = (user + QLatin1Char(':') + password).toUtf8().toBase64();
    storevalue("dlauth", QString::fromLatin1(savedlogin));
}

void ComponentWebSearch::storevalue(const char* name, const QString& value)
{
    if (!webcredentials().write(servicename, QString::fromLatin1(name), value))
        report(tr("Saved login"), tr("The login for %1 could not be saved.").arg(servicename));
}

void ComponentWebSearch::clearLoginDetails()
{
    if (!websearchui().question(tr("Clear login"),
            tr("Are you sure you want to clear the login details for %1 ? ").arg(servicename)))
        return;
    savedlogin.clear();
    token.clear();
    storevalue("dlauth", QString());
    storevalue("token", QString());
}

void ComponentWebSearch::readcredentials(std::function<void()> then)
{
    takeoldlogin(settingsKey(), servicename);
    QPointer<ComponentWebSearch> self(this);
    webcredentials().read(servicename, QStringLiteral("dlauth"), [self, then](const QString& login) {
        if (!self)
            return;
        self->savedlogin = login.toLatin1();
        webcredentials().read(self->servicename, QStringLiteral("token"), [self, then](const QString& value) {
            if (!self)
                return;
            self->token = value;
            then();
        });
    });
}

bool ComponentWebSearch::importeravailable()
{
    if (importserver)
        return true;
    report(tr("Import error"), tr("The part import module is not installed."));
    return false;
}

void ComponentWebSearch::downloadPart(const WebPartRecord& record)
{
    abortall();
    if (!importeravailable()) {
        emit partInstalled();
        return;
    }
    downloading = record;
    logins = 0;
    preparing = true;
    const unsigned run = ++generation;
    readcredentials([this, run] {
        if (run != generation)
            return;
        preparing = false;
        sendDownloadRequest(downloadUrl(downloading), downloadbody);
    });
}

void ComponentWebSearch::sendDownloadRequest(const QUrl& address, const QByteArray& body, bool login)
{
    abortall();
    if (!webaddresspermitted(address)) {
        report(tr("Network error"),
            tr("%1 named an address that is not allowed: %2").arg(servicename, webredacted(address)));
        emit partInstalled();
        return;
    }
    qCDebug(websearchlog).noquote() << servicename << (login ? "login:" : "download:")
                                    << webredacted(address);
    QNetworkRequest request(address);
    request.setTransferTimeout(transfertimeout);
    if (!login)
        setRequestHeaders(request);
    loginpending = login;
    send(request, body, KIND::DOWNLOAD);
}

void ComponentWebSearch::takerecord(const WebPartRecord& record)
{
    found.append(record);
    if (!record.manufacturer.isEmpty())
        manufacturerset.insert(record.manufacturer, 0);
    if (!record.category.isEmpty())
        categoryset.insert(record.category, 0);
}

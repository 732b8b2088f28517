/*
 * Holds the part of an online component service client that both services share: keyword search
 * with paging, bookkeeping of replies, reading of saved credentials, and sending of downloads and
 * logins, while the service-specific steps stay virtual. Every request goes out through send(),
 * which files the reply under searches or downloads. The manager's finished signal reaches
 * downloadFinished, which routes the reply by that list; a reply found in aborted is dropped
 * without parsing or reporting. cancel and downloadPart raise generation, so a deferred callback
 * (a credential read, a login dialog) that sees another number does nothing. A download reads the
 * credential store first and only then sends its request; a challenge to it aborts the reply and
 * asks for a login, then sends to the same address again.
 */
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

// With QtInfoMsg as the category's default level, the qCDebug lines below stay silent unless debug
// output is enabled for "vkt.websearch".
Q_LOGGING_CATEGORY(websearchlog, "vkt.websearch", QtInfoMsg)

namespace {

// Reply headers that carry a secret never reach the debug output.
bool secretheader(const QByteArray& name)
{
    // The name is lowercased first, so "Set-Cookie" and "AUTHORIZATION" are hidden as well.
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
    // Registering the type lets DataFormat values travel through queued connections and QVariant.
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
    // Any one of the four is enough: a running reply, a login sent, a credential read not yet
    // back, or a login dialog due.
    return !downloads.isEmpty() || loginpending || preparing || asking;
}

void ComponentWebSearch::setLimits(const WEBLIMITS& search, const WEBLIMITS& transfer)
{
    searchlimits = search;
    transferlimits = transfer;
}

void ComponentWebSearch::report(const QString& title, const QString& text)
{
    websearchui().message(title, text);
}

void ComponentWebSearch::search(const QString& keywords, int size)
{
    keywordtext = keywords;
    searchproblem.clear();
    morepages = true;
    // A size of 0 becomes 1, and 80 becomes MAXPAGESIZE (50).
    pagesize = std::clamp(size, 1, MAXPAGESIZE);
    resetPage();
    // cancel runs before the first page is sent, so the old search's replies land in aborted and
    // are ignored, its results are dropped and the generation moves on.
    cancel();
    taken = 0;
    fetchNextPage();
}

void ComponentWebSearch::fetchNextPage()
{
    // Nothing is sent without keywords, after the last page, or when the service has no address.
    if (keywordtext.isEmpty() || !morepages || !offered())
        return;
    const QUrl address = searchUrl();
    qCDebug(websearchlog).noquote() << servicename << "search:" << webredacted(address);
    QNetworkRequest request(address);
    const QByteArray basic = credential();
    if (!basic.isEmpty())
        request.setRawHeader("Authorization", "Basic " + basic);
    send(request, {}, KIND::SEARCH);
}

QNetworkReply* ComponentWebSearch::send(QNetworkRequest& request, const QByteArray& body, KIND kind)
{
    QNetworkReply* reply
        = websend(*manager, request, body, kind == KIND::SEARCH ? searchlimits : transferlimits, servicename);
    (kind == KIND::SEARCH ? searches : downloads).append(reply);
    return reply;
}

void ComponentWebSearch::abortreply(QNetworkReply* reply)
{
    // Entered before abort(), because the abort finishes the reply at once and downloadFinished
    // must already find it here.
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
    // Raising the generation makes a pending credential read or login dialog stand down.
    ++generation;
    preparing = false;
    abortall();
}

void ComponentWebSearch::downloadFinished(QNetworkReply* reply)
{
    // Deletion waits for the event loop, so the reply can still be read while it is routed below.
    reply->deleteLater();
    if (downloads.contains(reply))
        downloadReplyFinished(reply);
    else if (searches.contains(reply))
        searchReplyFinished(reply);
    // Removed after routing, so the set keeps no pointer to a reply that is about to be deleted.
    aborted.remove(reply);
}

void ComponentWebSearch::searchReplyFinished(QNetworkReply* reply)
{
    searches.removeOne(reply);
    if (!aborted.contains(reply)) {
        // Cleared first; parseResults may set it again through searchfailed, or the error branch
        // sets it.
        searchproblem.clear();
        if (reply->error() == QNetworkReply::NoError) {
            errortext.clear();
            const QByteArray body = reply->readAll();
            for (const QNetworkReply::RawHeaderPair& header : reply->rawHeaderPairs())
                qCDebug(websearchlog).noquote()
                    << servicename << "header:" << header.first
                    << (secretheader(header.first) ? QByteArray("***") : header.second);
            parseResults(body);
        } else {
            searchfailed(webfailure(*reply, servicename));
        }
    }
    // Emitted for every finished search reply, aborted ones included, so the dialog can always
    // refresh.
    emit resultsReceived(this);
}

void ComponentWebSearch::downloadReplyFinished(QNetworkReply* reply)
{
    downloads.removeOne(reply);
    if (!aborted.contains(reply)) {
        if (reply->error() == QNetworkReply::NoError) {
            errortext.clear();
            const QByteArray body = reply->readAll();
            processDownload(body, reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                QString::fromUtf8(reply->rawHeader("Content-Disposition")));
        } else {
            errortext = webfailure(*reply, servicename);
            // A failed login request ends the login state, so importbusy no longer counts it.
            loginpending = false;
            report(tr("Network error"), errortext);
        }
    }
    // Emitted even for aborted replies; the receiver checks importbusy to learn whether the import
    // still runs.
    emit partInstalled();
}

void ComponentWebSearch::netManAthenticationRequest(QNetworkReply* reply, QAuthenticator*)
{
    // The login travels in the "Authorization" header, never through the authenticator: a
    // challenge to a search is left to fail with the server's answer.
    if (!downloads.contains(reply))
        return;
    // The login is due before the reply ends, so that its end does not count as the import's.
    askloginthen([this, address = reply->url()](const QString& user, const QString& password) {
        savelogin(user, password);
        sendDownloadRequest(address);
    });
    // askloginthen has already set asking, so the partInstalled that this abort triggers at once
    // still finds importbusy true.
    abortreply(reply);
}

void ComponentWebSearch::askloginthen(std::function<void(const QString& user, const QString& password)> then)
{
    asking = true;
    // The generation is checked before the dialog and again after it returns, since a cancel or a
    // new download may have moved it on while the dialog ran.
    const unsigned run = generation;
    // A zero timeout runs the lambda from the event loop, after the current slot has returned.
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
    // The Basic form: Base64 of "user:password" in UTF-8, so "a" and "b" give "YTpi".
    savedlogin = (user + QLatin1Char(':') + password).toUtf8().toBase64();
    storevalue("dlauth", QString::fromLatin1(savedlogin));
}

void ComponentWebSearch::storevalue(const char* name, const QString& value)
{
    // The store answers through a callback that may come after this object is gone; the QPointer
    // then reads null.
    QPointer<ComponentWebSearch> self(this);
    webcredentials().write(servicename, QString::fromLatin1(name), value, [self](const WEBSTORED& result) {
        if (self && !result.notice.isEmpty())
            self->report(tr("Saved login"), result.notice);
    });
}

void ComponentWebSearch::clearLoginDetails()
{
    if (!websearchui().question(tr("Clear login"),
            tr("Are you sure you want to clear the login details for %1 ? ").arg(servicename)))
        return;
    savedlogin.clear();
    // Both are cleared in memory, then empty values are written to the store.
    token.clear();
    storevalue("dlauth", QString());
    storevalue("token", QString());
}

void ComponentWebSearch::readcredentials(std::function<void()> then)
{
    QPointer<ComponentWebSearch> self(this);
    takeoldlogin(settingsKey(), servicename, [self](const QString& notice) {
        if (self)
            self->report(tr("Saved login"), notice);
    });
    // The token is read only after "dlauth" has come back, so then runs once both are in memory.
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
    // Earlier replies are aborted before the import server is checked, so a refused download still
    // stops the previous one.
    abortall();
    if (!importeravailable()) {
        emit partInstalled();
        return;
    }
    downloading = record;
    logins = 0;
    // preparing keeps importbusy true while the store is read, before any reply exists.
    preparing = true;
    // This number must still match when readcredentials calls back, or the callback starts
    // nothing.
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
    // An address outside the permitted ones is reported and the download ended, with nothing sent.
    if (!webaddresspermitted(address)) {
        report(tr("Network error"),
            tr("%1 named an address that is not allowed: %2").arg(servicename, webredacted(address)));
        emit partInstalled();
        return;
    }
    qCDebug(websearchlog).noquote() << servicename << (login ? "login:" : "download:")
                                    << webredacted(address);
    QNetworkRequest request(address);
    // A login request goes out without the service's headers.
    if (!login)
        setRequestHeaders(request);
    loginpending = login;
    send(request, body, KIND::DOWNLOAD);
}

void ComponentWebSearch::takerecord(const WebPartRecord& record)
{
    found.append(record);
    // Empty names are left out; a QMap keeps its keys sorted and unique, and the value stays 0.
    if (!record.manufacturer.isEmpty())
        manufacturerset.insert(record.manufacturer, 0);
    if (!record.category.isEmpty())
        categoryset.insert(record.category, 0);
}

/*
 * Sends every request of the web search through one path. websend sets the headers, time-outs and
 * redirect policy, then guard watches the reply for size, total time and redirects. A reason for
 * ending a reply early is stored on the reply itself and the reply is aborted. webrefusal and
 * webfailure later read that reason back to tell the user why.
 */
#include "framework/libraries/webclient.h"

#include "framework/libraries/webservice.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace {

constexpr const char* REFUSAL = "vkt.refusal";
constexpr int REDIRECTS = 5;

QString tr(const char* text)
{
    return QCoreApplication::translate("ComponentWebSearch", text);
}

// Ends the reply for a reason the user is told; the first reason stays.
void refuse(QNetworkReply* reply, const QString& reason)
{
    // A reply that has already finished is left alone, so a late timer or size check does not
    // relabel it and the first reason stands.
    if (reply->isFinished() || !reply->property(REFUSAL).toString().isEmpty())
        return;
    reply->setProperty(REFUSAL, reason);
    reply->abort();
}

// A request that names the user to the service: its redirects stay with the origin.
bool carriessecret(const QNetworkRequest& request, const QByteArray& body)
{
    if (request.hasRawHeader("Authorization") || !body.isEmpty())
        return true;
    const QUrlQuery query(request.url());
    return query.hasQueryItem(QStringLiteral("token")) || query.hasQueryItem(QStringLiteral("password"));
}

int portof(const QUrl& address)
{
    return address.port(
        address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

bool sameorigin(const QUrl& one, const QUrl& other)
{
    return one.scheme().compare(other.scheme(), Qt::CaseInsensitive) == 0
        && one.host().compare(other.host(), Qt::CaseInsensitive) == 0 && portof(one) == portof(other);
}

void guard(QNetworkReply* reply, const WEBLIMITS& limits, const QString& who, const QUrl& origin, bool secret)
{
    // Both the length a reply declares and what arrives count: a reply may declare none.
    auto check = [reply, limits, who] {
        // A reply without Content-Length reads as 0 here, so then only the buffered bytes can trip
        // the check. The limit is shown in MB as bytes >> 20, so 8 << 20 shows as 8.
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (declared > limits.bytes || reply->bytesAvailable() > limits.bytes)
            refuse(reply, tr("The answer of %1 is larger than %2 MB.").arg(who).arg(limits.bytes >> 20));
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QIODevice::readyRead, reply, check);
    // The reply is the timer's context, so the timer goes with the reply; if it fires after the
    // reply finished, refuse does nothing.
    QTimer::singleShot(
        limits.whole, reply, [reply, who] { refuse(reply, tr("%1 did not answer in time.").arg(who)); });
    QObject::connect(
        reply, &QNetworkReply::redirected, reply, [reply, who, origin, secret](const QUrl& target) {
            // Under UserVerifiedRedirectPolicy, set in websend, a redirect is followed only once
            // redirectAllowed is emitted; otherwise the reply is aborted. The target shown to the
            // user passes through webredacted.
            if (webaddresspermitted(target) && (!secret || sameorigin(target, origin))) {
                emit reply->redirectAllowed();
                return;
            }
            refuse(reply,
                tr("%1 sent the request on to an address that is not allowed: %2")
                    .arg(who, webredacted(target)));
        });
}

} // namespace

QNetworkReply* websend(QNetworkAccessManager& manager, QNetworkRequest request, const QByteArray& body,
    const WEBLIMITS& limits, const QString& who)
{
    request.setRawHeader("User-Agent", WEBUSERAGENT);
    // Each redirect goes to guard's handler, and at most five are followed. The idle limit becomes
    // Qt's transfer time-out, which ends a reply as cancelled.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(REDIRECTS);
    request.setTransferTimeout(limits.idle);
    // This is judged on the request as made, before any redirect, and the origin passed to guard
    // is that first address too.
    const bool secret = carriessecret(request, body);
    QNetworkReply* reply;
    if (body.isEmpty()) {
        reply = manager.get(request);
    } else {
        request.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        reply = manager.post(request, body);
    }
    // The checks are connected before the reply is returned, so they come before any connection
    // the caller adds.
    guard(reply, limits, who, request.url(), secret);
    return reply;
}

QString webrefusal(const QNetworkReply& reply)
{
    return reply.property(REFUSAL).toString();
}

QString webfailure(const QNetworkReply& reply, const QString& who)
{
    const QString refusal = webrefusal(reply);
    if (!refusal.isEmpty())
        return refusal;
    // Qt ends a reply that waited too long without data as cancelled.
    if (reply.error() == QNetworkReply::OperationCanceledError)
        return tr("%1 did not answer in time.").arg(who);
    return webredactedtext(reply.errorString());
}

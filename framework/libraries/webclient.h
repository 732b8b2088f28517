#pragma once

// The one way the web search and the preview pane ask a service over the network. Every request
// carries "User-Agent", a time-out without data and one for the whole reply, and a cap on its
// body. A redirect is followed only to a permitted address (webservice.h); a request that carries
// a login or a token (an "Authorization" header, a form body, a "token" or "password" field in its
// address) only to the scheme, host and port of the request as it was made, so that neither a
// login header nor a form body ever reaches another origin. A reply the client ends itself for one
// of these reasons finishes as aborted and says why (webrefusal).
// Callers: the web searches and the preview pane.

#include <QByteArray>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

struct WEBLIMITS {
    qint64 bytes; // of the reply's body, declared or arrived
    int idle; // milliseconds without data
    int whole; // milliseconds for the whole reply
};

// Searches, pictures and service two's JSON answers.
constexpr WEBLIMITS WEBANSWERLIMITS { qint64 { 8 } << 20, 20000, 60000 };
// Archives and logins.
constexpr WEBLIMITS WEBTRANSFERLIMITS { qint64 { 64 } << 20, 60000, 600000 };

// Sends the request through the manager: a GET, or a form POST of body when it is not empty.
// who names the service in the reasons of webrefusal.
QNetworkReply* websend(QNetworkAccessManager& manager, QNetworkRequest request, const QByteArray& body,
    const WEBLIMITS& limits, const QString& who);
// Why the client ended the reply itself (too large, too slow, a redirect refused); empty when not.
QString webrefusal(const QNetworkReply& reply);
// A failed reply's text for the user: the client's reason, a time-out, or Qt's text without the
// secrets its addresses may carry.
QString webfailure(const QNetworkReply& reply, const QString& who);

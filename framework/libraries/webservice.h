#pragma once

// What the component web search keeps per service and how it talks on the wire, apart from any
// one service: the services' display names (also their settings keys), the addresses a user
// names in the settings, which addresses may be used at all, and the encodings of query and form
// values.
//
// Settings of a service, under "webcomponents\<display name>" of the module's registry branch:
//   "enabled"          number, default 1: the service takes part in web searches
//   "address"          text: the API host with scheme and port ("https://parts.example:443")
//   "web address"      text: service two's download and login host; "address" when empty
//   "sign-up address"  text: the host of the sign-up page; "web address" when empty
//   "credential"       text: service one's Basic search credential, service two's API token
// A service without a usable address is not offered. The saved login and token live in the
// credential store (webcredentials.h), never in the settings.
// Callers: the web searches and the device pick dialog.

#include <QByteArray>
#include <QString>
#include <QUrl>

enum class WEBSERVICE { ONE, TWO };

// The display name of a service, as the user sees it and as its settings key spells it.
QString webservicename(WEBSERVICE service);
// "webcomponents\<display name>", UTF-8.
QByteArray webservicekey(WEBSERVICE service);
// The global switch of the web search, "enabled" under "webcomponents".
constexpr const char* WEBCOMPONENTSKEY = "webcomponents";

// What every request of the web search carries as its "User-Agent".
constexpr const char* WEBUSERAGENT = "Corvane Library Browser/1.0";

// A text value of the service's settings; empty when absent.
QString webservicesetting(WEBSERVICE service, const char* value);

// Whether an address may be asked at all: https anywhere, plain http only on the loopback
// interface (127.0.0.1, ::1, localhost).
bool webaddresspermitted(const QUrl& address);

// The addresses of a service from its settings; an address that is absent or not permitted is
// empty (QUrl::isEmpty).
struct WEBADDRESSES {
    QUrl api;
    QUrl web;
    QUrl signup;
};
WEBADDRESSES webaddresses(WEBSERVICE service);

// The address of a path (and query, already encoded) on a service's host.
QUrl webaddress(const QUrl& host, const QByteArray& pathandquery);

// A value percent-encoded as UTF-8 for a query or a form body, a space becoming "+".
QByteArray webformvalue(const QString& value);
// A value percent-encoded as UTF-8 (RFC 3986, unreserved characters kept).
QByteArray webpercent(const QString& value);

// The first lines of a reply's body as text for a message, marked where cut: a page of many
// megabytes is never shown whole.
QString webexcerpt(const QByteArray& body);

// The address without secrets, for debug lines and messages: the values of "token" and
// "password" masked, the user information dropped.
QString webredacted(const QUrl& address);
// The same for a text that may hold addresses, as Qt's error texts do.
QString webredactedtext(QString text);

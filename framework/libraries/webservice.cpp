/*
 * Reads each web service's settings from the registry and keeps only addresses that pass the
 * scheme rule. It also builds request addresses and encoded values, and prepares addresses and
 * reply bodies for display without secrets. In webaddresses, each text setting goes through
 * webservicesetting and then permitted, which trims it, parses it strictly and keeps it only when
 * webaddresspermitted allows it. The servicenames table is indexed by the enum value, so
 * webservicename and webservicekey both depend on its order matching WEBSERVICE.
 */
#include "framework/libraries/webservice.h"

#include "core/windows/registry.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// webexcerpt shows at most this many lines and cuts each one to EXCERPTLINELENGTH characters.
constexpr int EXCERPTLINES = 20;
constexpr int EXCERPTLINELENGTH = 200;

// The display names are the services' own and form their settings keys: one table for both.
const char* const servicenames[] = { "Component Search Engine", "SnapEDA" };

// Gives the address from a setting, or an empty QUrl when the text does not parse strictly or is
// not permitted.
QUrl permitted(const QString& text)
{
    const QUrl address(text.trimmed(), QUrl::StrictMode);
    return webaddresspermitted(address) ? address : QUrl();
}

} // namespace

QString webservicename(WEBSERVICE service)
{
    // The enum's value indexes servicenames, so ONE takes the first entry and TWO the second.
    return QString::fromUtf8(servicenames[static_cast<int>(service)]);
}

QByteArray webservicekey(WEBSERVICE service)
{
    return QByteArray(WEBCOMPONENTSKEY) + '\\' + servicenames[static_cast<int>(service)];
}

QString webservicesetting(WEBSERVICE service, const char* value)
{
    char text[2048];
    // A negative result from reg_getstr gives an empty string, the same as an absent value.
    if (reg_getstr(webservicekey(service).constData(), value, text, sizeof text) < 0)
        return {};
    return QString::fromUtf8(text);
}

bool webaddresspermitted(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // Plain http passes only for the name localhost or a literal loopback address; any other name
    // gives a null QHostAddress, which is not loopback.
    const QString host = address.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || QHostAddress(host).isLoopback();
}

WEBADDRESSES webaddresses(WEBSERVICE service)
{
    WEBADDRESSES addresses;
    addresses.api = permitted(webservicesetting(service, "address"));
    const QString web = webservicesetting(service, "web address");
    // Only an empty setting falls back to the API address; a web address that is set but refused
    // stays empty.
    addresses.web = web.trimmed().isEmpty() ? addresses.api : permitted(web);
    const QString signup = webservicesetting(service, "sign-up address");
    addresses.signup = signup.trimmed().isEmpty() ? addresses.web : permitted(signup);
    return addresses;
}

QUrl webaddress(const QUrl& host, const QByteArray& pathandquery)
{
    // Dropping the trailing slash keeps the path's leading slash from being doubled, and the
    // host's own query and fragment are removed so that pathandquery supplies them.
    QByteArray base = host.toEncoded(QUrl::StripTrailingSlash | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return QUrl::fromEncoded(base + pathandquery, QUrl::StrictMode);
}

QByteArray webpercent(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

QByteArray webformvalue(const QString& value)
{
    // toPercentEncoding writes a space as %20 and a literal plus as %2B, so a + made from %20
    // cannot be mistaken for a real plus.
    return webpercent(value).replace("%20", "+");
}

QString webredacted(const QUrl& address)
{
    QUrlQuery query(address);
    // Items are read and written fully encoded, so values that are not masked come back unchanged;
    // names are matched exactly, unlike in webredactedtext.
    QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
    for (QPair<QString, QString>& item : items) {
        if (item.first == QLatin1String("token") || item.first == QLatin1String("password"))
            item.second = QStringLiteral("***");
    }
    query.setQueryItems(items);
    QUrl shown(address);
    shown.setQuery(query);
    shown.setUserInfo(QString());
    return shown.toString();
}

QString webredactedtext(QString text)
{
    // The match is case-insensitive and keeps the name's own spelling through the back-reference;
    // the value runs to the next ampersand or whitespace.
    static const QRegularExpression secret(
        QStringLiteral("\\b(token|password)=[^&\\s]*"), QRegularExpression::CaseInsensitiveOption);
    // Removes whatever lies between a double slash and an at sign with no slash in between, which
    // is the user information of an address.
    static const QRegularExpression userinfo(QStringLiteral("//[^/@\\s]*@"));
    return text.replace(secret, QStringLiteral("\\1=***")).replace(userinfo, QStringLiteral("//"));
}

QString webexcerpt(const QByteArray& body)
{
    // Only what can be shown is decoded: a UTF-8 character takes at most four bytes.
    constexpr qsizetype DECODED = EXCERPTLINES * (EXCERPTLINELENGTH + 1) * 4;
    // DECODED is 20 × 201 × 4 = 16080 bytes, enough for 20 full lines with their line breaks even
    // at four bytes per character.
    const QStringList lines = QString::fromUtf8(body.left(DECODED)).split(QLatin1Char('\n'));
    // The closing ellipsis line is added when the body is over 16080 bytes, has more than 20
    // lines, or any shown line is over 200 characters.
    bool cut = body.size() > DECODED || lines.size() > EXCERPTLINES;
    QStringList shown;
    for (const QString& line : lines.mid(0, EXCERPTLINES)) {
        cut = cut || line.size() > EXCERPTLINELENGTH;
        shown << line.left(EXCERPTLINELENGTH);
    }
    QString excerpt = shown.join(QLatin1Char('\n'));
    if (cut)
        excerpt += QStringLiteral("\n...");
    return excerpt;
}

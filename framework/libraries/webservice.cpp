#include "framework/libraries/webservice.h"

#include "core/windows/registry.h"

#include <QHostAddress>
#include <QUrlQuery>

namespace {

// The display names are the services' own and form their settings keys: one table for both.
const char* const servicenames[] = { "Component Search Engine", "SnapEDA" };

QUrl permitted(const QString& text)
{
    const QUrl address(text.trimmed(), QUrl::StrictMode);
    return webaddresspermitted(address) ? address : QUrl();
}

} // namespace

QString webservicename(WEBSERVICE service)
{
    return QString::fromUtf8(servicenames[static_cast<int>(service)]);
}

QByteArray webservicekey(WEBSERVICE service)
{
    return QByteArray(WEBCOMPONENTSKEY) + '\\' + servicenames[static_cast<int>(service)];
}

QString webservicesetting(WEBSERVICE service, const char* value)
{
    char text[2048];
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
    const QString host = address.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || QHostAddress(host).isLoopback();
}

WEBADDRESSES webaddresses(WEBSERVICE service)
{
    WEBADDRESSES addresses;
    addresses.api = permitted(webservicesetting(service, "address"));
    const QString web = webservicesetting(service, "web address");
    addresses.web = web.trimmed().isEmpty() ? addresses.api : permitted(web);
    const QString signup = webservicesetting(service, "sign-up address");
    addresses.signup = signup.trimmed().isEmpty() ? addresses.web : permitted(signup);
    return addresses;
}

QUrl webaddress(const QUrl& host, const QByteArray& pathandquery)
{
    QByteArray base = host.toEncoded(QUrl::StripTrailingSlash | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return QUrl::fromEncoded(base + pathandquery, QUrl::StrictMode);
}

QByteArray webpercent(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

QByteArray webformvalue(const QString& value)
{
    return webpercent(value).replace("%20", "+");
}

QString webredacted(const QUrl& address)
{
    QUrlQuery query(address);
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

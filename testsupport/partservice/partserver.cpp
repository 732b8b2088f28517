// partserver --port N FOLDER: the test parts service for a person to try the web search by hand.
// FOLDER may hold parts.json, an array of parts ({"id", "number", "manufacturer", "description",
// "category", "package", "released", "type", "service": 1 or 2, "featured", "inlinefeatured"});
// without it a table of made-up parts is served. At start it prints the settings lines that point
// the program's services at it, to be added to the user's settings file. Every request is written
// to standard output, secrets masked. It draws its pictures with fonts, so it runs as a GUI
// application on the offscreen platform: it needs no display and shows no window.

#include "testsupport/partservice/partservice.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QList<partservice::PART> readparts(const QString& folder, bool& ok)
{
    ok = true;
    QFile file(QDir(folder).filePath(QStringLiteral("parts.json")));
    if (!file.exists()) {
        QList<partservice::PART> parts = partservice::makeparts(1, 60, QStringLiteral("opamp"));
        parts += partservice::makeparts(2, 60, QStringLiteral("opamp"));
        parts[60].featured = true;
        parts[61].inlinefeatured = true;
        return parts;
    }
    QJsonParseError error;
    const QJsonDocument document = file.open(QIODevice::ReadOnly)
        ? QJsonDocument::fromJson(file.read(8 << 20), &error)
        : QJsonDocument();
    if (!document.isArray()) {
        ok = false;
        return {};
    }
    QList<partservice::PART> parts;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject o = value.toObject();
        partservice::PART part;
        part.id = o.value("id").toString();
        part.number = o.value("number").toString();
        part.manufacturer = o.value("manufacturer").toString();
        part.description = o.value("description").toString();
        part.category = o.value("category").toString();
        part.package = o.value("package").toString();
        part.released = o.value("released").toString();
        part.type = o.value("type").toString();
        part.service = o.value("service").toInt(1);
        part.featured = o.value("featured").toBool();
        part.inlinefeatured = o.value("inlinefeatured").toBool();
        parts.append(part);
    }
    return parts;
}

// The settings file's lines that point both services of the schematic's device pick dialog at
// the address (platform/win/regstore.h gives the format).
QString settingslines(const QUrl& address)
{
    QString lines;
    for (const char* service : { "Component Search Engine", "SnapEDA" }) {
        lines += QStringLiteral(
            "[Software\\Venthorne Electronics\\Corvane 8 Professional\\TAVI\\webcomponents\\%1]\n")
                     .arg(QString::fromLatin1(service));
        lines += QStringLiteral("\"address\"=sz:\"%1\"\n").arg(address.toString());
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4 || arguments[1] != QLatin1String("--port")) {
        std::fprintf(stderr, "usage: partserver --port N FOLDER\n");
        return 2;
    }
    bool number = false;
    const uint port = arguments[2].toUInt(&number);
    if (!number || port > 65535) {
        std::fprintf(stderr, "partserver: %s is no port number\n", qPrintable(arguments[2]));
        return 2;
    }
    bool ok = false;
    const QList<partservice::PART> parts = readparts(arguments[3], ok);
    if (!ok) {
        std::fprintf(
            stderr, "partserver: %s/parts.json is not a JSON array of parts\n", qPrintable(arguments[3]));
        return 1;
    }
    partservice::PARTSERVER server(parts);
    if (!server.listen(quint16(port))) {
        std::fprintf(stderr, "partserver: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("parts service at %s (login %s / %s)\n", qPrintable(server.address().toString()),
        qPrintable(server.user), qPrintable(server.password));
    std::printf(
        "To search it, add these lines to the settings file ~/.config/vkt/user.reg (in $VKT_REGISTRY_DIR "
        "or $XDG_CONFIG_HOME/vkt when set; a new file starts with the line \"VKT registry hive 1\"):\n%s",
        qPrintable(settingslines(server.address())));
    std::fflush(stdout);
    server.onrequest = [](const QString& text) {
        std::printf("%s", qPrintable(text));
        std::fflush(stdout);
    };
    return application.exec();
}

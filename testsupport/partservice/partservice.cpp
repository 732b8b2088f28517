/*
 * A local HTTP server that imitates two parts-search services for tests. PARTSERVER accepts plain
 * or TLS connections, and readable() gathers each socket's bytes until a full request with its
 * body is in. It records the request, reports it through onrequest, and answers with answerfor().
 * Scripted answers are tried first, then fixed routes for search, login, downloads, pictures and
 * files. send() and sendbody() write the reply and can delay, withhold, trickle or cut it short,
 * so client error handling can be exercised. makeparts() builds made-up parts for the table.
 */
#include "testsupport/partservice/partservice.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <zlib.h>

namespace partservice {

namespace {

// Cap of 1 MiB on both the header and the declared body length; anything larger aborts the
// connection.
constexpr qsizetype REQUESTLIMIT = 1 << 20;

QString decoded(QByteArray text)
{
    // '+' is turned into a space before percent decoding, so "%2B" still decodes to a literal '+'.
    return QUrl::fromPercentEncoding(text.replace('+', ' '));
}

QString fieldof(const QByteArray& encoded, const QByteArray& name)
{
    // Returns the first pair whose name matches exactly; pairs without '=' are skipped, and a
    // missing field gives an empty string.
    for (const QByteArray& pair : encoded.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals >= 0 && pair.left(equals) == name)
            return decoded(pair.mid(equals + 1));
    }
    return {};
}

ANSWER json(const QJsonObject& object)
{
    ANSWER answer;
    answer.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return answer;
}

ANSWER status(int code, const QByteArray& text)
{
    ANSWER answer;
    answer.status = code;
    answer.contenttype = "text/plain";
    answer.body = text;
    return answer;
}

// Like a search engine that ranks rather than filters: a part matches when any word is found.
bool matches(const PART& part, const QString& keywords)
{
    // An empty or blank keyword string yields no words, so no part matches and the search returns
    // nothing.
    const QString haystack = part.number + ' ' + part.manufacturer + ' ' + part.description;
    for (const QString& word : keywords.split(' ', Qt::SkipEmptyParts)) {
        if (haystack.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

const char* reason(int status)
{
    // Only the text of the status line depends on this; unknown codes still send their number,
    // with "Error" as the text.
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    default:
        return "Error";
    }
}

QByteArray picture(const QString& text)
{
    // A 120×80 PNG showing a box with the requested text centred, served by /image.php.
    QImage image(120, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::darkBlue, 3));
    painter.drawRect(20, 15, 80, 50);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray drawing(const QString& id, bool symbol)
{
    // The symbol drawing is a box with two leads and the footprint is two pads; the id is
    // HTML-escaped before it goes into the SVG text.
    const QByteArray shape = symbol
        ? "<rect x='30' y='10' width='40' height='60' fill='none' stroke='black' stroke-width='3'/>"
          "<line x1='10' y1='25' x2='30' y2='25' stroke='black' stroke-width='3'/>"
          "<line x1='70' y1='55' x2='90' y2='55' stroke='black' stroke-width='3'/>"
        : "<rect x='20' y='20' width='15' height='40' fill='#c87533'/>"
          "<rect x='65' y='20' width='15' height='40' fill='#c87533'/>";
    return "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='80'>" + shape
        + "<text x='50' y='78' font-size='8' text-anchor='middle'>" + id.toHtmlEscaped().toUtf8()
        + "</text></svg>";
}

QJsonObject servicetwopart(const PART& part, const QByteArray& base)
{
    // Picture URLs point back at this server's /images/ route, so a client fetching them lands in
    // drawing().
    QJsonObject symbol { { "url", QString::fromUtf8(base + "/images/" + part.id.toUtf8() + "-symbol.svg") } };
    QJsonObject footprint { { "url",
        QString::fromUtf8(base + "/images/" + part.id.toUtf8() + "-footprint.svg") } };
    return QJsonObject { { "uniqueid", part.id }, { "part_number", part.number },
        { "manufacturer", part.manufacturer }, { "short_description", part.description },
        { "package", QJsonObject { { "name", part.package } } }, { "type", part.type },
        { "models",
            QJsonArray { QJsonObject { { "symbol_medium", symbol }, { "package_medium", footprint } } } } };
}

void put16(QByteArray& out, quint16 value)
{
    // Little-endian, as zip headers require; put32 writes the low half first.
    out.append(char(value & 0xff)).append(char(value >> 8));
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, quint16(value & 0xffff));
    put16(out, quint16(value >> 16));
}

} // namespace

QList<PART> makeparts(int service, int n, const QString& word, int first)
{
    QList<PART> parts;
    for (int i = first; i < first + n; ++i) {
        PART part;
        part.service = service;
        // For service 1 and i = 7 this gives id "S1-0007" and number word-upper + "7". Odd i gives
        // the first manufacturer and i%3 == 0 gives "Discrete". The released day 1 + i%28 stays
        // between 01 and 28.
        part.id = QStringLiteral("%1-%2").arg(service == 1 ? "S1" : "S2").arg(i, 4, 10, QLatin1Char('0'));
        part.number = QStringLiteral("%1%2").arg(word.toUpper()).arg(i);
        part.manufacturer
            = i % 2 ? QStringLiteral("Acme Semiconductors") : QStringLiteral("Borealis Devices");
        part.description = QStringLiteral("%1 number %2,  general   purpose").arg(word).arg(i);
        part.category = i % 3 ? QStringLiteral("Integrated Circuits") : QStringLiteral("Discrete");
        part.package = QStringLiteral("SOIC-8");
        part.released = QStringLiteral("2024-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        part.type = QStringLiteral("IC");
        parts.append(part);
    }
    return parts;
}

QByteArray REQUEST::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        // Header names match without regard to case, the first match wins, and a missing header
        // gives an empty array.
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QString REQUEST::field(const QByteArray& name) const
{
    return fieldof(query, name);
}

QString REQUEST::bodyfield(const QByteArray& name) const
{
    return fieldof(body, name);
}

PARTSERVER::PARTSERVER(QList<PART> table, QObject* parent)
    : QObject(parent)
    , parts(std::move(table))
{
}

PARTSERVER::~PARTSERVER() = default;

ANSWER redirect(int status, const QByteArray& location)
{
    ANSWER answer;
    answer.status = status;
    answer.contenttype = "text/plain";
    answer.headers.append({ QByteArray("Location"), location });
    answer.body = "moved";
    return answer;
}

bool PARTSERVER::listen(quint16 port, const QHostAddress& host)
{
    // Each call replaces any earlier server. The handler drains every pending connection, because
    // one signal may stand for several.
    server = std::make_unique<QTcpServer>();
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server->nextPendingConnection())
            accepted(socket);
    });
    return server->listen(host, port);
}

bool PARTSERVER::listentls(const QSslCertificate& certificate, const QSslKey& key, quint16 port)
{
    auto tls = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls->setSslConfiguration(configuration);
    // The lambda reads the member server, which holds this TLS server once the move below has run.
    connect(tls.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server->nextPendingConnection())
            accepted(socket);
    });
    server = std::move(tls);
    return server->listen(QHostAddress::LocalHost, port);
}

quint16 PARTSERVER::port() const
{
    return server ? server->serverPort() : 0;
}

QUrl PARTSERVER::address(const QString& host) const
{
    const bool tls = dynamic_cast<QSslServer*>(server.get()) != nullptr;
    // With no host given, the bound address is used; the scheme follows whether the server is the
    // TLS kind.
    const QString name = host.isEmpty() && server ? server->serverAddress().toString() : host;
    return QUrl(QStringLiteral("%1://%2:%3").arg(tls ? "https" : "http", name).arg(port()));
}

void PARTSERVER::script(const QByteArray& prefix, const ANSWER& answer, int times)
{
    // Scripts are tried in the order added; see answerfor for how times is used up.
    scripts.append({ prefix, answer, times });
}

void PARTSERVER::accepted(QTcpSocket* socket)
{
    // Bytes may already be waiting before readyRead is connected, so they are read at once below.
    // On disconnect the socket's buffer is dropped and the socket deleted later.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readable(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        buffers.remove(socket);
        socket->deleteLater();
    });
    if (socket->bytesAvailable() > 0)
        readable(socket);
}

void PARTSERVER::readable(QTcpSocket* socket)
{
    // Bytes build up per socket until the blank line ending the headers arrives; until then only
    // the size cap is checked.
    QByteArray& buffer = buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffer.size() > REQUESTLIMIT)
            socket->abort();
        return;
    }
    REQUEST request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    const QByteArray target = first.value(1);
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append({ lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed() });
    }
    // A missing Content-Length reads as 0, so requests without a body are answered at once.
    const qsizetype length = request.header("Content-Length").toLongLong();
    if (length < 0 || length > REQUESTLIMIT) {
        socket->abort();
        return;
    }
    // The body is not fully in yet; the buffer is kept and the next readyRead tries again.
    if (buffer.size() < end + 4 + length)
        return;
    request.body = buffer.mid(end + 4, length);
    buffer.clear();
    recorded.append(request);
    if (onrequest)
        onrequest(describe(request));
    send(socket, answerfor(request));
}

ANSWER PARTSERVER::answerfor(const REQUEST& request)
{
    // A script matches on path prefix. Its count is decremented and the script removed at zero, so
    // times 1 answers once. A count of 0 or less never reaches zero, so that script keeps
    // answering.
    for (qsizetype i = 0; i < scripts.size(); ++i) {
        if (!request.path.startsWith(scripts[i].prefix))
            continue;
        const ANSWER answer = scripts[i].answer;
        if (--scripts[i].times == 0)
            scripts.removeAt(i);
        return answer;
    }
    const QByteArray& path = request.path;
    if (path == "/sa/search.php")
        return searchone(request);
    if (path == "/api/v1/parts/search")
        return searchtwo(request);
    if (path == "/ga/model.php")
        return downloadone(request);
    if (path.startsWith("/api/v1/parts/download_part") && request.method == "POST")
        return downloadtwo(request);
    if (path == "/account/api-login/" && request.method == "POST")
        return login(request);
    if (path == "/image.php") {
        ANSWER answer;
        answer.contenttype = "image/png";
        answer.body = picture(request.field("mpn") + ' ' + request.field("type"));
        return answer;
    }
    if (path.startsWith("/images/") && path.endsWith(".svg")) {
        ANSWER answer;
        answer.contenttype = "image/svg+xml";
        // Paths are "/images/<id>-symbol.svg" or "-footprint.svg"; mid(8) drops "/images/".
        answer.body = drawing(QString::fromUtf8(path.mid(8)), path.contains("-symbol"));
        return answer;
    }
    if (path.startsWith("/files/") && request.method == "GET") {
        const QByteArray name = path.mid(7);
        ANSWER answer;
        answer.contenttype = "application/octet-stream";
        answer.headers.append({ QByteArray("Content-Disposition"), "attachment; filename=\"" + name + '"' });
        // "/files/S2-0003.zip" serves archive("S2-0003"): section() keeps the text before the
        // first dot.
        answer.body = archive(QString::fromUtf8(name).section('.', 0, 0));
        return answer;
    }
    return status(404, "no such page");
}

ANSWER PARTSERVER::searchone(const REQUEST& request) const
{
    const QString keywords = request.field("kws");
    const int page = request.field("p").toInt();
    const int size = request.field("ps").toInt();
    QList<PART> found;
    for (const PART& part : parts) {
        if (part.service == 1 && matches(part, keywords))
            found.append(part);
    }
    QJsonObject list;
    // Service 1 pages count from 0: p=2, ps=10 returns matches 20 to 29. Parts are keyed by id in
    // a JSON object, so PartCount is the number on this page.
    const qsizetype start = qsizetype(page) * size;
    for (qsizetype i = start; i < found.size() && i < start + size; ++i) {
        const PART& part = found[i];
        list.insert(part.id,
            QJsonObject { { "PartNumber", part.number }, { "Manufacturer", part.manufacturer },
                { "Description", part.description }, { "PartCategory", part.category },
                { "PackageCategory", part.package }, { "ReleasedDate", part.released }, { "PinCount", 8 },
                { "ModelAvailable", 1 }, { "DatasheetURL", "https://example.invalid/" + part.id + ".pdf" } });
    }
    return json(QJsonObject {
        { "Status", "OK" }, { "Message", "" }, { "PartCount", list.size() }, { "Parts", list } });
}

ANSWER PARTSERVER::searchtwo(const REQUEST& request) const
{
    const QString keywords = request.field("q");
    const int size = request.field("limit").toInt();
    // Service 2 pages count from 1, with anything below clamped to 1: page=1, limit=10 returns
    // matches 0 to 9.
    const int page = std::max(1, request.field("page").toInt());
    const QByteArray base = "http://" + request.header("Host");
    QList<PART> found;
    QJsonObject featured;
    QJsonObject inlinefeatured;
    for (const PART& part : parts) {
        if (part.service != 2)
            continue;
        // Featured parts skip keyword matching and are left out of hits; when several parts carry
        // a flag, the last one in the table is the one returned.
        if (part.featured)
            featured = servicetwopart(part, base);
        else if (part.inlinefeatured)
            inlinefeatured = servicetwopart(part, base);
        else if (matches(part, keywords))
            found.append(part);
    }
    QJsonArray results;
    const qsizetype start = qsizetype(page - 1) * size;
    for (qsizetype i = start; i < found.size() && i < start + size; ++i)
        results.append(servicetwopart(found[i], base));
    return json(QJsonObject { { "message", "" }, { "error", "" }, { "hits", found.size() },
        { "featured", featured }, { "inlinefeatured", inlinefeatured }, { "results", results } });
}

ANSWER PARTSERVER::downloadone(const REQUEST& request) const
{
    // The header must equal "Basic " plus base64 of user:password exactly; otherwise the 401
    // carries WWW-Authenticate so a client knows to retry with credentials.
    const QByteArray expected = "Basic " + (user + ':' + password).toUtf8().toBase64();
    if (request.header("Authorization") != expected) {
        ANSWER answer = status(401, "login required");
        answer.headers.append({ QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"parts\"") });
        return answer;
    }
    const QString id = request.field("partID");
    ANSWER answer;
    answer.contenttype = "application/zip";
    answer.headers.append(
        { QByteArray("Content-Disposition"), "attachment; filename=\"" + id.toUtf8() + ".zip\"" });
    answer.body = archive(id);
    return answer;
}

ANSWER PARTSERVER::downloadtwo(const REQUEST& request) const
{
    // An empty logintoken refuses every download, even when the request's token is also empty.
    if (logintoken.isEmpty() || request.bodyfield("token") != logintoken)
        return json(QJsonObject { { "status", "not_logged_in" }, { "error", "Please log in" } });
    // Everything after the route prefix is used as the id, and the returned URL leads to the
    // /files/ route.
    const QByteArray id = request.path.mid(int(strlen("/api/v1/parts/download_part")));
    const QByteArray base
        = (dynamic_cast<QSslServer*>(server.get()) ? "https://" : "http://") + request.header("Host");
    return json(QJsonObject { { "status", "logged_in" },
        { "url", QString::fromUtf8(base + "/files/" + id + ".zip") }, { "error", "" } });
}

ANSWER PARTSERVER::login(const REQUEST& request) const
{
    if (request.bodyfield("username") != user || request.bodyfield("password") != password)
        return json(QJsonObject {
            { "status", "incorrect_credentials" }, { "message", "Wrong username or password" } });
    // tokenlesslogin answers a correct login without a token, so the downloads that follow are
    // refused.
    if (tokenlesslogin)
        return json(QJsonObject { { "status", "logged_in" } });
    return json(QJsonObject { { "status", "logged_in" }, { "token", logintoken } });
}

void PARTSERVER::send(QTcpSocket* socket, const ANSWER& answer)
{
    // SILENT writes nothing and leaves the connection open, so the client has to time out.
    if (answer.how == ANSWER::SILENT)
        return;
    if (answer.delay > 0) {
        // The copy goes out with delay 0 so it is not postponed again. The QPointer drops the
        // reply if the socket was deleted meanwhile.
        ANSWER now = answer;
        now.delay = 0;
        QPointer<QTcpSocket> alive(socket);
        QTimer::singleShot(answer.delay, this, [this, alive, now] {
            if (alive)
                send(alive, now);
        });
        return;
    }
    // declaredlength lets Content-Length differ from the body actually sent.
    const qint64 length = answer.declaredlength >= 0 ? answer.declaredlength : answer.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
    head += "Content-Type: " + answer.contenttype + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto& h : answer.headers)
        head += h.first + ": " + h.second + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    sendbody(socket, answer);
}

void PARTSERVER::sendbody(QTcpSocket* socket, const ANSWER& answer)
{
    // Half the body is written and the connection closed, so the client sees a short read.
    if (answer.how == ANSWER::CLOSEMIDBODY) {
        socket->write(answer.body.left(answer.body.size() / 2));
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    // One byte goes out per trickle interval, by rescheduling with the rest of the body. Once the
    // body runs out, the fall-through write sends nothing and then disconnects.
    if (answer.trickle > 0 && !answer.body.isEmpty()) {
        socket->write(answer.body.left(1));
        socket->flush();
        ANSWER rest = answer;
        rest.body = answer.body.mid(1);
        QPointer<QTcpSocket> alive(socket);
        QTimer::singleShot(answer.trickle, this, [this, alive, rest] {
            if (alive && alive->state() == QAbstractSocket::ConnectedState)
                sendbody(alive, rest);
        });
        return;
    }
    socket->write(answer.body);
    // A declared length longer than the body, with no trickle, leaves the connection open: 10
    // bytes under a declared 20 keeps the client waiting for more.
    if (answer.declaredlength < 0 || answer.declaredlength == answer.body.size() || answer.trickle > 0)
        socket->disconnectFromHost();
}

QString PARTSERVER::describe(const REQUEST& request)
{
    auto mask = [](QByteArray text) {
        // "user=a&password=x&b=1" becomes "user=a&password=***&b=1"; a value with no '&' after it
        // is masked to the end.
        for (const QByteArray& secret : { QByteArray("token="), QByteArray("password=") }) {
            qsizetype at = 0;
            while ((at = text.indexOf(secret, at)) >= 0) {
                at += secret.size();
                const qsizetype end = text.indexOf('&', at);
                text.replace(at, (end < 0 ? text.size() : end) - at, "***");
            }
        }
        return text;
    };
    QString text = QString::fromUtf8(request.method + ' ' + request.path
        + (request.query.isEmpty() ? QByteArray() : '?' + mask(request.query)) + '\n');
    for (const auto& h : request.headers) {
        const bool secret = h.first.compare("Authorization", Qt::CaseInsensitive) == 0;
        // "Basic abc" prints as "Basic ***". With no space, indexOf gives -1, so nothing is kept
        // before "***".
        text += QString::fromUtf8("  " + h.first + ": "
            + (secret ? h.second.left(h.second.indexOf(' ') + 1) + "***" : h.second) + '\n');
    }
    if (!request.body.isEmpty())
        text += QString::fromUtf8("  body: " + mask(request.body) + '\n');
    return text;
}

QString PARTSERVER::transcript() const
{
    QString text;
    for (const REQUEST& request : recorded)
        text += describe(request);
    return text;
}

QByteArray PARTSERVER::archive(const QString& id)
{
    // A zip of one stored (uncompressed) file.
    const QByteArray name = id.toUtf8() + ".txt";
    // The content and its CRC depend only on id, so repeated downloads of one part are
    // byte-identical.
    const QByteArray content = "A part of the test parts service: " + id.toUtf8() + '\n';
    const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size()));
    QByteArray zip;
    put32(zip, 0x04034b50);
    // Stored data is not compressed, which is why the compressed and uncompressed sizes written
    // next are the same value.
    for (quint16 v : { 20, 0, 0, 0, 0x21 })
        put16(zip, v);
    put32(zip, crc);
    put32(zip, quint32(content.size()));
    put32(zip, quint32(content.size()));
    put16(zip, quint16(name.size()));
    put16(zip, 0);
    zip += name + content;
    // The offset where the central directory starts; the end record below needs it together with
    // its size.
    const quint32 central = quint32(zip.size());
    put32(zip, 0x02014b50);
    for (quint16 v : { 20, 20, 0, 0, 0, 0x21 })
        put16(zip, v);
    put32(zip, crc);
    put32(zip, quint32(content.size()));
    put32(zip, quint32(content.size()));
    put16(zip, quint16(name.size()));
    for (quint16 v : { 0, 0, 0, 0 })
        put16(zip, v);
    put32(zip, 0);
    put32(zip, 0);
    zip += name;
    const quint32 centralsize = quint32(zip.size()) - central;
    put32(zip, 0x06054b50);
    // The end record declares one entry in total and one on this disk, to match the single file
    // written above.
    for (quint16 v : { 0, 0, 1, 1 })
        put16(zip, v);
    put32(zip, centralsize);
    put32(zip, central);
    put16(zip, 0);
    return zip;
}

} // namespace partservice

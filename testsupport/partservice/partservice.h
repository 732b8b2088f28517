#pragma once

// A parts service of our own on the loopback interface, for the web search's tests and for a
// person to try the search against (build/bin/partserver). One HTTP/1.1 responder serves the
// routes of both component services from a table of parts:
//   service one  GET /sa/search.php?p=&ps=&kws=    JSON {Status, Message, PartCount, Parts}
//                GET /image.php?mpn=&mna=&type=     a PNG picture
//                GET /ga/model.php?partID=          Basic login checked: 401 with a challenge,
//                                                   or the part's zip archive
//   service two  GET /api/v1/parts/search?q=&token=&limit=&page=   JSON with featured parts
//                POST /api/v1/parts/download_part<id>   JSON logged_in with a file link, or
//                                                   not_logged_in when the token is not the server's
//                GET /files/<name>                  the archive, application/octet-stream
//                POST /account/api-login/           JSON logged_in with the token, or
//                                                   incorrect_credentials
//                GET /images/<id>-symbol.svg etc.   SVG pictures
// Every request is recorded (method, path, query, headers, body). A script puts another answer
// in place of the routes' for the next requests to a path: any status, type, headers and body,
// no answer at all, a connection closed in the middle of the body, a declared length larger than
// what is sent, an answer late or a byte at a time, a redirect. It listens on 127.0.0.1, or on
// another loopback address to stand for another host. With a certificate the same responder
// speaks TLS (QSslServer).

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace partservice {

struct PART {
    QString id;
    QString number;
    QString manufacturer;
    QString description;
    QString category; // may be "null", as service one spells a missing one
    QString package;
    QString released; // empty: not complete (service one)
    QString type;
    int service = 1; // 1 or 2
    bool featured = false; // service two: shown first on every page
    bool inlinefeatured = false; // service two: shown in the middle of every page
};

// The fixture table: n parts of a service numbered from first, whose texts carry the word.
QList<PART> makeparts(int service, int n, const QString& word, int first = 1);

struct REQUEST {
    QByteArray method;
    QByteArray path;
    QByteArray query; // encoded, without '?'
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const; // "" when absent
    // A query or form field, percent-decoded ('+' a space).
    QString field(const QByteArray& name) const;
    QString bodyfield(const QByteArray& name) const;
};

struct ANSWER {
    enum HOW { REPLY, SILENT, CLOSEMIDBODY };
    HOW how = REPLY;
    int status = 200;
    QByteArray contenttype = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qint64 declaredlength = -1; // -1: the body's length
    int delay = 0; // milliseconds before the answer starts
    int trickle = 0; // milliseconds between the body's bytes; 0: the body at once
};

// An answer that sends the request on to location with the redirect status.
ANSWER redirect(int status, const QByteArray& location);

class PARTSERVER : public QObject {
    Q_OBJECT

public:
    explicit PARTSERVER(QList<PART> parts, QObject* parent = nullptr);
    ~PARTSERVER() override;

    // Listens on host, a loopback address (port 0: any); false when it cannot. With a certificate
    // and key the connections speak TLS.
    bool listen(quint16 port = 0, const QHostAddress& host = QHostAddress::LocalHost);
    bool listentls(const QSslCertificate& certificate, const QSslKey& key, quint16 port = 0);
    void setparts(QList<PART> table) { parts = std::move(table); }
    // "http://<address listened on>:<port>", or "https://<host>:<port>" for a TLS server named host.
    QUrl address(const QString& host = QString()) const;
    quint16 port() const;

    const QList<REQUEST>& requests() const { return recorded; }
    void clearrequests() { recorded.clear(); }
    // The next times requests whose path starts with prefix get answer in place of the routes'.
    void script(const QByteArray& prefix, const ANSWER& answer, int times = 1);
    // The recorded requests as text, secrets (Authorization values, token and password fields)
    // masked.
    QString transcript() const;
    // One request as transcript() shows it.
    static QString describe(const REQUEST& request);
    // Called with each request's description as it comes in; may be empty.
    std::function<void(const QString& text)> onrequest;

    // The accounts: service one's download login, service two's login and the token its login
    // gives (a download form must carry it).
    QString user = QStringLiteral("engineer");
    QString password = QStringLiteral("pa:ss&word");
    QString logintoken = QStringLiteral("token-0123456789");
    bool tokenlesslogin = false; // the login answers logged_in without a token

    // A zip archive of one small file named after the part.
    static QByteArray archive(const QString& id);

private:
    void accepted(QTcpSocket* socket);
    void readable(QTcpSocket* socket);
    ANSWER answerfor(const REQUEST& request);
    ANSWER searchone(const REQUEST& request) const;
    ANSWER searchtwo(const REQUEST& request) const;
    ANSWER downloadone(const REQUEST& request) const;
    ANSWER downloadtwo(const REQUEST& request) const;
    ANSWER login(const REQUEST& request) const;
    void send(QTcpSocket* socket, const ANSWER& answer);
    void sendbody(QTcpSocket* socket, const ANSWER& answer);

    QList<PART> parts;
    QList<REQUEST> recorded;
    QHash<QTcpSocket*, QByteArray> buffers;
    struct SCRIPT {
        QByteArray prefix;
        ANSWER answer;
        int times;
    };
    QList<SCRIPT> scripts;
    // Last, so that it goes first: its sockets still reach the buffers as they close.
    std::unique_ptr<QTcpServer> server;
};

} // namespace partservice

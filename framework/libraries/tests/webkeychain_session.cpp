// The credential store on the Secret Service, run by ctest inside its own session bus
// (dbus-run-session). With an unlocked gnome-keyring-daemon (webkeychain_session.sh) a login is
// stored, read back and deleted. With --refusing a Secret Service of its own (a child process,
// --refusing-service) answers every call with an error: the write is told and falls back to the
// credentials file, not encrypted, as where there is no keyring. With --no-bus it runs where no
// session bus answers and the store falls back to the credentials file.

#include "framework/libraries/webcredentials.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr const char* SECRETSERVICE = "org.freedesktop.secrets";

int failures = 0;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

bool waitfor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

QString readandwait(WEBCREDENTIALSTORE& store, const QString& name)
{
    bool answered = false;
    QString value;
    store.read(QStringLiteral("Component Search Engine"), name, [&](const QString& v) {
        value = v;
        answered = true;
    });
    check(waitfor([&] { return answered; }), "the read was answered");
    return value;
}

WEBSTORED writeandwait(WEBCREDENTIALSTORE& store, const QString& name, const QString& value)
{
    bool answered = false;
    WEBSTORED result { false, {} };
    store.write(QStringLiteral("Component Search Engine"), name, value, [&](const WEBSTORED& r) {
        result = r;
        answered = true;
    });
    check(waitfor([&] { return answered; }), "the write was answered");
    return result;
}

// Waits until a Secret Service holds its name on the session bus.
void secretserviceup(const char* what)
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    check(bus && waitfor([bus] {
        return bus->isServiceRegistered(QString::fromLatin1(SECRETSERVICE)).value();
    }),
        what);
}

// Writes end asynchronously: wait until a read sees what was written.
bool readsas(WEBCREDENTIALSTORE& store, const QString& name, const QString& expected)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (readandwait(store, name) == expected)
            return true;
        QThread::msleep(50);
    }
    return false;
}

// A Secret Service that refuses whatever it is asked.
class REFUSINGSERVICE : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
            QStringLiteral("refused by the test")));
        return true;
    }
};

int refusingservice()
{
    REFUSINGSERVICE service;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/"), &service, QDBusConnection::SubPath)
        || !bus.registerService(QString::fromLatin1(SECRETSERVICE)))
        return 1;
    return QCoreApplication::exec();
}

void keyringkeeps()
{
    // The keyring the script started: asked before it has the name, the bus would start another
    // one in the user's own home, which has no unlocked keyring to keep the login in.
    secretserviceup("the test's own keyring is on the bus");
    std::unique_ptr<WEBCREDENTIALSTORE> store = makecredentialkeychain("/nonexistent/credentials");
    check(store != nullptr, "a Secret Service answers on the session bus");
    if (!store)
        return;
    check(std::strcmp(webcredentials().kind(), "keychain") == 0, "the store in force is the keychain");
    const QString name = QStringLiteral("dlauth");
    const WEBSTORED stored = writeandwait(*store, name, QStringLiteral("ZW5naW5lZXI6cGE6c3M="));
    check(stored.stored && stored.notice.isEmpty(), "the login is stored, nothing to tell");
    check(readsas(*store, name, QStringLiteral("ZW5naW5lZXI6cGE6c3M=")), "the login is read back");
    check(writeandwait(*store, name, QString()).stored, "the login is deleted");
    check(readsas(*store, name, QString()), "a deleted login reads empty");
    // A token the file kept while the keyring refused, in an earlier run, gives way to the
    // keyring's newer one and is not read back after the keyring's is deleted.
    const QTemporaryDir folder;
    const std::string file = folder.filePath(QStringLiteral("credentials")).toStdString();
    check(writeandwait(*makecredentialfile(file), QStringLiteral("token"), QStringLiteral("old")).stored,
        "the file keeps a token");
    std::unique_ptr<WEBCREDENTIALSTORE> keyring = makecredentialkeychain(file);
    check(readsas(*keyring, QStringLiteral("token"), QStringLiteral("old")), "the file's token is found");
    check(
        writeandwait(*keyring, QStringLiteral("token"), QStringLiteral("new")).stored, "a new token is kept");
    check(readsas(*keyring, QStringLiteral("token"), QStringLiteral("new")), "the keyring's token is read");
    check(readandwait(*makecredentialfile(file), QStringLiteral("token")).isEmpty(),
        "the file's older token is gone");
    check(writeandwait(*keyring, QStringLiteral("token"), QString()).stored, "the token is deleted");
    check(readsas(*keyring, QStringLiteral("token"), QString()), "a deleted token stays deleted");
    std::printf(
        "%s\n", failures ? "keychain store FAILED" : "keychain store stores, reads and deletes a login");
}

void keyringrefuses()
{
    QProcess refusing;
    refusing.setProcessChannelMode(QProcess::ForwardedChannels);
    refusing.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--refusing-service") });
    secretserviceup("the refusing Secret Service is on the bus");
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("credentials"));
    std::unique_ptr<WEBCREDENTIALSTORE> store = makecredentialkeychain(file.toStdString());
    check(store != nullptr && std::strcmp(store->kind(), "keychain") == 0, "the keychain store is made");
    if (store) {
        const WEBSTORED written
            = writeandwait(*store, QStringLiteral("dlauth"), QStringLiteral("ZW5naW5lZXI6cHc="));
        check(written.stored, "the login is kept after all");
        check(written.notice.contains(file) && written.notice.contains(QStringLiteral("not encrypted")),
            "the user is told where it is kept, and that it is not encrypted");
        std::printf("told: %s\n", qPrintable(written.notice));
        check(std::strcmp(store->kind(), "file") == 0, "the file serves from now on");
        check(readandwait(*store, QStringLiteral("dlauth")) == QStringLiteral("ZW5naW5lZXI6cHc="),
            "the login reads back from the file");
        struct stat status { };
        check(stat(file.toLocal8Bit().constData(), &status) == 0 && (status.st_mode & 0777) == 0600,
            "the file is the user's alone");
        const WEBSTORED later = writeandwait(*store, QStringLiteral("token"), QStringLiteral("t"));
        check(later.stored && later.notice.isEmpty(), "later writes go to the file without a word");
        std::unique_ptr<WEBCREDENTIALSTORE> nextrun = makecredentialkeychain(file.toStdString());
        check(nextrun != nullptr && std::strcmp(nextrun->kind(), "keychain") == 0,
            "the next run asks the keyring");
        check(
            nextrun && readandwait(*nextrun, QStringLiteral("dlauth")) == QStringLiteral("ZW5naW5lZXI6cHc="),
            "the next run finds the login the file kept");
    }
    refusing.kill();
    refusing.waitForFinished();
    std::printf("%s\n", failures ? "refusing keyring FAILED" : "a refusing keyring falls back to the file");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "--refusing-service") == 0)
        return refusingservice();
    if (std::strcmp(mode, "--no-bus") == 0) {
        check(makecredentialkeychain("/nonexistent/credentials") == nullptr,
            "no keychain store without a session bus");
        check(std::strcmp(webcredentials().kind(), "file") == 0, "the store in force is the file");
        return failures ? 1 : 0;
    }
    if (std::strcmp(mode, "--refusing") == 0)
        keyringrefuses();
    else
        keyringkeeps();
    return failures ? 1 : 0;
}

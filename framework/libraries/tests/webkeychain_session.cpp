// The credential store on the Secret Service, run by ctest inside its own session bus
// (dbus-run-session with an unlocked gnome-keyring-daemon, webkeychain_session.sh): a login is
// stored, read back and deleted. With --no-bus it runs where no session bus answers and the
// store falls back to the credentials file.

#include "framework/libraries/webcredentials.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

int failures = 0;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

QString readandwait(WEBCREDENTIALSTORE& store, const QString& name)
{
    bool answered = false;
    QString value;
    store.read(QStringLiteral("Component Search Engine"), name, [&](const QString& v) {
        value = v;
        answered = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!answered && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    check(answered, "the read was answered");
    return value;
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const bool nobus = argc > 1 && std::strcmp(argv[1], "--no-bus") == 0;
    if (nobus) {
        check(makecredentialkeychain() == nullptr, "no keychain store without a session bus");
        check(std::strcmp(webcredentials().kind(), "file") == 0, "the store in force is the file");
        return failures ? 1 : 0;
    }
    std::unique_ptr<WEBCREDENTIALSTORE> store = makecredentialkeychain();
    check(store != nullptr, "a Secret Service answers on the session bus");
    if (!store)
        return 1;
    check(std::strcmp(webcredentials().kind(), "keychain") == 0, "the store in force is the keychain");
    const QString name = QStringLiteral("dlauth");
    check(
        store->write(QStringLiteral("Component Search Engine"), name, QStringLiteral("ZW5naW5lZXI6cGE6c3M=")),
        "the login is stored");
    check(readsas(*store, name, QStringLiteral("ZW5naW5lZXI6cGE6c3M=")), "the login is read back");
    check(store->write(QStringLiteral("Component Search Engine"), name, QString()), "the login is deleted");
    check(readsas(*store, name, QString()), "a deleted login reads empty");
    std::printf(
        "%s\n", failures ? "keychain store FAILED" : "keychain store stores, reads and deletes a login");
    return failures ? 1 : 0;
}

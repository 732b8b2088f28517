// The credential store on the desktop's Secret Service, through QtKeychain: one secret per
// service and value, named "<service>/<name>" under the program's own service name. After the
// keyring's first refusal of a write, the credentials file serves instead. A value is read from
// the other store when the one in force has none, and one store's copy is removed when the other
// takes a newer value, so that neither shadows the other across runs.

#include "framework/libraries/webcredentials.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <qt6keychain/keychain.h>

namespace {

constexpr const char* SECRETSERVICE = "org.freedesktop.secrets";
constexpr const char* KEYCHAINSERVICE = "VKT web components";

bool secretserviceanswers()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QString name = QString::fromLatin1(SECRETSERVICE);
    if (bus.interface()->isServiceRegistered(name).value())
        return true;
    return bus.interface()->activatableServiceNames().value().contains(name);
}

QString secretname(const QString& service, const QString& name)
{
    return service + QLatin1Char('/') + name;
}

QString translated(const char* text)
{
    return QCoreApplication::translate("WebCredentials", text);
}

// The keyring while it keeps what it is given; the file for good after its first refusal, as
// where there is no keyring at all.
class CREDENTIALKEYCHAIN : public WEBCREDENTIALSTORE {
public:
    explicit CREDENTIALKEYCHAIN(std::string fallbackpath)
        : fallbackpath(std::move(fallbackpath))
        , fallback(makecredentialfile(this->fallbackpath))
    {
    }

    // What the store in force holds, else what the other does: a login the file kept while the
    // keyring refused, in this run or an earlier one, is found when the keyring answers again.
    void read(const QString& service, const QString& name, std::function<void(const QString&)> done) override
    {
        if (*fallen) {
            fallback->read(service, name, [service, name, done = std::move(done)](const QString& kept) {
                if (kept.isEmpty())
                    readkeychain(service, name, done);
                else
                    done(kept);
            });
            return;
        }
        readkeychain(
            service, name, [service, name, file = fallback, done = std::move(done)](const QString& kept) {
                if (kept.isEmpty())
                    file->read(service, name, done);
                else
                    done(kept);
            });
    }

    void write(const QString& service, const QString& name, const QString& value,
        std::function<void(const WEBSTORED& result)> done) override
    {
        if (*fallen) {
            // The keyring's older copy would be read before the file's at the next start.
            startkeychainjob(
                new QKeychain::DeletePasswordJob(QString::fromLatin1(KEYCHAINSERVICE)), service, name);
            fallback->write(service, name, value, std::move(done));
            return;
        }
        QKeychain::Job* job;
        if (value.isEmpty()) {
            job = new QKeychain::DeletePasswordJob(QString::fromLatin1(KEYCHAINSERVICE));
        } else {
            auto* writer = new QKeychain::WritePasswordJob(QString::fromLatin1(KEYCHAINSERVICE));
            writer->setTextData(value);
            job = writer;
        }
        // The job may end after the store went: it holds the fallback's state, not the store.
        QObject::connect(job, &QKeychain::Job::finished,
            [job, service, name, value, fallen = fallen, file = fallback, path = fallbackpath,
                done = std::move(done)](QKeychain::Job*) {
                const bool removed = value.isEmpty() && job->error() == QKeychain::EntryNotFound;
                if (job->error() == QKeychain::NoError || removed) {
                    // A copy the file kept from an earlier refusal would be read once this one is gone.
                    file->read(service, name, [&](const QString& old) {
                        if (!old.isEmpty())
                            file->write(service, name, QString(), [](const WEBSTORED&) {});
                    });
                    done({ true, QString() });
                    return;
                }
                *fallen = true;
                const QString refusal = job->errorString();
                file->write(service, name, value, [&](const WEBSTORED& kept) {
                    const QString where = QString::fromStdString(path);
                    done({ kept.stored,
                        kept.stored
                            ? translated(
                                "The desktop's keyring did not keep the login for %1 (%2). It is kept in "
                                "%3 instead, which only you can read but which is not encrypted.")
                                  .arg(service, refusal, where)
                            : translated(
                                "The login for %1 could not be saved: the desktop's keyring refused it "
                                "(%2) and %3 could not be written.")
                                  .arg(service, refusal, where) });
                });
            });
        startkeychainjob(job, service, name);
    }

    const char* kind() const override { return *fallen ? "file" : "keychain"; }

private:
    static void readkeychain(
        const QString& service, const QString& name, std::function<void(const QString&)> done)
    {
        auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(KEYCHAINSERVICE));
        QObject::connect(job, &QKeychain::Job::finished, [job, done = std::move(done)](QKeychain::Job*) {
            done(job->error() == QKeychain::NoError ? job->textData() : QString());
        });
        startkeychainjob(job, service, name);
    }

    // Starts the job on the secret of service and name; it deletes itself when it ends.
    static void startkeychainjob(QKeychain::Job* job, const QString& service, const QString& name)
    {
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(secretname(service, name));
        job->start();
    }

    std::string fallbackpath;
    std::shared_ptr<WEBCREDENTIALSTORE> fallback;
    std::shared_ptr<bool> fallen = std::make_shared<bool>(false);
};

} // namespace

std::unique_ptr<WEBCREDENTIALSTORE> makecredentialkeychain(const std::string& fallbackpath)
{
    if (!secretserviceanswers())
        return nullptr;
    return std::make_unique<CREDENTIALKEYCHAIN>(fallbackpath);
}

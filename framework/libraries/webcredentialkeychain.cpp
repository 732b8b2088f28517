// The credential store on the desktop's Secret Service, through QtKeychain: one secret per
// service and value, named "<service>/<name>" under the program's own service name.

#include "framework/libraries/webcredentials.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QPointer>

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

class CREDENTIALKEYCHAIN : public WEBCREDENTIALSTORE {
public:
    void read(const QString& service, const QString& name, std::function<void(const QString&)> done) override
    {
        auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(KEYCHAINSERVICE));
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(secretname(service, name));
        QObject::connect(job, &QKeychain::Job::finished, [job, done = std::move(done)](QKeychain::Job*) {
            done(job->error() == QKeychain::NoError ? job->textData() : QString());
        });
        job->start();
    }

    bool write(const QString& service, const QString& name, const QString& value) override
    {
        QKeychain::Job* job;
        if (value.isEmpty()) {
            job = new QKeychain::DeletePasswordJob(QString::fromLatin1(KEYCHAINSERVICE));
        } else {
            auto* writer = new QKeychain::WritePasswordJob(QString::fromLatin1(KEYCHAINSERVICE));
            writer->setTextData(value);
            job = writer;
        }
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(secretname(service, name));
        job->start();
        return true;
    }

    const char* kind() const override { return "keychain"; }
};

} // namespace

std::unique_ptr<WEBCREDENTIALSTORE> makecredentialkeychain()
{
    if (!secretserviceanswers())
        return nullptr;
    return std::make_unique<CREDENTIALKEYCHAIN>();
}

// The credential store in force, and the move of an old saved login out of the settings.

#include "framework/libraries/webcredentials.h"

#include "core/windows/registry.h"

#include <QByteArray>

namespace {

std::unique_ptr<WEBCREDENTIALSTORE>& storeinforce()
{
    // Being a function-local static, the store is created on first use and lives until the program
    // exits.
    static std::unique_ptr<WEBCREDENTIALSTORE> store;
    return store;
}

} // namespace

WEBCREDENTIALSTORE& webcredentials()
{
    std::unique_ptr<WEBCREDENTIALSTORE>& store = storeinforce();
    // The keychain store is null when no Secret Service answers, and the second check then makes
    // the file store instead.
    if (!store)
        store = makecredentialkeychain(credentialfilepath());
    if (!store)
        store = makecredentialfile(credentialfilepath());
    return *store;
}

std::unique_ptr<WEBCREDENTIALSTORE> setwebcredentials(std::unique_ptr<WEBCREDENTIALSTORE> store)
{
    // Passing null empties the slot, so the next webcredentials call builds a store again.
    std::unique_ptr<WEBCREDENTIALSTORE> replaced = std::move(storeinforce());
    storeinforce() = std::move(store);
    return replaced;
}

void takeoldlogin(
    const QByteArray& settingskey, const QString& service, std::function<void(const QString& notice)> told)
{
    char old[1024];
    // A result of 1 or less leaves the setting as it is and writes nothing.
    if (reg_getstr(settingskey.constData(), "dlauth", old, sizeof old) <= 1)
        return;
    webcredentials().write(service, QStringLiteral("dlauth"), QString::fromUtf8(old),
        [settingskey, told = std::move(told)](const WEBSTORED& result) {
            // settingskey is captured by value because the write may finish later. The old setting
            // is emptied only once the store reports the login kept.
            if (result.stored)
                reg_putstr(settingskey.constData(), "dlauth", "");
            if (!result.notice.isEmpty())
                told(result.notice);
        });
}

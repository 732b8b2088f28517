#pragma once

// Where the web search keeps what identifies a user to a service: "dlauth", the saved login
// (Base64 of the UTF-8 text "user:password"), and "token", service two's login token, each per
// service display name. Two stores: the desktop's Secret Service (through QtKeychain) when one
// answers on the session bus, else a credentials file of its own beside the settings
// ("credentials" in the folder of the user's registry hive), created 0600 and never written or
// read through a link; the file is readable by the user alone but not encrypted. A keyring that
// refuses a write falls back to the file for good, as a missing one does, and the writer is told.
// The settings file never holds them: a login left in a service's old "dlauth" setting is moved
// into the store by takeoldlogin.
//
// Reads and writes may finish later (the Secret Service answers asynchronously): a caller reads
// what it needs before it sends the request that needs it.
// Callers: the web searches.

#include <QString>

#include <functional>
#include <memory>
#include <string>

// What came of a write: whether the value is kept (or removed) as asked, and what the user is to
// be told of it ("" for nothing).
struct WEBSTORED {
    bool stored;
    QString notice;
};

class WEBCREDENTIALSTORE {
public:
    virtual ~WEBCREDENTIALSTORE() = default;
    // Calls done with the stored value ("" when none or unreadable), now or later on this thread.
    virtual void read(const QString& service, const QString& name, std::function<void(const QString&)> done)
        = 0;
    // Stores the value (an empty value removes it), then calls done with what came of it, now or
    // later on this thread.
    virtual void write(const QString& service, const QString& name, const QString& value,
        std::function<void(const WEBSTORED& result)> done)
        = 0;
    // What the store is, for messages and tests: "file" or "keychain".
    virtual const char* kind() const = 0;
};

// The store in force: made on first use (the Secret Service when it answers, else the file).
WEBCREDENTIALSTORE& webcredentials();
// Puts a store in its place (null: made again on next use); returns the one replaced.
std::unique_ptr<WEBCREDENTIALSTORE> setwebcredentials(std::unique_ptr<WEBCREDENTIALSTORE> store);

// The stores themselves. The keychain store is null when no Secret Service answers; the file at
// fallbackpath takes over when the keyring refuses a write.
std::unique_ptr<WEBCREDENTIALSTORE> makecredentialfile(const std::string& path);
std::unique_ptr<WEBCREDENTIALSTORE> makecredentialkeychain(const std::string& fallbackpath);
// The credentials file beside the user's registry hive.
std::string credentialfilepath();

// Moves a login found in the service's old "dlauth" setting (settings key given) into the store
// and empties the setting once it is kept; told receives a notice the user is to see.
void takeoldlogin(
    const QByteArray& settingskey, const QString& service, std::function<void(const QString& notice)> told);

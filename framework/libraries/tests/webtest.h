#pragma once

// What the web search's tests share: a parts service of our own on 127.0.0.1 that both services'
// settings point at, a registry branch and a credentials file of each test's own, recorded
// answers in place of the boxes and the login dialog, and a fake import server.

#include "core/windows/registry.h"
#include "framework/context/igreshold.h"
#include "framework/libraries/componentwebsearch.h"
#include "framework/libraries/tests/picktest.h"
#include "framework/libraries/webcredentials.h"
#include "framework/libraries/websearchui.h"
#include "framework/libraries/webservice.h"
#include "platform/vexmor/unziparchive.h"
#include "testsupport/partservice/partservice.h"
#include "testsupport/temp_folder.h"

#include <QFileInfo>
#include <QObject>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace webtest {

using picktest::waitfor;

// A saved login as the services send it: Base64 of "user:password".
inline QString basic(const QString& user, const QString& password)
{
    return QString::fromLatin1((user + ':' + password).toUtf8().toBase64());
}

// Writes the value into the store; whether it was kept, as the store answered at once.
inline bool storecredential(
    WEBCREDENTIALSTORE& store, const char* service, const char* name, const QString& value)
{
    bool stored = false;
    store.write(QString::fromUtf8(service), QString::fromUtf8(name), value,
        [&stored](const WEBSTORED& result) { stored = result.stored && result.notice.isEmpty(); });
    return stored;
}

inline bool storecredential(const char* service, const char* name, const QString& value)
{
    return storecredential(webcredentials(), service, name, value);
}

// Lets the event loop run for a while, for tests that prove nothing more comes.
inline void settle(int milliseconds = 200)
{
    waitfor([] { return false; }, milliseconds);
}

// The design-import module's import server as the web search calls it.
class FAKEIMPORTER : public QObject {
    Q_OBJECT

public:
    struct CALL {
        QString path;
        DataFormat format;
        bool existed; // the file was there when the call came
        std::string firstentry; // the first file in the archive; empty when it did not open
    };

    Q_INVOKABLE bool authorizeImport()
    {
        ++authorizations;
        return authorize;
    }
    Q_INVOKABLE bool importPart(QString path, DataFormat format)
    {
        CALL call { path, format, QFileInfo(path).isFile(), {} };
        UNZIPARCHIVE zip;
        if (zip.open(path.toUtf8().constData()) && zip.selectfirst())
            call.firstentry = zip.filename();
        zip.close();
        calls.push_back(call);
        return answer;
    }
    Q_INVOKABLE QString getLog() { return log; }

    bool authorize = true;
    bool answer = true;
    QString log = QStringLiteral("the import module's log");
    int authorizations = 0;
    std::vector<CALL> calls;
};

struct MESSAGE {
    QString title;
    QString text;
};

struct WebSearchTest : testing::Test {
    void SetUp() override
    {
        const std::string branch = std::string("Software\\Venthorne Electronics\\Web Test\\")
            + testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(reg_init(REGISTRY_USERTHENMACHINE, branch.c_str()), 1);
        reg_removekey(WEBCOMPONENTSKEY);
        credentialfile
            = (vkt::test::makeTempSubfolder(testing::UnitTest::GetInstance()->current_test_info()->name())
                / "credentials")
                  .string();
        previousstore = setwebcredentials(makecredentialfile(credentialfile));
        WEBSEARCHUI answers;
        answers.message = [this](const QString& title, const QString& text) {
            messages.push_back({ title, text });
        };
        answers.login = [this](const QString& service, const QUrl& signup, QString& user, QString& password) {
            loginasked.push_back(service + ' ' + signup.toString());
            if (logins.empty())
                return false;
            const auto given = logins.front();
            logins.pop_front();
            user = given.first;
            password = given.second;
            return true;
        };
        answers.question = [this](const QString&, const QString&) { return yes; };
        answers.openurl = [this](const QUrl& address) { opened.push_back(address); };
        previousui = setwebsearchui(answers);
        ASSERT_TRUE(server.listen());
        pointat(server.address());
    }

    void TearDown() override
    {
        setwebsearchui(previousui);
        setwebcredentials(std::move(previousstore));
        reg_term();
    }

    // Both services' "address" settings.
    static void pointat(const QUrl& address)
    {
        for (WEBSERVICE s : { WEBSERVICE::ONE, WEBSERVICE::TWO })
            reg_putstr(webservicekey(s).constData(), "address", address.toString().toUtf8().constData());
    }

    // The requests to paths that start with prefix.
    std::vector<partservice::REQUEST> requeststo(const QByteArray& prefix) const
    {
        std::vector<partservice::REQUEST> found;
        for (const partservice::REQUEST& r : server.requests()) {
            if (r.path.startsWith(prefix))
                found.push_back(r);
        }
        return found;
    }

    QList<partservice::PART> parts = partservice::makeparts(1, 87, QStringLiteral("opamp"))
        + partservice::makeparts(2, 120, QStringLiteral("opamp"));
    partservice::PARTSERVER server { parts };
    std::string credentialfile;
    std::unique_ptr<WEBCREDENTIALSTORE> previousstore;
    WEBSEARCHUI previousui;
    std::vector<MESSAGE> messages;
    std::deque<std::pair<QString, QString>> logins; // answers of the login dialog, in order
    std::vector<QString> loginasked;
    std::vector<QUrl> opened;
    bool yes = true;
};

} // namespace webtest

// The credentials file of the web search: values kept apart from the settings, readable by the
// user alone, never reached through a link; a login left in the old setting moved into it; and
// the dialog that asks for a login, and clearing one.

#include "framework/libraries/credentialsdlg.h"
#include "framework/libraries/tests/webtest.h"
#include "framework/libraries/webservicetwo.h"

#include "platform/win/regstore.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace webtest;

namespace {

// The sentinel tells a read whose callback had not run by the time read returned apart from one
// that answered with an empty string.
QString readback(WEBCREDENTIALSTORE& store, const char* service, const char* name)
{
    QString value = QStringLiteral("(not answered)");
    store.read(QString::fromUtf8(service), QString::fromUtf8(name), [&](const QString& v) { value = v; });
    return value;
}

// A missing or unreadable file gives an empty string.
std::string filetext(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(WebSearchTest, TheCredentialsFileKeepsValuesForItsOwnerAlone)
{
    WEBCREDENTIALSTORE& store = webcredentials();
    EXPECT_STREQ(store.kind(), "file");
    EXPECT_EQ(readback(store, "SnapEDA", "token"), "");
    // The value holds '=', '&', a newline and a space, and it must come back unchanged through the
    // file.
    ASSERT_TRUE(storecredential(store, "SnapEDA", "token", "t0k=en&\n x"));
    ASSERT_TRUE(storecredential(store, "Component Search Engine", "dlauth", "ZW2sfB3uMPA0kJg="));
    EXPECT_EQ(readback(store, "SnapEDA", "token"), "t0k=en&\n x");
    EXPECT_EQ(readback(store, "Component Search Engine", "dlauth"), "ZW2sfB3uMPA0kJg=");
    // Values are kept per service and name: the same service under another name reads empty.
    EXPECT_EQ(readback(store, "SnapEDA", "dlauth"), "");
    struct stat status { };
    ASSERT_EQ(stat(credentialfile.c_str(), &status), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Clearing one entry must leave the other service's entry in place.
    ASSERT_TRUE(storecredential(store, "SnapEDA", "token", ""));
    EXPECT_EQ(readback(store, "SnapEDA", "token"), "") << "an empty value removes it";
    EXPECT_EQ(readback(store, "Component Search Engine", "dlauth"), "ZW2sfB3uMPA0kJg=");
}

TEST_F(WebSearchTest, TheCredentialsFileIsNeverReachedThroughALink)
{
    const std::filesystem::path folder = std::filesystem::path(credentialfile).parent_path();
    // A link at the credentials path points at a file the test writes. Neither the read nor the
    // write through the store may touch that file's content.
    const std::string elsewhere = (folder / "elsewhere").string();
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the link is made.
        std::ofstream(elsewhere) << "Component%20Search%20Engine dlauth planted\n";
    }
    std::filesystem::create_symlink(elsewhere, credentialfile);
    WEBCREDENTIALSTORE& store = webcredentials();
    EXPECT_EQ(readback(store, "Component Search Engine", "dlauth"), "") << "a link is not read";
    ASSERT_TRUE(storecredential(store, "SnapEDA", "token", "fresh"));
    EXPECT_FALSE(std::filesystem::is_symlink(credentialfile)) << "the link is replaced by a file";
    EXPECT_EQ(filetext(elsewhere), "Component%20Search%20Engine dlauth planted\n")
        << "what the link named stays";
    EXPECT_EQ(readback(store, "SnapEDA", "token"), "fresh");
}

TEST_F(WebSearchTest, AnOldLoginMovesFromTheSettingsIntoTheStore)
{
    // The old login sits under service two's settings key. After takeoldlogin, the store holds it,
    // the setting is empty, and the raw settings file no longer contains the value.
    const QByteArray key = webservicekey(WEBSERVICE::TWO);
    ASSERT_EQ(reg_putstr(key.constData(), "dlauth", "b2xkOmxvZ2lu"), 1);
    takeoldlogin(key, "SnapEDA", [](const QString&) {});
    EXPECT_EQ(readback(webcredentials(), "SnapEDA", "dlauth"), "b2xkOmxvZ2lu");
    // Starting from "?" makes a buffer that reg_getstr left untouched fail the empty check.
    char left[64] = "?";
    reg_getstr(key.constData(), "dlauth", left, sizeof left);
    EXPECT_STREQ(left, "");
    const std::string hive = filetext(regstore::hivefile(regstore::Hive::user));
    EXPECT_EQ(hive.find("b2xkOmxvZ2lu"), std::string::npos) << "the settings file no longer holds it";
}

TEST_F(WebSearchTest, ClearingTheLoginAsksFirstAndEmptiesBothValues)
{
    // Both values are set through the default store first, so each clear can be measured against
    // them.
    storecredential("SnapEDA", "dlauth", "dXNlcjpwdw==");
    storecredential("SnapEDA", "token", "t");
    ServiceTwoWebSearch service(nullptr);
    // With yes false, the confirmation is answered No. With yes true, both the login and the token
    // must go.
    yes = false;
    service.clearLoginDetails();
    EXPECT_EQ(readback(webcredentials(), "SnapEDA", "dlauth"), "dXNlcjpwdw==") << "No keeps them";
    yes = true;
    service.clearLoginDetails();
    EXPECT_EQ(readback(webcredentials(), "SnapEDA", "dlauth"), "");
    EXPECT_EQ(readback(webcredentials(), "SnapEDA", "token"), "");
}

TEST_F(WebSearchTest, TheCredentialsDialogSetsItsTargetsOnlyOnOk)
{
    // The "kept" values show whether a dialog wrote to its targets.
    QString user = QStringLiteral("kept");
    QString password = QStringLiteral("kept");
    {
        CredentialsDlg dialog(&user, &password, QStringLiteral("SnapEDA"),
            QUrl(QStringLiteral("http://127.0.0.1:1/account/signup")));
        EXPECT_EQ(dialog.windowTitle(), "Authentication required");
        EXPECT_EQ(dialog.findChild<QLabel*>("Description")->text(),
            "Please enter your username and password to download parts from SnapEDA");
        EXPECT_EQ(dialog.passEdit()->echoMode(), QLineEdit::Password);
        dialog.userEdit()->setText("engineer");
        dialog.reject();
    }
    EXPECT_EQ(user, "kept") << "Cancel leaves the targets";
    {
        CredentialsDlg dialog(&user, &password, QStringLiteral("SnapEDA"),
            QUrl(QStringLiteral("http://127.0.0.1:1/account/signup")));
        // The link signal is emitted directly, and the URL given to the constructor must reach the
        // opener recorded in opened.
        emit dialog.findChild<QLabel*>("RegisterLabel")->linkActivated("register");
        EXPECT_EQ(opened, (std::vector<QUrl> { QUrl("http://127.0.0.1:1/account/signup") }));
        EXPECT_EQ(dialog.result(), 0) << "the link leaves the dialog open";
        // This second dialog's fields were never filled, so OK writes empty strings to both
        // targets.
        dialog.accept();
    }
    EXPECT_EQ(user, "") << "OK with empty fields empties both";
    EXPECT_EQ(password, "");
}

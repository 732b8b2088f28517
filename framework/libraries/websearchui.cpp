/*
 * Holds the web search's user-facing answers in one function-local static, first filled with the
 * program's own: modal Qt boxes and the credentials dialog, all without a parent, and the
 * desktop's browser for addresses. setwebsearchui replaces them member by member and hands back a
 * copy of what was there. A test can pass that copy back later to restore the previous answers.
 */
#include "framework/libraries/websearchui.h"

#include "framework/libraries/credentialsdlg.h"
#include "platform/win/qt/desktopopen.h"

#include <QMessageBox>

namespace {

WEBSEARCHUI ownanswers()
{
    WEBSEARCHUI answers;
    answers.message = [](const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
        box.exec();
    };
    answers.login = [](const QString& service, const QUrl& signup, QString& user, QString& password) {
        // The dialog writes into user and password through their addresses; what it writes counts
        // only when exec returns Accepted.
        CredentialsDlg dialog(&user, &password, service, signup);
        return dialog.exec() == QDialog::Accepted;
    };
    answers.question = [](const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    answers.openurl = [](const QUrl& address) { winqt::openondesktop(address, nullptr); };
    return answers;
}

WEBSEARCHUI& current()
{
    static WEBSEARCHUI answers = ownanswers();
    return answers;
}

} // namespace

const WEBSEARCHUI& websearchui()
{
    return current();
}

WEBSEARCHUI setwebsearchui(const WEBSEARCHUI& answers)
{
    WEBSEARCHUI replaced = current();
    const WEBSEARCHUI own = ownanswers();
    // Each empty member is filled from a fresh set of the program's own answers, so none of the
    // four answers is ever left empty.
    current().message = answers.message ? answers.message : own.message;
    current().login = answers.login ? answers.login : own.login;
    current().question = answers.question ? answers.question : own.question;
    current().openurl = answers.openurl ? answers.openurl : own.openurl;
    return replaced;
}

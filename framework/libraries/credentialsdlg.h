#pragma once

// CredentialsDlg: the small modal dialog in which the user types the user name and password of
// an online component service before a part can be downloaded from it, with a link to the
// service's sign-up page. The two targets change only when the dialog is accepted.
// Callers: the web search's login (websearchui.cpp).

#include "framework/appln/applndialog.h"

#include <QUrl>

class QLabel;
class QLineEdit;

class CredentialsDlg : public APPLNDIALOG {
    Q_OBJECT

public:
    // user and password: the caller's texts (not owned), set on OK.
    CredentialsDlg(QString* user, QString* password, const QString& service, const QUrl& signup);

    QLineEdit* userEdit() const { return useredit; }
    QLineEdit* passEdit() const { return passedit; }

private slots:
    void valuesAccepted();
    void linkActivated(const QString& link);

private:
    QLineEdit* useredit;
    QLineEdit* passedit;
    QString* usertarget; // not owned
    QString* passwordtarget; // not owned
    QUrl signupurl;
};

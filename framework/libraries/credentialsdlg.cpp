/*
 * Asks for a user name and a password in a dialog and writes both texts into the caller's strings,
 * but only when the dialog is accepted. A "register" link in the dialog opens the service's
 * sign-up page through the web search UI rather than the system's link handling.
 */
#include "framework/libraries/credentialsdlg.h"

#include "framework/libraries/websearchui.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

// The two target strings are written through raw pointers when the dialog is accepted, so they
// must outlive it.
CredentialsDlg::CredentialsDlg(QString* user, QString* password, const QString& service, const QUrl& signup)
    : APPLNDIALOG(nullptr, 0, QByteArray())
    , usertarget(user)
    , passwordtarget(password)
    , signupurl(signup)
{
    setObjectName(QStringLiteral("CredentialsDlg"));
    setWindowTitle(tr("Authentication required"));
    resize(544, 135);
    auto* form = new QFormLayout(this);
    form->setObjectName(QStringLiteral("formLayout"));
    auto* description = new QLabel(
        tr("Please enter your username and password to download parts from %1").arg(service), this);
    description->setObjectName(QStringLiteral("Description"));
    form->addRow(description);
    useredit = new QLineEdit(this);
    useredit->setObjectName(QStringLiteral("UserEdit"));
    auto* userlabel = new QLabel(tr("Username:"), this);
    userlabel->setObjectName(QStringLiteral("UserLabel"));
    form->addRow(userlabel, useredit);
    passedit = new QLineEdit(this);
    passedit->setObjectName(QStringLiteral("PassEdit"));
    // Password echo mode hides the typed characters.
    passedit->setEchoMode(QLineEdit::Password);
    auto* passlabel = new QLabel(tr("Password:"), this);
    passlabel->setObjectName(QStringLiteral("PassLabel"));
    form->addRow(passlabel, passedit);
    auto* reg = new QLabel(
        tr("<p>If you are not already registered, <a href=\"register\"><span style=\"text-decoration: "
           "underline; color:#0000ff;\">click here</span></a> to open the registration page</p>"),
        this);
    reg->setObjectName(QStringLiteral("RegisterLabel"));
    reg->setTextFormat(Qt::RichText);
    // With external links off, a click reaches linkActivated, which decides whether anything
    // opens.
    reg->setOpenExternalLinks(false);
    reg->setTextInteractionFlags(
        Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    form->addRow(reg);
    auto* buttons
        = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    form->addRow(QString(), buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reg, &QLabel::linkActivated, this, &CredentialsDlg::linkActivated);
    // Written on accepted only; after Cancel the targets keep whatever they held before.
    connect(this, &QDialog::accepted, this, &CredentialsDlg::valuesAccepted);
}

void CredentialsDlg::valuesAccepted()
{
    *usertarget = useredit->text();
    *passwordtarget = passedit->text();
}

void CredentialsDlg::linkActivated(const QString& link)
{
    // Only the "register" link counts, and only with a valid address; an empty sign-up URL makes
    // the link do nothing.
    if (link == QLatin1String("register") && signupurl.isValid())
        websearchui().openurl(signupurl);
}

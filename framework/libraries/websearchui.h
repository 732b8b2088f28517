#pragma once

// What the component web search asks of the user: information boxes, the login, a yes/no
// question and web pages in the desktop's browser. The program's own answers show Qt dialogs with
// no parent; a test puts answers of its own in their place, so that no test waits on a modal box.
// Callers: the web searches and their tests.

#include <QString>
#include <QUrl>

#include <functional>

struct WEBSEARCHUI {
    // An information box with one OK button.
    std::function<void(const QString& title, const QString& text)> message;
    // The credentials dialog of the service; true, with the two texts set, when the user pressed OK.
    std::function<bool(const QString& service, const QUrl& signup, QString& user, QString& password)> login;
    // A question with Yes and No; true on Yes.
    std::function<bool(const QString& title, const QString& text)> question;
    // Opens the address in the desktop's web browser.
    std::function<void(const QUrl& address)> openurl;
};

// The answers in force.
const WEBSEARCHUI& websearchui();
// Puts answers in place (an empty member keeps the program's own); returns those replaced.
WEBSEARCHUI setwebsearchui(const WEBSEARCHUI& answers);

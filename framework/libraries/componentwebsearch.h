#pragma once

// ComponentWebSearch: how the device pick dialog searches an online component service, pages
// through its hits, keeps the parts found, and downloads a chosen part into the design-import
// module's import server. The two services (webserviceone.h, webservicetwo.h) differ only in the
// virtual operations.
//
// The wire: addresses come from the settings (webservice.h); a service without a permitted address
// sends nothing. Every request goes through the web client (webclient.h), with its caps, time-outs
// and rules for redirects: searches under the answer limits, downloads and logins under the
// transfer limits. A reply the service aborted itself (a new search, a new download, cancel, a
// login challenge) ends silently. A failed download or login is a "Network error"; a failed
// search is never a box, since it comes while the user types: searchError() says what went wrong
// with the last answer, for the dialog to show. Every finished download or login reply emits
// partInstalled, which proves nothing: importbusy() says whether the download still runs.
//
// Login and saved credentials: downloadAuth ("dlauth") and service two's token live in the
// credential store (webcredentials.h); a download reads them before its first request.
// Callers: the device pick dialog.

#include "framework/context/igreshold.h"
#include "framework/libraries/webclient.h"
#include "framework/libraries/webpartrecord.h"
#include "framework/libraries/webservice.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

class ComponentWebSearch : public QObject {
    Q_OBJECT

public:
    static constexpr int MAXPAGESIZE = 50;

    // importserver: the design-import module's object (not owned; may be null).
    ComponentWebSearch(QObject* importserver, WEBSERVICE service);
    ~ComponentWebSearch() override;

    virtual QString iconPath() const { return {}; }
    QString serviceName() const { return servicename; }
    // The service's sign-up page; empty without a sign-up address.
    virtual QUrl signupUrl() const = 0;
    // Opens the service's page where a part not yet complete can be asked for.
    virtual void requestPart(const WebPartRecord& record) = 0;
    // The Basic credential a search (and a preview picture) sends; empty for none.
    virtual QByteArray credential() const = 0;
    // The saved login, as last read from or written to the credential store.
    QByteArray downloadAuth() const { return savedlogin; }

    // A new search: the old one's replies aborted and its results dropped, the first page asked.
    void search(const QString& keywords, int pagesize);
    // The next page when one is expected.
    void fetchNextPage();
    // Downloads the part and imports it. The record is copied.
    void downloadPart(const WebPartRecord& record);

    const QList<WebPartRecord>& results() const { return found; }
    const QMap<QString, int>& manufacturers() const { return manufacturerset; }
    const QMap<QString, int>& categories() const { return categoryset; }
    int replyCount() const { return replycount; }
    int hits() const { return hitcount; }
    bool morePages() const { return morepages; }
    int page() const { return pagenumber; }
    int pageSize() const { return pagesize; }
    const QString& keywords() const { return keywordtext; }
    const QString& status() const { return statustext; }
    const QString& message() const { return messagetext; }
    const QString& lastError() const { return errortext; }
    // What went wrong with the last search answer; empty when it was taken.
    const QString& searchError() const { return searchproblem; }

    // The service has a permitted address: it may be offered at all.
    bool offered() const { return !addresses.api.isEmpty(); }
    // "enabled" of the service's settings, default true.
    bool isEnabled() const;
    // A download or a login of the current import still runs (or waits for the user or the store).
    bool importbusy() const;
    // The settings key of the service.
    QByteArray settingsKey() const { return webservicekey(service); }

    // The limits of searches and of downloads and logins (the defaults: webclient.h's).
    void setLimits(const WEBLIMITS& search, const WEBLIMITS& transfer);
    QNetworkAccessManager* network() const { return manager; }

signals:
    void resultsReceived(ComponentWebSearch* search);
    void partInstalled();

public slots:
    // Drops the results and both sets and aborts every pending reply; paging stays.
    void cancel();
    // After asking, empties the saved login and the token.
    void clearLoginDetails();
    void setEnabled(bool enable);

private slots:
    void netManAthenticationRequest(QNetworkReply* reply, QAuthenticator* authenticator);
    void downloadFinished(QNetworkReply* reply);

protected:
    virtual QUrl searchUrl() const = 0;
    virtual void parseResults(const QByteArray& body) = 0;
    virtual void resetPage() = 0;
    // The service's headers of a download request.
    virtual void setRequestHeaders(QNetworkRequest& request) = 0;
    // The address of the part's download; service two also prepares the form body.
    virtual QUrl downloadUrl(const WebPartRecord& record) = 0;
    // The body of a successful download reply, with its two headers.
    virtual void processDownload(
        const QByteArray& body, const QString& contenttype, const QString& disposition)
        = 0;

    // Sends a download, file-link or login request (a login carries no service headers); the body
    // empty for a GET. Whatever the service still has pending is aborted first.
    void sendDownloadRequest(const QUrl& address, const QByteArray& body = {}, bool login = false);
    // Asks for a login later, outside the reply slot that needs it, then runs then with the two
    // texts; a cancelled dialog ends the download.
    void askloginthen(std::function<void(const QString& user, const QString& password)> then);
    // A taken record: appended, its manufacturer and category entered into the sets.
    void takerecord(const WebPartRecord& record);
    // Writes the archive into a private temporary folder and imports it; deleted afterwards.
    void saveandimport(const QByteArray& body, const QString& disposition, DataFormat format);
    // The saved login in the store (and in memory); empty removes it.
    void savelogin(const QString& user, const QString& password);
    void storevalue(const char* name, const QString& value);
    // "The part import module is not installed." when there is no import server; false then.
    bool importeravailable();
    void report(const QString& title, const QString& text);
    // A search answer that could not be taken: kept for searchError(), never a box.
    void searchfailed(const QString& text) { searchproblem = text; }

    WEBSERVICE service;
    WEBADDRESSES addresses;
    QString servicename;
    QObject* importserver; // not owned
    QString keywordtext; // as typed
    int replycount = 0;
    int pagenumber = 0;
    int pagesize = MAXPAGESIZE;
    int hitcount = 0;
    bool morepages = false;
    QString statustext;
    QString messagetext;
    QString errortext;
    QString searchproblem;
    QList<WebPartRecord> found;
    QMap<QString, int> manufacturerset;
    QMap<QString, int> categoryset;
    QByteArray savedlogin; // "dlauth"
    QString token; // service two's login token
    WebPartRecord downloading; // the service's own copy
    QByteArray downloadbody; // service two's form; empty: the download is a GET
    bool loginpending = false;
    int logins = 0; // of the current download
    bool preparing = false; // reading the credential store before the first request
    bool asking = false; // a login dialog is due or open
    int taken = 0; // records taken since the paging last ended (service two)

private:
    enum class KIND { SEARCH, DOWNLOAD };
    QNetworkReply* send(QNetworkRequest& request, const QByteArray& body, KIND kind);
    void abortall();
    void abortreply(QNetworkReply* reply);
    void searchReplyFinished(QNetworkReply* reply);
    void downloadReplyFinished(QNetworkReply* reply);
    // Reads the saved login and token from the store, then runs then.
    void readcredentials(std::function<void()> then);

    QNetworkAccessManager* manager; // a child
    QList<QNetworkReply*> searches;
    QList<QNetworkReply*> downloads;
    QSet<QNetworkReply*> aborted; // by the service itself: silent
    WEBLIMITS searchlimits = WEBANSWERLIMITS;
    WEBLIMITS transferlimits = WEBTRANSFERLIMITS;
    unsigned generation = 0; // of downloads, so that a late credential read starts nothing stale
};

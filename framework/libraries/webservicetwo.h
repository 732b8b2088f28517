#pragma once

// Service two ("SnapEDA"): searches page from 1 with its API token, with a featured part first and
// an inline-featured one in the middle of each page; a download posts a form with the saved login
// token and is answered in JSON: a file link to fetch, or "not logged in", which logs in (at most
// once automatically per download) and posts the form again. Its archives go to the import
// server as data format 2.
// Callers: the device pick dialog.

#include "framework/libraries/componentwebsearch.h"

class QVariant;

class ServiceTwoWebSearch : public ComponentWebSearch {
    Q_OBJECT

public:
    explicit ServiceTwoWebSearch(QObject* importserver);

    QString iconPath() const override;
    QUrl signupUrl() const override;
    void requestPart(const WebPartRecord&) override { }
    QByteArray credential() const override { return {}; }

protected:
    QUrl searchUrl() const override;
    void parseResults(const QByteArray& body) override;
    void resetPage() override { pagenumber = 1; }
    void setRequestHeaders(QNetworkRequest& request) override;
    QUrl downloadUrl(const WebPartRecord& record) override;
    void processDownload(
        const QByteArray& body, const QString& contenttype, const QString& disposition) override;

private:
    // A record from one JSON object; false (nothing read) for an empty object or no part number.
    bool readrecord(const QVariant& object, bool promoted, WebPartRecord& record) const;
    void processDownloadJson(const QByteArray& body);
    void processLoginJson(const QByteArray& body);
    void login();
    void sendlogin(const QString& user, const QString& password);
};

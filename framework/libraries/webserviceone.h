#pragma once

// Service one ("Component Search Engine"): searches page from 0 with a Basic credential,
// downloads with the saved login in "Authorization" (a challenge asks for it and sends again),
// and hands the zip archives it answers with to the import server as data format 0.
// Callers: the device pick dialog.

#include "framework/libraries/componentwebsearch.h"

class ServiceOneWebSearch : public ComponentWebSearch {
    Q_OBJECT

public:
    explicit ServiceOneWebSearch(QObject* importserver);

    QString iconPath() const override;
    QUrl signupUrl() const override;
    void requestPart(const WebPartRecord& record) override;
    QByteArray credential() const override;

protected:
    QUrl searchUrl() const override;
    void parseResults(const QByteArray& body) override;
    void resetPage() override { pagenumber = 0; }
    void setRequestHeaders(QNetworkRequest& request) override;
    QUrl downloadUrl(const WebPartRecord& record) override;
    void processDownload(
        const QByteArray& body, const QString& contenttype, const QString& disposition) override;

private:
    // The address of a symbol or footprint picture of the part.
    QString imageUrl(const WebPartRecord& record, const char* type) const;
};

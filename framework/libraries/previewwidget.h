#pragma once

// PreviewWidget: the preview pane of the pick dialogs. In library mode it draws an entry of a
// local library through the library set and the screen device, with a one-line description; in
// image mode it shows a picture from a local file ("file://" and a path) or fetched over HTTP(S)
// in a label, with a spinner while the picture comes. Pictures are fetched through the web client
// (webclient.h), with its caps, time-outs and rules for redirects, from permitted addresses only.
// An SVG picture is rendered to fit the label; other pictures are scaled keeping their aspect. A
// click on a picture opens its file with the desktop's application. Fetched pictures go into a
// temporary file of the widget's own, removed when the next one comes and when the widget goes; a
// local file shown is never removed.
// Callers: the device, package and symbol pick dialogs.

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "framework/libraries/webclient.h"

class DLIB;
class QLabel;
class QMovie;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class RLIB_BASE;
struct LIBBROWSEINFO;

class PreviewWidget : public QWidget {
    Q_OBJECT

public:
    explicit PreviewWidget(QWidget* parent);
    ~PreviewWidget() override;

    // Library mode: the entry of that name (null: none) of the library, drawn through the library
    // set, with the browse information (may be null) filled; all null clears the pane.
    void setLibraryObject(DLIB* library, RLIB_BASE* libraryfile, const char* name, LIBBROWSEINFO* info);
    // Image mode: a "file://" path, an HTTP(S) address the web search may ask (fetched with the
    // authorization, sent after "Basic " when not empty), or anything else for "No preview
    // available".
    void setImageSource(const QString& source, const QByteArray& authorization);
    // Whether library mode writes the description.
    void setShowText(bool on) { showtext = on; }
    void setDarkBackground();
    // The limits of picture fetches (the default: the web client's answer limits).
    void setLimits(const WEBLIMITS& fetches) { limits = fetches; }

    // The target size of an SVG drawing of its own size rendered to fit the label.
    static QSize fittedSize(QSize label, QSize drawing);
    // The file extension for a reply's content type ("" when it is none of the known kinds).
    static QString extensionFor(const QString& contentType);
    // The address an image request goes to: "format=PNG" addresses ask for twice the label's size.
    QString previewAddress(const QString& source) const;

    QLabel* getLabel() const { return label; }
    const QPixmap& getPixmap() const { return pixmap; }
    const QString& getImagePath() const { return imagepath; }
    bool isDark() const { return dark; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void loadImageFromFile();
    void downloadFinished(QNetworkReply* reply);

private:
    // Draws the library entry (or the empty background) into the drawing the widget shows.
    void paintLibraryObject();
    void requestPreview(const QString& address);
    // Removes the last picture the widget fetched itself.
    void removeTempFile();

    DLIB* library = nullptr; // not owned
    RLIB_BASE* libraryfile = nullptr; // not owned
    char objectname[64] = "";
    LIBBROWSEINFO* browseinfo = nullptr; // not owned
    QString imagepath;
    QLabel* label;
    QPixmap pixmap;
    QImage drawing; // library mode's
    bool showtext = true;
    bool dark = false;
    QNetworkAccessManager* network;
    QTimer* reloadtimer;
    QMovie* spinner;
    QByteArray authorization;
    WEBLIMITS limits = WEBANSWERLIMITS;
    QString ownfile; // the temporary file of the last fetched picture; empty when none
    bool pictureshown = false; // the image path's file is the picture the label shows
};

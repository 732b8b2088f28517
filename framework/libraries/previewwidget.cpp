/*
 * Shows either a library object drawn into an off-screen GDI bitmap, or a picture from a local
 * file or web address in a label covering the widget. setLibraryObject hides the label and draws
 * at once; paintEvent then redraws the object on each paint. setImageSource loads a file at once,
 * or shows a spinner while a request goes out; downloadFinished writes the reply to a temporary
 * file the widget owns, then loads it. A resize rescales the shown picture quickly and schedules a
 * smooth reload. A click on the label opens a shown picture's file on the desktop.
 */
#include "framework/libraries/previewwidget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <cstring>

#include "core/text/strutil.h"
#include "framework/context/applncontext.h"
#include "framework/libraries/webservice.h"
#include "platform/casq/sgdvc.h"
#include "platform/lunder/rlib.h"
#include "platform/win/gdi.h"
#include "platform/win/monitors.h"
#include "platform/win/qt/desktopopen.h"
#include "platform/win/qt/winqt.h"

namespace {

constexpr const char* SPINNER = ":/kestril/images/spinner.gif";
constexpr long UNITSPERINCH = 2540000;
constexpr int RELOADDELAY = 300; // ms after the last resize
constexpr int TEXTOFFSET = 5;
constexpr COLORREF LIGHTGREY = 0xC0C0C0;

// The library entry, its description and the empty background drawn on a memory context.
class LIBRARYPICTURE {
public:
    // Members initialise in declaration order, so dc must come before bitmap and old for each to
    // use the one before it.
    LIBRARYPICTURE(int width, int height)
        : dc(CreateCompatibleDC(nullptr))
        , bitmap(CreateCompatibleBitmap(dc, width, height))
        , old(SelectObject(dc, bitmap))
        , area { 0, 0, width, height }
    {
    }
    ~LIBRARYPICTURE()
    {
        // The original object is selected back first, because GDI cannot delete a bitmap still
        // selected into a context.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    // The entry drawn; its background colour in background.
    void drawentry(RLIB_BASE& libraryfile, const char* name, DLIB* library, LIBBROWSEINFO* info, bool showtext)
    {
        char text[256] = "";
        COLORREF background = 0;
        {
            SGDVC device(nullptr, dc, 0, getapplncolour(0), UNITSPERINCH);
            device.setarea(area, tagPOINT { area.right / 2, area.bottom / 2 });
            libraryfile.browse(name, library, &device, info, text);
            // The background is read while the device still exists, so it can choose the text
            // colours.
            background = device.getbackground();
        }
        if (!showtext)
            return;
        HFONT font = CreateFontA(10, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS SANS SERIF");
        HGDIOBJ previous = SelectObject(dc, font);
        // A black background gets light grey text; any other gets black.
        SetTextColor(dc, background == 0 ? LIGHTGREY : 0);
        SetBkColor(dc, background);
        SetBkMode(dc, OPAQUE);
        RECT place { area.left + TEXTOFFSET, area.top + TEXTOFFSET, area.right + TEXTOFFSET, area.bottom + TEXTOFFSET };
        DrawTextA(dc, text, -1, &place, DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, previous);
        DeleteObject(font);
    }

    void drawempty(bool dark)
    {
        // Dark mode uses stock black objects, which are never deleted; light mode makes a
        // button-face brush that must be deleted.
        HBRUSH face = dark ? nullptr : CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        SelectObject(dc, dark ? GetStockObject(BLACK_BRUSH) : face);
        SelectObject(dc, GetStockObject(dark ? BLACK_PEN : NULL_PEN));
        // Rectangle leaves out the right and bottom edges, so one is added to cover the whole
        // area.
        Rectangle(dc, area.left, area.top, area.right + 1, area.bottom + 1);
        // Stock objects are selected back so the face brush is not selected when it is deleted.
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        SelectObject(dc, GetStockObject(NULL_PEN));
        if (face)
            DeleteObject(face);
    }

    QImage image() const { return winqt::toimage(bitmap); }

private:
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    RECT area;
};

} // namespace

PreviewWidget::PreviewWidget(QWidget* parent)
    : QWidget(parent)
    , label(new QLabel(this))
    , network(new QNetworkAccessManager(this))
    , reloadtimer(new QTimer(this))
    , spinner(new QMovie(SPINNER, QByteArray(), this))
{
    setAutoFillBackground(true);
    label->setMinimumSize(1, 1);
    label->setScaledContents(false);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
    label->show();
    label->installEventFilter(this);
    reloadtimer->setSingleShot(true);
    // The delayed reload replaces the fast resize scaling with a smooth one.
    connect(reloadtimer, SIGNAL(timeout()), this, SLOT(loadImageFromFile()));
    connect(network, SIGNAL(finished(QNetworkReply*)), this, SLOT(downloadFinished(QNetworkReply*)));
}

PreviewWidget::~PreviewWidget()
{
    delete label;
    delete spinner;
    delete network;
    removeTempFile();
}

void PreviewWidget::setLibraryObject(DLIB* lib, RLIB_BASE* file, const char* name, LIBBROWSEINFO* info)
{
    library = lib;
    libraryfile = file;
    strnzcpy(objectname, name ? name : "", sizeof objectname - 1);
    browseinfo = info;
    // Clearing imagepath keeps a later setImageSource of the previous source from being skipped as
    // unchanged.
    reloadtimer->stop();
    label->hide();
    imagepath.clear();
    pictureshown = false;
    // Drawn at once: the browse information the caller reads next is filled by the drawing.
    paintLibraryObject();
    update();
}

void PreviewWidget::setImageSource(const QString& source, const QByteArray& auth)
{
    library = nullptr;
    libraryfile = nullptr;
    objectname[0] = 0;
    browseinfo = nullptr;
    authorization = auth;
    // The same non-empty source keeps the shown picture and sends no new request; only the
    // authorization is updated.
    if (!source.isEmpty() && source == imagepath)
        return;
    reloadtimer->stop();
    if (source.contains("file://")) {
        imagepath = source.mid(7);
        loadImageFromFile();
    } else if (source.contains("http") && webaddresspermitted(QUrl::fromEncoded(source.toUtf8()))) {
        label->clear();
        pictureshown = false;
        label->setMovie(spinner);
        spinner->start();
        requestPreview(source);
    } else {
        label->clear();
        pictureshown = false;
        label->setText(tr("No preview available"));
    }
    label->show();
}

void PreviewWidget::setDarkBackground()
{
    dark = true;
    setStyleSheet("background-color:black;");
}

QSize PreviewWidget::fittedSize(QSize box, QSize drawing)
{
    const int W = box.width();
    const int H = box.height();
    const int w = drawing.width();
    const int h = drawing.height();
    float width = 0;
    float height = 0;
    // For a box of 200x100 and a 400x100 drawing, width is 200 and height 50; for a 100x200 box
    // and a 100x300 drawing, width becomes 33 after fitting to height 200 would overflow... no,
    // height 200 gives width 66, which fits; a square drawing takes the box's shorter side.
    if (w > h) {
        width = float(W);
        height = float(W) * float(h) / float(w);
        if (height > float(H)) {
            height = float(H);
            width = float(H) * float(w) / float(h);
        }
    } else if (w < h) {
        height = float(H);
        width = float(H) * float(w) / float(h);
        if (width > float(W)) {
            width = float(W);
            height = float(W) * float(h) / float(w);
        }
    } else {
        width = height = float(std::min(W, H));
    }
    return QSize(int(width), int(height));
}

QString PreviewWidget::extensionFor(const QString& type)
{
    // Tests run in this order on the content type, so "image/svg+xml" gives ".svg"; an unknown
    // type gives no suffix, and the file is then loaded as a non-SVG picture.
    if (type.contains("svg", Qt::CaseInsensitive))
        return ".svg";
    if (type.contains("png", Qt::CaseInsensitive))
        return ".png";
    if (type.contains("jpeg", Qt::CaseInsensitive))
        return ".jpg";
    if (type.contains("JSON", Qt::CaseInsensitive))
        return ".json";
    return QString();
}

QString PreviewWidget::previewAddress(const QString& source) const
{
    if (!source.contains("format=PNG"))
        return source;
    // Only PNG addresses get a zoom of twice the label's size: a 150x100 label adds
    // "&zoomTo=300x200".
    return source + QString("&zoomTo=%1x%2").arg(2 * label->width()).arg(2 * label->height());
}

void PreviewWidget::requestPreview(const QString& address)
{
    const QUrl url = QUrl::fromEncoded(previewAddress(address).toUtf8());
    QNetworkRequest request(url);
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", "Basic " + authorization);
    websend(*network, request, {}, limits, url.host());
}

void PreviewWidget::downloadFinished(QNetworkReply* reply)
{
    // The spinner goes on every reply; after an error the label stays empty and the reply is only
    // freed.
    label->setMovie(nullptr);
    spinner->stop();
    if (reply->error() != QNetworkReply::NoError) {
        reply->deleteLater();
        return;
    }
    removeTempFile();
    const QString extension = extensionFor(reply->header(QNetworkRequest::ContentTypeHeader).toString());
    // A name of the system's own making: nobody can have placed a file there in advance.
    QTemporaryFile file(QDir::tempPath() + "/vkt-preview-XXXXXX" + extension);
    // The file outlives the QTemporaryFile; removeTempFile deletes it on the next download or on
    // destruction.
    file.setAutoRemove(false);
    if (file.open()) {
        const QByteArray bytes = reply->readAll();
        const bool written = file.write(bytes) == bytes.size();
        file.close();
        // The file is owned even after a short write, so it is still removed, but imagepath
        // changes only after a full write.
        ownfile = file.fileName();
        if (written)
            imagepath = ownfile;
    }
    loadImageFromFile();
    reply->deleteLater();
}

void PreviewWidget::loadImageFromFile()
{
    if (QFileInfo(imagepath).suffix().compare("svg", Qt::CaseInsensitive) != 0) {
        QPixmap loaded;
        // pictureshown records whether this load succeeded; eventFilter checks it before opening
        // the file.
        pictureshown = loaded.load(imagepath);
        if (pictureshown)
            pixmap = loaded;
        label->setPixmap(pixmap.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    QSvgRenderer drawing(imagepath);
    QImage image(fittedSize(label->size(), drawing.defaultSize()), QImage::Format_ARGB32);
    // The SVG is drawn over a black or white fill, so its transparent parts match the background.
    image.fill(dark ? 0xFF000000 : 0xFFFFFFFF);
    if (drawing.isValid()) {
        QPainter painter(&image);
        drawing.render(&painter);
    }
    pictureshown = drawing.isValid();
    pixmap = QPixmap::fromImage(image);
    label->setPixmap(pixmap);
}

bool PreviewWidget::event(QEvent* event)
{
    // The base class handles every event first; resize, paint and update requests are then
    // reported as handled.
    const bool answer = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Resize:
        label->setGeometry(rect());
        // Only a picture shown is fitted anew: the text, the spinner or an empty label after a failed
        // fetch must not give way to the picture of an earlier source.
        if (!label->isHidden() && !label->movie() && !label->pixmap().isNull()) {
            label->setPixmap(pixmap.scaled(label->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
            // Restarting the timer on each resize means only the last resize of a burst triggers
            // the smooth reload.
            reloadtimer->start(RELOADDELAY);
        }
        repaint();
        return true;
    case QEvent::Paint:
    case QEvent::UpdateRequest:
        return true;
    default:
        return answer;
    }
}

void PreviewWidget::paintEvent(QPaintEvent*)
{
    // The object is drawn anew on every paint, so browse runs on each paint.
    paintLibraryObject();
    QPainter(this).drawImage(0, 0, drawing);
}

void PreviewWidget::paintLibraryObject()
{
    drawing = QImage();
    if (width() <= 0 || height() <= 0)
        return;
    LIBRARYPICTURE picture(width(), height());
    const bool drawn = library && libraryfile && getapplndocument() && objectname[0];
    if (drawn)
        picture.drawentry(*libraryfile, objectname, library, browseinfo, showtext);
    // The background covers the pane when nothing was drawn or when the browse information reports
    // no current packaging (-1).
    if (!drawn || (browseinfo && browseinfo->current == -1))
        picture.drawempty(dark);
    drawing = picture.image();
}

bool PreviewWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != label || event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    // Only a picture shown opens: a fetched file that is no picture is never handed to the desktop.
    if (pictureshown && QFileInfo::exists(imagepath))
        winqt::openondesktop(QUrl::fromLocalFile(imagepath), nullptr);
    // Every press on the label is consumed, whether or not anything opens.
    return true;
}

void PreviewWidget::removeTempFile()
{
    if (ownfile.isEmpty())
        return;
    QFile::remove(ownfile);
    ownfile.clear();
}

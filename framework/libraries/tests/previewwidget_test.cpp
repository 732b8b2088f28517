// The preview pane: the fitting of SVG drawings, the extensions of fetched pictures, the address of
// a PNG request, the texts and pictures it shows, a fetch from a local server with its headers,
// the temporary file it keeps, and the library mode's drawing.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "framework/appln/applnmodule.h"
#include "framework/libraries/previewwidget.h"
#include "framework/tests/demoeditor/demofixture.h"
#include "platform/lunder/mlib.h"
#include "platform/lunder/tests/libtest.h"
#include "platform/win/monitors.h"
#include "platform/win/pathboundary.h"
#include "testsupport/partservice/partservice.h"
#include "testsupport/temp_folder.h"

using demotest::runwithdemo;

namespace {

// Answers every request with one reply and keeps the request's text.
class PICTURESERVER : public QTcpServer {
public:
    // Listens on loopback at a port the system picks. Because type and body are read only when a
    // reply is written, a test may change them between fetches. request gathers every request
    // until the test clears it.
    PICTURESERVER(QByteArray type, QByteArray body)
        : type(std::move(type))
        , body(std::move(body))
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                request += socket->readAll();
                // A GET has no body, so the blank line ending the headers ends the request. A
                // request that arrives over several reads is therefore answered once.
                if (!request.contains("\r\n\r\n"))
                    return;
                // Content-Length comes from the body, and "Connection: close" matches the
                // disconnect that follows, so the client never waits for more on this socket.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + this->type + "\r\nContent-Length: "
                    + QByteArray::number(this->body.size()) + "\r\nConnection: close\r\n\r\n" + this->body);
                socket->disconnectFromHost();
            });
        });
    }
    // Uses the port that listen actually bound. path must begin with a slash.
    QString address(const char* path) const { return QString("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }

    QByteArray type;
    QByteArray body;
    QByteArray request;
};

// Records what the desktop is asked to open.
class OPENER : public QObject {
    Q_OBJECT
public:
    // Registers itself as the handler for file URLs, so an open request is recorded instead of
    // launching an application. The destructor removes the handler, so it never points at a
    // destroyed object.
    OPENER() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~OPENER() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// A solid red rectangle filling an SVG of the given size, so its aspect ratio decides the fitting.
QByteArray svg(int width, int height)
{
    return QString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\"><rect width=\"%1\" "
                   "height=\"%2\" fill=\"red\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

bool waitforpicture(PreviewWidget& pane)
{
    // The fetch is asynchronous; this runs events for up to five seconds until the pane holds a
    // pixmap.
    return QTest::qWaitFor([&] { return !pane.getPixmap().isNull(); }, 5000);
}

} // namespace

TEST(PreviewPane, AnSvgDrawingIsFittedToTheLabel)
{
    struct Case {
        QSize label;
        QSize drawing;
        QSize fitted;
    } const cases[] = {
        { { 200, 200 }, { 100, 50 }, { 200, 100 } }, // wide: the label's width
        { { 400, 100 }, { 200, 100 }, { 200, 100 } }, // wide but too high: the label's height
        { { 300, 120 }, { 50, 50 }, { 120, 120 } }, // square: the smaller side
        { { 300, 300 }, { 10, 20 }, { 150, 300 } }, // tall: the label's height
        { { 100, 300 }, { 10, 20 }, { 100, 200 } }, // tall but too wide: the label's width
        { { 90, 60 }, { -1, -1 }, { 60, 60 } }, // no drawing: a square of the background
    };
    // Worked cases: a 100x50 drawing in a 200x200 label keeps its 2:1 ratio at the full width,
    // giving 200x100. A 200x100 drawing in a 400x100 label would need a height of 200 at full
    // width, so the height of 100 limits it instead. Without a drawing, the result is a square of
    // the label's smaller side.
    for (const Case& c : cases)
        EXPECT_EQ(PreviewWidget::fittedSize(c.label, c.drawing), c.fitted) << c.label.width() << "x" << c.label.height();
}

TEST(PreviewPane, FetchedPicturesTakeTheExtensionOfTheirContentType)
{
    // The cases show that the type's case is ignored, parameters after ";" are dropped, and a type
    // without a known extension gives "".
    const std::pair<const char*, const char*> cases[] = {
        { "image/svg+xml", ".svg" },
        { "image/PNG", ".png" },
        { "image/jpeg", ".jpg" },
        { "application/json; charset=utf-8", ".json" },
        { "text/html", "" },
    };
    for (const auto& [type, extension] : cases)
        EXPECT_EQ(PreviewWidget::extensionFor(type), QString(extension)) << type;
}

TEST(PreviewPane, ShowsTextsAndLocalPicturesAndOpensThemOnAClick)
{
    PreviewWidget pane(nullptr);
    pane.resize(200, 150);
    pane.show();
    // The test expects a zoomTo of twice the pane's 200x150 to be added only to requests with
    // format=PNG, while the SVG address stays as it is.
    EXPECT_EQ(pane.previewAddress("http://x/image.php?mpn=7400&format=PNG"),
        "http://x/image.php?mpn=7400&format=PNG&zoomTo=400x300");
    EXPECT_EQ(pane.previewAddress("http://x/a.svg"), "http://x/a.svg");

    // An empty source and an address that is neither HTTP nor a file both show the text on a
    // visible label.
    for (const char* source : { "", "ftp://elsewhere/a.png" }) {
        pane.setImageSource(source, QByteArray());
        EXPECT_EQ(pane.getLabel()->text(), "No preview available") << source;
        EXPECT_FALSE(pane.getLabel()->isHidden());
    }

    const QString file = QString::fromStdString(vkt::test::makeTempSubfolder("pictures").string()) + "/part.png";
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(file));
    pane.setImageSource("file://" + file, QByteArray());
    EXPECT_EQ(pane.getImagePath(), file);
    EXPECT_EQ(pane.getPixmap().size(), QSize(40, 20));
    // The 40x20 picture fits the 200x150 label at full width while keeping its 2:1 ratio, so
    // 200x100.
    EXPECT_EQ(pane.getLabel()->pixmap().size(), QSize(200, 100)) << "scaled to the label, keeping its aspect";

    OPENER opener;
    // A click hands the picture's file to the desktop, where OPENER catches it.
    QTest::mouseClick(pane.getLabel(), Qt::LeftButton);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toLocalFile(), file);

    pane.setLibraryObject(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(pane.getLabel()->isHidden());
    EXPECT_TRUE(pane.getImagePath().isEmpty());
    // Unlike the fetched files below, a file the pane only read stays after the pane is cleared.
    EXPECT_TRUE(QFile::exists(file)) << "a local picture is never removed";
}

TEST(PreviewPane, FetchesFromTheServerWithItsHeadersAndKeepsItsOwnFile)
{
    PICTURESERVER server("image/svg+xml", svg(100, 50));
    QString kept;
    {
        PreviewWidget pane(nullptr);
        pane.resize(200, 200);
        pane.show();
        // The second argument is expected in a "Basic" Authorization header. A spinner movie runs
        // on the label until the reply arrives.
        pane.setImageSource(server.address("/image.php?mpn=7400&format=PNG"), "dXNlcjpwdw==");
        EXPECT_NE(pane.getLabel()->movie(), nullptr) << "the spinner while the picture comes";
        ASSERT_TRUE(waitforpicture(pane));
        EXPECT_EQ(pane.getLabel()->movie(), nullptr);
        // The 100x50 SVG is drawn at its fitted size in the 200x200 pane, so 200x100. The zoomTo
        // of 400x400 below is twice that pane's size.
        EXPECT_EQ(pane.getPixmap().size(), QSize(200, 100));
        EXPECT_TRUE(server.request.startsWith("GET /image.php?mpn=7400&format=PNG&zoomTo=400x400 HTTP/1.1\r\n"))
            << server.request.toStdString();
        EXPECT_TRUE(server.request.contains("Authorization: Basic dXNlcjpwdw==\r\n"));
        EXPECT_TRUE(server.request.contains("User-Agent: Corvane Library Browser/1.0\r\n"));
        kept = pane.getImagePath();
        EXPECT_TRUE(kept.endsWith(".svg"));
        EXPECT_TRUE(QFile::exists(kept));

        // The next picture replaces the file.
        server.type = "image/png";
        QImage picture(30, 30, QImage::Format_RGB32);
        picture.fill(Qt::green);
        // The body is rewritten as a 30x30 PNG. The QBuffer is closed when its block ends, before
        // the pane's next request reads the body.
        server.body.clear();
        {
            QBuffer bytes(&server.body);
            bytes.open(QIODevice::WriteOnly);
            picture.save(&bytes, "PNG");
        }
        server.request.clear();
        pane.setImageSource(server.address("/b.png"), QByteArray());
        // Waits on the path rather than the pixmap, because the pixmap is already set by the SVG.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane.getImagePath() != kept; }, 5000));
        EXPECT_FALSE(server.request.contains("Authorization")) << "no authorization: no header";
        // The pane's earlier fetched file is removed as soon as the next one replaces it.
        EXPECT_FALSE(QFile::exists(kept));
        EXPECT_TRUE(pane.getImagePath().endsWith(".png"));
        EXPECT_EQ(pane.getPixmap().size(), QSize(30, 30));

        // A reply that is no picture leaves the last picture and is never handed to the desktop.
        server.type = "text/html";
        server.body = "<html><script>alert(1)</script></html>";
        kept = pane.getImagePath();
        pane.setImageSource(server.address("/c"), QByteArray());
        // The test expects the path to change while the pixmap stays the 30x30 PNG, and the click
        // below to open nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane.getImagePath() != kept; }, 5000));
        EXPECT_EQ(pane.getPixmap().size(), QSize(30, 30));
        OPENER opener;
        QTest::mouseClick(pane.getLabel(), Qt::LeftButton);
        EXPECT_TRUE(opener.opened.isEmpty());
        kept = pane.getImagePath();
    }
    // When the pane is destroyed at the end of the block, the file it held last is removed too.
    EXPECT_FALSE(QFile::exists(kept)) << "the pane's own file goes with it";
}

TEST(PreviewPane, AFailedFetchLeavesTheLabelEmpty)
{
    PreviewWidget pane(nullptr);
    pane.resize(100, 100);
    pane.show();
    // Binding and then closing a server gives a port on which nothing listens, so the fetch fails
    // at once. The spinner then stops, with no pixmap and no file.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    pane.setImageSource(QString("http://127.0.0.1:%1/a.png").arg(port), QByteArray());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.getLabel()->movie() == nullptr; }, 5000));
    EXPECT_TRUE(pane.getLabel()->pixmap().isNull());
    EXPECT_TRUE(pane.getImagePath().isEmpty());
}

TEST(PreviewPane, PicturesComeUnderTheWebClientsCapAndTimeOuts)
{
    partservice::PARTSERVER server(partservice::makeparts(1, 1, "opamp"));
    ASSERT_TRUE(server.listen());
    // The answer declares 200 MB, 200 shifted left by 20 bits, but sends only 4 KB.
    partservice::ANSWER huge; // declares 200 MB
    huge.contenttype = "image/png";
    huge.body = QByteArray(4096, 'p');
    huge.declaredlength = qint64 { 200 } << 20;
    partservice::ANSWER trickle; // a byte at a time, each soon enough for the idle time-out
    trickle.contenttype = "image/png";
    trickle.body = QByteArray(200, 'p');
    trickle.trickle = 50;
    // Each answer gets its own script and a new pane with an 8 MB cap. The huge answer exceeds
    // that cap by its declared length, and the trickle is expected to be given up under the
    // time-outs. Neither may leave a picture or a written file.
    for (const partservice::ANSWER& answer : { huge, trickle }) {
        server.script("/image.php", answer);
        PreviewWidget pane(nullptr);
        pane.setLimits({ qint64 { 8 } << 20, 300, 1000 });
        pane.resize(200, 150);
        pane.show();
        pane.setImageSource(server.address().toString() + "/image.php?mpn=OPAMP1&type=symbol&format=PNG", {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane.getLabel()->movie() == nullptr; }, 5000));
        EXPECT_TRUE(pane.getPixmap().isNull());
        EXPECT_TRUE(pane.getImagePath().isEmpty()) << "nothing was written";
    }
    // One request per answer, so a failed fetch is never retried.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].header("User-Agent"), "Corvane Library Browser/1.0");
}

TEST(PreviewPane, AResizeRefitsOnlyThePictureShown)
{
    const QString file = QString::fromStdString(vkt::test::makeTempSubfolder("pictures").string()) + "/part.png";
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(file));
    QTcpServer silent; // takes the request and never answers
    silent.listen(QHostAddress::LocalHost);
    const QString pending = QString("http://127.0.0.1:%1/a.png").arg(silent.serverPort());

    PreviewWidget pane(nullptr);
    pane.resize(200, 150);
    pane.show();
    pane.setImageSource("file://" + file, QByteArray());
    pane.resize(300, 300);
    EXPECT_EQ(pane.getLabel()->geometry(), QRect(0, 0, 300, 300));
    // After the resize, the 40x20 picture is refitted at the new width: 300x150.
    EXPECT_EQ(pane.getLabel()->pixmap().size(), QSize(300, 150));

    // What follows the picture stays through a resize and the reload after it: the previous picture
    // never comes back over the text, the spinner or the empty label.
    pane.resize(320, 300); // a reload pending when the source changes
    pane.setImageSource("", QByteArray());
    pane.resize(250, 250);
    QTest::qWait(400);
    EXPECT_EQ(pane.getLabel()->text(), "No preview available");
    EXPECT_TRUE(pane.getLabel()->pixmap().isNull());

    pane.setImageSource(pending, QByteArray());
    // The request to the silent server never ends, so the spinner must survive the resize with no
    // picture put back.
    pane.resize(260, 260);
    QTest::qWait(400);
    EXPECT_NE(pane.getLabel()->movie(), nullptr) << "the spinner runs on";
    EXPECT_TRUE(pane.getLabel()->pixmap().isNull());
}

TEST(PreviewPane, LibraryModeDrawsTheEntryOrTheEmptyBackground)
{
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("libraries");
    // One library with one entry, 7400, described as "nand".
    writelibrary(folder / "PARTS.LIB", "DEVICE LIBRARY", { { "7400", 100, record("7400", "nand", "") } });
    MLIB set(50, 1, nullptr);
    // openidx returns 1, the one library it opened.
    ASSERT_EQ(set.openidx(towindowspath(folder.string()).c_str(), nullptr, "*.LIB", "DEVICE LIBRARY"), 1);
    runwithdemo(4, [&set](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        // Library mode draws only in a module with a document, as the module's start sets it.
        demo.APPLNMODULE::getapplncontext()->document = &demo.getdocument();
        MODULESCOPE scope(&demo);
        TESTLIB loaded(&set);
        DLIB* library = nullptr;
        // find returns 1 and sets library to the DLIB that holds 7400.
        ASSERT_EQ(set.find("7400", &library, 1), 1);
        PreviewWidget pane(nullptr);
        pane.resize(240, 80);
        pane.show();
        // The system's button-face colour as a QRgb, so it can be compared with the grabbed
        // pixels.
        const QRgb face = QColor(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
            GetBValue(GetSysColor(COLOR_BTNFACE)))
                              .rgb();
        auto uniform = [&](QRgb colour) {
            // Converted to RGB32 so every pixel is compared as an opaque colour.
            const QImage image = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != colour)
                        return false;
            return true;
        };
        pane.setLibraryObject(library, &loaded, "", nullptr);
        EXPECT_TRUE(uniform(face)) << "no name: the empty background";
        pane.setLibraryObject(library, &loaded, "7400", nullptr);
        EXPECT_FALSE(uniform(face)) << "the entry's description is written";
        // A packaging preview that found none to draw (its index left at -1) shows the empty background.
        LIBBROWSEINFO packagings;
        pane.setLibraryObject(library, &loaded, "7400", &packagings);
        // The test expects setLibraryObject to fill the packaging names even though nothing is
        // drawn while current stays at -1.
        EXPECT_EQ(packagings.packagings, (std::vector<std::string> { "DIL14", "SO14" })) << "drawn first";
        EXPECT_TRUE(uniform(face));
        // With the first packaging chosen, something is drawn over the background.
        packagings.current = 0;
        pane.setLibraryObject(library, &loaded, "7400", &packagings);
        EXPECT_FALSE(uniform(face));
        pane.setShowText(false);
        pane.setDarkBackground();
        // After text is turned off and the background made dark, clearing leaves the whole pane
        // black.
        pane.setLibraryObject(nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(uniform(qRgb(0, 0, 0))) << "cleared, on the dark background";
    });
}

#include "previewwidget_test.moc"

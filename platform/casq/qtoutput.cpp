/*
 * Exposes an OUTPUTFILE as a write-only QIODevice, so Qt writers can stream into it, and opens a
 * finished file with the desktop's default application.
 */
#include "platform/casq/qtoutput.h"

#include <QUrl>

#include "platform/win/qt/desktopopen.h"

namespace casq {

OUTPUTDEVICE::OUTPUTDEVICE(OUTPUTFILE& output)
    : file(output)
{
    open(QIODevice::WriteOnly);
}

qint64 OUTPUTDEVICE::writeData(const char* data, qint64 size)
{
    return file.write(data, size_t(size)) ? size : -1;
}

void showfile(const std::string& path)
{
    winqt::openondesktop(QUrl::fromLocalFile(QString::fromStdString(path)), nullptr);
}

} // namespace casq

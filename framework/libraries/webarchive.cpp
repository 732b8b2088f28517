/*
 * Saves a downloaded part archive and hands it to the import server. archivefilename turns a
 * reply's Content-Disposition into a bare file name, or returns empty when it finds none it can
 * use. ComponentWebSearch::saveandimport then writes the body under that name, or under a
 * generated part-XXXXXX.zip, into a fresh temporary folder. Every failure ends in one report to
 * the user.
 */
#include "framework/libraries/webarchive.h"

#include "framework/libraries/componentwebsearch.h"

#include <QDebug>
#include <QFile>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <climits>

QString archivefilename(const QString& disposition)
{
    // Only the first "filename" counts. For example, attachment; filename="lib/part.zip" leaves
    // ="lib/part.zip" after the 8 skipped characters, then the quoted text lib/part.zip, then
    // part.zip as the last path component.
    const qsizetype at = disposition.indexOf(QLatin1String("filename"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    QString rest = disposition.mid(at + 8).trimmed();
    if (rest.startsWith(QLatin1Char('*')))
        rest = rest.mid(1).trimmed();
    if (!rest.startsWith(QLatin1Char('=')))
        return {};
    rest = rest.mid(1).trimmed();
    QString name;
    if (rest.startsWith(QLatin1Char('"'))) {
        const qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
        name = rest.mid(1, close < 0 ? -1 : close - 1);
    } else {
        name = rest.section(QLatin1Char(';'), 0, 0);
    }
    name.remove(QLatin1Char('"'));
    name = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.toUtf8().size() > NAME_MAX)
        return {};
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    }
    return name;
}

void ComponentWebSearch::saveandimport(const QByteArray& body, const QString& disposition, DataFormat format)
{
    if (!importeravailable())
        return;
    const QTemporaryDir folder;
    const QString cannotwrite = tr("Could not write the downloaded file: %1");
    if (!folder.isValid()) {
        report(tr("Import error"), cannotwrite.arg(folder.errorString()));
        return;
    }
    const QString name = archivefilename(disposition);
    QString path;
    bool written;
    if (name.isEmpty()) {
        QTemporaryFile file(folder.filePath(QStringLiteral("part-XXXXXX.zip")));
        // The file must outlive this block, which closes it, so that importPart can still open it;
        // the temporary folder's removal deletes it at return.
        file.setAutoRemove(false);
        written = file.open() && file.write(body) == body.size() && file.flush();
        path = file.fileName();
        if (!written)
            path = file.errorString();
    } else {
        QFile file(folder.filePath(name));
        // NewOnly makes open fail rather than overwrite an existing file.
        written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(body) == body.size()
            && file.flush();
        path = written ? file.fileName() : file.errorString();
    }
    if (!written) {
        report(tr("Import error"), cannotwrite.arg(path));
        return;
    }
    bool imported = false;
    // DirectConnection runs importPart now, before the temporary folder is removed at return;
    // false here means the method could not be invoked, not that the import failed.
    if (!QMetaObject::invokeMethod(importserver, "importPart", Qt::DirectConnection,
            Q_RETURN_ARG(bool, imported), Q_ARG(QString, path), Q_ARG(DataFormat, format))) {
        report(tr("Import error"), tr("The part import module did not take the part."));
        return;
    }
    if (imported)
        return;
    QString log;
    QMetaObject::invokeMethod(importserver, "getLog", Qt::DirectConnection, Q_RETURN_ARG(QString, log));
    report(tr("Import error"), log);
}

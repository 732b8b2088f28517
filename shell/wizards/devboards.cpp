/*
 * Reads development-board project archives into DEVBOARD records and copies board folders. scan
 * clears its list, reads the first project file of each sub-folder through readdevboard, then
 * rebuilds familyindex from family to position, which families and positionsof read. copyfolder
 * walks a source tree through one FOLDERWALK that is passed to every level of copylevel.
 */
#include "shell/wizards/devboards.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

#include "framework/xml/xmldocument.h"
#include "framework/xml/xmlelement.h"
#include "platform/win/folderwalk.h"
#include "platform/win/pathboundary.h"
#include "shell/project/projectentries.h"
#include "shell/project/vktarchive.h"

namespace {

QString attribute(XML::ELEMENT root, const char* name)
{
    return QString::fromUtf8(root.getattribute(name, ""));
}

} // namespace

bool readdevboard(const QString& projectpath, DEVBOARD& board)
{
    VKTARCHIVE archive;
    const std::string path = towindowspath(projectpath.toLocal8Bit().toStdString());
    if (!archive.beginload(path.c_str(), 1))
        return false;
    // The record is reset only after the archive opened, so a failed open leaves the caller's
    // record untouched. An archive whose PROJECT.XML or FIRMWARE.XML does not load still returns
    // true, with those fields left empty.
    board = DEVBOARD {};
    board.projectpath = projectpath;
    XML::DOCUMENT project("ROOT");
    if (project.load(archive, project_filename, nullptr)) {
        XML::ELEMENT root = project.documentElement();
        board.title = attribute(root, "TITLE");
        XML::ELEMENT description = root.firstChildElement(QStringLiteral("DESCRIPTION"));
        QString text;
        if (!description.isNull() && description.getproperty("TEXT", text))
            board.description = text;
    }
    if (board.title.isEmpty())
        board.title = QFileInfo(projectpath).fileName().section(QLatin1Char('.'), 0, 0);
    XML::DOCUMENT firmware("ROOT");
    if (firmware.load(archive, firmware_filename, nullptr)) {
        XML::ELEMENT root = firmware.documentElement();
        board.family = attribute(root, "FAMILY");
        board.device = attribute(root, "TYPE");
        board.compiler = attribute(root, "COMPILER");
    }
    archive.endload();
    return true;
}

void DEVBOARDLIST::scan(const QString& folder)
{
    boards.clear();
    familyindex.clear();
    if (folder.isEmpty())
        return;
    const QDir top(folder);
    for (const QString& name : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir board(top.filePath(name));
        const QStringList projects = board.entryList({ QStringLiteral("*.vktprj") }, QDir::Files, QDir::Name);
        DEVBOARD record;
        if (!projects.isEmpty() && readdevboard(board.absoluteFilePath(projects.front()), record))
            boards.push_back(record);
    }
    // The index is built only after the list is final, so its positions match boards. A board
    // whose FIRMWARE.XML gave no FAMILY is indexed under the empty family.
    for (int i = 0; i < static_cast<int>(boards.size()); ++i)
        familyindex.insert(boards[i].family, i);
}

QStringList DEVBOARDLIST::families() const
{
    QStringList names = familyindex.uniqueKeys();
    names.sort(Qt::CaseInsensitive);
    return names;
}

namespace {

void copylevel(FOLDERWALK& walk, const std::string& source, const QString& target, int depth)
{
    // A folder reached again round a loop of links makes no empty copy.
    std::vector<FOLDERENTRY> entries;
    const QDir to(target);
    if (!walk.list(source, entries) || (!to.exists() && !QDir().mkpath(target)))
        return;
    for (const FOLDERENTRY& entry : entries) {
        if (!entry.isfile)
            continue;
        const QString name = QFile::decodeName(entry.name.c_str());
        // QFile::copy does not overwrite, so an existing file of the same name is removed first; a
        // failure of either call is ignored.
        QFile::remove(to.filePath(name));
        QFile::copy(QFile::decodeName(entry.path.c_str()), to.filePath(name));
    }
    // depth counts sub-folder levels. With depth 1, source's files and those of its direct
    // sub-folders are copied, but nothing below them.
    if (depth <= 0)
        return;
    for (const FOLDERENTRY& entry : entries)
        if (entry.isfolder)
            copylevel(walk, entry.path, to.filePath(QFile::decodeName(entry.name.c_str())), depth - 1);
}

} // namespace

void copyfolder(const QString& source, const QString& target, int depth)
{
    const std::string from = QFile::encodeName(source).toStdString();
    FOLDERWALK walk(from);
    copylevel(walk, from, target, depth);
}

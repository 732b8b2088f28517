/*
 * Builds, stores and reads back the sample search cache. samplework walks the samples folder and
 * lists one record per project file, each with its path and category. parseSample fills a record
 * from the project archive, and fillsamples appends the results to the cache while indexing each
 * sample's search text by its position. The stream operators give the cache the form that
 * QSettings stores, and reading back throws away everything if any part fails.
 */
#include "shell/wizards/samplecache.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

#include "framework/xml/xmldocument.h"
#include "framework/xml/xmlelement.h"
#include "platform/win/folderwalk.h"
#include "shell/project/projectentries.h"
#include "shell/project/vktarchive.h"

void SampleCache::clear()
{
    searchIndex.clear();
    samples.clear();
    categoryFeatures.clear();
    keywords.clear();
    // matches, matchCategories and matchFeatures are left untouched; with filterActive false the
    // browser ignores them.
    filterActive = false;
}

bool SampleCache::incomplete() const
{
    // A samples folder where no sample has a keyword leaves keywords empty, so such a cache counts
    // as incomplete and is built again on every initialise.
    return searchIndex.isEmpty() || samples.isEmpty() || categoryFeatures.isEmpty() || keywords.isEmpty();
}

QDataStream& operator<<(QDataStream& out, const SampleInfo& info)
{
    // Field order here must match operator>> exactly; the stream carries no field names.
    return out << info.path << info.title << info.description << info.keywords << info.category << info.family
               << info.device << info.compiler;
}

QDataStream& operator>>(QDataStream& in, SampleInfo& info)
{
    return in >> info.path >> info.title >> info.description >> info.keywords >> info.category >> info.family
        >> info.device >> info.compiler;
}

QDataStream& operator<<(QDataStream& out, const SampleCache& cache)
{
    // The count is written as a fixed 32-bit value so that the reader knows how many records
    // follow.
    out << cache.searchIndex << quint32(cache.samples.size());
    for (const SampleInfo& sample : cache.samples)
        out << sample;
    return out << cache.categoryFeatures << cache.keywords;
}

QDataStream& operator>>(QDataStream& in, SampleCache& cache)
{
    // Clearing first means a failed read never mixes with an earlier cache.
    cache.clear();
    quint32 count = 0;
    in >> cache.searchIndex >> count;
    // A damaged count runs into the end of the stream, not into memory: records are read one by one.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        SampleInfo sample;
        in >> sample;
        if (in.status() == QDataStream::Ok)
            cache.samples.append(sample);
    }
    in >> cache.categoryFeatures >> cache.keywords;
    // Any failure empties all four fields, so incomplete() reports true and the browser rebuilds
    // the cache.
    if (in.status() != QDataStream::Ok)
        cache.clear();
    return in;
}

void registersampletypes()
{
    qRegisterMetaType<SampleInfo>("SampleInfo");
    qRegisterMetaType<SampleCache>("SampleCache");
}

SampleInfo parseSample(const SampleInfo& sample)
{
    VKTARCHIVE archive;
    archive.setextension("vktprj");
    const QByteArray path = QDir::toNativeSeparators(sample.path).toLocal8Bit();
    if (!archive.beginload(path.constData(), 1))
        return {};
    // The copy keeps the path and category that samplework set.
    SampleInfo read = sample;
    XML::DOCUMENT project("ROOT");
    const bool described = project.load(archive, project_filename, nullptr);
    if (described) {
        XML::ELEMENT root = project.documentElement();
        read.title = root.attribute("TITLE");
        if (read.title.isEmpty())
            read.title = QFileInfo(sample.path).baseName();
        XML::ELEMENT description = root.getchild("DESCRIPTION", 0);
        if (!description.isNull()) {
            description.getproperty("TEXT", read.description);
            description.getstringlist("KEYWORDS", read.keywords);
        }
    }
    XML::DOCUMENT firmware("ROOT");
    if (archive.exists(firmware_filename, nullptr) && firmware.load(archive, firmware_filename, nullptr)) {
        const QDomElement root = firmware.documentElement();
        read.device = root.attribute("TYPE");
        read.family = root.attribute("FAMILY");
        read.compiler = root.attribute("COMPILER");
    }
    archive.endload();
    // FIRMWARE.XML is read either way, but without a readable project file the whole record is
    // discarded.
    return described ? read : SampleInfo {};
}

namespace {

// The entries of a folder of the walk that are neither hidden nor anything but a folder or file to
// take (a link out of the walk's folder, a pipe).
std::vector<FOLDERENTRY> visible(FOLDERWALK& walk, const std::string& folder)
{
    std::vector<FOLDERENTRY> entries;
    walk.list(folder, entries);
    std::erase_if(entries, [](const FOLDERENTRY& entry) {
        // Names starting with '.' are treated as hidden, and only plain files and folders are
        // kept.
        return entry.name[0] == '.' || !(entry.isfile || entry.isfolder);
    });
    return entries;
}

void findfiles(FOLDERWALK& walk, const std::string& folder, const QStringList& nameFilters, QStringList& found)
{
    const std::vector<FOLDERENTRY> entries = visible(walk, folder);
    // All matching files of a folder come before any file of its subfolders.
    for (const FOLDERENTRY& entry : entries)
        if (entry.isfile && QDir::match(nameFilters, QFile::decodeName(entry.name.c_str())))
            found.append(QFile::decodeName(entry.path.c_str()));
    for (const FOLDERENTRY& entry : entries)
        if (entry.isfolder)
            findfiles(walk, entry.path, nameFilters, found);
}

} // namespace

void findSampleFiles(const QString& folder, const QStringList& nameFilters, QStringList& found)
{
    // The walk is rooted at the absolute path, so the paths it reports are absolute too.
    const std::string top = QFile::encodeName(QDir(folder).absolutePath()).toStdString();
    FOLDERWALK walk(top);
    findfiles(walk, top, nameFilters, found);
}

QString makeSearchText(const SampleInfo& sample)
{
    // Empty fields leave runs of blanks, which simplified() collapses. A title "Blink LED" with
    // keyword "LED" yields " BLINK LED ", the duplicate dropped.
    const QString text
        = QString("%1 %2 %3 %4 %5 %6 %7 %8")
              .arg(QFileInfo(sample.path).baseName(), sample.title, sample.description, sample.category,
                  sample.keywords.join(' '), sample.family, sample.device, sample.compiler)
              .toUpper()
              .simplified();
    QStringList words = text.split(' ', Qt::SkipEmptyParts);
    words.removeDuplicates();
    // The blanks at both ends let a whole-word search match the first and last word too.
    return ' ' + words.join(' ') + ' ';
}

QList<SampleInfo> samplework(const QString& samplesRoot, QMap<QString, QStringList>& categories)
{
    const QString root = QDir::fromNativeSeparators(samplesRoot);
    FOLDERWALK walk(QFile::encodeName(root).toStdString());
    for (const FOLDERENTRY& entry : visible(walk, QFile::encodeName(root).toStdString()))
        if (entry.isfolder)
            categories.insert(QFile::decodeName(entry.name.c_str()), {});
    QList<SampleInfo> work;
    // QMap keeps its keys in order, so the work list runs category by category in name order.
    for (auto category = categories.cbegin(); category != categories.cend(); ++category) {
        QStringList found;
        findSampleFiles(root + "/" + category.key(), { "*.vktprj" }, found);
        for (const QString& file : found)
            work.append(
                SampleInfo { QDir::fromNativeSeparators(file), {}, {}, {}, category.key(), {}, {}, {} });
    }
    return work;
}

void fillsamples(SampleCache& cache, const QList<SampleInfo>& results)
{
    for (const SampleInfo& result : results) {
        if (result.path.isEmpty()) {
            qDebug() << "Invalid sample discarded";
            continue;
        }
        // The key is the position the record is about to take, so searchIndex and samples stay
        // aligned. Dropped results take no position.
        cache.searchIndex[int(cache.samples.size())] = makeSearchText(result);
        cache.samples.append(result);
        for (const QString& keyword : result.keywords) {
            if (!cache.keywords.contains(keyword))
                cache.keywords.append(keyword);
            // Category lists come from samplework; a category whose samples have no keywords keeps
            // its empty list.
            QStringList& features = cache.categoryFeatures[result.category];
            if (!features.contains(keyword))
                features.append(keyword);
        }
    }
}

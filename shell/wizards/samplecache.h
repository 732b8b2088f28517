#pragma once

// The sample search cache: one record per sample project (title, description, keywords, category
// and controller) with the indexes the sample browser searches, read from the project files below
// the samples folder (a category per folder) and stored between runs as the one value "Cache" of
// the ini file "SampleSearchCache.ini" in the data folder (samplecachefile.h).
//
// Stored form (QDataStream, through the registered meta-types): a SampleInfo is its eight QStrings
// and QStringList in field order; a SampleCache is searchIndex, then a 32-bit count and that many
// SampleInfo, then categoryFeatures, then keywords. The search state is not stored.

#include <QDataStream>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>

inline constexpr const char* SAMPLECACHEFILE = "SampleSearchCache.ini";
inline constexpr const char* SAMPLECACHEKEY = "Cache";

struct SampleInfo {
    QString path; // absolute, with '/' separators; empty: an unreadable sample
    QString title;
    QString description;
    QStringList keywords;
    QString category; // the folder directly below the samples folder
    QString family; // FIRMWARE.XML's root: FAMILY, TYPE, COMPILER
    QString device;
    QString compiler;
};

struct SampleCache {
    QMap<int, QString> searchIndex; // position in samples -> search text
    QList<SampleInfo> samples;
    QMap<QString, QStringList> categoryFeatures; // every category folder, its distinct keywords
    QStringList keywords; // all distinct keywords, in order of first appearance

    // The browser's search state.
    QList<int> matches;
    QStringList matchCategories;
    QSet<QString> matchFeatures;
    bool filterActive = false;

    // Empties the four stored fields and ends the filter; the matches stay as they are.
    void clear();
    // Whether any of the four stored fields is empty: a cache to build again.
    bool incomplete() const;
};

QDataStream& operator<<(QDataStream& out, const SampleInfo& info);
QDataStream& operator>>(QDataStream& in, SampleInfo& info);
QDataStream& operator<<(QDataStream& out, const SampleCache& cache);
QDataStream& operator>>(QDataStream& in, SampleCache& cache);

Q_DECLARE_METATYPE(SampleInfo)
Q_DECLARE_METATYPE(SampleCache)

// Registers both meta-types (with their stream operators); once is enough, more does no harm.
void registersampletypes();
// One sample read from its project file: sample holds path and category. The project's PROJECT.XML
// (and FIRMWARE.XML when there is one) fill the rest; an unreadable file, or one without a readable
// PROJECT.XML, gives an empty record. Safe on any thread: it shares nothing.
SampleInfo parseSample(const SampleInfo& sample);
// Appends to found the files of folder and its subfolders, depth first and in name order, whose
// names match a filter without regard to case; hidden entries are left out, and so are links that
// lead out of folder, and a folder reached again (round a loop of links) is not searched again.
void findSampleFiles(const QString& folder, const QStringList& nameFilters, QStringList& found);
// " W1 W2 ... Wn ": the distinct upper-case words of the file's base name, title, description,
// category, keywords, family, device and compiler, each with a blank either side.
QString makeSearchText(const SampleInfo& sample);
// The work list of a build below the samples folder: each category folder (hidden ones and links
// out of the samples folder left out) gets its entry in categories (an empty list, replacing one of
// the same name), and each project file below it, in category order, a record with path and
// category.
QList<SampleInfo> samplework(const QString& samplesRoot, QMap<QString, QStringList>& categories);
// The results of a build added to the cache in order: searchIndex, samples, keywords and each
// category's features. An invalid result is dropped with the debug line "Invalid sample discarded".
void fillsamples(SampleCache& cache, const QList<SampleInfo>& results);

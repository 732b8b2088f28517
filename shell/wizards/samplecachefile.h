#pragma once

// The sample search cache's file: "SampleSearchCache.ini" in the data folder, an ini file holding
// the one key "Cache", the SampleCache as QSettings writes a value of a registered user type.
// QSettings writes through a link at a file's name, so the file is read and made by QSettings on a
// copy in a fresh private folder, and the program's own writer puts it in place: whatever stands at
// its name (a link above all) is replaced by a regular file, never written through.

#include <QString>
#include <QVariant>

struct SampleCache;

class SampleCacheFile {
public:
    // The file of the data folder (with '/'), the folder made with its parents when missing; the
    // types registered.
    explicit SampleCacheFile(const QString& dataFolder);

    // The stored value of "Cache"; invalid when the file holds none or cannot be read.
    QVariant value() const;
    // Whether the data folder takes the file.
    bool isWritable() const;
    // Replaces the file by one holding the cache; false, the file left as it was, when it cannot
    // be written.
    bool setValue(const SampleCache& cache) const;
    // Replaces the file by one without "Cache".
    bool remove() const;

private:
    QString folder;
    QString file;
};

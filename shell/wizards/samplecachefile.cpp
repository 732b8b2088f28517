/*
 * Stores the sample cache as an ini value without letting QSettings touch the real file. value()
 * copies the file's bytes, up to a limit, into a scratch folder and reads the key there. setValue
 * writes the ini in scratch, reads it back and replaces the real file with those bytes.
 */
#include "shell/wizards/samplecachefile.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <string>

#include "platform/win/boundedread.h"
#include "platform/win/replacefile.h"
#include "shell/wizards/samplecache.h"

namespace {

// The cache is one line of the ini file, however many samples it holds.
constexpr int64_t CACHELIMIT = int64_t { 64 } << 20;

std::string local(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

bool readwhole(const QString& path, std::string& text)
{
    std::string error;
    return readbounded(local(path).c_str(), text, error, CACHELIMIT, size_t(CACHELIMIT));
}

} // namespace

SampleCacheFile::SampleCacheFile(const QString& dataFolder)
    : folder(dataFolder)
    , file(dataFolder + "/" + SAMPLECACHEFILE)
{
    registersampletypes();
    QDir().mkpath(dataFolder);
}

QVariant SampleCacheFile::value() const
{
    std::string text;
    QTemporaryDir scratch;
    // A missing, oversized or unreadable file yields an invalid QVariant, which initialise treats
    // as no stored cache.
    if (!readwhole(file, text) || !scratch.isValid())
        return {};
    const QString copy = scratch.filePath(SAMPLECACHEFILE);
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || out.write(text.data(), qint64(text.size())) != qint64(text.size()) || !out.flush())
        return {};
    out.close();
    return QSettings(copy, QSettings::IniFormat).value(SAMPLECACHEKEY);
}

bool SampleCacheFile::isWritable() const
{
    // Creating a file in a folder needs both write and search permission on it.
    return ::access(local(folder).c_str(), W_OK | X_OK) == 0;
}

bool SampleCacheFile::setValue(const SampleCache& cache) const
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString made = scratch.filePath(SAMPLECACHEFILE);
    {
        QSettings settings(made, QSettings::IniFormat);
        settings.setValue(SAMPLECACHEKEY, QVariant::fromValue(cache));
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    std::string text;
    return readwhole(made, text)
        && replacefilewith(local(file), text.data(), text.size(), TARGETKIND::OWNFILE);
}

bool SampleCacheFile::remove() const
{
    // Replacing the file with no bytes leaves an ini without the key, so value() then finds
    // nothing.
    return replacefilewith(local(file), "", 0, TARGETKIND::OWNFILE);
}

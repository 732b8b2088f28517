// The credentials file: one line per value, "<service> <name> <value>", each field
// percent-encoded, so that any text survives. Written whole through a temporary beside it, mode
// 0600, never through a link; read only from a regular file.

#include "framework/libraries/webcredentials.h"

#include "platform/win/regstore.h"
#include "platform/win/replacefile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QUrl>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files larger than 1 MiB (1 << 20 bytes) are read as empty, so load then finds no values.
constexpr off_t FILELIMIT = 1 << 20;

using VALUES = std::map<std::pair<QString, QString>, QString>;

QByteArray readwhole(const std::string& path)
{
    // O_NOFOLLOW makes open fail when the path itself is a symbolic link, and such a file reads as
    // empty, as do non-regular files.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat status { };
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= FILELIMIT) {
        bytes.resize(status.st_size);
        // This is a single read; the buffer is cut to what it returned, or to nothing on error.
        const ssize_t got = ::read(fd, bytes.data(), bytes.size());
        bytes.resize(got < 0 ? 0 : got);
    }
    close(fd);
    return bytes;
}

// Each read and write goes back to the file with no cache in between and calls done before
// returning.
class CREDENTIALFILE : public WEBCREDENTIALSTORE {
public:
    explicit CREDENTIALFILE(std::string file)
        : path(std::move(file))
    {
    }

    void read(const QString& service, const QString& name, std::function<void(const QString&)> done) override
    {
        const VALUES values = load();
        const auto found = values.find({ service, name });
        done(found == values.end() ? QString() : found->second);
    }

    void write(const QString& service, const QString& name, const QString& value,
        std::function<void(const WEBSTORED& result)> done) override
    {
        // The notice names the file when the value could not be kept; on success it is empty.
        const bool stored = writevalue(service, name, value);
        done({ stored,
            stored
                ? QString()
                : QCoreApplication::translate("WebCredentials", "The login for %1 could not be saved in %2.")
                      .arg(service, QString::fromStdString(path)) });
    }

    const char* kind() const override { return "file"; }

private:
    bool writevalue(const QString& service, const QString& name, const QString& value)
    {
        VALUES values = load();
        // Removing a value that is not stored still rewrites the file with the same content.
        if (value.isEmpty())
            values.erase({ service, name });
        else
            values[{ service, name }] = value;
        QByteArray text;
        // The map keeps keys sorted, so lines come ordered by service, then name. Percent-encoding
        // turns spaces and newlines into escapes, so each line splits back into exactly three
        // fields.
        for (const auto& [key, stored] : values)
            text += QUrl::toPercentEncoding(key.first) + ' ' + QUrl::toPercentEncoding(key.second) + ' '
                + QUrl::toPercentEncoding(stored) + '\n';
        std::error_code ignored;
        // A failure to create the folder is ignored here; it shows up as openbeside failing.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        std::string temporary;
        FILE* stream = openbeside(path, temporary, TARGETKIND::OWNFILE);
        if (!stream)
            return false;
        // The mode is set before any content is written.
        if (fchmod(fileno(stream), 0600) != 0
            || fwrite(text.constData(), 1, text.size(), stream) != size_t(text.size())) {
            discardbeside(stream, temporary);
            return false;
        }
        // Whatever replacetarget returns is the result of the whole write.
        return replacetarget(stream, temporary, path);
    }

    VALUES load() const
    {
        VALUES values;
        // The empty piece after the final newline, and any line without exactly three fields, is
        // skipped. A repeated key keeps the value from its last line.
        for (const QByteArray& line : readwhole(path).split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 3)
                continue;
            values[{ QUrl::fromPercentEncoding(fields[0]), QUrl::fromPercentEncoding(fields[1]) }]
                = QUrl::fromPercentEncoding(fields[2]);
        }
        return values;
    }

    std::string path;
};

} // namespace

std::unique_ptr<WEBCREDENTIALSTORE> makecredentialfile(const std::string& path)
{
    return std::make_unique<CREDENTIALFILE>(path);
}

std::string credentialfilepath()
{
    // The file sits in the folder of the user's registry hive file, so a hive in folder d gives
    // d/credentials.
    return (std::filesystem::path(regstore::hivefile(regstore::Hive::user)).parent_path() / "credentials")
        .string();
}

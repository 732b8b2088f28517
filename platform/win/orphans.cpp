/*
 * Gives temporaries and folders made in shared folders a name that carries the creating process's
 * id, and later removes those whose process is gone. orphantemplate builds the mkstemp or mkdtemp
 * pattern. removeorphans hands removegone a reader, orphanowner, that parses such a name back to
 * its id through readpid. For each entry, removegone checks the id, the entry's owner and
 * processgone, then unlinks a file or removes a folder tree. The caller's errno is kept across the
 * sweep.
 */
#include "platform/win/orphans.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// orphanowner demands exactly this many letters or digits after the '-'.
constexpr int filled = 6; // the characters mkstemp and mkdtemp put for "XXXXXX"

// Answers p itself when no digit follows, so a ".tmp" with no serial still reaches the end test.
const char* skipdigits(const char* p)
{
    while (*p >= '0' && *p <= '9')
        ++p;
    return p;
}

// The process id of a name made from orphantemplate(prefix), with or without a replacement's
// suffix; 0 for any other name.
pid_t orphanowner(const char* name, const std::string& prefix)
{
    // Example with prefix "wave": "wave123-a1B2c3.tmp77-4" gives 123, because the serial "77" and
    // its "-4" are skipped. "wave123-a1B2c3x" gives 0, because 'x' is neither ".tmp" nor the end.
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
        return 0;
    const char* p = name + prefix.size();
    const pid_t pid = readpid(p);
    if (pid == 0 || *p++ != '-')
        return 0;
    for (int i = 0; i < filled; ++i, ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)))
            return 0;
    if (std::strncmp(p, ".tmp", 4) == 0) {
        const char* serial = skipdigits(p + 4);
        p = *serial == '-' ? skipdigits(serial + 1) : serial;
    }
    return *p == '\0' ? pid : 0;
}

} // namespace

// At most ten digits are read, so the long long stays far below overflow. Ids above INT_MAX are
// rejected. Example: "12345-x" gives 12345 and leaves p at '-'.
pid_t readpid(const char*& p)
{
    const char* at = p;
    long long pid = 0;
    for (int digits = 0; *at >= '0' && *at <= '9' && digits < 10; ++at, ++digits)
        pid = pid * 10 + (*at - '0');
    if (at == p || pid > INT_MAX)
        return 0;
    p = at;
    return static_cast<pid_t>(pid);
}

bool processgone(pid_t pid)
{
    // Signal 0 only probes for the process. ESRCH means no process has the id; any other failure,
    // such as EPERM for another user's process, keeps the entry.
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* status = std::fopen(path, "re");
    // An unreadable stat file counts as alive, so the entry is kept.
    if (!status)
        return false;
    char text[512];
    // Reads at most 511 bytes, leaving room for the terminator.
    size_t length = std::fread(text, 1, sizeof text - 1, status);
    std::fclose(status);
    text[length] = '\0';
    // "pid (name) state ...": the name may hold anything, the state follows its last ')'.
    const char* name = std::strrchr(text, ')');
    return name && name[1] == ' ' && name[2] == 'Z';
}

std::string orphantemplate(const std::string& prefix)
{
    return prefix + std::to_string(::getpid()) + "-" + std::string(filled, 'X');
}

void removegone(const std::string& folder, const std::function<pid_t(const char* name)>& ownerof)
{
    // An unopenable folder is left alone without error.
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    const int saved = errno;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t owner = ownerof(entry->d_name);
        struct stat st { };
        // AT_SYMLINK_NOFOLLOW makes a link judged by itself and its own owner, never by its
        // target.
        if (owner <= 0 || owner == self
            || ::fstatat(::dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0
            || st.st_uid != ::geteuid() || !processgone(owner))
            continue;
        if (!S_ISDIR(st.st_mode)) {
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
            continue;
        }
        // The error_code form does not throw. A tree that cannot be removed fully is left as it
        // is, and the sweep goes on.
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(folder) / entry->d_name, error);
    }
    ::closedir(listing);
    errno = saved;
}

void removeorphans(const std::string& folder, const std::string& prefix)
{
    removegone(folder, [&prefix](const char* name) { return orphanowner(name, prefix); });
}

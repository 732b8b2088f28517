#include "platform/win/replacefile.h"

#include "platform/win/orphans.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t copyBlock = 1 << 16;

// The temporaries this process has open, for the termination handler. A slot is free, being
// filled, or live; every claim moves its generation on, so that the handler, which may interrupt
// any thread, removes a path only when the slot stayed live and unclaimed while it copied it.
struct LIVETEMPORARY {
    static constexpr int FREE = 0;
    static constexpr int FILLING = 1;
    static constexpr int LIVE = 2;
    std::atomic<int> state { FREE };
    std::atomic<unsigned> generation { 0 };
    std::atomic<pid_t> owner { 0 }; // a forked child leaves its parent's temporaries alone
    char path[PATH_MAX] {};
};

constexpr int liveSlots = 64;
// Constant-initialised: a dynamic initialiser would touch every slot's pages at start-up.
constinit LIVETEMPORARY live[liveSlots];
constexpr int terminationSignals[] = { SIGTERM, SIGINT, SIGHUP };

// Runs as a signal handler: only async-signal-safe calls.
void removeliveandterminate(int signal)
{
    const pid_t self = ::getpid();
    char path[PATH_MAX] {};
    for (LIVETEMPORARY& slot : live) {
        unsigned generation = slot.generation.load();
        if (slot.state.load() != LIVETEMPORARY::LIVE || slot.owner.load() != self)
            continue;
        std::memcpy(path, slot.path, sizeof path);
        path[PATH_MAX - 1] = '\0';
        if (slot.state.load() == LIVETEMPORARY::LIVE && slot.generation.load() == generation)
            ::unlink(path);
    }
    struct sigaction fallback { };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

// Takes over the termination signals whose action is the default one; a handler the host
// installed stays, as its own shut-down ends the writes, and an ignored signal stays ignored.
void installterminationhandler()
{
    struct sigaction handler { };
    handler.sa_handler = removeliveandterminate;
    sigemptyset(&handler.sa_mask);
    for (int signal : terminationSignals)
        sigaddset(&handler.sa_mask, signal);
    for (int signal : terminationSignals) {
        struct sigaction current { };
        if (::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO)
            && current.sa_handler == SIG_DFL)
            ::sigaction(signal, &handler, nullptr);
    }
}

// A path too long for a slot, or a full table, goes untracked: the next open's sweep removes it.
void track(const std::string& temporary)
{
    if (temporary.size() >= PATH_MAX)
        return;
    installterminationhandler();
    for (LIVETEMPORARY& slot : live) {
        int expected = LIVETEMPORARY::FREE;
        if (!slot.state.compare_exchange_strong(expected, LIVETEMPORARY::FILLING))
            continue;
        slot.generation.fetch_add(1);
        slot.owner.store(::getpid());
        std::memcpy(slot.path, temporary.c_str(), temporary.size() + 1);
        slot.state.store(LIVETEMPORARY::LIVE);
        return;
    }
}

void untrack(const std::string& temporary)
{
    const pid_t self = ::getpid();
    for (LIVETEMPORARY& slot : live) {
        if (slot.state.load() == LIVETEMPORARY::LIVE && slot.owner.load() == self && temporary == slot.path) {
            slot.state.store(LIVETEMPORARY::FREE);
            return;
        }
    }
}

// Removes a temporary that will not be renamed; errno is kept.
void discard(const std::string& temporary)
{
    int saved = errno;
    ::unlink(temporary.c_str());
    untrack(temporary);
    errno = saved;
}

// The process id in name when it is one of the temporaries that begin with prefix
// ("<target>.tmp"): "<prefix><pid>" or "<prefix><pid>-<serial>"; 0 otherwise.
pid_t temporaryowner(const char* name, const std::string& prefix)
{
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
        return 0;
    const char* p = name + prefix.size();
    const pid_t pid = readpid(p);
    if (pid == 0)
        return 0;
    if (*p == '-' && p[1] >= '0' && p[1] <= '9')
        for (++p; *p >= '0' && *p <= '9'; ++p) { }
    return *p == '\0' ? pid : 0;
}

// Removes the temporaries of target whose process no longer exists: a process killed outright
// could not remove its own.
void sweepstale(const std::string& target)
{
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
    removegone(folder, [&prefix](const char* name) { return temporaryowner(name, prefix); });
}

bool syncandclose(FILE* stream)
{
    bool ok = std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
    int saved = errno;
    ok = std::fclose(stream) == 0 && ok;
    if (!ok && saved != 0)
        errno = saved;
    return ok;
}

// The file a symbolic link names, so that saving through the link keeps it; the path itself
// otherwise.
std::string resolvedtarget(const std::string& path)
{
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string target(real);
    std::free(real);
    return target;
}

// The file a temporary was made to replace: its name without ".tmp<pid>-<serial>".
std::string replacedby(const std::string& temporary)
{
    const size_t suffix = temporary.rfind(".tmp");
    return suffix == std::string::npos ? std::string() : temporary.substr(0, suffix);
}

// Where temporary goes when it is put in the place of target: the file openbeside made it for,
// which is target itself or, for a user's file, what its link names. Empty (errno EINVAL) when the
// temporary was made for another file, so that a temporary never lands where it was not meant to.
std::string destinationof(const std::string& temporary, const std::string& target)
{
    std::string destination = replacedby(temporary);
    if (destination.empty() || (destination != target && destination != resolvedtarget(target))) {
        errno = EINVAL;
        return {};
    }
    return destination;
}

bool renameover(const std::string& temporary, const std::string& target)
{
    const std::string destination = destinationof(temporary, target);
    if (!destination.empty() && std::rename(temporary.c_str(), destination.c_str()) == 0) {
        untrack(temporary);
        return true;
    }
    discard(temporary);
    return false;
}

}  // namespace

bool clearownfileplace(const std::string& target)
{
    struct stat existing;
    if (::lstat(target.c_str(), &existing) != 0)
        return errno == ENOENT;
    if (S_ISREG(existing.st_mode))
        return true;
    // rmdir takes only an empty folder: one that holds anything is not the program's to remove.
    return (S_ISDIR(existing.st_mode) ? ::rmdir(target.c_str()) : ::unlink(target.c_str())) == 0;
}

FILE* openbeside(const std::string& named, std::string& temporary, TARGETKIND kind)
{
    static std::atomic<unsigned> serial { 0 };
    const bool own = kind == TARGETKIND::OWNFILE;
    const std::string target = own ? named : resolvedtarget(named);
    // Whatever is not a regular file at an own file's name is replaced by the rename, but a rename
    // cannot replace a folder.
    struct stat existing;
    if (own && ::lstat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)
        && !clearownfileplace(target))
        return nullptr;
    sweepstale(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return nullptr;
        track(temporary);
        if ((own ? ::lstat(target.c_str(), &existing) : ::stat(target.c_str(), &existing)) == 0
            && S_ISREG(existing.st_mode))
            ::fchmod(fd, existing.st_mode & 07777);
        if (FILE* stream = ::fdopen(fd, "w+b"))
            return stream;
        int saved = errno;
        ::close(fd);
        discard(temporary);
        errno = saved;
        return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

void discardbeside(FILE* stream, const std::string& temporary)
{
    int saved = errno;
    std::fclose(stream);
    errno = saved;
    discard(temporary);
}

bool replacetarget(FILE* stream, const std::string& temporary, const std::string& target)
{
    if (!syncandclose(stream)) {
        discard(temporary);
        return false;
    }
    return renameover(temporary, target);
}

bool renameopen(FILE* stream, const std::string& temporary, const std::string& target)
{
    if (std::fflush(stream) != 0 || ::fsync(::fileno(stream)) != 0)
        return false;
    const std::string destination = destinationof(temporary, target);
    if (destination.empty() || std::rename(temporary.c_str(), destination.c_str()) != 0)
        return false;
    untrack(temporary);
    return true;
}

bool publishcopy(FILE* stream, const std::string& target, TARGETKIND kind)
{
    if (std::fflush(stream) != 0)
        return false;
    std::string temporary;
    FILE* copy = openbeside(target, temporary, kind);
    if (!copy)
        return false;
    std::vector<char> block(copyBlock);
    int source = ::fileno(stream);
    off_t at = 0;
    bool ok = true;
    for (;;) {
        ssize_t got = ::pread(source, block.data(), block.size(), at);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (std::fwrite(block.data(), 1, static_cast<size_t>(got), copy) != static_cast<size_t>(got)) {
            ok = false;
            break;
        }
        at += got;
    }
    if (!ok) {
        discardbeside(copy, temporary);
        return false;
    }
    return replacetarget(copy, temporary, target);
}

namespace {

bool writebeside(const std::string& target, const void* data, size_t size, TARGETKIND kind, bool sync)
{
    std::string temporary;
    FILE* stream = openbeside(target, temporary, kind);
    if (!stream)
        return false;
    if (size > 0 && std::fwrite(data, 1, size, stream) != size) {
        discardbeside(stream, temporary);
        return false;
    }
    if (sync)
        return replacetarget(stream, temporary, target);
    if (std::fclose(stream) != 0) {
        discard(temporary);
        return false;
    }
    return renameover(temporary, target);
}

}  // namespace

bool replacefilewith(const std::string& target, const void* data, size_t size, TARGETKIND kind)
{
    return writebeside(target, data, size, kind, true);
}

bool replacecopywith(const std::string& target, const void* data, size_t size)
{
    return writebeside(target, data, size, TARGETKIND::OWNFILE, false);
}

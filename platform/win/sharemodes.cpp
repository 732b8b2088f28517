/*
 * Emulates Windows share modes (_SH_DENYRW, _SH_DENYWR, _SH_DENYNO) with open-file-description
 * locks over the whole file. _fsopen parses an fopen mode, maps the path, opens it and takes the
 * lock its share flag asks for: deny-all takes a write lock (a read lock if the open cannot
 * write), deny-write takes a read lock, and deny-none takes none but is refused while another open
 * holds a conflicting lock. DeleteFileA and CopyFileA fail with ERROR_SHARING_VIOLATION while
 * another open locks the file against writing. Each lock lasts as long as its descriptor, so
 * closing the stream releases it.
 */
#include "platform/win/sharemodes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"
#include "platform/win/winerror.h"

namespace {

struct OPENMODE {
    bool read = false;
    bool write = false;
    bool create = false;
    bool truncate = false;
    bool append = false;
    std::string stdiomode; // for fdopen, without 'c'
};

// The first character must be r, w or a, and a '+' anywhere adds the other access: "r+b" reads and
// writes with no create or truncate, while "a" writes, creates and appends. Every character except
// 'c' is passed on to fdopen.
bool parsemode(const char* mode, OPENMODE& out)
{
    if (!mode || !std::strchr("rwa", mode[0]))
        return false;
    const bool plus = std::strchr(mode, '+') != nullptr;
    out.read = mode[0] == 'r' || plus;
    out.write = mode[0] != 'r' || plus;
    out.create = mode[0] != 'r';
    out.truncate = mode[0] == 'w';
    out.append = mode[0] == 'a';
    for (const char* c = mode; *c; ++c)
        if (*c != 'c')
            out.stdiomode += *c;
    return true;
}

// Start 0 and length 0 cover the whole file. F_OFD_SETLK does not wait; it fails at once on a
// conflict, even one held by another open in this process.
bool setlock(int fd, short type)
{
    struct flock lock { };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// True when an open holds a lock that conflicts with a lock of type.
bool lockedagainst(int fd, short type)
{
    struct flock lock { };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    // GETLK rewrites l_type, which stays F_UNLCK when nothing conflicts.
    return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Closes fd, sets both error channels and returns -1, so callers can return its result directly.
int fail(int fd, int error, DWORD lasterror)
{
    if (fd >= 0)
        close(fd);
    SetLastError(lasterror);
    errno = error;
    return -1;
}

// Takes the lock of shflag for an open that can write (writable) and one that means to (writing);
// false when another open holds a lock against it.
bool takesharelock(int fd, int shflag, bool writable, bool writing)
{
    // A write lock needs a descriptor that can write, so a read-only deny-all open falls back to a
    // read lock, which keeps writers out but lets readers in.
    if (shflag == _SH_DENYRW)
        return setlock(fd, writable ? F_WRLCK : F_RDLCK);
    if (shflag == _SH_DENYWR)
        return setlock(fd, F_RDLCK);
    // A reading deny-none open is refused only by another open's write lock, while a writing one
    // is refused by a lock of either type.
    return !lockedagainst(fd, writing ? F_WRLCK : F_RDLCK);
}

// The descriptor with its share lock in place; -1 with errno set.
int openshared(const std::string& posix, const OPENMODE& mode, int shflag)
{
    // Writers open for reading too, so that any lock type can be taken; the file is created as
    // fopen creates it.
    int flags = O_CLOEXEC | (mode.create ? O_CREAT : 0) | (mode.append ? O_APPEND : 0);
    int fd = open(posix.c_str(), flags | (mode.write ? O_RDWR : O_RDONLY), 0666);
    bool writable = mode.write;
    if (fd < 0)
        return fail(fd, errno, ERROR_ACCESS_DENIED);
    // A deny-all open that only reads reopens read-write when it may, so that it can take the
    // write lock that also shuts out readers.
    if (shflag == _SH_DENYRW && !writable) {
        const int rw = open(posix.c_str(), O_CLOEXEC | O_RDWR);
        if (rw >= 0) {
            close(fd);
            fd = rw;
            writable = true;
        }
    }
    if (!takesharelock(fd, shflag, writable, mode.write))
        return fail(fd, EACCES, ERROR_SHARING_VIOLATION);
    // The open never truncates, so the file is emptied only after the lock is held, never under
    // another open's lock.
    if (mode.truncate && ftruncate(fd, 0) != 0)
        return fail(fd, errno, ERROR_ACCESS_DENIED);
    return fd;
}

} // namespace

FILE* _fsopen(const char* path, const char* mode, int shflag)
{
    OPENMODE parsed;
    if (!path || !parsemode(mode, parsed)
        || (shflag != _SH_DENYRW && shflag != _SH_DENYWR && shflag != _SH_DENYNO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        errno = EINVAL;
        return nullptr;
    }
    // Create modes map the path for writing; others need an existing file. An empty result means
    // not found.
    const std::string posix = parsed.create ? pathforwriting(path) : findexistingpath(path);
    if (posix.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        errno = ENOENT;
        return nullptr;
    }
    struct stat status;
    // A stat failure, such as a file still to be created, goes on; an existing non-regular file is
    // refused.
    if (stat(posix.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        errno = EISDIR;
        return nullptr;
    }
    const int fd = openshared(posix, parsed, shflag);
    if (fd < 0)
        return nullptr;
    // When fdopen fails, closing fd also releases its lock.
    FILE* stream = fdopen(fd, parsed.stdiomode.c_str());
    if (!stream)
        close(fd);
    return stream;
}

// Takes a share lock for a stream already open, judging from its descriptor's access mode; an open
// that can write counts as writing.
BOOL locksharemode(FILE* stream, int shflag)
{
    const int fd = stream ? fileno(stream) : -1;
    if (fd < 0 || (shflag != _SH_DENYRW && shflag != _SH_DENYWR && shflag != _SH_DENYNO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int access = fcntl(fd, F_GETFL) & O_ACCMODE;
    const bool writable = access == O_RDWR || access == O_WRONLY;
    if (!takesharelock(fd, shflag, writable, writable)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(const char* path)
{
    const std::string posix = path ? findexistingpath(path) : std::string();
    // lstat, so a link is removed itself rather than the file it names.
    struct stat status;
    if (posix.empty() || lstat(posix.c_str(), &status) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (S_ISDIR(status.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    int fd = -1;
    if (S_ISREG(status.st_mode)) {
        // Holding an exclusive lock ourselves while the name goes means no open can take one in
        // between; a file we may only read is checked instead.
        fd = open(posix.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        bool held = false;
        if (fd >= 0) {
            // setlock fails on a conflict, which is what held records.
            held = !setlock(fd, F_WRLCK);
        } else {
            fd = open(posix.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            held = fd >= 0 && lockedagainst(fd, F_WRLCK);
        }
        if (held) {
            fail(fd, EACCES, ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    // errno is kept before close can change it; closing then releases our lock once the name is
    // gone.
    const bool removed = unlink(posix.c_str()) == 0;
    const int error = errno;
    if (fd >= 0)
        close(fd);
    if (!removed) {
        SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFileA(const char* existing, const char* newname, BOOL failifexists)
{
    const std::string source = existing ? findexistingpath(existing) : std::string();
    struct stat status;
    if (source.empty() || stat(source.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (!newname) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string target = pathforwriting(newname);
    struct stat there;
    // lstat, so a link at the target is judged as a link.
    if (lstat(target.c_str(), &there) == 0) {
        if (failifexists) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        // Only a regular file can hold a share lock; a pipe there must not block the open.
        const int held = S_ISREG(there.st_mode)
            ? open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)
            : -1;
        const bool locked = held >= 0 && lockedagainst(held, F_WRLCK);
        if (held >= 0)
            close(held);
        if (locked) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    FILE* in = std::fopen(source.c_str(), "rbe");
    if (!in) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The copy is written beside the target and renamed over it; as OWNFILE, a link at the target
    // is replaced, never followed.
    const bool copied = publishcopy(in, target, TARGETKIND::OWNFILE);
    std::fclose(in);
    if (!copied) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

/*
 * Opens and reads files from outside under a size limit and a line-length limit, and reads exact
 * byte ranges from a descriptor. readbounded opens through openbounded, which checks the file's
 * type and size on the open descriptor before it turns blocking mode back on. readtoend then pulls
 * the bytes in chunks and never asks for more than one byte past the limit, and
 * firstlonglinenumber scans what was read. On any refusal the text is left empty and error holds a
 * short reason. readat is separate and works on any descriptor.
 */
#include "platform/win/boundedread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string megabytes(int64_t bytes)
{
    // Whole mebibytes, rounded down: the default limit of 256 << 20 bytes gives "256 MB", and
    // 1,500,000 bytes gives "1 MB".
    return std::to_string(bytes >> 20) + " MB";
}

// The number (from 1) of the first line longer than the limit; 0 when there is none.
size_t firstlonglinenumber(const std::string& text, size_t limit)
{
    size_t number = 1;
    // number goes up each time start jumps past a line feed. For "ab\ncdef" with limit 3, the
    // first line spans 0..2 (length 2) and the second 3..7 (length 4), so 2 is returned. A
    // trailing line feed ends the loop without counting an empty last line.
    for (size_t start = 0; start < text.size(); ++number) {
        const void* feed = std::memchr(text.data() + start, '\n', text.size() - start);
        size_t end = feed ? static_cast<size_t>(static_cast<const char*>(feed) - text.data()) : text.size();
        if (end - start > limit)
            return number;
        start = end + 1;
    }
    return 0;
}

// Reads fd to its end into text; false with the reason in error on a failed read or past the limit.
bool readtoend(int fd, std::string& text, std::string& error, int64_t limit)
{
    struct stat status { };
    // The size only sizes the reservation; the loop does not rely on it, so a file that changes
    // while it is read is still handled.
    if (fstat(fd, &status) == 0 && status.st_size > 0)
        text.reserve(static_cast<size_t>(status.st_size));
    char buffer[65536];
    // One byte past the limit tells a file that grew while it was read.
    for (ssize_t got = 1; got != 0;) {
        // Asks for at most one byte beyond what the limit still allows. With limit 10 and 8 bytes
        // held, wanted is 3: a file that has grown shows up as 11 bytes and fails below, while one
        // that has not gives 2 bytes and then 0.
        size_t wanted = std::min(sizeof buffer, static_cast<size_t>(limit) + 1 - text.size());
        got = ::read(fd, buffer, wanted);
        // An interrupted read is retried; got stays negative, which keeps the loop going.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
        if (static_cast<int64_t>(text.size()) > limit) {
            error = "larger than " + megabytes(limit);
            return false;
        }
    }
    return true;
}

} // namespace

int openbounded(const char* path, std::string& error, int64_t limit)
{
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    // Type and size are checked on the descriptor already open, so they describe the very file
    // that will be read, not one swapped in after a check by path.
    struct stat status { };
    int fault = 0;
    if (fstat(fd, &status) != 0) {
        fault = errno;
        error = std::strerror(fault);
    } else if (S_ISDIR(status.st_mode)) {
        fault = EISDIR;
        error = "a folder, not a file";
    } else if (!S_ISREG(status.st_mode)) {
        fault = ENXIO;
        error = "not a regular file";
    } else if (status.st_size > limit) {
        fault = EFBIG;
        error = "larger than " + megabytes(limit);
    } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        fault = errno;
        error = std::strerror(fault);
    } else {
        return fd;
    }
    ::close(fd);
    // close may change errno, so the saved reason is put back after it.
    errno = fault;
    return -1;
}

bool readbounded(const char* path, std::string& text, std::string& error, int64_t limit, size_t linelimit)
{
    // Cleared first so that a refusal by openbounded also leaves text empty.
    text.clear();
    int fd = openbounded(path, error, limit);
    if (fd < 0)
        return false;
    bool read = readtoend(fd, text, error, limit);
    ::close(fd);
    // Line lengths are checked only after a complete read; a failed read keeps its own reason in
    // error.
    size_t line = read ? firstlonglinenumber(text, linelimit) : 0;
    if (line) {
        error = "line " + std::to_string(line) + " is longer than " + std::to_string(linelimit)
            + " characters";
        read = false;
    }
    if (!read)
        text.clear();
    return read;
}

bool readat(int fd, void* buffer, size_t size, int64_t offset)
{
    auto* out = static_cast<unsigned char*>(buffer);
    while (size) {
        // pread leaves the descriptor's offset unchanged. A return of 0 means the file ended
        // before size bytes and counts as failure; with size 0 the loop never runs and true is
        // returned.
        ssize_t got = ::pread(fd, out, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        size -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

/*
 * Lists folders under a fixed root without leaving it. The constructor resolves the root to its
 * real path and keeps it only when it is a folder, so an empty root makes every list call fail.
 * list accepts only a folder whose real path lies under the root, and it refuses a folder already
 * listed, keyed by device and inode, so a walk that follows links cannot loop. A link is described
 * by its target only when that target also resolves inside the root.
 */
#include "platform/win/folderwalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The real path of path: no link and no "." or ".." level left; empty when it names nothing.
std::string realpathof(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string resolved(real);
    std::free(real);
    return resolved;
}

std::string joined(const std::string& folder, const char* name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

void take(FOLDERENTRY& entry, const struct stat& status)
{
    entry.isfolder = S_ISDIR(status.st_mode);
    entry.isfile = S_ISREG(status.st_mode);
    // Size and modification time are set only for regular files; for other entries this function
    // leaves them as they were.
    if (entry.isfile) {
        entry.size = status.st_size;
        entry.modified = status.st_mtim;
    }
}

} // namespace

FOLDERWALK::FOLDERWALK(const std::string& root)
{
    struct stat status;
    std::string real = realpathof(root);
    if (!real.empty() && ::stat(real.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        this->root = std::move(real);
}

bool FOLDERWALK::inside(const std::string& path) const
{
    const std::string real = realpathof(path);
    if (real.empty())
        return false;
    if (root == "/")
        return true;
    // A matching prefix alone is not enough: with root /a/b, /a/bc is refused and /a/b/c accepted.
    return real.compare(0, root.size(), root) == 0 && (real.size() == root.size() || real[root.size()] == '/');
}

bool FOLDERWALK::list(const std::string& folder, std::vector<FOLDERENTRY>& entries)
{
    entries.clear();
    if (root.empty() || !inside(folder))
        return false;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return false;
    struct stat self;
    // listed keeps every folder this walker has opened, so the same folder is listed once at most.
    if (::fstat(::dirfd(listing), &self) != 0 || !listed.insert({ self.st_dev, self.st_ino }).second) {
        ::closedir(listing);
        return false;
    }
    while (const dirent* found = ::readdir(listing)) {
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0)
            continue;
        FOLDERENTRY entry;
        entry.name = found->d_name;
        entry.path = joined(folder, found->d_name);
        struct stat status;
        // An entry removed while the folder is read is gone: it is not listed.
        if (::fstatat(::dirfd(listing), found->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        entry.islink = S_ISLNK(status.st_mode);
        // A link whose target is outside the root or missing keeps isfolder and isfile false.
        if (!entry.islink || (inside(entry.path) && ::stat(entry.path.c_str(), &status) == 0))
            take(entry, status);
        entries.push_back(std::move(entry));
    }
    ::closedir(listing);
    // readdir gives no set order, so entries are sorted by name, byte by byte.
    std::sort(entries.begin(), entries.end(),
        [](const FOLDERENTRY& one, const FOLDERENTRY& other) { return one.name < other.name; });
    return true;
}

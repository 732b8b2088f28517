/*
 * Creates and empties folders named by backslash-separated paths, using _mkdir, unlink and rmdir.
 * mkpath creates, in turn, each prefix of the path that ends at a component. rmpath reduces the
 * path with findexistingpath and empties that folder recursively from FOLDERWALK listings,
 * removing sub-folders only when asked to.
 */
#include "core/files/folders.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/win/files.h"
#include "platform/win/folderwalk.h"
#include "platform/win/pathboundary.h"

int mkpath(const char* path)
{
    std::string text(path);
    // The drive prefix and leading backslashes are skipped, so no prefix is just the drive or
    // root. For "C:\a\\b", start is 3 and ends are 4 and 7, giving "C:\a" and then "C:\a\\b".
    size_t start = text.size() >= 2 && text[1] == ':' ? 2 : 0;
    while (start < text.size() && text[start] == '\\')
        ++start;
    std::vector<size_t> ends;
    for (size_t pos = start; pos < text.size();) {
        size_t end = std::min(text.find('\\', pos), text.size());
        if (end > pos)
            ends.push_back(end);
        pos = end + 1;
    }
    // A path with no components, such as "C:" or "\", gets one _mkdir of the whole text.
    if (ends.empty())
        return _mkdir(text.c_str()) == 0 ? 0 : -1;
    int result = -1;
    // Only the last _mkdir decides the result, so prefixes that already exist do not fail the
    // call.
    for (size_t end : ends)
        result = _mkdir(text.substr(0, end).c_str());
    return result;
}

namespace {

// Empties folder: its links and files deleted, its sub-folders with subfolders emptied and removed.
int removecontents(FOLDERWALK& walk, const std::string& folder, int subfolders)
{
    std::vector<FOLDERENTRY> entries;
    if (!walk.list(folder, entries))
        return 0;
    bool keptfolder = false;
    for (const FOLDERENTRY& entry : entries) {
        // A link goes itself, whatever it names.
        if (!entry.isfolder || entry.islink) {
            if (::unlink(entry.path.c_str()) != 0)
                return -1;
        } else if (!subfolders) {
            // Without subfolders, folders stay, and the call ends with -1 after every other entry
            // was deleted.
            keptfolder = true;
        } else if (removecontents(walk, entry.path, 1) != 0 || ::rmdir(entry.path.c_str()) != 0) {
            return -1;
        }
    }
    return keptfolder ? -1 : 0;
}

} // namespace

int rmpath(const char* path, int subfolders)
{
    // An empty path, or one for which findexistingpath gives an empty string, returns 0 without
    // deleting anything.
    if (!*path)
        return 0;
    const std::string folder = findexistingpath(path);
    if (folder.empty())
        return 0;
    FOLDERWALK walk(folder);
    return removecontents(walk, folder, subfolders);
}

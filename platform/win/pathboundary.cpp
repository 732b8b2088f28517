/*
 * Converts Windows path texts to POSIX paths and matches them against a case-sensitive disk.
 * toposixpath only swaps separators and drops a drive, and splitlevels breaks the result into
 * names. findexistingpath walks those names depth-first through walkexisting, backing off to
 * another case variant when a deeper level is missing. pathforwriting takes the first match at
 * each level without backing off and keeps the missing remainder as written. nearestfolder climbs
 * toward the root until a folder exists.
 */
#include "platform/win/pathboundary.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/win/textcase.h"

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    // lstat, so a link counts as existing even when its target does not.
    return lstat(path.c_str(), &info) == 0;
}

std::string join(const std::string& folder, std::string_view name)
{
    // An empty folder stands for a relative start, and a root "/" gets no second slash, so "/" and
    // "a" give "/a".
    if (folder.empty())
        return std::string(name);
    if (folder.back() == '/')
        return folder + std::string(name);
    return folder + '/' + std::string(name);
}

// The entries of folder whose names equal name without regard to case, in byte order.
std::vector<std::string> matchesincase(const std::string& folder, std::string_view name)
{
    std::vector<std::string> found;
    // The empty folder of a relative path is read as the current directory.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return found;
    while (dirent* entry = readdir(dir)) {
        if (win::equalnocase(entry->d_name, name))
            found.emplace_back(entry->d_name);
    }
    closedir(dir);
    // readdir's order is unspecified; sorting makes the order of trials, and so the chosen match,
    // repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// Empty levels from a leading, trailing or doubled '/' are dropped: "/a//b/" gives "a" and "b".
// The views point into path, which must outlive them.
std::vector<std::string_view> splitlevels(const std::string& path)
{
    std::vector<std::string_view> levels;
    size_t pos = 0;
    while (pos < path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        if (end > pos)
            levels.emplace_back(path.data() + pos, end - pos);
        pos = end + 1;
    }
    return levels;
}

// Finds the levels from index on below folder: the exact name first, then every name that matches
// in case, so that "same\ONE" is found in "Same" when "SAME" lacks it.
bool walkexisting(
    const std::string& folder, const std::vector<std::string_view>& levels, size_t index, std::string& found)
{
    if (index == levels.size()) {
        found = folder;
        return true;
    }
    std::string_view level = levels[index];
    std::string exact = join(folder, level);
    // "." and ".." are taken as written without a lookup. The exact name is tried before any case
    // variant.
    if ((level == "." || level == ".." || exists(exact)) && walkexisting(exact, levels, index + 1, found))
        return true;
    if (level == "." || level == "..")
        return false;
    // Skips the exact name already tried. Example: with "Same/one" and "SAME" present, "same/ONE"
    // fails in "SAME", then succeeds in "Same".
    for (const auto& match : matchesincase(folder, level))
        if (match != level && walkexisting(join(folder, match), levels, index + 1, found))
            return true;
    return false;
}

std::string rootof(const std::string& path)
{
    // An absolute path starts the walk at "/", a relative one at "" (the current folder).
    return !path.empty() && path[0] == '/' ? "/" : "";
}

} // namespace

std::string toposixpath(const char* path)
{
    if (!path)
        return {};
    // path[1] is read only after path[0] proved to be a letter, so at worst it is the terminator.
    if (((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':') {
        path += 2;
        if (!*path)
            return ".";
    }
    // Nothing else is normalised: "..", "." and doubled separators pass through unchanged.
    std::string result(path);
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

std::string towindowspath(const std::string& path)
{
    std::string result(path);
    for (char& c : result)
        if (c == '/')
            c = '\\';
    return result;
}

std::string findexistingpath(const char* path)
{
    std::string posix = toposixpath(path);
    // An exact hit skips every directory scan.
    if (posix.empty() || exists(posix))
        return posix;
    std::string found;
    return walkexisting(rootof(posix), splitlevels(posix), 0, found) ? found : std::string();
}

std::string pathforwriting(const char* path)
{
    std::string posix = toposixpath(path);
    if (posix.empty() || exists(posix))
        return posix;
    // Unlike findexistingpath, this takes the first match in byte order at each level and never
    // backs off.
    std::string result = rootof(posix);
    auto levels = splitlevels(posix);
    for (size_t i = 0; i < levels.size(); ++i) {
        std::string exact = join(result, levels[i]);
        if (levels[i] == "." || levels[i] == ".." || exists(exact)) {
            result = exact;
            continue;
        }
        auto matches = matchesincase(result, levels[i]);
        // From the first missing level on, the rest is appended as given: "MODELS\NEW\X.LIB" with
        // only "models" present gives "models/NEW/X.LIB".
        if (matches.empty()) {
            for (; i < levels.size(); ++i)
                result = join(result, levels[i]);
            return result;
        }
        result = join(result, matches.front());
    }
    return result;
}

std::string nearestfolder(const char* folder)
{
    std::error_code failed;
    std::filesystem::path path = toposixpath(folder);
    // has_relative_path is false for "/" and for "", so a relative path with no existing level
    // ends as "". A failing check counts as not a folder.
    while (path.has_relative_path() && !std::filesystem::is_directory(path, failed))
        path = path.parent_path();
    return towindowspath(path.string());
}

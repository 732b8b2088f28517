/*
 * Finds the suite's folders from the program file's location: a program in <prefix>/bin beside
 * <prefix>/lib/vkt counts as installed, anything else as a build folder. Model libraries are
 * searched along the caller's folders first, then the modules' "models" folder.
 */
#include "platform/win/installation.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/win/pathboundary.h"
#include "platform/win/system.h"

namespace {

namespace fs = std::filesystem;

// The prefix the program is installed under (<prefix>/bin/vkt beside <prefix>/lib/vkt); empty
// when it runs from a build folder.
fs::path installedprefix(const fs::path& programfolder)
{
    // A failing directory check counts as not installed.
    std::error_code ignored;
    const fs::path prefix = programfolder.parent_path();
    if (programfolder.filename() == "bin" && fs::is_directory(prefix / "lib" / "vkt", ignored))
        return prefix;
    return {};
}

fs::path programfolder()
{
    return fs::path(programfile()).parent_path();
}

} // namespace

std::string modulefolder()
{
    const fs::path program = programfolder();
    const fs::path prefix = installedprefix(program);
    return (prefix.empty() ? program : prefix / "lib" / "vkt").string();
}

std::string findmodellibrary(const std::string& folders, const std::string& file)
{
    // The modules' "models" folder goes last, so the caller's folders take precedence.
    const std::string list = folders + ';' + towindowspath(modulefolder() + "/models");
    for (size_t start = 0; start < list.size();) {
        const size_t end = std::min(list.find(';', start), list.size());
        std::string folder = list.substr(start, end - start);
        start = end + 1;
        // Trailing separators are trimmed and empty entries skipped: "C:\a\;;" yields only "C:\a".
        while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
            folder.pop_back();
        if (folder.empty())
            continue;
        const std::string found = findexistingpath((folder + '\\' + file).c_str());
        if (!found.empty())
            return towindowspath(found);
    }
    return {};
}

std::string installationfolder()
{
    const fs::path program = programfolder();
    const fs::path prefix = installedprefix(program);
    // A build folder's data lies in the folder above the program's.
    return (prefix.empty() ? program.parent_path() : prefix / "share" / "vkt").string();
}

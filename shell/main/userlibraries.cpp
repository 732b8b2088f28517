#include "shell/main/userlibraries.h"

#include <cstring>
#include <filesystem>
#include <strings.h>

#include "core/files/folders.h"
#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"

namespace {

constexpr uint32_t USERLIBRARYCAPACITY = 4000;

struct USERLIBRARY {
    const char* file;
    const char* kind;
};
constexpr USERLIBRARY userlibraries[]
    = { { "USERDVC.LIB", "DEVICE LIBRARY" }, { "USERSYM.LIB", "SYMBOL LIBRARY" } };

// Whether the list's first folder is folder (case ignored, a trailing separator either way).
bool leads(const char* paths, const char* folder)
{
    const char* end = std::strchr(paths, ';');
    std::string first(paths, end ? static_cast<size_t>(end - paths) : std::strlen(paths));
    std::string wanted = folder;
    for (std::string* s : { &first, &wanted })
        while (!s->empty() && s->back() == '\\')
            s->pop_back();
    return strcasecmp(first.c_str(), wanted.c_str()) == 0;
}

} // namespace

bool adduserlibraries(const char* folder, char* paths, int pathsize, std::string& problem)
{
    if (!leads(paths, folder)) {
        std::string list = folder;
        if (*paths)
            list += std::string(";") + paths;
        strnzcpy(paths, list.c_str(), pathsize - 1);
    }
    mkpath(folder);
    const std::string made = findexistingpath(folder);
    if (made.empty() || !std::filesystem::is_directory(made)) {
        problem = "The user library folder '" + toposixpath(folder) + "' cannot be made.";
        return false;
    }
    for (const USERLIBRARY& library : userlibraries) {
        char path[PATHBUFFER];
        addfilename(path, folder, library.file);
        if (!findexistingpath(path).empty())
            continue;
        if (!DLIB::create(path, library.kind, USERLIBRARYCAPACITY, problem))
            return false;
    }
    return true;
}

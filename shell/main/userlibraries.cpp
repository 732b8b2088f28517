#include "shell/main/userlibraries.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <strings.h>

#include "core/files/folders.h"
#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"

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

// The user's own copy of the property definitions in folder, made from the first one along paths
// (the shipped one, read-only in an installation) where the folder holds none. A copy of the
// bytes, not of the file: the shipped file's read-only mode must not come along.
bool copypropdefs(const char* folder, const char* paths, std::string& problem)
{
    char own[PATHBUFFER];
    char shipped[PATHBUFFER];
    addfilename(own, folder, "PROPDEFS.INI");
    if (!findexistingpath(own).empty() || !findpropdefs(shipped, paths))
        return true;
    std::ifstream in(toposixpath(shipped), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (!in.good() && !in.eof()) {
        problem = "The property definitions '" + toposixpath(shipped) + "' cannot be read.";
        return false;
    }
    if (!replacefilewith(toposixpath(own), bytes.data(), bytes.size())) {
        problem = "The property definitions cannot be copied to '" + toposixpath(own) + "'.";
        return false;
    }
    return true;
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
    return copypropdefs(folder, paths, problem);
}

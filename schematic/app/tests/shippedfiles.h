#pragma once

// What the program ships, for tests: the starter libraries and the default template made the
// module's while they live, and the samples (build/SAMPLES) read into the module's design.

#include <cstring>
#include <filesystem>

#include "core/text/strutil.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/win/pathboundary.h"
#include "schematic/design/design.h"
#include "schematic/design/designdocument.h"
#include "shell/project/vktarchive.h"
#include "testsupport/testpaths.h"

struct STARTERFOLDERS {
    STARTERFOLDERS()
    {
        std::memcpy(savedlibraries, library_paths, sizeof savedlibraries);
        std::memcpy(savedtemplates, template_paths, sizeof savedtemplates);
        strnzcpy(library_paths, towindowspath(VKT_STARTER_LIBRARIES).c_str(), LIBRARYPATHSIZE - 1);
        strnzcpy(template_paths, towindowspath(VKT_TEMPLATES_FOLDER).c_str(), LIBRARYPATHSIZE - 1);
    }
    ~STARTERFOLDERS()
    {
        std::memcpy(library_paths, savedlibraries, sizeof savedlibraries);
        std::memcpy(template_paths, savedtemplates, sizeof savedtemplates);
    }
    STARTERFOLDERS(const STARTERFOLDERS&) = delete;
    STARTERFOLDERS& operator=(const STARTERFOLDERS&) = delete;
    char savedlibraries[sizeof library_paths];
    char savedtemplates[sizeof template_paths];
};

// A sample the program ships (build/SAMPLES), by its folder and name.
inline std::filesystem::path shippedsample(const char* folder, const char* name)
{
    return std::filesystem::path(VKT_ARTIFACTS_DIR).parent_path() / "SAMPLES" / folder / name;
}

// Reads a saved project's design into the module's design; whether it was read.
inline bool loadprojectdesign(const std::filesystem::path& project)
{
    DESIGN& design = getdesign();
    VKTARCHIVE archive;
    if (!archive.beginload(towindowspath(project.string()).c_str(), 0))
        return false;
    VFILE& database = archive.openfile("ROOT.CDB", nullptr);
    const bool read = design.getcdb()->load(database);
    archive.closefile(database, 0);
    return read && loaddesigndocument(design, archive, "ROOT.DSN");
}

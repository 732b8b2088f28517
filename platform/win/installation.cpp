#include "platform/win/installation.h"

#include <filesystem>
#include <system_error>

#include "platform/win/system.h"

namespace {

namespace fs = std::filesystem;

// The prefix the program is installed under (<prefix>/bin/vkt beside <prefix>/lib/vkt); empty
// when it runs from a build folder.
fs::path installedprefix(const fs::path& programfolder)
{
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

std::string installationfolder()
{
    const fs::path program = programfolder();
    const fs::path prefix = installedprefix(program);
    return (prefix.empty() ? program.parent_path() : prefix / "share" / "vkt").string();
}

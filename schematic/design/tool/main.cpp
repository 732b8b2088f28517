// vkttemplate: writes the default template a new design starts from: the design defaults and the
// built-in style tables, with every symbol of the system library loaded into the design's symbol
// library, so that the placing modes' pages list the terminals, ports, pins and markers at once.
//
//   vkttemplate --system SYSTEM.LIB --output DEFAULT.DTF
//
// Exit status 0 when the template was written, 1 on a fault (told on standard error), 2 for a
// usage error.
#include "platform/lunder/dlib.h"
#include "platform/lunder/mlib.h"
#include "platform/win/pathboundary.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/design/templatefile.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const char usage[] = "usage: vkttemplate --system SYSTEM.LIB --output DEFAULT.DTF\n"
                     "example: vkttemplate --system build/Library/SYSTEM.LIB --output build/Templates/DEFAULT.DTF\n";

struct OPTIONS {
    std::filesystem::path system;
    std::filesystem::path output;
};

bool readoptions(int argc, char** argv, OPTIONS& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string word = argv[i];
        if (word == "--system")
            options.system = argv[i + 1];
        else if (word == "--output")
            options.output = argv[i + 1];
        else
            return false;
    }
    return argc % 2 == 1 && !options.system.empty() && !options.output.empty();
}

// Loads every symbol of the system library into the design; false after telling the first fault.
bool loadsystemsymbols(DESIGN& design, const std::filesystem::path& system)
{
    MLIB& libraries = symbollibraries();
    const std::string folder = towindowspath(system.parent_path().string());
    if (libraries.openidx(folder.c_str(), nullptr, system.filename().string().c_str(), "SYMBOL LIBRARY") != 1) {
        std::fprintf(stderr, "vkttemplate: %s\n",
            libraries.problems().empty() ? ("no symbol library " + system.string()).c_str()
                                         : libraries.problems().front().c_str());
        return false;
    }
    DLIB* library = libraries.rdlib(0);
    for (int i = 0; i < library->count(); ++i) {
        if (!design.symbols->get(library->entry(i)->name, library)) {
            std::fprintf(stderr, "vkttemplate: %s\n", design.symbols->error.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    OPTIONS options;
    if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!readoptions(argc, argv, options)) {
        std::fputs(usage, stderr);
        return 2;
    }
    DESIGN& design = getdesign();
    design.reset();
    if (!loadsystemsymbols(design, options.system))
        return 1;
    std::error_code ignored;
    std::filesystem::create_directories(options.output.parent_path(), ignored);
    if (!savetemplate(design, nullptr, towindowspath(options.output.string()).c_str(), 1)) {
        std::fprintf(stderr, "vkttemplate: %s cannot be written\n", options.output.c_str());
        return 1;
    }
    return 0;
}

// vktsamples: compiles the sample sources into the sample projects the program ships, each drawn
// through the schematic's model from the starter libraries, simulated graph by graph and written
// as a project file into FOLDER/<category>/<name>.vktprj.
//
//   vktsamples --output FOLDER --library FOLDER --template DEFAULT.DTF [--simrun PROGRAM
//              [--models FOLDER]] SOURCE...
//
// Exit status 0 when every sample passed and was written, 1 on a fault (told on standard error,
// naming the source line), 2 for a usage error.
#include "platform/lunder/mlib.h"
#include "platform/win/pathboundary.h"
#include "resources/samples/tool/samplebuild.h"
#include "resources/samples/tool/samplecheck.h"
#include "resources/samples/tool/samplesource.h"
#include "resources/samples/tool/samplewrite.h"
#include "schematic/design/libraries.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char usage[] = "usage: vktsamples --output FOLDER --library FOLDER --template FILE [--simrun PROGRAM "
                     "[--models FOLDER]] SOURCE...\n"
                     "example: vktsamples --output build/SAMPLES --library build/Library --template "
                     "build/Templates/DEFAULT.DTF --simrun build/bin/simrun --models build/Models "
                     "resources/samples/*/*.vks\n";

struct OPTIONS {
    std::string output;
    std::string library;
    std::string templatefile;
    std::string simrun;
    std::string models;
    std::vector<std::string> sources;
};

bool readoptions(int argc, char** argv, OPTIONS& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        std::string* value = word == "--output" ? &options.output
            : word == "--library"               ? &options.library
            : word == "--template"              ? &options.templatefile
            : word == "--simrun"                ? &options.simrun
            : word == "--models"                ? &options.models
                                                : nullptr;
        if (value) {
            if (++i == argc)
                return false;
            *value = argv[i];
        } else if (word.starts_with("--")) {
            return false;
        } else {
            options.sources.push_back(word);
        }
    }
    return !options.output.empty() && !options.library.empty() && !options.templatefile.empty()
        && !options.sources.empty();
}

// One sample drawn, checked and written; false after telling the fault.
bool compile(const std::string& file, const OPTIONS& options, const std::string& scratch)
{
    const SAMPLESOURCE source = readsamplesource(file);
    const std::vector<SAMPLEGRAPH> graphs = buildsample(source, options.templatefile.c_str());
    std::string complaint;
    std::vector<std::string> findings;
    const bool passed
        = options.simrun.empty() || checkgraphs(graphs, options.simrun, options.models, scratch, complaint, &findings);
    for (const std::string& finding : findings)
        std::printf("%s: %s\n", source.name.c_str(), finding.c_str());
    if (!passed) {
        std::fprintf(stderr, "%s: the sample %s fails its simulation: %s\n", file.c_str(),
            source.name.c_str(), complaint.c_str());
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(options.output) / source.category;
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (source.name + ".vktprj")).string();
    if (!writesampleproject(source, path, complaint)) {
        std::fprintf(stderr, "vktsamples: %s\n", complaint.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

int compileall(const OPTIONS& options)
{
    // Every starter library must open: a sample drawn from a set missing one would not ship.
    MLIB& libraries = devicelibraries();
    if (libraries.openidx(towindowspath(options.library).c_str(), nullptr, "*.LIB", "DEVICE LIBRARY") == 0
        || !libraries.problems().empty()) {
        std::fprintf(stderr, "vktsamples: the device libraries in %s do not open%s%s\n",
            options.library.c_str(), libraries.problems().empty() ? "" : ": ",
            libraries.problems().empty() ? "" : libraries.problems().front().c_str());
        return 1;
    }
    char pattern[] = "/tmp/vktsamples-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "vktsamples: no temporary folder for the runs\n");
        return 1;
    }
    int status = 0;
    try {
        for (const std::string& file : options.sources)
            if (!compile(file, options, pattern)) {
                status = 1;
                break;
            }
    } catch (const LIBSOURCEERROR& fault) {
        std::fprintf(stderr, "%s\n", fault.what());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return status;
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
    return compileall(options);
}

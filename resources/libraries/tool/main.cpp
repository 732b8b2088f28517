// vktlibc: compiles the library sources into the library files the program loads, checking every
// device first; nothing is written unless every device passes.
//
//   vktlibc --output FOLDER --system SYSTEM.lbs [--simrun PROGRAM [--models FOLDER]] DEVICES.lbs...
//
// With --simrun every device is also simulated alone (devicerun.h). Exit status 0 when every
// library was written, 1 on a fault (told on standard error), 2 for a usage error.
#include "platform/kelmar/symbol.h"
#include "resources/libraries/tool/devicerun.h"
#include "resources/libraries/tool/libbuild.h"
#include "resources/libraries/tool/libwrite.h"
#include "schematic/objects/device.h"
#include "schematic/objects/styletables.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char usage[]
    = "usage: vktlibc --output FOLDER --system SOURCE [--simrun PROGRAM [--models FOLDER]] SOURCE...\n";

struct OPTIONS {
    std::string output;
    std::string system;
    std::string simrun;
    std::string models;
    std::vector<std::string> sources;
};

bool readoptions(int argc, char** argv, OPTIONS& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        std::string* value = word == "--output" ? &options.output
            : word == "--system"                ? &options.system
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
    return !options.output.empty() && !options.system.empty();
}

struct LIBRARY {
    std::string file;
    const char* kind;
    std::vector<PACKEDENTRY> entries;
    uint32_t created; // the date of its entries
};

// Simulates every device alone in a folder of this run's own; false after telling the first
// device the run tool refused.
bool simulateall(
    const std::vector<std::unique_ptr<DEVICE>>& devices, const std::string& source, const OPTIONS& options)
{
    char pattern[] = "/tmp/vktlibc-XXXXXX";
    if (!mkdtemp(pattern)) {
        fprintf(stderr, "vktlibc: no temporary folder for the device runs\n");
        return false;
    }
    bool passed = true;
    for (const auto& device : devices) {
        DEVICERUN run = rundevice(*device, options.simrun, options.models, pattern);
        if (!run.accepted) {
            fprintf(stderr, "%s: device %s is refused by the simulator:\n%s\n", source.c_str(), device->name,
                run.output.c_str());
            passed = false;
            break;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return passed;
}

// The date a library's entries are stamped with: SOURCE_DATE_EPOCH when the build sets it, else the
// newest of its sources' modification times. A placed part is offered an update when its library
// entry's date differs from its own, so a library built again from the same sources keeps its date.
uint32_t sourcedate(const std::vector<std::string>& files)
{
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const unsigned long long seconds = std::strtoull(epoch, &end, 10);
        if (end != epoch && *end == '\0' && seconds <= UINT32_MAX)
            return static_cast<uint32_t>(seconds);
    }
    long long newest = 0;
    for (const std::string& file : files) {
        struct stat status {};
        if (stat(file.c_str(), &status) == 0)
            newest = std::max<long long>(newest, status.st_mtime);
    }
    return static_cast<uint32_t>(std::clamp<long long>(newest, 0, UINT32_MAX));
}

// The build names each library file after its source: "passive.lbs" gives "PASSIVE.LIB".
void namedlikefile(const LIBSOURCE& source)
{
    std::string stem = std::filesystem::path(source.file).stem().string();
    for (char& c : stem)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (source.library != stem)
        throw source.fault(1, "the library of this file is named " + stem);
}

int compile(const OPTIONS& options)
{
    resetstyles();
    LIBBUILDER builder;
    std::vector<LIBRARY> libraries;
    const LIBSOURCE system = readlibsource(options.system);
    if (system.kind != "SYMBOL")
        throw system.fault(1, "the system library is a symbol library");
    namedlikefile(system);
    builder.addsystem(system);
    LIBRARY& symbols = libraries.emplace_back(
        LIBRARY { system.library + ".LIB", "SYMBOL LIBRARY", {}, sourcedate({ options.system }) });
    for (const auto& symbol : builder.systemsymbols())
        symbols.entries.push_back(packentry(*symbol));

    for (const std::string& file : options.sources) {
        const LIBSOURCE source = readlibsource(file);
        if (source.kind != "DEVICE")
            throw source.fault(1, "a device library is expected");
        namedlikefile(source);
        std::vector<std::unique_ptr<DEVICE>> devices = builder.makedevices(source);
        if (!options.simrun.empty() && !simulateall(devices, file, options))
            return 1;
        // A device is drawn with the system library's symbols: their changes are its changes too.
        LIBRARY& library = libraries.emplace_back(
            LIBRARY { source.library + ".LIB", "DEVICE LIBRARY", {}, sourcedate({ options.system, file }) });
        for (const auto& device : devices)
            library.entries.push_back(packentry(*device));
    }

    std::filesystem::create_directories(options.output);
    for (LIBRARY& library : libraries) {
        std::string error;
        const std::string path = options.output + "/" + library.file;
        const size_t count = library.entries.size();
        if (!writelibrary(path, library.kind, std::move(library.entries), library.created, error)) {
            fprintf(stderr, "vktlibc: %s\n", error.c_str());
            return 1;
        }
        printf("%s: %zu entries\n", path.c_str(), count);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    OPTIONS options;
    if (!readoptions(argc, argv, options)) {
        fputs(usage, stderr);
        return 2;
    }
    try {
        return compile(options);
    } catch (const LIBSOURCEERROR& fault) {
        fprintf(stderr, "%s\n", fault.what());
        return 1;
    }
}

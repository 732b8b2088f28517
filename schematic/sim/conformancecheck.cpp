#include "schematic/sim/conformancecheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/text/encodings.h"
#include "schematic/design/design.h"
#include "schematic/graphs/graph.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/graphrun.h"

namespace {

struct RESULTTEXT {
    int result;
    const char* message;
    const char* word;
};

constexpr RESULTTEXT RESULTS[] = {
    { CONFORMANCE_OK, "Conformance analysis successful.", "      OK" },
    { CONFORMANCE_NOGRAPH, "No conformance graph found to simulate.", "NO GRAPH" },
    { CONFORMANCE_NODATA, "Conformance graph doesn't have any saved data for comparison.", " NO DATA" },
    { CONFORMANCE_NORUN, "Cannot run simulation.\n\n(See graph logs for details.)", "  NO RUN" },
    { CONFORMANCE_FAILED,
        "Simulation results are different to those stored.\n\n(See graph logs for details.)", "  FAILED" },
};
constexpr RESULTTEXT UNKNOWN { -1, "Internal error - unknown result code!", "????????" };
constexpr char SKIPPED[] = " SKIPPED";

const RESULTTEXT& resulttext(int result)
{
    for (const RESULTTEXT& text : RESULTS)
        if (text.result == result)
            return text;
    return UNKNOWN;
}

std::string formatted(const char* format, auto... values)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string timeofday(const std::tm& at)
{
    return formatted("%02d:%02d:%02d", at.tm_hour, at.tm_min, at.tm_sec);
}

std::string dateof(const std::tm& at)
{
    return formatted("%02d/%02d/%04d", at.tm_mday, at.tm_mon + 1, at.tm_year + 1900);
}

bool endswith(const std::string& name, std::string_view extension)
{
    if (name.size() < extension.size())
        return false;
    return std::equal(extension.rbegin(), extension.rend(), name.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// The entries of a folder by name, so that a report lists its designs in the same order on every
// file system; none when it cannot be read.
std::vector<std::filesystem::directory_entry> entries(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::directory_entry> found;
    std::error_code error;
    for (std::filesystem::directory_iterator at(folder, error), end; !error && at != end; at.increment(error))
        found.push_back(*at);
    std::sort(found.begin(), found.end(),
        [](const auto& one, const auto& other) { return one.path().filename() < other.path().filename(); });
    return found;
}

class BATCH {
public:
    BATCH(int options, const BATCHCALLS& calls, std::string& report)
        : options(options)
        , calls(calls)
        , report(report)
    {
    }

    // False once the batch is to stop.
    bool visit(const std::filesystem::path& folder);
    void summary();
    bool passed() const { return failed + empty + blank == 0; }

private:
    bool checkfile(const std::filesystem::path& path);
    void details(const std::filesystem::path& folder);

    int options;
    const BATCHCALLS& calls;
    std::string& report;
    int found = 0;
    unsigned skipped = 0, blank = 0, empty = 0, failed = 0;
};

bool BATCH::visit(const std::filesystem::path& folder)
{
    const auto listed = entries(folder);
    if (options & BATCH_RECURSE)
        for (const auto& entry : listed) {
            const std::string name = entry.path().filename().string();
            std::error_code error;
            if (entry.is_directory(error) && !name.empty() && name[0] != '.' && !visit(entry.path()))
                return false;
        }
    for (const char* extension : { ".dsn", ".vktprj" })
        for (const auto& entry : listed) {
            std::error_code error;
            if (entry.is_directory(error) || !endswith(entry.path().filename().string(), extension))
                continue;
            if (!checkfile(entry.path()))
                return false;
        }
    if (options & BATCH_DETAILS)
        details(folder);
    return true;
}

bool BATCH::checkfile(const std::filesystem::path& path)
{
    const std::string full = path.string();
    if (path.filename().string()[0] == '_') {
        ++found;
        ++skipped;
        report += formatted("%s: \"%s\"\n", SKIPPED, full.c_str());
        return true;
    }
    if (calls.cancelled && calls.cancelled(full)) {
        report += "*** Cancelled by user\n";
        return false;
    }
    ++found;
    std::string said;
    calls.load(full, said);
    const int result = calls.check();
    blank += result == CONFORMANCE_NOGRAPH;
    empty += result == CONFORMANCE_NODATA;
    report += formatted("%s: \"%s\"\n", checkword(result), full.c_str());
    // No box opens during a batch: what the load would have shown is kept with the design.
    report += said;
    if (!said.empty() && said.back() != '\n')
        report += '\n';
    if (result == CONFORMANCE_OK || result == CONFORMANCE_NOGRAPH || result == CONFORMANCE_NODATA)
        return true;
    ++failed;
    if (!(options & BATCH_STOPONFAILURE))
        return true;
    report += "*** Stopping due to simulation or conformance failure\n";
    return false;
}

void BATCH::details(const std::filesystem::path& folder)
{
    int number = 0;
    for (const auto& entry : entries(folder)) {
        std::error_code error;
        if (entry.is_directory(error))
            continue;
        // Last-write times: the batch itself has just read every design, which changes their
        // access times.
        struct stat status { };
        if (stat(entry.path().c_str(), &status) != 0)
            continue;
        std::tm written {};
        gmtime_r(&status.st_mtime, &written);
        char size[32];
        report += formatted("             %2d: %s %s (%12s) : %s\n", ++number, dateof(written).c_str(),
            timeofday(written).c_str(), fmtcsn(long(status.st_size), size), entry.path().filename().c_str());
    }
}

void BATCH::summary()
{
    const std::tm now = calls.now();
    report += formatted("\nFound %d designs:\n", found);
    report += formatted("  Skipped: %3u    (Design name began with an underscore)\n", skipped);
    report += formatted("    Blank: %3u    (Design didn't contain a conformance graph)\n", blank);
    report += formatted(
        "    Empty: %3u    (Design contained a conformance graph without saved results)\n", empty);
    report += formatted(
        "   Failed: %3u    (Design couldn't be simulated or there were discrepancies in the results)\n",
        failed);
    report += formatted(
        "\nConformance analysis completed at %s on %s.\n\n", timeofday(now).c_str(), dateof(now).c_str());
    const unsigned errors = failed + empty + blank;
    report += errors ? formatted("*** Finished with %d errors! ***", int(errors)) : std::string("Finished.");
}

} // namespace

DESIGNCHECK checkdesign(DESIGN& design, const CONFORMANCERUN& run)
{
    DESIGNCHECK check;
    bool seen = false;
    int result = CONFORMANCE_OK;
    for (SHEET* sheet = design.walkfirstsheet(1, 0, 1); sheet && result == CONFORMANCE_OK;
         sheet = result == CONFORMANCE_OK ? design.walknextsheet() : nullptr) {
        OBJECTLIST* objects = getobjectlist();
        for (BASE* item = objects ? objects->first() : nullptr; item && result == CONFORMANCE_OK;
             item = item->getnext()) {
            auto* graph = dynamic_cast<GRAPH*>(item);
            if (!graph || !graph->isconformance(0))
                continue;
            seen = true;
            check.graph = graph;
            GRAPHRUN bound(*graph, design.animation);
            if (!bound.conformancecheck()) {
                result = CONFORMANCE_NODATA;
                break;
            }
            const int differs = run(*graph);
            result = differs < 0 ? CONFORMANCE_NORUN : differs ? CONFORMANCE_FAILED : CONFORMANCE_OK;
        }
    }
    check.result = seen ? result : CONFORMANCE_NOGRAPH;
    return check;
}

const char* checkmessage(int result)
{
    return resulttext(result).message;
}

const char* checkword(int result)
{
    return resulttext(result).word;
}

bool checkfolder(const std::string& root, int options, const BATCHCALLS& calls, std::string& report)
{
    const std::tm start = calls.now();
    report += formatted(
        "Conformance analysis started at %s on %s...\n", timeofday(start).c_str(), dateof(start).c_str());
    report += formatted("Scanning for designs in '%s':\n\n", root.c_str());
    BATCH batch(options, calls, report);
    batch.visit(root);
    batch.summary();
    return batch.passed();
}

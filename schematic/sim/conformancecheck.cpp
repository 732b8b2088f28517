/*
 * Runs conformance checks on one design and on a tree of design files. checkdesign walks a
 * design's sheets for conformance graphs and grades the first one that does not pass. checkfolder
 * drives a BATCH that walks the folders, loads and checks each design through the caller's
 * BATCHCALLS, and builds a text report of one line per design, closed by a summary of the counts.
 * Loading, checking, the clock and cancellation all come from those callbacks.
 */
#include "schematic/sim/conformancecheck.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/text/encodings.h"
#include "platform/win/folderwalk.h"
#include "schematic/design/design.h"
#include "schematic/graphs/graph.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/graphrun.h"

namespace {

// A result code with its long message and an eight-character word, padded on the left so that the
// report's lines align.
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
// Returned for a code that is not in RESULTS, so checkmessage and checkword never yield null.
constexpr RESULTTEXT UNKNOWN { -1, "Internal error - unknown result code!", "????????" };
constexpr char SKIPPED[] = " SKIPPED";
constexpr char NOLOAD[] = " NO LOAD";
constexpr char CANCELLED[] = "*** Cancelled by user\n";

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
    // Output longer than 1023 characters is cut to fit the buffer.
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string timeofday(const std::tm& at)
{
    return formatted("%02d:%02d:%02d", at.tm_hour, at.tm_min, at.tm_sec);
}

std::string dateof(const std::tm& at)
{
    // Day, month and year, in that order; tm_mon counts from 0 and tm_year from 1900, so both are
    // adjusted.
    return formatted("%02d/%02d/%04d", at.tm_mday, at.tm_mon + 1, at.tm_year + 1900);
}

bool endswith(const std::string& name, std::string_view extension)
{
    if (name.size() < extension.size())
        return false;
    // Compares from the back and ignores case, so "AMP.DSN" ends with ".dsn"; a name shorter than
    // the extension never matches.
    return std::equal(extension.rbegin(), extension.rend(), name.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

class BATCH {
public:
    BATCH(const std::string& root, int options, const BATCHCALLS& calls, std::string& report)
        : walk(root)
        , options(options)
        , calls(calls)
        , report(report)
    {
    }

    // False once the batch is to stop.
    bool visit(const std::string& folder);
    void summary();
    // Skipped designs do not count against the batch; a design that failed to load is counted in
    // failed.
    bool passed() const { return failed + empty + blank == 0; }

private:
    bool cancelled(const std::string& path);
    bool checkfile(const FOLDERENTRY& design);
    void details(const std::vector<FOLDERENTRY>& listed);

    // Links out of the root and round loops are not followed, and no folder is visited twice.
    FOLDERWALK walk;
    int options;
    const BATCHCALLS& calls;
    std::string& report;
    // found also counts skipped designs, because checkfile adds to it before the skip.
    int found = 0;
    unsigned skipped = 0, blank = 0, empty = 0, failed = 0;
};

bool BATCH::visit(const std::string& folder)
{
    // A tree without designs is long to walk too: the form names each folder and Cancel is heard.
    if (cancelled(folder))
        return false;
    std::vector<FOLDERENTRY> listed;
    // A folder that cannot be listed is passed over without a line in the report, and the batch
    // goes on.
    if (!walk.list(folder, listed))
        return true;
    // Subfolders come first, depth first, and names starting with a dot are left out; a false from
    // below unwinds every level.
    if (options & BATCH_RECURSE)
        for (const FOLDERENTRY& entry : listed)
            if (entry.isfolder && entry.name[0] != '.' && !visit(entry.path))
                return false;
    // Every .dsn file of the folder is checked before any .vktprj file, so the listing is scanned
    // once per extension.
    for (const char* extension : { ".dsn", ".vktprj" })
        for (const FOLDERENTRY& entry : listed)
            if (entry.isfile && endswith(entry.name, extension) && !checkfile(entry))
                return false;
    if (options & BATCH_DETAILS)
        details(listed);
    return true;
}

bool BATCH::cancelled(const std::string& path)
{
    // With no cancelled callback, the batch is never cancelled; the cancel line is appended once,
    // because the false it causes stops every caller.
    if (!calls.cancelled || !calls.cancelled(path))
        return false;
    report += CANCELLED;
    return true;
}

bool BATCH::checkfile(const FOLDERENTRY& design)
{
    const std::string& full = design.path;
    // An underscore name is counted and reported without being loaded, and without asking whether
    // to cancel.
    if (design.name[0] == '_') {
        ++found;
        ++skipped;
        report += formatted("%s: \"%s\"\n", SKIPPED, full.c_str());
        return true;
    }
    if (cancelled(full))
        return false;
    ++found;
    std::string said;
    // A design that does not load is never checked: what is in memory is another design.
    const bool loaded = calls.load(full, said);
    // A failed load is graded as a failure, so it counts in failed and can stop the batch, but it
    // is reported as NO LOAD.
    const int result = loaded ? calls.check() : CONFORMANCE_FAILED;
    if (!loaded && said.empty())
        said = "The design could not be loaded.";
    blank += result == CONFORMANCE_NOGRAPH;
    empty += result == CONFORMANCE_NODATA;
    report += formatted("%s: \"%s\"\n", loaded ? checkword(result) : NOLOAD, full.c_str());
    // No box opens during a batch: what the load would have shown is kept with the design.
    report += said;
    if (!said.empty() && said.back() != '\n')
        report += '\n';
    // Missing graphs and missing data count as errors in the summary but never stop the batch;
    // every other code, unknown ones included, counts as failed.
    if (result == CONFORMANCE_OK || result == CONFORMANCE_NOGRAPH || result == CONFORMANCE_NODATA)
        return true;
    ++failed;
    if (!(options & BATCH_STOPONFAILURE))
        return true;
    report += "*** Stopping due to simulation or conformance failure\n";
    return false;
}

void BATCH::details(const std::vector<FOLDERENTRY>& listed)
{
    int number = 0;
    // Every file of the folder is listed, not only designs, numbered from 1 after the folder's own
    // design lines.
    for (const FOLDERENTRY& entry : listed) {
        if (!entry.isfile)
            continue;
        // Last-write times: the batch itself has just read every design, which changes their
        // access times.
        std::tm written {};
        // gmtime_r gives the time in UTC, not local time.
        gmtime_r(&entry.modified.tv_sec, &written);
        char size[32];
        report += formatted("             %2d: %s %s (%12s) : %s\n", ++number, dateof(written).c_str(),
            timeofday(written).c_str(), fmtcsn(long(entry.size), size), entry.name.c_str());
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
    // The same sum as passed: skipped designs are not errors.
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
            // check.graph ends up as the last graph examined, which is the failing one whenever
            // the result is not OK.
            check.graph = graph;
            GRAPHRUN bound(*graph, design.animation);
            if (!bound.conformancecheck()) {
                // A graph without saved data ends the inner loop, and the outer loop's condition
                // then ends the walk.
                result = CONFORMANCE_NODATA;
                break;
            }
            const int differs = run(*graph);
            // A negative answer from run means it could not simulate, and any other nonzero answer
            // means the results differ.
            result = differs < 0 ? CONFORMANCE_NORUN : differs ? CONFORMANCE_FAILED : CONFORMANCE_OK;
        }
    }
    // With no conformance graph on any sheet, the result stays OK inside the loop, so it is
    // replaced here.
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
    BATCH batch(root, options, calls, report);
    // The visit's false, from a cancel or a failure stop, is ignored: the summary is written
    // either way.
    batch.visit(root);
    batch.summary();
    // The verdict rests only on the designs counted before any stop.
    return batch.passed();
}

#pragma once

// Conformance checks: of the open design (every conformance graph, sheet by sheet, run again and
// compared with its stored results, stopping at the first that sets a result), and of a folder of
// designs, each loaded and checked in turn, into a report. Both take what they need as calls, so
// that the report is made and tested without windows or a simulator.

#include <ctime>
#include <functional>
#include <string>

class DESIGN;

class GRAPH;

// The result codes of a design check.
constexpr int CONFORMANCE_OK = 0;
constexpr int CONFORMANCE_NOGRAPH = 1;
constexpr int CONFORMANCE_NODATA = 2;
constexpr int CONFORMANCE_NORUN = 4;
constexpr int CONFORMANCE_FAILED = 5;

// The run of a conformance graph: 1 when its results differ from the stored ones, 0 when they
// match, -1 when the run was refused.
using CONFORMANCERUN = std::function<int(GRAPH&)>;

struct DESIGNCHECK {
    int result = CONFORMANCE_NOGRAPH;
    GRAPH* graph = nullptr; // the last conformance graph seen; null when none
};

// Checks every conformance graph of the design, its sheets selected in walk order; the sheet of
// the graph that set a result stays current.
DESIGNCHECK checkdesign(DESIGN& design, const CONFORMANCERUN& run);

// The message of a result for the single-design command, and its eight-character word of the
// batch report.
const char* checkmessage(int result);
const char* checkword(int result);

// The batch's options: "Recurse sub-directories?", "Stop on error or non-conformance?" and "Log
// detailed file information?".
constexpr int BATCH_RECURSE = 1;
constexpr int BATCH_STOPONFAILURE = 2;
constexpr int BATCH_DETAILS = 4;

struct BATCHCALLS {
    // Loads the design at the path; what the load would have shown goes into said. False when it
    // could not be loaded: the design is then reported " NO LOAD" with that reason, and failed.
    std::function<bool(const std::string& path, std::string& said)> load;
    // Checks the design loaded.
    std::function<int()> check;
    // The folder about to be searched, or the design about to be checked, is shown; true when the
    // user asked to stop.
    std::function<bool(const std::string& path)> cancelled;
    // The local time now.
    std::function<std::tm()> now;
};

// Checks the designs ("*.dsn", then "*.vktprj"; a name starting with an underscore skipped) of the
// folder, and of its sub-folders first when asked (each real folder once, never through a link
// that leads out of the folder), writing the report; true when no design was blank, empty or
// failed.
bool checkfolder(const std::string& root, int options, const BATCHCALLS& calls, std::string& report);

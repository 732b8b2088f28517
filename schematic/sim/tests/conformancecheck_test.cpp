// Conformance checks without windows or a simulator: a design's conformance graphs walked sheet by
// sheet up to the first that sets a result, and the batch over a folder of designs, its report
// compared line by line.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "schematic/design/tests/netlistfixture.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/sim/conformancecheck.h"
#include "schematic/sim/graphfetch.h"
#include "schematic/sim/tests/resultsfixture.h"
#include "testsupport/temp_folder.h"

using namespace tavi;
using namespace simtest;

namespace {

// The design and its object list come from NetlistDesign. Each graph is placed on whichever sheet
// is current, so tests pick the sheet before making a graph. runs records every graph handed to
// the runner, in call order.
class ConformanceCheck : public NetlistDesign {
protected:
    // A conformance graph on the current sheet whose live trace goes low, high, low; its stored
    // trace ends high when it is to differ; none stored unless asked.
    CONFORMANCE* graph(bool stored, bool differs = false)
    {
        auto* made = new CONFORMANCE(BOX(0, 0, 4 * INCH, 3 * INCH));
        made->setrange(0, 3e-6);
        OPERAND operands[4] = { { "Q", "Q" } };
        // The live trace's three values are low, high, low across the 0–3 µs range.
        digitalrow(*made->addtrace("Q", nullptr, operands, TRACETYPE_DIGITAL, AXIS_LEFT), { LOW, HIGH, LOW });
        if (stored) {
            auto old = TRACE::make(TRACE_DIGITAL, made);
            // The differing stored trace parts from the live one only at its third value; the
            // failure test expects the cursor there, at x = 2e-6.
            digitalrow(*old, { LOW, HIGH, differs ? HIGH : LOW });
            made->stored.push_back(std::move(old));
        }
        getobjectlist()->add(made, 1);
        return made;
    }
    // The run of a graph as the host's runner answers it: the comparison, or refused.
    CONFORMANCERUN runner(bool refuse = false)
    {
        // The graph is recorded before the refusal check, so refused runs appear in runs too. A
        // refused run returns -1 without comparing anything; otherwise the runner returns 0 when
        // checkconformance passes and 1 when it does not.
        return [this, refuse](GRAPH& ran) {
            runs.push_back(&ran);
            if (refuse)
                return -1;
            std::string log;
            return checkconformance(ran, log) ? 0 : 1;
        };
    }
    std::vector<GRAPH*> runs;
};

// With no conformance graph the result is NOGRAPH. A graph without a stored trace gives NODATA,
// points at that graph, and never reaches the runner.
TEST_F(ConformanceCheck, ADesignWithoutConformanceGraphsOrStoredResultsRunsNothing)
{
    EXPECT_EQ(checkdesign(*design, runner()).result, CONFORMANCE_NOGRAPH);
    CONFORMANCE* empty = graph(false);
    const DESIGNCHECK check = checkdesign(*design, runner());
    EXPECT_EQ(check.result, CONFORMANCE_NODATA);
    EXPECT_EQ(check.graph, empty);
    EXPECT_TRUE(runs.empty()) << "nothing to compare with: no run";
}

// Three sheets are built: the first holds a matching graph, the second and third hold differing
// ones. The first sheet is selected again before the check, so the walk stops at the second
// sheet's graph and the third is never run.
TEST_F(ConformanceCheck, TheFirstGraphThatDiffersStopsTheCheckWithItsSheetCurrentAndItsCursorsSet)
{
    CONFORMANCE* matching = graph(true);
    const SHEET* first = design->getcurrentsheet();
    design->addrootsheet();
    CONFORMANCE* differing = graph(true, true);
    const SHEET* second = design->getcurrentsheet();
    // selectsheet takes a non-const SHEET, so the const pointers kept above are cast back.
    design->selectsheet(const_cast<SHEET*>(first));
    CONFORMANCE* after = nullptr;
    {
        design->addrootsheet();
        after = graph(true, true);
        design->selectsheet(const_cast<SHEET*>(first));
    }

    const DESIGNCHECK check = checkdesign(*design, runner());
    EXPECT_EQ(check.result, CONFORMANCE_FAILED);
    EXPECT_EQ(check.graph, differing);
    EXPECT_EQ(runs, (std::vector<GRAPH*> { matching, differing })) << "the walk stops at the first result";
    EXPECT_NE(runs.back(), after);
    EXPECT_EQ(design->getcurrentsheet(), second) << "the failing graph's sheet is current";
    ASSERT_NE(differing->getcursor(0), nullptr) << "the cursor points at the mismatch";
    // The cursor sits at the first sample where the stored and live traces part.
    EXPECT_DOUBLE_EQ(differing->getcursor(0)->x, 2e-6);
}

// A refused run gives NORUN and names the graph. In the table, each code maps to an
// eight-character word padded on the left and to its message. Code 3 has no meaning of its own and
// falls to the question-mark word and the internal-error text.
TEST_F(ConformanceCheck, ARefusedRunAndEveryCodeHaveTheirTexts)
{
    CONFORMANCE* refused = graph(true);
    const DESIGNCHECK check = checkdesign(*design, runner(true));
    EXPECT_EQ(check.result, CONFORMANCE_NORUN);
    EXPECT_EQ(check.graph, refused);
    const struct {
        int result;
        const char* word;
        const char* message;
    } rows[] = {
        { 0, "      OK", "Conformance analysis successful." },
        { 1, "NO GRAPH", "No conformance graph found to simulate." },
        { 2, " NO DATA", "Conformance graph doesn't have any saved data for comparison." },
        { 4, "  NO RUN", "Cannot run simulation.\n\n(See graph logs for details.)" },
        { 5, "  FAILED",
            "Simulation results are different to those stored.\n\n(See graph logs for details.)" },
        { 3, "????????", "Internal error - unknown result code!" },
    };
    for (const auto& row : rows) {
        EXPECT_STREQ(checkword(row.result), row.word) << row.result;
        EXPECT_STREQ(checkmessage(row.result), row.message) << row.result;
    }
}

// The batch over a folder: _x.dsn (skipped) and a.dsn (matching) at the top, sub/b.vktprj
// (differing, its load saying something) below.
class ConformanceBatch : public ::testing::Test {
protected:
    // Each file is written with the six bytes "design". notes.txt is never loaded by any test, and
    // _x.dsn is skipped for its leading underscore.
    void SetUp() override
    {
        root = vkt::test::makeTempSubfolder("batch");
        std::filesystem::create_directories(root / "sub");
        for (const char* name : { "_x.dsn", "a.dsn", "sub/b.vktprj", "notes.txt" })
            std::ofstream(root / name) << "design";
    }
    // cancelat 0 never cancels, because asked is incremented before the comparison and so is at
    // least 1.
    BATCHCALLS calls(int cancelat = 0)
    {
        BATCHCALLS made;
        // b.vktprj loads but reports a library message. Names starting with "damaged" fail to
        // load: damaged.vktprj gives a reason, while the other gives an empty one, which the
        // report replaces with "The design could not be loaded."
        made.load = [this](const std::string& path, std::string& said) {
            loaded.push_back(std::filesystem::path(path).filename().string());
            if (loaded.back() == "b.vktprj")
                said = "Library 'OLD.LIB' not found.";
            if (loaded.back().starts_with("damaged"))
                said = loaded.back() == "damaged.vktprj" ? "Its PROJECT.XML is damaged." : "";
            return !loaded.back().starts_with("damaged");
        };
        // Only the design loaded last is judged: b.vktprj fails and every other design passes.
        made.check = [this] {
            checked.push_back(loaded.back());
            return loaded.back() == "b.vktprj" ? CONFORMANCE_FAILED : CONFORMANCE_OK;
        };
        // asked is a fixture member, so a second checkfolder call in the same test keeps counting
        // from where the first stopped.
        made.cancelled = [this, cancelat](const std::string&) { return ++asked == cancelat; };
        // A fixed clock, so the start and end lines compare exactly. tm_year counts from 1900 and
        // tm_mon from zero.
        made.now = [] {
            std::tm at {};
            at.tm_year = 126;
            at.tm_mon = 11;
            at.tm_mday = 15;
            at.tm_hour = 10;
            at.tm_min = 20;
            at.tm_sec = 30;
            return at;
        };
        return made;
    }
    // The report's lines, the root's name written as ROOT.
    std::vector<std::string> lines(const std::string& report) const
    {
        std::vector<std::string> split;
        std::istringstream in(report);
        for (std::string line; std::getline(in, line);) {
            for (size_t at; (at = line.find(root.string())) != std::string::npos;)
                line.replace(at, root.string().size(), "ROOT");
            split.push_back(line);
        }
        return split;
    }
    // Counts are printed three wide. Blank and Empty are always 0 here, because check never
    // returns those results.
    static std::vector<std::string> summary(int found, int skipped, int failed, const char* end)
    {
        char line[64];
        std::snprintf(line, sizeof line, "Found %d designs:", found);
        std::vector<std::string> text { "", line };
        std::snprintf(line, sizeof line, "  Skipped: %3d", skipped);
        text.push_back(std::string(line) + "    (Design name began with an underscore)");
        text.insert(text.end(),
            { "    Blank:   0    (Design didn't contain a conformance graph)",
                "    Empty:   0    (Design contained a conformance graph without saved results)" });
        std::snprintf(line, sizeof line, "   Failed: %3d", failed);
        text.push_back(std::string(line)
            + "    (Design couldn't be simulated or there were discrepancies in the results)");
        text.insert(text.end(), { "", "Conformance analysis completed at 10:20:30 on 15/12/2026.", "", end });
        return text;
    }
    static std::vector<std::string> joined(
        std::vector<std::string> head, const std::vector<std::string>& tail)
    {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }

    std::filesystem::path root;
    std::vector<std::string> loaded;
    std::vector<std::string> checked;
    int asked = 0;
    const std::vector<std::string> start { "Conformance analysis started at 10:20:30 on 15/12/2026...",
        "Scanning for designs in 'ROOT':", "" };
};

// Without BATCH_RECURSE, sub is never entered and notes.txt is not a design. Two designs are
// found: one skipped without loading, and one loaded and checked.
TEST_F(ConformanceBatch, WithoutRecursionTheSkippedAndTheCheckedDesignAreFound)
{
    std::string report;
    EXPECT_TRUE(checkfolder(root.string(), 0, calls(), report));
    EXPECT_EQ(lines(report),
        joined(joined(start, { " SKIPPED: \"ROOT/_x.dsn\"", "      OK: \"ROOT/a.dsn\"" }),
            summary(2, 1, 0, "Finished.")));
    EXPECT_EQ(loaded, std::vector<std::string> { "a.dsn" });
}

// With recursion, the sub-folder's design is reported first. A failure is counted and makes
// checkfolder return false. Adding BATCH_STOPONFAILURE ends the batch right after that failure, so
// the summary counts only the one design reached.
TEST_F(ConformanceBatch, WithRecursionSubFoldersComeFirstAndAFailureIsCountedOrStopsTheBatch)
{
    std::string report;
    EXPECT_FALSE(checkfolder(root.string(), BATCH_RECURSE, calls(), report));
    EXPECT_EQ(lines(report),
        joined(joined(start,
                   { "  FAILED: \"ROOT/sub/b.vktprj\"", "Library 'OLD.LIB' not found.",
                       " SKIPPED: \"ROOT/_x.dsn\"", "      OK: \"ROOT/a.dsn\"" }),
            summary(3, 1, 1, "*** Finished with 1 errors! ***")));

    report.clear();
    loaded.clear();
    EXPECT_FALSE(checkfolder(root.string(), BATCH_RECURSE | BATCH_STOPONFAILURE, calls(), report));
    EXPECT_EQ(lines(report),
        joined(joined(start,
                   { "  FAILED: \"ROOT/sub/b.vktprj\"", "Library 'OLD.LIB' not found.",
                       "*** Stopping due to simulation or conformance failure" }),
            summary(1, 0, 1, "*** Finished with 1 errors! ***")));
}

// The fourth question arrives before a.dsn is loaded, so the summary counts the skipped _x.dsn and
// the failed b.vktprj but never a.dsn.
TEST_F(ConformanceBatch, CancelStopsBeforeTheNextDesignAndDetailsListTheFiles)
{
    std::string report;
    // Asked for the root, sub, b.vktprj, then a.dsn.
    checkfolder(root.string(), BATCH_RECURSE, calls(4), report);
    EXPECT_EQ(lines(report),
        joined(joined(start,
                   { "  FAILED: \"ROOT/sub/b.vktprj\"", "Library 'OLD.LIB' not found.",
                       " SKIPPED: \"ROOT/_x.dsn\"", "*** Cancelled by user" }),
            summary(2, 1, 1, "*** Finished with 1 errors! ***")));
    EXPECT_EQ(loaded, std::vector<std::string> { "b.vktprj" }) << "a.dsn is never loaded";

    report.clear();
    // BATCH_DETAILS lists each top-level file with an index, a timestamp, a size and a name. Every
    // file holds six bytes, so the regex fixes the size at 6 and captures the name; the sub folder
    // matches no line.
    checkfolder(root.string(), BATCH_DETAILS, calls(), report);
    const auto listed = lines(report);
    const std::regex detail(R"( {13} ?\d: \d\d/\d\d/\d{4} \d\d:\d\d:\d\d \( {11}6\) : (\S+))");
    std::vector<std::string> files;
    for (const std::string& line : listed)
        if (std::smatch found; std::regex_match(line, found, detail))
            files.push_back(found[1]);
    EXPECT_EQ(files, (std::vector<std::string> { "_x.dsn", "a.dsn", "notes.txt" })) << report;
}

// Files that fail to load are reported as NO LOAD, with their reason or the generic line, and each
// counts as a failure. In the expected order the .dsn files come before the .vktprj.
TEST_F(ConformanceBatch, ADesignThatDoesNotLoadIsReportedWithItsReasonAndNeverChecked)
{
    for (const char* name : { "damaged.vktprj", "damaged2.dsn" })
        std::ofstream(root / name) << "not a design";
    std::string report;
    EXPECT_FALSE(checkfolder(root.string(), 0, calls(), report));
    EXPECT_EQ(lines(report),
        joined(joined(start,
                   { " SKIPPED: \"ROOT/_x.dsn\"", "      OK: \"ROOT/a.dsn\"", " NO LOAD: \"ROOT/damaged2.dsn\"",
                       "The design could not be loaded.", " NO LOAD: \"ROOT/damaged.vktprj\"",
                       "Its PROJECT.XML is damaged." }),
            summary(4, 1, 2, "*** Finished with 2 errors! ***")));
    // check runs only after a successful load, so only a.dsn is checked.
    EXPECT_EQ(checked, std::vector<std::string> { "a.dsn" }) << "what is in memory is not what failed to load";

    report.clear();
    // With BATCH_STOPONFAILURE, the first NO LOAD is followed directly by the stop line.
    EXPECT_FALSE(checkfolder(root.string(), BATCH_STOPONFAILURE, calls(), report));
    EXPECT_NE(report.find(" NO LOAD: \"" + (root / "damaged2.dsn").string()
                  + "\"\nThe design could not be loaded.\n*** Stopping due to simulation or conformance failure\n"),
        std::string::npos)
        << report;
}

// The links lead outside the root, back to the root, to its parent, and around a two-link cycle.
// Only the two designs inside the root are loaded, each once, and elsewhere.dsn never is.
TEST_F(ConformanceBatch, RecursionKeepsToTheFolderAndVisitsEachFolderOnce)
{
    const std::filesystem::path outside = vkt::test::makeTempSubfolder("batch-outside");
    std::ofstream(outside / "elsewhere.dsn") << "design";
    std::filesystem::create_directory_symlink(outside, root / "out");
    std::filesystem::create_directory_symlink(root, root / "sub" / "back");
    std::filesystem::create_directory_symlink("..", root / "sub" / "up");
    std::filesystem::create_symlink(root / "loop2", root / "loop1");
    std::filesystem::create_symlink(root / "loop1", root / "loop2");
    std::string report;
    checkfolder(root.string(), BATCH_RECURSE, calls(), report);
    EXPECT_EQ(loaded, (std::vector<std::string> { "b.vktprj", "a.dsn" })) << report;
}

// cancelled is asked with each folder's path as it is searched. The fourth question, at a/b/c,
// cancels, so d/e and f are never shown. The report then ends with zero designs found, and
// checkfolder still returns true.
TEST_F(ConformanceBatch, CancelIsHeardWhileFoldersWithoutDesignsAreSearched)
{
    const std::filesystem::path empty = vkt::test::makeTempSubfolder("batch-nodesigns");
    for (const char* folder : { "a/b/c", "d/e", "f" })
        std::filesystem::create_directories(empty / folder);
    std::vector<std::string> shown;
    BATCHCALLS made = calls();
    made.cancelled = [&](const std::string& path) {
        shown.push_back(std::filesystem::path(path).lexically_relative(empty).string());
        return shown.size() == 4;
    };
    std::string report;
    EXPECT_TRUE(checkfolder(empty.string(), BATCH_RECURSE, made, report));
    EXPECT_EQ(shown, (std::vector<std::string> { ".", "a", "a/b", "a/b/c" })) << "the form names each folder";
    EXPECT_NE(report.find("\n*** Cancelled by user\n\nFound 0 designs:\n"), std::string::npos) << report;
}

} // namespace

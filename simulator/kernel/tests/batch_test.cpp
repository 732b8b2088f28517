/*
 * Runs whole netlists through the batch entry point simulate and checks three things: the exit
 * status, the tagged log lines and the header of the results partition. Each test writes a small
 * netlist into the shared temporary folder and runs it through run, which keeps the log without
 * its banner in lastlog. By these tests, status 0 is a complete run and 1 a run that went on after
 * a property warning. Status 2 is a run stopped part way, and 3 one that never started or hit a
 * fatal message. RESULTS is pointed at a fresh subfolder before each test, so run counts read back
 * with runs never include an earlier test's runs.
 */
#include "simulator/kernel/tests/analysistesting.h"

#include "core/windows/registry.h"
#include "simulator/kernel/exports.h"
#include "simulator/kernel/loader.h"
#include "simulator/kernel/runlimits.h"
#include "platform/hulvane/results/partition.h"
#include "testsupport/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

class BatchTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // Each test starts with no results: the process's tests share one temporary folder.
        setenv("RESULTS", vkt::test::makeTempSubfolder("results").c_str(), 1);
    }

    // Runs a netlist of these properties (NAME=VALUE lines) and sections through simulate; the log
    // without the banner line.
    int run(const std::string& properties, HWND host = nullptr, const std::string& sections = DIVIDER)
    {
        std::string path = (vkt::test::tempFolder() / "run.net").string();
        // The PROPERTIES header carries the number of property lines, counted as newlines, so
        // every property must end in '\n'; transient gives "*PROPERTIES,4".
        int lines = static_cast<int>(std::count(properties.begin(), properties.end(), '\n'));
        // The layout is a TAVI header, a blank line, a ":Test" design line, the property block,
        // and then the sections as given, DIVIDER by default.
        std::ofstream(path) << "TAVI\n\n:Test\n*PROPERTIES," << lines << "\n" << properties << sections;
        // Set to the output's size before the run, as MissingNetlistFailsToStart does, so that
        // this run's log can be read apart from earlier ones.
        mark = size();
        int result = simulate(path.c_str(), fileno(output), host);
        std::string text = log();
        // Drops everything up to the first newline. If the text has none, find gives npos, npos +
        // 1 wraps to 0, and the whole text is kept.
        lastlog = text.substr(text.find('\n') + 1);
        return result;
    }

    // The file of the partition of that name.
    static std::string results(const char* name)
    {
        // For example, results("RUN") gives <temp>/results/RUN.PDF.
        return (vkt::test::tempFolder() / "results" / name).string() + ".PDF";
    }

    // The runs of the partition file of that name.
    static int32_t runs(const char* name)
    {
        PARTITION results(name);
        // -1 tells a partition that cannot be opened apart from one that holds zero runs.
        return results.open(PARTITION::MODE_READHEADER) ? results.runcount : -1;
    }

    // Log of the latest run() without its banner; the assertions print it when they fail.
    std::string lastlog;
};

// A transient of the divider of analysistesting.h (OUT is 3/4 of VIN), its results in RUN.
const char* transient = "SIMTYPE=TRANSIENT\nPARTITION=RUN\nVIN=1\nTSTOP=1m\n";

TEST_F(BatchTest, MissingNetlistFailsToStart)
{
    mark = size();
    // A path that cannot be opened and an empty filename both end with status 3 and a fatal
    // message.
    EXPECT_EQ(simulate("/no/such/file.net", fileno(output), nullptr), 3);
    EXPECT_NE(log().find("\n#F:Cannot open '/no/such/file.net'.\n"), std::string::npos) << log();
    EXPECT_EQ(simulate("", fileno(output), nullptr), 3);
    EXPECT_NE(log().find("\n#F:No filename specified.\n"), std::string::npos) << log();
    // A run that never started leaves no partition behind.
    EXPECT_FALSE(std::filesystem::exists(results("RUN")));
}

TEST_F(BatchTest, CompleteRunSucceedsAndReportsItsStatistics)
{
    // TRACE_PERFORMANCE=2 asks for the step statistics and the timing line; the second run below
    // leaves it out, and its log has no statistics.
    EXPECT_EQ(run(std::string(transient) + "TRACE_PERFORMANCE=2\n"), 0) << lastlog;
    std::smatch statistics;
    ASSERT_TRUE(std::regex_search(lastlog, statistics,
        std::regex(
            "\n#T:Total Iterations=(\\d+), Total Steps=(\\d+), Good Steps=(\\d+), Bad Steps=(\\d+)\n")))
        << lastlog;
    EXPECT_GT(std::stoi(statistics[1]), 0);
    // Every step counts as good or bad, so the total must equal their sum.
    EXPECT_EQ(std::stoi(statistics[2]), std::stoi(statistics[3]) + std::stoi(statistics[4]));
    EXPECT_TRUE(std::regex_search(lastlog, std::regex("\n#T:HELIXSIM took \\d+\\.\\d\\d seconds\\.\n")))
        << lastlog;
    EXPECT_EQ(runs("RUN"), 1);

    EXPECT_EQ(run(transient), 0);
    EXPECT_EQ(lastlog.find("Total Iterations"), std::string::npos) << lastlog;
}

TEST_F(BatchTest, SweepRunsOncePerStepUpToTheStopValue)
{
    // SWEEP is variable, start, stop and steps. Four steps from 1k to 2k give five runs of 250
    // apart, both ends included. DEBUG_ANALYSE=2 logs each value.
    EXPECT_EQ(run(std::string(transient) + "SWEEP=R1,1k,2k,4\nDEBUG_ANALYSE=2\n"), 0) << lastlog;
    EXPECT_EQ(runs("RUN"), 5);
    size_t at = 0;
    // Each search starts where the last match was found, so the values must also appear in this
    // order.
    for (const char* value : { "1000", "1250", "1500", "1750", "2000" }) {
        at = lastlog.find(std::string("#T:[ANALYSE]Sweep variable R1=") + value + "\n", at);
        EXPECT_NE(at, std::string::npos) << value << "\n" << lastlog;
    }
}

TEST_F(BatchTest, MalformedOrOverlongSweepIsReportedAndTheRunGoesOnWithoutIt)
{
    const struct {
        const char* sweep;
        const char* warning;
    } cases[] = {
        { "R1,1k,2k,0", "Invalid SWEEP property 'R1,1k,2k,0'; the simulation runs without a sweep." },
        { "R1,x,2k,4", "Invalid SWEEP property 'R1,x,2k,4'; the simulation runs without a sweep." },
        { "R1,1k", "Invalid SWEEP property 'R1,1k'; the simulation runs without a sweep." },
        { ",1,2,3", "Invalid SWEEP property ',1,2,3'; the simulation runs without a sweep." },
        { "R1 X,1,2,3", "Invalid SWEEP property 'R1 X,1,2,3'; the simulation runs without a sweep." },
        { "R1,1k,2k,10001",
            "SWEEP property 'R1,1k,2k,10001' has more than 10000 steps; the simulation runs without a "
            "sweep." },
        { "R1,1k,2k,2147483647",
            "SWEEP property 'R1,1k,2k,2147483647' has more than 10000 steps; the simulation runs without a "
            "sweep." },
    };
    // The cases are zero steps, a start that is not a number, too few fields, an empty name, a
    // name with a space, and step counts past 10000, up to INT32_MAX. Each ends with status 1 and
    // one run without the sweep.
    for (const auto& c : cases) {
        EXPECT_EQ(run(std::string(transient) + "SWEEP=" + c.sweep + "\n"), 1) << c.sweep << "\n" << lastlog;
        EXPECT_NE(lastlog.find(std::string("#W:") + c.warning + "\n"), std::string::npos) << lastlog;
        EXPECT_EQ(runs("RUN"), 1) << c.sweep;
    }
}

TEST_F(BatchTest, EscapeAfterTheStartLeavesTheRunIncomplete)
{
    // Host-link stubs. Every window exists, every key reads as held down (bit 0x8000), the
    // foreground and ancestor are one handle, and every window belongs to process 1.
    struct ESCAPE {
        static LRESULT send(HWND, UINT, WPARAM, LPARAM) { return 0; }
        static BOOL iswindow(HWND) { return TRUE; }
        static HWND foreground() { return reinterpret_cast<HWND>(0x51); }
        static SHORT key(int) { return static_cast<SHORT>(0x8000); }
        static HWND ancestor(HWND, UINT) { return reinterpret_cast<HWND>(0x51); }
        static DWORD process(HWND, DWORD* id)
        {
            *id = 1;
            return 1;
        }
    };
    const HOSTLINK link { sizeof(HOSTLINK), ESCAPE::send, ESCAPE::iswindow, ESCAPE::foreground, ESCAPE::key,
        ESCAPE::ancestor, ESCAPE::process };
    sethostlink(&link);
    // An interactive run may have left its own pause test in the table.
    setpausetest([] { return 0; });
    // A non-null host window is passed so that the run consults the link. The stop gives status 2.
    EXPECT_EQ(run(transient, reinterpret_cast<HWND>(0x50)), 2);
    // The transient knows its time from the first point on: the messages carry it.
    EXPECT_NE(lastlog.find("#I:User interruption - ESC pressed\n%T=0\n#I:Results written to '"
                  + results("RUN") + "'.\n%T=0\n#W:Simulation failed to complete.\n"),
        std::string::npos)
        << lastlog;
    // The interrupted run is still recorded as one run.
    EXPECT_EQ(runs("RUN"), 1);
}

TEST_F(BatchTest, ResultsPastTheLimitOfTheSettingsStopTheRun)
{
    // Writes a results limit of 1 KB into the user's main settings.
    REGISTRY32 settings(HKEY_CURRENT_USER, MAINSETTINGSKEY);
    const DWORD kilobytes = 1;
    static_cast<REGISTRY&>(settings).putdata(
        nullptr, RESULTSLIMITVALUE, REG_DWORD, &kilobytes, sizeof kilobytes);
    std::string probed = DIVIDER;
    // The divider's first 12 characters give way to a four-part list header and the probe P1.
    probed.replace(0, 12, "*PARTLIST,4\nP1,APROBE,Vout,PRIMITIVE=ANALOG,OUTTOL=0\n");
    // Net OUT's "OUT,2" entry grows to three members with the probe's pin.
    probed.replace(probed.find("OUT,2\n"), 6, "OUT,3\nP1,PS,1\n");
    // A sweep: no step after the one that reached the limit runs.
    EXPECT_EQ(run(std::string(transient) + "NUMSTEPS=1000\nSWEEP=R1,1,2,1\n", nullptr, probed), 2) << lastlog;
    // Removed before the checks, so a failing ASSERT below cannot leave the limit set for later
    // tests.
    static_cast<REGISTRY&>(settings).removevalue(nullptr, RESULTSLIMITVALUE);

    EXPECT_NE(
        lastlog.find("#W:The simulation results reached the limit of 1 KB set for them: the simulation stops "
                     "here.\n"),
        std::string::npos)
        << lastlog;
    EXPECT_NE(lastlog.find("#W:Simulation failed to complete.\n"), std::string::npos) << lastlog;
    // The stop comes from the limit, not from an interruption.
    EXPECT_EQ(lastlog.find("ESC"), std::string::npos) << lastlog;
    // At 20 bytes a point, 51 points fill 1020 bytes and the 52nd brings it to 1040, past 1024.
    // The sweep's second step never runs, so there is one run.
    PARTITION results("RUN");
    ASSERT_EQ(results.open(PARTITION::MODE_READHEADER), 1);
    ASSERT_EQ(results.runcount, 1);
    // Each point is a time marker and one sample of 10 bytes each; the run ends at the first
    // point past 1024 bytes.
    EXPECT_EQ(results.runs[0].markers, 52);
}

TEST_F(BatchTest, RunThatWritesNothingFailsToStart)
{
    // Nothing is recorded before TSTART, which lies past the end.
    EXPECT_EQ(run(std::string(transient) + "TSTART=2m\n"), 3);
    EXPECT_NE(lastlog.find("#W:Simulation failed to start.\n"), std::string::npos) << lastlog;
    EXPECT_EQ(lastlog.find("Total Iterations"), std::string::npos) << lastlog;
    EXPECT_EQ(lastlog.find("Results written"), std::string::npos) << lastlog;
}

TEST_F(BatchTest, EngineErrorIsReportedAndTheStatusFollowsTheAnalysis)
{
    // Two sources of different voltages across one pair of nets: no solution.
    std::string loop = DIVIDER;
    // Adds a 2 V source V2 to the part list.
    loop.replace(0, 12, "*PARTLIST,4\nV2,VSOURCE,2,PRIMITIVE=ANALOG\n");
    // V2's + pin joins IN, and below its - pin joins GND, putting V2 across V1.
    loop.replace(loop.find("IN,2\n"), 5, "IN,3\nV2,PS,+\n");
    loop.replace(loop.find("GND,3\n"), 6, "GND,4\nV2,PS,-\n");
    EXPECT_EQ(run(transient, nullptr, loop), 3);
    // The engine's message comes with a help reference line before the warning that the run failed
    // to start.
    EXPECT_NE(
        lastlog.find(
            "\n#W:[SPICE] voltage sources V2 and V1 form a loop.\n%H=WUNO.HLP,07D1\n#W:Simulation failed to start.\n"),
        std::string::npos)
        << lastlog;
}

TEST_F(BatchTest, FatalMessageEndsTheRunAndReleasesTheEngines)
{
    // Without SIMTYPE the load stops with a fatal message and status 3, and no "Simulation failed"
    // warning is written.
    EXPECT_EQ(run("PARTITION=RUN\n"), 3);
    EXPECT_NE(lastlog.find("#F:No ANALYSIS type specified.\n"), std::string::npos) << lastlog;
    EXPECT_EQ(lastlog.find("Simulation failed"), std::string::npos) << lastlog;
    // The fatal path releases the SPICE circuit.
    EXPECT_EQ(spicecircuit, nullptr);

    // A following good run shows that the kernel is usable again after the fatal message.
    EXPECT_EQ(run(transient), 0) << lastlog;
    EXPECT_EQ(runs("RUN"), 1);
}

TEST_F(BatchTest, LoaderSetsDefaultOptionsAndTheOptionsJob)
{
    struct Case {
        const char* properties;
        const char* name;
        const char* value;
    } cases[] = {
        { "", "TEMP", "27" },
        { "TEMP=50\n", "TEMP", "50" },
        { "", "VTHERM", "(TEMP+273)*8.6173468e-5" },
        { "", "GLEAK", "1E-12" },
        { "RSHUNT=1G\n", "GLEAK", nullptr },
        { "GLEAK=1E-9\n", "GLEAK", "1E-9" },
        { "PRECHARGE=off\nUIC=FALSE\n", "UIC", "TRUE" },
        { "PRECHARGE=0\n", "UIC", nullptr },
    };
    for (const Case& c : cases) {
        std::string path = (vkt::test::tempFolder() / "load.net").string();
        std::string properties = c.properties;
        int lines = static_cast<int>(std::count(properties.begin(), properties.end(), '\n'));
        // A netlist of properties only, with no sections.
        std::ofstream(path) << "TAVI\n\n:Load\n*PROPERTIES," << lines << "\n" << properties;
        signon();
        CIRCUIT* circuit = nullptr;
        INPtables* table = nullptr;
        IFtask* task = nullptr;
        IFjob* options = nullptr;
        loadnetlist(path.c_str(), &circuit, &table, &task, &options);
        ASSERT_NE(circuit, nullptr);
        EXPECT_NE(options, nullptr);
        const char* value = circuit->getproperty(c.name);
        // With a null expected value, EXPECT_STREQ passes only when the property is absent too.
        EXPECT_STREQ(value, c.value) << c.properties;
        INPtabEnd(table);
        delete circuit;
    }
}

}  // namespace

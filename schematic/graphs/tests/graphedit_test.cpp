/*
 * Tests graph editing by scripting the user's side of the dialog. EditDialogs puts itself and a
 * Told recorder into the model services, and each test sets answer or traceanswer to play the
 * dialog. Told keeps every message passed to tell, so a warning can be checked. Each test calls
 * GRAPH::edit, then checks its return value, the range, the view and zoom depth, the OBJ_CHANGED
 * flag and any messages. The cases are a confirmed edit with or without a new range, a cancel, no
 * dialogs installed, the frequency gain label, the Fourier range and short-run warning, and
 * transfer axis order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "schematic/graphs/graphdialogs.h"
#include "schematic/graphs/tests/graphfixture.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectdialogs.h"

using namespace graphtest;
using namespace tavi;

namespace {

// Object dialogs that only write down what they were told.
class Told final : public IOBJECTDIALOGS {
public:
    int editlabel(const char*, int, LABEL*, std::string*, WIRE*) override { return 0; }
    int editblock(const char*, TEXTBLOCK*) override { return 0; }
    int editcomponent(COMPONENT&, COMPONENTEDIT&) override { return 0; }
    int editsubcircuit(std::string&, std::string&, std::string&) override { return 0; }
    int editpin(PINOBJ&) override { return 0; }
    int editgstyle(const char*, GSTYLE&) override { return 0; }
    int editprimitive(PRIMITIVE&) override { return 0; }
    int openfirmware(uint32_t) override { return 0; }
    int tell(unsigned long id, const char* text, int question) override
    {
        // A null text falls back to the id's decimal digits, so every call still leaves exactly
        // one entry.
        told.push_back(text ? text : std::to_string(id));
        return 0;
    }
    std::vector<std::string> told;
};

// Edit dialogs that answer as the test scripts them; installed for the test's life, beside object
// dialogs that write down what they were told.
class EditDialogs final : public IGRAPHDIALOGS {
public:
    EditDialogs()
    {
        // told is a member, so the address handed over here stays valid as long as these dialogs
        // exist.
        installed->graphdialogs = this;
        installed->objectdialogs = &told;
    }
    int editgraph(GRAPH& graph, double& start, double& stop) override
    {
        // With no answer scripted the dialog returns 0, which the tests treat as a cancel.
        return answer ? answer(graph, start, stop) : 0;
    }
    int edittrace(TRACEFIELDS& fields) override { return traceanswer ? traceanswer(fields) : 0; }

    std::function<int(GRAPH&, double&, double&)> answer;
    std::function<int(TRACEFIELDS&)> traceanswer;
    Told told;

private:
    // Declared last, so it is destroyed first, before the told it points to.
    MODELSERVICESCOPE installed;
};

// A fixed 6 by 4 inch box in the fixture's INCH units; no test depends on its size.
const BOX BOX6X4(0, 0, 6 * INCH, 4 * INCH);

} // namespace

TEST(GraphEdit, ConfirmedRangeResetsTheViewAndAnUnchangedOneKeepsTheZoom)
{
    EditDialogs dialogs;
    TRANSIENT graph(BOX6X4, 1, 0);
    // A range of 0..10 zoomed to 2..4 gives zoom depth 1. The flag is cleared so any marking by
    // edit can be seen.
    graph.setrange(0, 10);
    graph.zoomto(2, 4);
    graph.clearflags(OBJ_CHANGED);

    // The dialog confirms but leaves start and stop as they were handed in, so the range counts as
    // unchanged.
    dialogs.answer = [](GRAPH& g, double&, double&) {
        g.settitle("KEPT");
        return 1;
    };
    EXPECT_EQ(graph.edit(POINT(0, 0), nullptr), 1);
    EXPECT_EQ(graph.getviewstart(), 2) << "the zoom stays";
    EXPECT_EQ(graph.zoomdepth(), 1);
    EXPECT_EQ(graph.getflags() & OBJ_CHANGED, OBJ_CHANGED) << "marked for redrawing all the same";

    // A new range of 1..5 replaces 0..10, and the zoom resets to depth 0 with the view equal to
    // the new range.
    dialogs.answer = [](GRAPH&, double& start, double& stop) {
        start = 1;
        stop = 5;
        return 1;
    };
    EXPECT_EQ(graph.edit(POINT(0, 0), nullptr), 1);
    EXPECT_EQ(graph.getstart(), 1);
    EXPECT_EQ(graph.getviewstart(), 1);
    EXPECT_EQ(graph.getviewstop(), 5);
    EXPECT_EQ(graph.zoomdepth(), 0);

    // Cancelled: nothing changes, nothing is marked.
    graph.zoomto(2, 3);
    graph.clearflags(OBJ_CHANGED);
    // start is overwritten but 0 is returned, so the written value must not be taken: start stays
    // 1 and the 2..3 zoom stays.
    dialogs.answer = [](GRAPH&, double& start, double&) {
        start = 0;
        return 0;
    };
    EXPECT_EQ(graph.edit(POINT(0, 0), nullptr), 0);
    EXPECT_EQ(graph.getstart(), 1);
    EXPECT_EQ(graph.getviewstart(), 2);
    EXPECT_EQ(graph.getflags() & OBJ_CHANGED, 0u);
    // None of the three edits told the user anything.
    EXPECT_TRUE(dialogs.told.told.empty());
}

TEST(GraphEdit, WithoutDialogsNothingHappens)
{
    // No EditDialogs exists in this test, so edit finds no dialog, returns 0 and marks nothing.
    TRANSIENT graph(BOX6X4, 1, 0);
    graph.clearflags(OBJ_CHANGED);
    EXPECT_EQ(graph.edit(POINT(0, 0), nullptr), 0);
    EXPECT_EQ(graph.getflags() & OBJ_CHANGED, 0u);
}

TEST(GraphEdit, FrequencyGraphRelabelsItsGainAxisAndTheOtherKindsKeepTheirs)
{
    EditDialogs dialogs;
    // db 0 asks for a linear gain axis. The USEDBS property is then expected to be absent.
    dialogs.answer = [](GRAPH& g, double&, double&) {
        static_cast<FREQUENCY&>(g).db = 0;
        return 1;
    };
    FREQUENCY frequency(BOX6X4);
    frequency.edit(POINT(0, 0), nullptr);
    EXPECT_STREQ(frequency.axislabel(AXIS_LEFT).gettext(), "GAIN (lin)");
    EXPECT_EQ(frequency.query("USEDBS"), nullptr);

    // ACSWEEP gets the same answer yet keeps its dB label.
    ACSWEEP sweep(BOX6X4);
    sweep.edit(POINT(0, 0), nullptr);
    EXPECT_STREQ(sweep.axislabel(AXIS_LEFT).gettext(), "GAIN (dB)");

    dialogs.answer = [](GRAPH& g, double&, double&) {
        static_cast<FREQUENCY&>(g).db = 1;
        return 1;
    };
    // Setting db back to 1 restores the dB label.
    frequency.edit(POINT(0, 0), nullptr);
    EXPECT_STREQ(frequency.axislabel(AXIS_LEFT).gettext(), "GAIN (dB)");
}

TEST(GraphEdit, FourierRangeIsItsMaximumFrequencyAndAShortRunIsWarnedOf)
{
    EditDialogs dialogs;
    // The zoom is set only once. Every case still expects depth 0 afterward, since a Fourier edit
    // resets the view whatever changed.
    FOURIER graph(BOX6X4);
    graph.zoomto(100, 200);
    struct CASE {
        double stoptime, resolution;
        bool warned;
    };
    // The warning is expected when the stop time is below the resolution's period, 1/resolution.
    // 1e-3 < 1/100 warns, 1e-2 equals 1/100 and does not, and 0.5 < 1/1 warns.
    for (CASE c : { CASE { 1e-3, 100, true }, CASE { 1e-2, 100, false }, CASE { 0.5, 1, true } }) {
        dialogs.told.told.clear();
        // c is captured by reference, but the answer is replaced on every pass, so it never
        // outlives its case.
        dialogs.answer = [&](GRAPH& g, double&, double&) {
            auto& fourier = static_cast<FOURIER&>(g);
            fourier.starttime = 0;
            fourier.stoptime = c.stoptime;
            fourier.resolution = c.resolution;
            fourier.maxfrequency = 5e4;
            return 1;
        };
        EXPECT_EQ(graph.edit(POINT(0, 0), nullptr), 1);
        EXPECT_EQ(graph.getstart(), 0);
        // The x range becomes 0 to maxfrequency (5e4), not the time window set in the dialog.
        EXPECT_EQ(graph.getstop(), 5e4);
        EXPECT_EQ(graph.getviewstop(), 5e4) << "the zoom goes whatever changed";
        EXPECT_EQ(graph.zoomdepth(), 0);
        if (c.warned) {
            ASSERT_EQ(dialogs.told.told.size(), 1u) << c.stoptime;
            EXPECT_EQ(dialogs.told.told[0],
                "Simulation time is less than resolution period.\nTime data will be zero padded for FFT.");
        } else {
            EXPECT_TRUE(dialogs.told.told.empty()) << c.stoptime;
        }
    }
}

TEST(GraphEdit, TransferAxisIsSourceOneInAscendingOrder)
{
    EditDialogs dialogs;
    TRANSFER graph(BOX6X4);
    // Source one is given with start 5 above stop 1. The axis is expected to be named after the
    // source and ordered 1..5.
    dialogs.answer = [](GRAPH& g, double&, double&) {
        auto& transfer = static_cast<TRANSFER&>(g);
        transfer.source[0] = { "G0000002A", "VIN" };
        transfer.sourcestart[0] = 5;
        transfer.sourcestop[0] = 1;
        return 1;
    };
    EXPECT_EQ(graph.edit(POINT(0, 0), nullptr), 1);
    EXPECT_STREQ(graph.getxname(), "VIN");
    EXPECT_EQ(graph.getstart(), 1);
    EXPECT_EQ(graph.getstop(), 5);
    EXPECT_EQ(graph.getviewstart(), 1);
}

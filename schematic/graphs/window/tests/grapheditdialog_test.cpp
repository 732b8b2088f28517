/*
 * Drives each graph kind's edit form as a user would and checks what reaches the graph. With the
 * forms installed as the graphs' dialogs, edit() queues an action with later() and then calls
 * graph.edit, whose form runs modally. The queued action runs inside that form's loop: it finds
 * the form through EDITFORM, fills its fields and presses OK or Cancel, and edit() hands back the
 * form's answer, which the tests expect to be 1 after OK and 0 after Cancel. Message boxes are
 * collected through RecordedBoxes, and a generator list set with setgeneratorlist is cleared again
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/drelm/tests/drelmtest.h"
#include "schematic/graphs/audio.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/graphs/window/grapheditdialog.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectdialogs.h"
#include "testsupport/temp_folder.h"

using namespace drelmtest;
using namespace tavi;

namespace {

constexpr int INCH = 2540000;
// Every graph here is placed in the same 6 by 4 inch box.
const BOX PLACE(0, 0, 6 * INCH, 4 * INCH);

// The open edit form of a graph.
struct EDITFORM {
    QWidget* root = nullptr;
    EDITFORM()
    {
        // Waits until a visible widget named with _EDIT is found; the scale form's YSCALE_EDIT is
        // skipped, since it can be open above the edit form, and the last match in the list is
        // kept.
        wintest::turnuntil([&] {
            for (QWidget* w : QApplication::allWidgets())
                if (w->objectName().endsWith("_EDIT") && w->objectName() != "YSCALE_EDIT" && w->isVisible())
                    root = w;
            return root != nullptr;
        });
    }
    // Returns null when no form was found.
    template <class W> W* get(const char* name) const { return root ? root->findChild<W*>(name) : nullptr; }
    QString text(const char* name) const { return get<QLineEdit>(name)->text(); }
    // Sets the text, marks it modified and sends editingFinished, as typing and leaving the field
    // would, so handlers that check the modified flag take the new text.
    void type(const char* name, const char* text) const
    {
        auto* edit = get<QLineEdit>(name);
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
    }
    void ok() const { get<QPushButton>("OK")->click(); }
    void cancel() const { get<QPushButton>("CANCEL")->click(); }
};

// The graphs' edit goes through the forms for the test's life.
struct Installed {
    Installed() { scope->graphdialogs = graphdialogforms(); }
    MODELSERVICESCOPE scope;
};

// The form of the graph, driven by the action; what edit answered.
int edit(GRAPH& graph, std::function<void(const EDITFORM&)> action)
{
    // A failed ASSERT_TRUE returns from this action alone, not from the test.
    later([action] {
        EDITFORM form;
        ASSERT_TRUE(form.root);
        action(form);
    });
    // Blocks in the form's loop until the action presses OK or Cancel, then gives the form's
    // answer.
    return graph.edit(POINT(0, 0), nullptr);
}

void addanalog(GRAPH& graph, const char* name)
{
    OPERAND operands[4];
    // P1 is the probe whose key is P followed by the name, e.g. PV for V.
    operands[0] = { std::string("P") + name, name };
    TRACE* trace = graph.addtrace(name, nullptr, operands, TRACETYPE_ANALOG, AXIS_LEFT);
    // Two points, (0, 0) and (1, 1), interleaved as x then value.
    const double samples[] = { 0, 0, 1, 1 };
    trace->setrun(0, samples, 2);
}

} // namespace

TEST(GraphEditForm, EachKindOpensItsFormAndCancelChangesNothing)
{
    Started started;
    Installed installed;
    struct CASE {
        std::function<std::unique_ptr<GRAPH>()> make;
        const char* title;
    };
    // Each kind with the title its form must carry; the interactive graph shares the transient
    // form.
    const CASE cases[] = {
        { [] { return std::make_unique<TRANSIENT>(PLACE, 1, 1); }, "Edit Transient Graph" },
        { [] { return std::make_unique<INTERACTIVE>(PLACE); }, "Edit Transient Graph" },
        { [] { return std::make_unique<CONFORMANCE>(PLACE); }, "Edit Conformance Graph" },
        { [] { return std::make_unique<FREQUENCY>(PLACE); }, "Edit Frequency Graph" },
        { [] { return std::make_unique<ACSWEEP>(PLACE); }, "Edit AC Sweep Graph" },
        { [] { return std::make_unique<DCSWEEP>(PLACE); }, "Edit DC Sweep Graph" },
        { [] { return std::make_unique<NOISE>(PLACE); }, "Edit Noise Graph" },
        { [] { return std::make_unique<DISTORTION>(PLACE); }, "Edit Distortion Graph" },
        { [] { return std::make_unique<FOURIER>(PLACE); }, "Edit Fourier Analysis Graph" },
        { [] { return std::make_unique<TRANSFER>(PLACE); }, "Edit Transfer Function Graph" },
    };
    for (const CASE& c : cases) {
        std::unique_ptr<GRAPH> graph = c.make();
        const std::string title = graph->gettitle();
        // Cleared first, so any OBJ_CHANGED seen afterwards was set by the edit.
        graph->clearflags(OBJ_CHANGED);
        const int answer = edit(*graph, [&](const EDITFORM& form) {
            EXPECT_EQ(form.root->windowTitle().toStdString(), c.title);
            EXPECT_EQ(form.text("TITLE").toStdString(), title);
            // A changed title that Cancel must throw away.
            form.type("TITLE", "CHANGED");
            form.cancel();
        });
        EXPECT_EQ(answer, 0) << c.title;
        EXPECT_EQ(graph->gettitle(), title) << c.title;
        EXPECT_EQ(graph->getflags() & OBJ_CHANGED, 0u) << c.title;
    }
}

TEST(GraphEditForm, TransientFieldsAreTakenAndAnUnchangedRangeKeepsItsDigitsAndTheZoom)
{
    Started started;
    Installed installed;
    TRANSIENT graph(PLACE, 1, 0);
    // A stop with more digits than the form shows; together with the zoom below, it tells whether
    // an untouched STOP field leaves the graph as it was.
    graph.setrange(0, 1.234567e-3);
    graph.zoomto(1e-4, 2e-4);
    graph.properties().putblock("USER", "A=1\n");
    graph.clearflags(OBJ_CHANGED);

    ASSERT_EQ(edit(graph,
                  [](const EDITFORM& form) {
                      // Shown rounded to four significant figures.
                      EXPECT_EQ(form.text("STOP"), "1.235ms");
                      EXPECT_TRUE(form.get<QCheckBox>("PRECHARGE")->isChecked());
                      EXPECT_TRUE(form.get<QCheckBox>("ALWAYS")->isChecked());
                      EXPECT_NE(form.get<QPlainTextEdit>("USER")->toPlainText().indexOf("A=1"), -1);
                      form.type("TITLE", "STEP RESPONSE");
                      form.type("LLABEL", "VOLTS");
                      // PRECHARGE and LOGNET each flip from their shown state: PRECHARGE from on
                      // to off and LOGNET to on, as the checks after OK show.
                      form.get<QCheckBox>("PRECHARGE")->click();
                      form.get<QCheckBox>("LOGNET")->click();
                      form.get<QPlainTextEdit>("USER")->setPlainText("B=2");
                      form.ok();
                  }),
        1);
    EXPECT_STREQ(graph.gettitle(), "STEP RESPONSE");
    EXPECT_STREQ(graph.axislabel(AXIS_LEFT).gettext(), "VOLTS");
    EXPECT_EQ(graph.initialdc, 0);
    EXPECT_EQ(graph.lognetlists, 1);
    std::ostringstream user;
    graph.properties().getblock("USER", 0, user);
    EXPECT_NE(user.str().find("B=2"), std::string::npos);
    EXPECT_EQ(user.str().find("A=1"), std::string::npos);
    // The field read 1.235ms, yet the exact stop survives rather than becoming 1.235e-3.
    EXPECT_EQ(graph.getstop(), 1.234567e-3) << "the range as shown is the range as it was";
    EXPECT_EQ(graph.getviewstart(), 1e-4) << "so the zoom stays";
    EXPECT_EQ(graph.getflags() & OBJ_CHANGED, OBJ_CHANGED) << "yet the graph is drawn again";

    // Now a new stop: the range is taken and the zoom is dropped, so the view spans the full 0 to
    // 2 ms.
    ASSERT_EQ(edit(graph,
                  [](const EDITFORM& form) {
                      form.type("STOP", "2ms");
                      form.ok();
                  }),
        1);
    EXPECT_DOUBLE_EQ(graph.getstop(), 2e-3);
    EXPECT_DOUBLE_EQ(graph.getviewstop(), 2e-3);
    EXPECT_EQ(graph.zoomdepth(), 0);
}

TEST(GraphEditForm, BadFieldsKeepTheFormOpenWithTheirMessage)
{
    Started started;
    Installed installed;
    // Message boxes shown during the test are recorded in boxes().
    RecordedBoxes recorded;
    struct CASE {
        std::function<std::unique_ptr<GRAPH>()> make;
        const char* field;
        const char* typed;
        const char* message;
    };
    // Each row gives a field, a bad value, and the one message that OK must then show.
    const CASE cases[] = {
        { [] { return std::make_unique<TRANSIENT>(PLACE, 1, 0); }, "STOP", "0",
            "The stop time must be greater than the start time." },
        { [] { return std::make_unique<TRANSIENT>(PLACE, 1, 0); }, "START", "1x1", "'1x1' is not a number." },
        { [] { return std::make_unique<FREQUENCY>(PLACE); }, "START", "0",
            "The start frequency must be greater than zero." },
        { [] { return std::make_unique<NOISE>(PLACE); }, "STOP", "1Hz",
            "The stop frequency must be greater than the start frequency." },
        { [] { return std::make_unique<DCSWEEP>(PLACE); }, "START", "2",
            "The stop value must be greater than the start value." },
        { [] { return std::make_unique<FOURIER>(PLACE); }, "MAXFREQ", "2e12",
            "Max Frequency must lie between 0.1 and 1e+12." },
        { [] { return std::make_unique<FOURIER>(PLACE); }, "RESOLUTION", "0.001",
            "Resolution must lie between 0.01 and 1e+11." },
        { [] { return std::make_unique<DISTORTION>(PLACE); }, "RATIO", "1.5", "IM ratio must lie between 0 and 1." },
    };
    for (const CASE& c : cases) {
        // Cleared per case, so each case sees only its own message.
        boxes().clear();
        std::unique_ptr<GRAPH> graph = c.make();
        const double stop = graph->getstop();
        const int answer = edit(*graph, [&](const EDITFORM& form) {
            form.type(c.field, c.typed);
            form.ok();
            // Checked inside the action, after OK, while the form's loop still runs: OK left the
            // form open with one message.
            ASSERT_EQ(boxes().size(), 1u) << c.field;
            EXPECT_EQ(boxes()[0].text, c.message);
            EXPECT_TRUE(form.root->isVisible());
            // Cancel is still needed to close the form, so the answer is 0.
            form.cancel();
        });
        EXPECT_EQ(answer, 0) << c.message;
        // The refused edit left the range as it was.
        EXPECT_EQ(graph->getstop(), stop) << c.message;
    }
}

TEST(GraphEditForm, FrequencyReferenceAndScaleAndAcSweepFields)
{
    Started started;
    Installed installed;
    // Two generators, VIN and VREF, for the reference list.
    setgeneratorlist([] { return std::vector<OPERAND> { { "G00000001", "VIN" }, { "G00000002", "VREF" } }; });
    FREQUENCY graph(PLACE);
    ASSERT_EQ(edit(graph,
                  [](const EDITFORM& form) {
                      auto* reference = form.get<QComboBox>("REFERENCE");
                      ASSERT_EQ(reference->count(), 3) << "none, then the design's generators";
                      EXPECT_EQ(reference->itemText(2), "VREF");
                      // Index 2 is VREF; both its key and its name are stored.
                      reference->setCurrentIndex(2);
                      form.get<QComboBox>("INTERVAL")->setCurrentIndex(2);
                      form.get<QSpinBox>("STEPS")->setValue(50);
                      // Clicking DB leaves the gain linear, as the left axis label shows after OK.
                      form.get<QCheckBox>("DB")->click();
                      // Engineering suffixes are read: 1k gives 1000.
                      form.type("START", "1k");
                      form.ok();
                  }),
        1);
    EXPECT_EQ(graph.referencekey, "G00000002");
    EXPECT_EQ(graph.referencename, "VREF");
    EXPECT_EQ(graph.interval, 2);
    EXPECT_EQ(graph.steps, 50);
    EXPECT_STREQ(graph.axislabel(AXIS_LEFT).gettext(), "GAIN (lin)");
    EXPECT_EQ(graph.getstart(), 1000);

    // A reference the design no longer lists stays on offer.
    setgeneratorlist(nullptr);
    // With no generator list, the form must still show the graph's stored reference.
    edit(graph, [](const EDITFORM& form) {
        EXPECT_EQ(form.get<QComboBox>("REFERENCE")->currentText(), "VREF");
        form.ok();
    });
    EXPECT_EQ(graph.referencekey, "G00000002");

    ACSWEEP sweep(PLACE);
    ASSERT_EQ(edit(sweep,
                  [](const EDITFORM& form) {
                      // The default nominal value is shown as 0.5.
                      EXPECT_EQ(form.text("VNOMINAL"), "0.5");
                      form.type("VARIABLE", "RLOAD");
                      form.type("VSTOP", "2.5");
                      // Asks for 99 steps so that the limit is applied.
                      form.get<QSpinBox>("VSTEPS")->setValue(99);
                      form.ok();
                  }),
        1);
    EXPECT_EQ(sweep.variable, "RLOAD");
    EXPECT_EQ(sweep.sweepstop, 2.5);
    EXPECT_EQ(sweep.sweepsteps, 20) << "at most 20 steps";
}

TEST(GraphEditForm, FourierAndTransferKeepTheirRules)
{
    Started started;
    Installed installed;
    RecordedBoxes recorded;
    // Records each text passed to tell and answers 0 to every dialog call.
    struct Told final : IOBJECTDIALOGS {
        int editlabel(const char*, int, LABEL*, std::string*, WIRE*) override { return 0; }
        int editblock(const char*, TEXTBLOCK*) override { return 0; }
        int editcomponent(COMPONENT&, COMPONENTEDIT&) override { return 0; }
        int editsubcircuit(std::string&, std::string&, std::string&) override { return 0; }
        int editpin(PINOBJ&) override { return 0; }
        int editgstyle(const char*, GSTYLE&) override { return 0; }
        int editprimitive(PRIMITIVE&) override { return 0; }
        int openfirmware(uint32_t) override { return 0; }
        int tell(unsigned long, const char* text, int) override
        {
            told.push_back(text);
            return 0;
        }
        std::vector<std::string> told;
    } told;
    // Sets the recorder as the object dialogs for this scope.
    MODELSERVICESCOPE telling;
    telling->objectdialogs = &told;

    FOURIER fourier(PLACE);
    ASSERT_EQ(edit(fourier,
                  [](const EDITFORM& form) {
                      // 1 ms of simulation against a 100 Hz resolution, whose period is 10 ms, is
                      // what brings the zero-padding note after OK.
                      form.type("STOP", "1ms");
                      form.type("RESOLUTION", "100Hz");
                      form.type("MAXFREQ", "20kHz");
                      form.get<QComboBox>("WINDOW")->setCurrentIndex(2);
                      form.ok();
                  }),
        1);
    EXPECT_EQ(fourier.window, 2);
    // A Fourier graph's stop is its maximum frequency, 20 kHz.
    EXPECT_EQ(fourier.getstop(), 20000);
    ASSERT_EQ(told.told.size(), 1u);
    EXPECT_EQ(told.told[0], "Simulation time is less than resolution period.\nTime data will be zero padded for FFT.");

    setgeneratorlist([] { return std::vector<OPERAND> { { "G00000001", "VIN" }, { "G00000002", "VBIAS" } }; });
    TRANSFER transfer(PLACE);
    ASSERT_EQ(edit(transfer,
                  [](const EDITFORM& form) {
                      EXPECT_EQ(form.get<QComboBox>("SOURCE1")->count(), 2) << "source 1 is never empty";
                      EXPECT_EQ(form.get<QComboBox>("SOURCE2")->count(), 3);
                      // Index 2 of SOURCE2 is VBIAS, after the none entry.
                      form.get<QComboBox>("SOURCE2")->setCurrentIndex(2);
                      form.type("START1", "5");
                      // Start 5 and stop 1 are given backwards; after OK they are put in order, 1
                      // to 5.
                      form.type("STOP1", "1");
                      form.ok();
                  }),
        1);
    // The x name comes from source 1, which was left on VIN.
    EXPECT_STREQ(transfer.getxname(), "VIN");
    EXPECT_EQ(transfer.source[1].key, "G00000002");
    EXPECT_EQ(transfer.getstart(), 1);
    EXPECT_EQ(transfer.getstop(), 5);
    setgeneratorlist(nullptr);
}

TEST(GraphEditForm, ConformanceButtonsStoreAndResetAtOnce)
{
    Started started;
    Installed installed;
    CONFORMANCE graph(PLACE);
    edit(graph, [](const EDITFORM& form) {
        EXPECT_FALSE(form.get<QPushButton>("STORE")->isEnabled()) << "no traces";
        EXPECT_FALSE(form.get<QPushButton>("RESET")->isEnabled()) << "nothing stored";
        form.cancel();
    });

    OPERAND operands[4];
    operands[0] = { "PQ", "Q" };
    // One digital trace Q, enough to enable STORE.
    graph.addtrace("Q", nullptr, operands, TRACETYPE_DIGITAL, AXIS_LEFT);
    TRACE* live = graph.gettrace(0);
    EXPECT_EQ(edit(graph,
                  [](const EDITFORM& form) {
                      EXPECT_TRUE(form.get<QPushButton>("STORE")->isEnabled());
                      EXPECT_FALSE(form.get<QPushButton>("RESET")->isEnabled());
                      // STORE acts at once, before OK or Cancel.
                      form.get<QPushButton>("STORE")->click();
                      EXPECT_TRUE(form.get<QPushButton>("RESET")->isEnabled());
                      form.cancel();
                  }),
        0);
    ASSERT_EQ(graph.stored.size(), 1u) << "the button acts whatever the form's answer";
    // The trace that was live is now the stored one.
    EXPECT_EQ(graph.stored[0].get(), live);
    ASSERT_EQ(graph.numtraces(), 1);
    EXPECT_NE(graph.gettrace(0), live) << "a fresh trace of the same definition";

    edit(graph, [](const EDITFORM& form) {
        // RESET empties the stored list at once and leaves the live trace.
        form.get<QPushButton>("RESET")->click();
        EXPECT_FALSE(form.get<QPushButton>("RESET")->isEnabled());
        form.cancel();
    });
    EXPECT_TRUE(graph.stored.empty());
    EXPECT_EQ(graph.numtraces(), 1);
}

TEST(GraphEditForm, YScalesButtonOpensTheScaleForm)
{
    Started started;
    Installed installed;
    TRANSIENT graph(PLACE, 1, 0);
    addanalog(graph, "V");
    graph.autoscale();
    // Two nested actions: this one opens the scale form from the edit form, and the inner one,
    // queued first, runs inside the scale form's loop.
    later([] {
        EDITFORM form;
        ASSERT_TRUE(form.root);
        later([] {
            QWidget* scales = nullptr;
            wintest::turnuntil([&] {
                for (QWidget* w : QApplication::allWidgets())
                    if (w->objectName() == "YSCALE_EDIT" && w->isVisible())
                        scales = w;
                return scales != nullptr;
            });
            ASSERT_TRUE(scales);
            // Clicking LEFT locks the left axis, which then takes LMAX as its top.
            scales->findChild<QCheckBox*>("LEFT")->click();
            auto* high = scales->findChild<QLineEdit*>("LMAX");
            high->setText("7");
            high->setModified(true);
            emit high->editingFinished();
            scales->findChild<QPushButton*>("OK")->click();
        });
        // Blocks until the inner action closes the scale form; the edit form is then cancelled.
        form.get<QPushButton>("YSCALES")->click();
        form.cancel();
    });
    // Cancel answers 0, yet the scales set in their own form stay.
    EXPECT_EQ(graph.edit(POINT(0, 0), nullptr), 0);
    EXPECT_TRUE(graph.islocked(AXIS_LEFT));
    EXPECT_EQ(graph.ymax(AXIS_LEFT), 7);
}

TEST(GraphEditForm, AudioFieldsPlayWithTheShownLoopAndCancelPutsItBack)
{
    Started started;
    Installed installed;
    AUDIO graph(PLACE);
    edit(graph, [](const EDITFORM& form) {
        EXPECT_FALSE(form.get<QPushButton>("PLAY")->isEnabled()) << "no audio data";
        EXPECT_FALSE(form.get<QPushButton>("EXPORT")->isEnabled());
        form.cancel();
    });

    addanalog(graph, "OUT");
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("audioform");
    // RESULTS names a fresh temporary folder for the play below and is unset again at the end.
    setenv("RESULTS", folder.c_str(), 1);
    edit(graph, [](const EDITFORM& form) {
        ASSERT_TRUE(form.get<QPushButton>("PLAY")->isEnabled());
        // A loop of 0.5 s is played, then the form is cancelled.
        form.type("LOOP", "0.5");
        form.get<QPushButton>("PLAY")->click();
        form.cancel();
    });
    EXPECT_EQ(graph.looptime, 2.0) << "Cancel keeps the graph's loop time";
    EXPECT_TRUE(graph.wavepath.empty()) << "closing the form drops the wave it played";

    EXPECT_EQ(edit(graph,
                  [](const EDITFORM& form) {
                      // Stereo gives the right axis its RIGHT label; BITS index 0 gives 8 bits and
                      // RATE index 2 gives 44100, as the checks below show.
                      form.get<QComboBox>("MODE")->setCurrentIndex(AUDIO_STEREO);
                      form.get<QComboBox>("BITS")->setCurrentIndex(0);
                      form.get<QComboBox>("RATE")->setCurrentIndex(2);
                      form.get<QCheckBox>("LOCK")->setChecked(true);
                      form.type("LOOP", "4");
                      form.ok();
                  }),
        1);
    EXPECT_EQ(graph.getplaymode(), AUDIO_STEREO);
    EXPECT_STREQ(graph.axislabel(AXIS_RIGHT).gettext(), "RIGHT");
    EXPECT_EQ(graph.samplebits, 8);
    EXPECT_EQ(graph.samplerate, 44100);
    EXPECT_EQ(graph.locktimestep, 1);
    EXPECT_EQ(graph.looptime, 4.0);
    unsetenv("RESULTS");
}
